// The settings dialog as the add-in's documentation lays it out, item by item
// in template (tab) order. Kept apart from resources/wordglint.rc on purpose:
// the check compares the compiled template with this table, not with itself.
#pragma once

#include "tests/pe/resource_formats.h"

namespace pe {

inline constexpr uint32_t kNoId = 0xFFFFFFFFu;  // -1 in the template

// The template as a table, one control a line, columns aligned.
// clang-format off
inline const ExpectedDialog kSettingsDialog = {
    /*exStyle=*/0x00000001,  // WS_EX_DLGMODALFRAME
    /*style=*/0x10C808C0,    // WS_VISIBLE WS_CAPTION WS_SYSMENU DS_CENTER DS_MODALFRAME DS_SETFONT
    10, 10, 120, 126,
    "Wordglint settings",
    /*pointSize=*/8, /*weight=*/0, /*italic=*/0, /*charset=*/0,
    "MS Sans Serif",
    {
        // id     class     text          style        x   y    cx   cy
        {1,     "BUTTON", "OK",         0x50010000, 75, 105, 42, 18},
        {2,     "BUTTON", "CANCEL",     0x50010000, 3,  105, 42, 18},
        {1001,  "BUTTON", "Colors:",    0x50000007, 3,  3,   114, 99},
        {10,    "STATIC", "Whole Word", 0x50000301, 63, 33,  45, 9},
        {11,    "STATIC", "String",     0x50000301, 63, 51,  48, 9},
        {12,    "STATIC", "No Case",    0x50000301, 63, 69,  48, 9},
        {kNoId, "STATIC", "Text",       0x50000201, 9,  18,  21, 9},
        {kNoId, "STATIC", "Back",       0x50000201, 36, 18,  21, 9},
        {101,   "BUTTON", "",           0x50000000, 9,  33,  21, 12},
        {102,   "BUTTON", "",           0x50000000, 33, 33,  21, 12},
        {103,   "BUTTON", "",           0x50000000, 9,  51,  21, 12},
        {104,   "BUTTON", "",           0x50000000, 33, 51,  21, 12},
        {105,   "BUTTON", "",           0x50000000, 9,  69,  21, 12},
        {106,   "BUTTON", "",           0x50000000, 33, 69,  21, 12},
        {kNoId, "STATIC", "Sample",     0x50000201, 72, 18,  30, 9},
        {107,   "BUTTON", "",           0x50000000, 9,  87,  21, 12},
        {108,   "BUTTON", "",           0x50000000, 33, 87,  21, 12},
        {13,    "STATIC", "Select",     0x50000101, 63, 87,  48, 9},
    },
};
// clang-format on

}  // namespace pe
