#include <gtest/gtest.h>
#include <stdio.h>
#include "engine/page_stats.h"

namespace {

TEST(FormatPageCounts, MatchesTheStatusFormat)
{
    struct Case {
        PageCounts counts;
    } cases[] = {{{2, 5, 0}}, {{0, 0, 0}}, {{10240, 1, 99999}}, {{0xFFFFFFFFu, 0x80000000u, 7}}};
    for (const Case& c : cases) {
        char out[StatusTextCapacity];
        uint32_t n = FormatPageCounts(out, c.counts);
        char expected[StatusTextCapacity];
        // %d of the 32-bit counters, as the platform's formatter prints them.
        snprintf(expected, sizeof expected, "On Page: Words %d / Strings %d / No case %d",
                 (int)c.counts.Words, (int)c.counts.Strings, (int)c.counts.NoCase);
        EXPECT_STREQ(out, expected);
        EXPECT_EQ(n, strlen(expected));
    }
}

TEST(FormatPageCounts, LongestTextFitsTheBuffer)
{
    char out[StatusTextCapacity];
    EXPECT_EQ(FormatPageCounts(out, {0x80000000u, 0x80000000u, 0x80000000u}), 70u);
}

TEST(StatusLayout, ReportMakesRoomForTheCountsPart)
{
    struct Case {
        int32_t width, third, expectedFourth;
    } cases[] = {
        {1000, 300, 750},  // the counts part is 250 wide at the right end
        {600, 300, 550},   // the host's fourth part keeps 250, the counts get 50
        {300, 300, 550},   // a narrow bar: the fourth edge runs past the bar
        {INT32_MIN, INT32_MAX, INT32_MAX - 249},  // edges from a broken bar wrap, no trap
    };
    for (const Case& c : cases) {
        int32_t parts[StatusPartCount] = {100, 200, c.third, -1, 1234, 5678};
        LayoutReportParts(parts, c.width);
        EXPECT_EQ(parts[0], 100);
        EXPECT_EQ(parts[1], 200);
        EXPECT_EQ(parts[2], c.third);
        EXPECT_EQ(parts[3], c.expectedFourth) << c.width;
        EXPECT_EQ(parts[4], -1);
    }
}

TEST(StatusLayout, RestoreGivesTheFourthPartTheRestOfTheBar)
{
    int32_t parts[StatusPartCount] = {100, 200, 300, 750, -1, 0};
    LayoutRestoreParts(parts);
    const int32_t expected[StatusPartCount] = {100, 200, 300, -1, -1, 0};
    for (int i = 0; i < StatusPartCount; ++i)
        EXPECT_EQ(parts[i], expected[i]) << i;
}

}  // namespace
