// The screen against a fresh repaint: what the panes on screen and the
// status bar show now, once the editors' own pending paints are done,
// compared with what they show after every one of them is repainted afresh
// with the add-in's state as it is. A difference is a stale screen: nothing
// would put it right until the editor happens to repaint.
//
//   const std::vector<std::string> stale = StaleScreen(f.ide);
//   EXPECT_TRUE(stale.empty()) << Show(stale);
#pragma once
#include "ide.h"
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

struct FreshCheck {
    // The editors whose panes are compared, by the name a failure gives them;
    // a pane not on screen (covered, or of no size) is left out.
    std::vector<std::pair<HWND, std::string>> Editors;
    bool Bar = true;  // the bar's parts, texts, drawing types and values
    // Called with true before the comparison's repaint and with false after
    // it: the caller switches off what answers differently per call or tells
    // notices, so that two passes over one state draw the same pixels.
    std::function<void(bool quiet)> Quiet;
};

// One line per pane or bar that differs: "code 1, pane B: 214 pixels differ
// from a fresh repaint, the first at (40, 12): Word background 0x... shown,
// paper 0xFFFFFF after it"; "the status bar: part 4 ... shown, ... after a
// fresh repaint". Empty when the screen is as fresh. The caret is hidden
// meanwhile (the focus stays where it is: a focus change tells a selection).
std::vector<std::string> StaleAgainstFresh(Ide& ide, const FreshCheck& check);

// The same over every window of the IDE, each named by its title.
std::vector<std::string> StaleScreen(Ide& ide);

// The panes of `editor` that show something on screen now.
std::vector<int> PanesOnScreen(HWND editor);

}  // namespace standin
