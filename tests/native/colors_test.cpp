/*
 * Checks the colour settings three ways: the tables of keys and defaults, the mapping from an
 * occurrence style to its text and back colours, and the parser that turns a stored decimal string
 * into a colour. The expected values are spelled out here rather than taken from the header, so a
 * changed key, default or slot order fails a test. The parser is tested first by round trip, then
 * by a table of accepted and rejected texts.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <random>
#include <vector>
#include "settings/colors.h"

namespace {

TEST(ColorSlots, KeysAndDefaultsInSlotOrder)
{
    // Rows are looked up by slot number, so they must stay in slot order and there must be one for
    // each of the ColorSlotCount slots.
    struct Row {
        const char* key;
        ColorRef value;
    } table[] = {
        {"WordText", 254},       {"WordBack", 65280},      {"StringText", 16777088},
        {"StringBack", 4210816}, {"CaseText", 8454143},    {"CaseBack", 4194368},
        {"SelectText", 0},       {"SelectBack", 13164575},
    };
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        EXPECT_STREQ(ColorKeys[slot], table[slot].key);
        EXPECT_EQ(ColorDefaults[slot], table[slot].value) << table[slot].key;
    }
    EXPECT_STREQ(ColorSection, "WORDGLINT");
}

TEST(ColorSlots, EachStyleUsesItsOwnPair)
{
    ColorRef colors[ColorSlotCount];
    // Each slot gets a different value, slot 3 holding 0x103 for example, so a swapped text and
    // back or a neighbour's pair cannot pass.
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

// Every value SaveColors can write ("%d" of the colour) reads back as that colour.
TEST(ColorValue, ReadsBackEveryValueTheAddinWrites)
{
    std::vector<uint32_t> values = {0,          1,          254,        0x00FFFFFF,
                                    0x01000000, 0x7FFFFFFE, 0x7FFFFFFF, 0x80000000,
                                    0x80000001, 0xFFFFFFFE, 0xFFFFFFFF};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random(34);
    for (int i = 0; i < 20000; ++i)
        values.push_back((uint32_t)random());
    for (uint32_t v : values) {
        char written[20];
        // Values from 0x80000000 up are written as negative numbers: 0xFFFFFFFE becomes "-2".
        snprintf(written, sizeof written, "%d", (int)v);
        // A start value that shows up if the parser reports success without storing a colour.
        ColorRef got = 0x12345678;
        ASSERT_TRUE(ParseColorValue(written, &got)) << written;
        ASSERT_EQ(got, v) << written;
    }
}

// Accepted numbers run from -2147483648 to 4294967295, so the upper half of the colours has two
// spellings.
TEST(ColorValue, WhatEachTextMeans)
{
    // Rejected text must leave the caller's colour as it was, which is how a default set
    // beforehand survives.
    const ColorRef Untouched = 0xABCDEF;
    struct Row {
        const char* Text;
        bool Read;
        ColorRef Color;
    } rows[] = {
        {"255", true, 255},
        {"000255", true, 255},  // leading zeros are decimal, not octal
        {"077", true, 77},
        {"+5", true, 5},
        {"-0", true, 0},
        {" \t16777215\t ", true, 0xFFFFFF},
        {"4294967295", true, 0xFFFFFFFF},  // the unsigned form of -1
        {"-1", true, 0xFFFFFFFF},
        {"2147483648", true, 0x80000000},
        {"-2147483648", true, 0x80000000},
        {"4294967296", false, Untouched},  // out of range, not wrapped
        {"99999999999999999999", false, Untouched},
        {"-2147483649", false, Untouched},
        {"0xFE0000", false, Untouched},  // hexadecimal: red or blue, the order is a guess
        {"0XFF", false, Untouched},
        {"#FE0000", false, Untouched},
        {"1e3", false, Untouched},
        {"1.5", false, Untouched},
        {"12abc", false, Untouched},
        {"255 ; red", false, Untouched},
        {"16 777 215", false, Untouched},
        {"16,777,215", false, Untouched},
        {"red", false, Untouched},
        {"", false, Untouched},
        {"   ", false, Untouched},
        {"+", false, Untouched},
        {"-", false, Untouched},
        {"+-5", false, Untouched},
        {"--5", false, Untouched},
        {"- 5", false, Untouched},
        {"5\r", false, Untouched},
    };
    for (const Row& r : rows) {
        // Reset for each row, so an earlier result cannot hide a missing or unwanted write.
        ColorRef got = Untouched;
        EXPECT_EQ(ParseColorValue(r.Text, &got), r.Read) << "'" << r.Text << "'";
        EXPECT_EQ(got, r.Color) << "'" << r.Text << "'";
    }
}

}  // namespace
