// Text fetched from the editor control, trusting only what it wrote.
#pragma once
#include <windows.h>
#include <stdint.h>

// Copies characters cpMin to cpMax - 1 of `editor` into `buffer`, which holds
// at least cpMax - cpMin + 1 bytes, by EM_GETTEXTRANGE; returns how many of
// them are text: as many as both its answer and what it wrote (up to the NUL
// it writes after what it copies) go. A negative answer counts as none, an
// answer past the range as the range.
uint32_t FetchTextRange(HWND editor, int32_t cpMin, int32_t cpMax, char* buffer);
