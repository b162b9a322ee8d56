// The eight colours: a text and a background colour for each occurrence style.
#pragma once
#include <stdint.h>
#include "../engine/scan.h"

typedef uint32_t ColorRef;  // 0x00BBGGRR

enum ColorSlot : uint8_t {
    WordText = 0,
    WordBack = 1,
    StringText = 2,
    StringBack = 3,
    CaseText = 4,
    CaseBack = 5,
    SelectText = 6,
    SelectBack = 7,
    ColorSlotCount = 8,
};

// Settings-file key and default of each slot, in slot order.
extern const char* const ColorKeys[ColorSlotCount];
extern const ColorRef ColorDefaults[ColorSlotCount];
extern const char ColorSection[];  // "WORDGLINT"

struct StylePair {
    ColorRef Text;
    ColorRef Back;
};

// Style k is drawn in slots 2k (text) and 2k+1 (background) of `colors`.
inline StylePair StyleColors(const ColorRef (&colors)[ColorSlotCount], OccurrenceStyle style)
{
    const unsigned k = (unsigned)style & 3;
    return StylePair{colors[2 * k], colors[2 * k + 1]};
}

// A settings-file value as a colour: a decimal number with an optional sign and blanks
// around it, 0 to 4294967295, or -2147483648 to -1 for the signed form SaveColors writes of a
// colour above 0x7FFFFFFF. Anything else (hexadecimal, text after the number, a number out of
// range, nothing) is no colour: false, and `color` is left alone.
bool ParseColorValue(const char* text, ColorRef* color);

// The settings file (platform private-profile calls): `colors` read from its
// section, or written to it.
void LoadColors(const char* path, ColorRef (&colors)[ColorSlotCount]);
void SaveColors(const char* path, const ColorRef (&colors)[ColorSlotCount]);
