/*
 * Pins the colour slots' setting keys, default values and section name to literal copies, then
 * checks that StyleColors picks each style's text and back entries out of a caller's array.
 */
#include <gtest/gtest.h>
#include <string.h>
#include "settings/colors.h"

namespace {

TEST(ColorSlots, KeysAndDefaultsInSlotOrder)
{
    struct Row {
        const char* key;
        ColorRef value;
    } table[] = {
        {"WordText", 254},       {"WordBack", 65280},      {"StringText", 16777088},
        {"StringBack", 4210816}, {"CaseText", 8454143},    {"CaseBack", 4194368},
        {"SelectText", 0},       {"SelectBack", 13164575},
    };
    // The bound is ColorSlotCount, not the table's size, so a new slot needs its row here, at the
    // slot's own index.
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        EXPECT_STREQ(ColorKeys[slot], table[slot].key);
        EXPECT_EQ(ColorDefaults[slot], table[slot].value) << table[slot].key;
    }
    EXPECT_STREQ(ColorSection, "WORDGLINT");
}

TEST(ColorSlots, EachStyleUsesItsOwnPair)
{
    // Each slot holds a different value (0x100 for slot 0, 0x101 for slot 1), so a swapped or
    // neighbouring slot fails the comparison.
    ColorRef colors[ColorSlotCount];
    for (int slot = 0; slot < ColorSlotCount; ++slot)
        colors[slot] = 0x100 + slot;
    struct Row {
        OccurrenceStyle style;
        ColorSlot text, back;
    } table[] = {
        {StyleWord, WordText, WordBack},
        {StyleString, StringText, StringBack},
        {StyleCase, CaseText, CaseBack},
        {StyleSelect, SelectText, SelectBack},
    };
    for (const Row& r : table) {
        StylePair pair = StyleColors(colors, r.style);
        EXPECT_EQ(pair.Text, colors[r.text]);
        EXPECT_EQ(pair.Back, colors[r.back]);
    }
}

}  // namespace
