// Text fetched from the editor control, trusting only what it wrote.
#pragma once
#include <windows.h>
#include <stdint.h>

// Copies characters cpMin to cpMax - 1 of `editor` into `buffer`, which holds
// at least cpMax - cpMin + 1 bytes, by EM_GETTEXTRANGE; returns how many it
// wrote. A negative answer counts as none, an answer past the range as the
// range, and an answer not ended by the NUL the editor writes after what it
// copies as what it did write, up to its NUL.
uint32_t FetchTextRange(HWND editor, int32_t cpMin, int32_t cpMax, char* buffer);
