#include "colors.h"

const char ColorSection[] = "WORDGLINT";

const char* const ColorKeys[ColorSlotCount] = {
    "WordText", "WordBack", "StringText", "StringBack",
    "CaseText", "CaseBack", "SelectText", "SelectBack",
};

const ColorRef ColorDefaults[ColorSlotCount] = {
    0x000000FE, 0x0000FF00, 0x00FFFF80, 0x00404080, 0x0080FFFF, 0x00400040, 0x00000000, 0x00C8E01F,
};

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool ParseColorValue(const char* text, ColorRef* color)
{
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    uint32_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint32_t digit = (uint32_t)(*p - '0');
        if (magnitude > (0xFFFFFFFFu - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    while (IsBlank(*p))
        ++p;
    if (*p != 0 || (negative && magnitude > 0x80000000u))
        return false;
    *color = negative ? 0u - magnitude : magnitude;
    return true;
}
