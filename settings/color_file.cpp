// The colours' home in the host's INI file, section WORDGLINT.
#include <windows.h>
#include "colors.h"

// A missing key or section yields the slot's default, so `colors` is always filled completely.
void LoadColors(const char* path, ColorRef (&colors)[ColorSlotCount])
{
    for (int slot = 0; slot < ColorSlotCount; ++slot)
        colors[slot] = (ColorRef)GetPrivateProfileIntA(ColorSection, ColorKeys[slot],
                                                       (INT)ColorDefaults[slot], path);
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
