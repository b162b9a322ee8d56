/*
 * Holds the settings section name and, indexed by ColorSlot, each colour's key and its default.
 */
#include "colors.h"

const char ColorSection[] = "WORDGLINT";

const char* const ColorKeys[ColorSlotCount] = {
    "WordText", "WordBack", "StringText", "StringBack",
    "CaseText", "CaseBack", "SelectText", "SelectBack",
};

const ColorRef ColorDefaults[ColorSlotCount] = {
    0x000000FE, 0x0000FF00, 0x00FFFF80, 0x00404080, 0x0080FFFF, 0x00400040, 0x00000000, 0x00C8E01F,
};
