/*
 * Scans short texts for a word and compares the counts and occurrences with written expectations,
 * and one longer page with the results of a reference scan. The parameterised tests run once per
 * scan path: the fixture selects the path before the body and returns to the portable one
 * afterwards, so the bodies never name a path. IsDelimiter is tested once, outside that scheme.
 * The bodies go through ProductScan, whose result Describe turns into one line, and call ScanPage
 * directly where the buffer size, the word length or null outputs matter.
 */
#include <gtest/gtest.h>
#include <string>
#include "scan_fixture.h"
#include "scan_paths.h"

namespace {

class ScanPageTest : public EveryScanPath {};

TEST(IsDelimiter, ExactlyTheTwentyOneBytes)
{
    const std::string delimiters = "\r !\t.,;:\"'=+-/*[]()<>";
    EXPECT_EQ(strlen(DelimiterSet), 21u);
    EXPECT_EQ(std::string(DelimiterSet), delimiters);  // table order
    // All 256 byte values are tried, so an extra delimiter fails as surely as a missing one.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(IsDelimiter((uint8_t)b), b != 0 && delimiters.find((char)b) != std::string::npos)
            << b;
}

// Whole pages scanned with the range equal to the text; `selStart` -1 selects nothing.
TEST_P(ScanPageTest, FindsAndClassifiesOccurrences)
{
    struct Case {
        const char* name;
        std::string page, word;
        int32_t selStart;
        // W counts whole words, S exact matches and N case-only ones, then come offset/class pairs
        // with ~ for case-only. "x X y" gives W2 S1 N1: both are whole words, but only the first
        // is exact.
        const char* expected;
    } cases[] = {
        {"non-overlapping", "aaaa", "aa", -1, "W0 S2 N0: 0/String 2/String"},
        {"exact and case-only words", "x X y", "x", -1, "W2 S1 N1: 0/Word 2/Word~"},
        {"register between space and comma", "mov eax,ebx", "eax", -1, "W1 S1 N0: 4/Word"},
        {"inside a longer name", "xeax", "eax", -1, "W0 S1 N0: 1/String"},
        {"underscore is no delimiter", "eax_1", "eax", -1, "W0 S1 N0: 0/String"},
        {"case-only inside text", "zfOOz", "Foo", -1, "W0 S0 N1: 1/Case~"},
        {"bracket and brace differ in bit 0x20", "{x", "[x", -1, "W1 S0 N1: 0/Word~"},
        {"minus and carriage return too", std::string("a\rb"), "a-b", -1, "W1 S0 N1: 0/Word~"},
        {"line feed is no boundary", "\nfoo", "foo", -1, "W0 S1 N0: 1/String"},
        {"carriage return is", "\rfoo", "foo", -1, "W1 S1 N0: 1/Word"},
        {"tab is", "\tfoo", "foo", -1, "W1 S1 N0: 1/Word"},
        {"whole-word case-only counts twice", "(FOO)", "foo", -1, "W1 S0 N1: 1/Word~"},
        {"selection's own occurrence", "foo foo", "foo", 4, "W2 S2 N0: 0/Word 4/Select"},
        {"selection moved off the word", "foo foo", "foo", 5, "W2 S2 N0: 0/Word 4/Word"},
        {"selected case-only inside text", "zFOOz", "foo", 1, "W0 S0 N1: 1/Select~"},
        {"word fills the range", "eax", "eax", -1, "W1 S1 N0: 0/Word"},
        {"word longer than the page", "ea", "eax", -1, "W0 S0 N0:"},
        {"high bytes are word bytes",
         "\xe9"
         "foo",
         "foo", -1, "W0 S1 N0: 1/String"},
        {"ampersand is no delimiter", "&foo&", "foo", -1, "W0 S1 N0: 1/String"},
        {"single byte word", "a.b.a", "a", 4, "W2 S2 N0: 0/Word 4/Select"},
    };
    for (const Case& c : cases) {
        ReferenceResult got = ProductScan(c.page, MakeWord(c.word, c.selStart));
        EXPECT_EQ(Describe(got), c.expected) << c.name;
    }
}

TEST_P(ScanPageTest, OccurrenceCarriesItsOwnBytesAndCharIndex)
{
    // The page starts at index 1000, so EAX at offset 4 reports 1004 and eax at offset 9 reports
    // 1009.
    ReferenceResult r = ProductScan("mov EAX, eax", MakeWord("eax"), 1000);
    ASSERT_EQ(r.Occurrences.size(), 2u);
    EXPECT_EQ(r.Occurrences[0].Bytes, "EAX");
    EXPECT_FALSE(r.Occurrences[0].Exact);
    EXPECT_EQ(r.Occurrences[0].CharIndex, 1004);
    EXPECT_EQ(r.Occurrences[1].Bytes, "eax");
    EXPECT_TRUE(r.Occurrences[1].Exact);
    EXPECT_EQ(r.Occurrences[1].CharIndex, 1009);
}

TEST_P(ScanPageTest, RangeEndsAreBoundariesWhateverSurroundsThem)
{
    // The range end is a boundary even mid-text; the retrieved end is not.
    const std::string page = "xfoo";
    // The numbers are the bytes retrieved, the index of the first one and the range's length from
    // there. Here the x alone keeps W at 0; with a space in its place the next line gets W1.
    EXPECT_EQ(Describe(ProductScan(page, 4, 0, 4, MakeWord("foo"))), "W0 S1 N0: 1/String");
    EXPECT_EQ(Describe(ProductScan(" foo", 4, 0, 4, MakeWord("foo"))), "W1 S1 N0: 1/Word");
    // Fewer bytes retrieved than asked for: the end of what came is no boundary.
    EXPECT_EQ(Describe(ProductScan(" foo", 4, 0, 10, MakeWord("foo"))), "W0 S1 N0: 1/String");
    // A range shorter than what was retrieved puts a boundary inside the text.
    EXPECT_EQ(Describe(ProductScan(" foox", 5, 0, 4, MakeWord("foo"))), "W1 S1 N0: 1/Word");
}

TEST_P(ScanPageTest, NeverReadsPastWhatItWasGiven)
{
    // The buffers are exactly n bytes and a NUL; the sanitizer build sees any
    // read beyond them. The byte after n is never taken for a delimiter.
    std::string page = "foo foo.";
    for (uint32_t n = 0; n <= page.size(); ++n)
        ProductScan(page, n, 0, 1u << 31, MakeWord("foo"));

    // n larger than the buffer is clamped to it.
    char buffer[8] = "a a a a";
    // The text's seven characters and its NUL fill the buffer, and all four a's are still counted.
    // Null outputs leave just the counts.
    PageCounts c = ScanPage(buffer, sizeof buffer, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, MakeWord("a"),
                            nullptr, nullptr);
    EXPECT_EQ(c.Strings, 4u);
    EXPECT_EQ(ScanPage(buffer, 0, 5, 0, 5, MakeWord("a"), nullptr, nullptr).Strings, 0u);
}

TEST_P(ScanPageTest, RefusesWordsOutsideItsLengths)
{
    char page[] = "abc";
    HighlightWordRecord w = MakeWord("a");
    // The page does hold an "a", so the 0 expected here is not just a word that is absent.
    w.Length = 0;
    EXPECT_EQ(ScanPage(page, 4, 3, 0, 3, w, nullptr, nullptr).Strings, 0u);
    w.Length = 64;
    EXPECT_EQ(ScanPage(page, 4, 3, 0, 3, w, nullptr, nullptr).Strings, 0u);
}

TEST_P(ScanPageTest, CharIndexWrapsInsteadOfOverflowing)
{
    // The second "ab" is at offset 3: INT32_MAX - 1 + 3 passes the maximum by two and lands on
    // INT32_MIN + 1.
    ReferenceResult r = ProductScan("ab ab", MakeWord("ab"), INT32_MAX - 1);
    ASSERT_EQ(r.Occurrences.size(), 2u);
    EXPECT_EQ(r.Occurrences[1].CharIndex, INT32_MIN + 1);
}

TEST_P(ScanPageTest, AgreesWithTheReferenceOnAnAssemblyPage)
{
    const std::string page =
        "start:\r\n\tmov eax, [ebp+8]\r\n\tMOV EAX, Eax\r\n\tlea eax_tab, meax\r\n"
        "\tpush eax;eax\r\n\tcall Eax@4\r\n\tinvoke Func, eax , EAX\r\n";
    for (const char* word : {"eax", "EAX", "ax", "mov", "\t", ";", "Eax@4", "\r\n\t"}) {
        // Indexes start at 1000 here, so 12 and 14 lie before the page and 1000 + 12 lies inside
        // it.
        for (int32_t sel : {-1, 12, 14, 1000 + 12}) {
            HighlightWordRecord w = MakeWord(word, sel);
            ReferenceResult ref =
                ReferenceScan(page, (uint32_t)page.size(), 1000, (uint32_t)page.size(), word, sel);
            ReferenceResult got =
                ProductScan(page, (uint32_t)page.size(), 1000, (uint32_t)page.size(), w);
            EXPECT_EQ(Describe(got), Describe(ref)) << word;
            EXPECT_TRUE(got.Occurrences == ref.Occurrences) << word;
        }
    }
}

// Without this the TEST_P bodies have no parameters to run with. The path ends each test's name,
// as in Path/ScanPageTest.CharIndexWrapsInsteadOfOverflowing/avx2.
SCAN_PATHS_INSTANTIATE(ScanPageTest);

}  // namespace
