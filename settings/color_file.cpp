// The colours' home in the host's INI file, section WORDGLINT.
#include <windows.h>
#include "colors.h"

void LoadColors(const char* path)
{
    for (int slot = 0; slot < ColorSlotCount; ++slot)
        ColorSet[slot] = (ColorRef)GetPrivateProfileIntA(ColorSection, ColorKeys[slot],
                                                         (INT)ColorDefaults[slot], path);
}

void SaveColors(const char* path)
{
    char value[20];
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        wsprintfA(value, "%d", (int)ColorSet[slot]);
        WritePrivateProfileStringA(ColorSection, ColorKeys[slot], value, path);
    }
}
