// The colours' home in the host's INI file, section WORDGLINT.
#include <windows.h>
#include "colors.h"

// The text is parsed here rather than by GetPrivateProfileIntA, whose reading of anything but
// plain decimal differs between systems. A value that fills the buffer may be cut short: no colour.
void LoadColors(const char* path, ColorRef (&colors)[ColorSlotCount])
{
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        char text[64];
        const DWORD length =
            GetPrivateProfileStringA(ColorSection, ColorKeys[slot], "", text, sizeof text, path);
        ColorRef value = ColorDefaults[slot];
        if (length < sizeof text - 1)
            ParseColorValue(text, &value);
        colors[slot] = value;
    }
}

void SaveColors(const char* path, const ColorRef (&colors)[ColorSlotCount])
{
    char value[20];
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        // Written as a decimal number, the form LoadColors reads back: 0x00FFFF80 becomes
        // 16777088.
        wsprintfA(value, "%d", (int)colors[slot]);
        WritePrivateProfileStringA(ColorSection, ColorKeys[slot], value, path);
    }
}
