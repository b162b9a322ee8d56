// What the add-in asks of an editor control: whether it is a code editor and
// which panes are its own, from its control id and its record, and its text,
// trusting only what it wrote.
#pragma once
#include "host_api.h"

// Copies characters cpMin to cpMax - 1 of `editor` into `buffer`, which holds
// at least cpMax - cpMin + 1 bytes, by EM_GETTEXTRANGE; returns how many of
// them are text: as many as both its answer and what it wrote (up to the NUL
// it writes after what it copies) go. A negative answer counts as none, an
// answer past the range as the range.
uint32_t FetchTextRange(HWND editor, int32_t cpMin, int32_t cpMax, char* buffer);

// Whether `editor` is a code editor (rather than a text editor).
bool IsCodeEditor(HWND editor);
// The control's record of its two panes; 0 when it gives none.
const EditorRecord* EditorRecordOf(HWND editor);
// Whether `pane` is one of the panes of `editor`.
bool IsPaneOf(HWND pane, HWND editor);
// Whether `pane` is one of the panes of `editor` and that is a code editor:
// only such a pane is highlighted.
bool IsCodePaneOf(HWND pane, HWND editor);
