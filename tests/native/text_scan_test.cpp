/*
 * Feeds texts to the piecewise scan through ScanInPieces and compares what comes out with the
 * reference's single scan of the whole text. TextScanTest compares occurrences and counts on each
 * scan path, while the JumpTarget tests turn on the jump search and check where it lands and how
 * many pieces it needs. Where pieces are cut must never change a result, so the same text is run
 * at several piece sizes, including ones smaller than the word.
 */
#include <gtest/gtest.h>
#include <random>
#include <string>
#include "scan_paths.h"
#include "text_scan_fixture.h"

namespace {

class TextScanTest : public EveryScanPath {};

// Every split of the text into pieces finds what one scan of the whole finds.
TEST_P(TextScanTest, PiecesFindWhatOneScanOfTheWholeFinds)
{
    struct Case {
        const char* name;
        std::string text, word;
        // Equal to an occurrence's start, it turns that one's style to Select: "aa" in seven a's
        // is found at 0, 2 and 4, and 2 is selected. -1 selects none, as positions start at 0.
        int32_t selStart;
    } cases[] = {
        {"a self-overlapping word", "aaaaaaa", "aa", 2},
        {"dashes", "x---- --- -", "--", -1},
        {"a case-only word across edges", "fOO foo Foo.fooFOO", "foo", 4},
        {"whole words need both neighbours", "eax eaxx xeax eax", "eax", -1},
        {"an occurrence ending the text", "mov eax", "eax", -1},
        {"an occurrence starting the text", "eax,", "eax", 0},
        {"a line feed is no boundary", "\nfoo\rfoo", "foo", -1},
        {"minus matches a carriage return", "a\rb a-b", "a-b", -1},
        {"the longest word", std::string(70, 'z') + " " + std::string(63, 'Z'),
         std::string(63, 'z'), -1},
        {"the text shorter than the word", "ab", "abc", -1},
    };
    for (const Case& c : cases) {
        const ReferenceResult want = ReferenceWholeScan(c.text, c.word, c.selStart);
        // At the text's own length, the first piece is full and a second of 0 bytes ends the text;
        // one more, and a single short piece holds everything.
        for (uint32_t size = 1; size <= c.text.size() + 1; ++size) {
            const PiecewiseRun got = ScanInPieces(c.text, MakeWord(c.word, c.selStart), {{size}});
            EXPECT_EQ(Describe(got.Result), Describe(want)) << c.name << ", pieces of " << size;
            EXPECT_TRUE(got.Result.Occurrences == want.Occurrences) << c.name << ", " << size;
        }
    }
}

// Pieces of every mixed size, over texts dense in near matches.
TEST_P(TextScanTest, AgreesWithTheReferenceOnGeneratedTexts)
{
    std::mt19937 random(33);
    const std::string alphabet = "aAbB-\r\n \t.{[_";
    for (int round = 0; round < 400; ++round) {
        std::string word;
        // Every seventh round draws 1 to 63 bytes, the others 1 to 4, so that short words, which
        // match often, dominate.
        const int L = 1 + (int)(random() % (round % 7 == 0 ? 63 : 4));
        // Only "aAbB-" go into words; the text also draws "\r", which differs from "-" by the case
        // bit alone and so matches it.
        for (int i = 0; i < L; ++i)
            word += alphabet[random() % 5];
        std::string text;
        const int size = (int)(random() % 600);
        while ((int)text.size() < size)
            text += random() % 4 == 0 ? word : std::string(1, alphabet[random() % alphabet.size()]);
        PieceSizes sizes;
        // Either 1 to 8 or 1 to 200, never 0: an empty request cannot come short, so repeated as
        // the last size it would keep the loop from ending.
        for (int i = 0; i < 12; ++i)
            sizes.Sizes.push_back(1 + (uint32_t)(random() % (random() % 2 ? 8 : 200)));
        const int32_t sel = text.empty() ? 0 : (int32_t)(random() % text.size());
        const ReferenceResult want = ReferenceWholeScan(text, word, sel);
        const PiecewiseRun got = ScanInPieces(text, MakeWord(word, sel), sizes);
        ASSERT_TRUE(got.Result == want)
            << "round " << round << ": " << Describe(got.Result) << " against " << Describe(want);
    }
}

// A word the scan refuses finds nothing, and the text still ends, so a
// caller reading pieces until then stops.
TEST(TextScan, ARefusedWordStillEndsTheText)
{
    for (uint32_t length : {0u, 64u}) {
        HighlightWordRecord word = MakeWord("ab");
        // Set after MakeWord, which copies as many bytes as the text it is given has.
        word.Length = length;
        const PiecewiseRun run = ScanInPieces("ab ab", word, {{2}}, true, 0, false);
        EXPECT_FALSE(run.Jumped) << length;
        // Five bytes in twos arrive as 2, 2 and 1, and the short third piece ends the text.
        EXPECT_EQ(run.Pieces, 3u) << length;
    }
}

// The target lies strictly beyond the starting position: from 4 onward gives 9, not 4, and from 9
// nothing follows, so it wraps to 0.
TEST(JumpTarget, NextAndPreviousWrapAtTheEnds)
{
    // Occurrences of "ab" start at 0, 4 and 9.
    const std::string text = "ab  ab   ab";
    struct Case {
        int32_t from;
        bool backward;
        int32_t target;
    } cases[] = {
        {0, false, 4}, {4, false, 9},   {9, false, 0},    {5, false, 9}, {10, false, 0},
        {9, true, 4},  {4, true, 0},    {0, true, 9},     {3, true, 0},  {-1, false, 0},
        {-1, true, 9}, {1000, true, 9}, {1000, false, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t size : {1u, 3u, 64u}) {
            const PiecewiseRun run =
                ScanInPieces(text, MakeWord("ab", 0), {{size}}, true, c.from, c.backward);
            ASSERT_TRUE(run.Jumped);
            EXPECT_EQ(run.Target, c.target)
                << "from " << c.from << (c.backward ? " back" : " on") << ", pieces of " << size;
        }
    }
}

TEST(JumpTarget, OneOccurrenceJumpsToItselfAndNoneNowhere)
{
    for (bool backward : {false, true}) {
        const PiecewiseRun one =
            ScanInPieces("xx label yy", MakeWord("label", 3), {{4}}, true, 3, backward);
        ASSERT_TRUE(one.Jumped);
        EXPECT_EQ(one.Target, 3);
        EXPECT_FALSE(
            ScanInPieces("nothing here", MakeWord("label", 3), {{4}}, true, 3, backward).Jumped);
        EXPECT_FALSE(ScanInPieces("", MakeWord("label", 0), {{4}}, true, 0, backward).Jumped);
    }
}

// The pieces stop once the target is sure; the target is the one a scan of
// the whole text gives.
TEST(JumpTarget, StopsFetchingOnceTheTargetIsSettled)
{
    std::string text(4000, '.');
    text.replace(100, 3, "eax");
    text.replace(2000, 3, "EAX");
    text.replace(3990, 3, "eax");
    const HighlightWordRecord word = MakeWord("eax", 100);
    const PiecewiseRun forward = ScanInPieces(text, word, {{100}}, true, 100, false);
    EXPECT_EQ(forward.Target, 2000);
    // Piece 21 holds bytes 2000 to 2099, and the first occurrence after the start settles a
    // forward jump.
    EXPECT_EQ(forward.Pieces, 21u);
    const PiecewiseRun backward = ScanInPieces(text, word, {{100}}, true, 3990, true);
    EXPECT_EQ(backward.Target, 2000);
    // Going back, a later occurrence could still replace 2000 until the scan reaches 3990, which
    // is in piece 40.
    EXPECT_EQ(backward.Pieces, 40u);
    // Wrapping needs the whole text.
    EXPECT_EQ(ScanInPieces(text, word, {{100}}, true, 3990, false).Target, 100);
    EXPECT_EQ(ScanInPieces(text, word, {{100}}, true, 100, true).Target, 3990);
}

TEST(JumpTarget, AgreesWithTheReferenceOnGeneratedTexts)
{
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        const std::string word = round % 3 ? "aa" : "a-A";
        std::string text;
        const int size = (int)(random() % 300);
        while ((int)text.size() < size)
            text += "aA-\r x"[random() % 6];
        // Runs from -1 to the text's length, so starts before the first occurrence and past the
        // last both come up.
        const int32_t from = (int32_t)(random() % (text.size() + 2)) - 1;
        const bool backward = random() % 2;
        const uint32_t piece = 1 + (uint32_t)(random() % 40);
        int32_t want = -7;
        const bool wanted = ReferenceJump(ReferenceWholeScan(text, word, -1), from, backward, want);
        const PiecewiseRun got =
            ScanInPieces(text, MakeWord(word, -1), {{piece}}, true, from, backward);
        ASSERT_EQ(got.Jumped, wanted) << "round " << round;
        if (wanted)
            ASSERT_EQ(got.Target, want) << "round " << round << " from " << from;
    }
}

// Applies to the TEST_P cases only; the plain TEST ones run once.
SCAN_PATHS_INSTANTIATE(TextScanTest);

}  // namespace
