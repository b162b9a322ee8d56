// What the tests know of the add-in's colours, written down here apart from
// the add-in's own tables, so that a wrong key or default there shows.
#pragma once
#include <windows.h>

namespace standin {

// The settings file's keys in the order the add-in writes them, and the
// values a missing key stands for.
const char* const ColorKeys[8] = {"WordText", "WordBack", "StringText", "StringBack",
                                  "CaseText", "CaseBack", "SelectText", "SelectBack"};
const COLORREF DefaultColors[8] = {0x000000FE, 0x0000FF00, 0x00FFFF80, 0x00404080,
                                   0x0080FFFF, 0x00400040, 0x00000000, 0x00C8E01F};

// The four styles, text and background, in the default colours.
struct HighlightStyle {
    const char* Name;
    COLORREF Text, Back;
};
const HighlightStyle WordStyle = {"Word", DefaultColors[0], DefaultColors[1]};
const HighlightStyle StringStyle = {"String", DefaultColors[2], DefaultColors[3]};
const HighlightStyle CaseStyle = {"Case", DefaultColors[4], DefaultColors[5]};
const HighlightStyle SelectStyle = {"Select", DefaultColors[6], DefaultColors[7]};
const HighlightStyle* const DefaultStyles[4] = {&WordStyle, &StringStyle, &CaseStyle, &SelectStyle};

}  // namespace standin
