/*
 * Builds the counts text by passing a write offset through appenders that neither check bounds nor
 * terminate, and sets part edges in the caller's array.
 */
#include "page_stats.h"

static uint32_t AppendText(char* out, uint32_t at, const char* s)
{
    while (*s)
        out[at++] = *s++;
    return at;
}

// Signed decimal, as "%d" prints a 32-bit value.
static uint32_t AppendDecimal(char* out, uint32_t at, int32_t value)
{
    uint32_t magnitude = (uint32_t)value;
    if (value < 0) {
        out[at++] = '-';
        // Unsigned negation also covers -2147483648, whose magnitude does not fit int32_t.
        magnitude = 0u - magnitude;
    }
    char digits[10];
    uint32_t count = 0;
    // Runs once even for 0, so zero prints as one digit.
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (count)
        out[at++] = digits[--count];
    return at;
}

// At most 37 fixed characters plus three 11-character numbers, 70 in all, so the NUL fits.
uint32_t FormatPageCounts(char (&out)[StatusTextCapacity], const PageCounts& counts)
{
    uint32_t at = AppendText(out, 0, "On Page: Words ");
    at = AppendDecimal(out, at, (int32_t)counts.Words);
    at = AppendText(out, at, " / Strings ");
    at = AppendDecimal(out, at, (int32_t)counts.Strings);
    at = AppendText(out, at, " / No case ");
    at = AppendDecimal(out, at, (int32_t)counts.NoCase);
    out[at] = 0;
    return at;
}

void LayoutReportParts(int32_t (&parts)[StatusPartCount], int32_t barWidth)
{
    // Wrapping arithmetic: the edges come from the bar and are not trusted.
    const int32_t fromRight = (int32_t)((uint32_t)barWidth - 250u);
    const int32_t afterThird = (int32_t)((uint32_t)parts[2] + 250u);
    // With barWidth 900 and parts[2] 700, 950 beats 650, keeping the fourth part 250 wide.
    parts[3] = fromRight > afterThird ? fromRight : afterThird;
    parts[4] = -1;
}

void LayoutRestoreParts(int32_t (&parts)[StatusPartCount])
{
    parts[3] = -1;
}
