// The colours the add-in has in use, read as a user sees them: through the
// settings dialog's samples. Shared by the settings-file and dialog scenarios.
#pragma once
#include "fixture.h"
#include "pixels.h"
#include "test_data.h"
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

const char* const DialogTitle = "Wordglint settings";

// The eight default colours, in slot order, as the samples and InUse give them.
const std::vector<COLORREF> Defaults(DefaultColors, DefaultColors + 8);

// Eight colours apart from the defaults, the editor's and the system's; text dark, backgrounds
// light.
const std::vector<COLORREF> Picks = {RGB(200, 30, 40),   RGB(250, 240, 110), RGB(20, 90, 160),
                                     RGB(170, 230, 200), RGB(120, 40, 130),  RGB(240, 190, 150),
                                     RGB(60, 100, 20),   RGB(190, 200, 250)};

// A settings file's section holding these eight colours.
std::string IniOf(const std::vector<COLORREF>& colours);
// The two colours a small label is drawn in: the most common one is its
// background, the next its text.
std::pair<COLORREF, COLORREF> BackAndText(const Snapshot& shot, RECT area);
std::pair<COLORREF, COLORREF> BackAndText(HWND control);
// The eight colours the dialog's four samples show, text and back in turn.
std::vector<COLORREF> SampleColours(HWND dialog);
// Opens the settings dialog with the add-in's menu command and runs `act`
// inside it; `act` must close it. False when it never showed.
bool WithDialog(Fixture& f, std::function<void(HWND)> act);
// The colours in use, as the dialog's samples show them when it opens.
std::vector<COLORREF> InUse(Fixture& f);
// The lines of a file, trimmed, without blank ones.
std::vector<std::string> Lines(const std::string& text);

}  // namespace standin
