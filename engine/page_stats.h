// The status-bar text for the page counts and the part layout around it.
#pragma once
#include <stdint.h>
#include "scan.h"

enum { StatusPartCount = 6, StatusTextCapacity = 128 };

// "On Page: Words %d / Strings %d / No case %d", as wsprintfA formats it;
// the length written, without the NUL.
uint32_t FormatPageCounts(char (&out)[StatusTextCapacity], const PageCounts& counts);

// Edges after reading the bar's parts: make room for a fifth part about 250
// pixels wide at the right end of a bar `barWidth` pixels wide.
void LayoutReportParts(int32_t (&parts)[StatusPartCount], int32_t barWidth);

// Edges that give the bar back its four parts.
void LayoutRestoreParts(int32_t (&parts)[StatusPartCount]);
