// The vector paths' own edges: where a match sits against the blocks of 16
// and 32 positions and their pre-checks of 64 and 128, pages whose length is
// no multiple of either, words that run past the end of the text, and pages
// where the filtered bytes match everywhere. Each result is checked against
// the plain reference scan, on every path.
#include <gtest/gtest.h>
#include <string>
#include "tests/shared/first_mismatches.h"
#include "scan_fixture.h"
#include "scan_paths.h"

namespace {

class ScanPageVector : public EveryScanPath {};

void ExpectSameAsReference(FirstMismatches& shown, const std::string& page, const std::string& word,
                           int32_t selStart = -1, int skew = -1)
{
    std::string withNul = page;
    withNul.push_back('\0');
    const uint32_t n = (uint32_t)page.size();
    const ReferenceResult want = ReferenceScan(withNul, n, 0, n, word, selStart);
    const ReferenceResult got = ProductScan(page, n, 0, n, MakeWord(word, selStart), 0, skew);
    if (Describe(got) == Describe(want) && got.Occurrences == want.Occurrences)
        return;
    if (!shown.Report())
        return;
    EXPECT_EQ(Describe(got), Describe(want));
    EXPECT_TRUE(got.Occurrences == want.Occurrences);
}

std::string Flip(std::string w)
{
    for (char& c : w)
        c = (char)(c ^ 0x20);
    return w;
}

// Words of every shape the scan treats differently: one byte, two (ends
// only), up to a vector's width (refined), longer (verified in chunks).
const std::string Words[] = {"q",
                             "qz",
                             "eax",
                             "hWndMain",
                             std::string(15, 'k') + "Q",
                             "abcdefghijklmnop",
                             "abcdefghijklmnopq",
                             std::string(31, 'm') + "n",
                             std::string(32, 'm') + "n",
                             std::string(62, 'r') + "s"};

TEST_P(ScanPageVector, MatchAtEveryPositionAroundTheBlocks)
{
    FirstMismatches shown;
    for (const std::string& word : Words)
        for (uint32_t n : {15u, 16u, 17u, 24u, 31u, 32u,  33u,  40u,  63u,  64u,  65u,  79u,
                           80u, 81u, 95u, 96u, 97u, 100u, 127u, 128u, 129u, 143u, 161u, 190u}) {
            if (word.size() > n)
                continue;
            for (uint32_t q = 0; q + word.size() <= n; ++q) {
                SCOPED_TRACE("word " + word + ", n " + std::to_string(n) + ", at " +
                             std::to_string(q));
                std::string page(n, '.');
                page.replace(q, word.size(), q % 2 ? Flip(word) : word);
                ExpectSameAsReference(shown, page, word, (int32_t)q);
            }
        }
}

TEST_P(ScanPageVector, WordCutShortByTheEndOfTheText)
{
    FirstMismatches shown;
    for (const std::string& word : Words) {
        if (word.size() < 2)
            continue;
        for (uint32_t n : {16u, 17u, 32u, 33u, 64u, 65u, 100u, 128u, 129u, 200u}) {
            SCOPED_TRACE("word " + word + ", n " + std::to_string(n));
            // The word's first L-1 bytes end the page: no room for the last.
            std::string page(n, ' ');
            const std::string head = word.substr(0, word.size() - 1);
            if (head.size() > n)
                continue;
            page.replace(n - head.size(), head.size(), head);
            ExpectSameAsReference(shown, page, word);
            // And a full copy just before it, so the tail scan starts mid-match.
            if (n >= head.size() + word.size()) {
                page.replace(n - head.size() - word.size(), word.size(), word);
                ExpectSameAsReference(shown, page, word);
            }
        }
    }
}

// Text where the bytes a filter looks at match at every position: the scan
// must still find exactly the leftmost, non-overlapping matches.
TEST_P(ScanPageVector, HostilePages)
{
    FirstMismatches shown;
    struct Case {
        const char* name;
        std::string page, word;
    } cases[] = {
        {"all but the last byte everywhere", std::string(300, 'a'), std::string(62, 'a') + "b"},
        {"ends match, inner byte never", std::string(300, 'a'), "aaaabaaa"},
        {"ends match, inner byte past the refined part", std::string(300, 'a'),
         std::string(40, 'a') + "b" + std::string(22, 'a')},
        {"overlapping runs across blocks", std::string(97, 'a'), "aa"},
        {"overlapping runs, long word", std::string(200, 'a'), std::string(17, 'a')},
        {"one byte, mixed case", std::string(70, 'a') + std::string(70, 'A') + "a", "A"},
        {"case pairs of non-letters", std::string(50, '[') + std::string(50, '{') + "\r-\r-", "{"},
        {"period of the word", "abcabcabcabcabcabcabcabcabcabcabcabcabcabcabcabc", "abcab"},
        {"near misses in every block",
         []() {
             std::string p;
             for (int i = 0; i < 40; ++i)
                 p += i % 3 ? "ebx ecx " : "eax EAX ";
             return p;
         }(),
         "eax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsReference(shown, c.page, c.word);
    }
}

// Every byte value before and after a word, on pages dense enough that the
// vector paths classify whole blocks at once (their delimiter tests are
// vector code of their own): only the 21 delimiters make whole words.
TEST_P(ScanPageVector, EveryByteAsABoundary)
{
    FirstMismatches shown;
    for (const std::string& word : {std::string("q"), std::string("Ab"), std::string("eax")})
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE("word " + word + ", byte " + std::to_string(b));
            const std::string sep(1, (char)b);
            std::string page;
            for (int i = 0; i < 30; ++i)
                page += sep + (i % 2 ? Flip(word) : word);
            ExpectSameAsReference(shown, page + sep, word);
            ExpectSameAsReference(shown, page, word);  // the last word ends the range
        }
}

// A few results spelled out, so a shared mistake of both scans would show.
TEST_P(ScanPageVector, KnownResultsAcrossBlockEdges)
{
    struct Case {
        const char* name;
        std::string page, word;
        const char* expected;
    } cases[] = {
        {"straddles the first block", std::string(14, ' ') + "eax" + std::string(50, ' '), "eax",
         "W1 S1 N0: 14/Word"},
        {"last bytes of a 65-byte page", std::string(62, ' ') + "EAX", "eax", "W1 S0 N1: 62/Word~"},
        {"back to back across 16", std::string(15, '.') + "abab" + std::string(40, '.'), "ab",
         "W0 S2 N0: 15/String 17/String"},
        {"63-byte word filling the page", std::string(63, 'z'), std::string(63, 'Z'),
         "W1 S0 N1: 0/Word~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(ProductScan(c.page, MakeWord(c.word))), c.expected);
    }
}

SCAN_PATHS_INSTANTIATE(ScanPageVector);

// Stretches without the word's bytes are skipped from whole vectors of the
// text on, wherever the text starts: a match just before, at and after
// where such a look begins or ends, on a page at every alignment.
TEST_P(ScanPageVector, QuietStretchesAtEveryAlignmentOfTheText)
{
    FirstMismatches shown;
    for (const std::string& word : {std::string("q"), std::string("eax"), Words[3], Words[9]})
        for (uint32_t at : {0u, 1u, 130u, 255u, 256u, 257u, 300u, 511u, 700u, 1000u})
            for (int skew = 0; skew < 32; ++skew) {
                SCOPED_TRACE("word " + word + ", at " + std::to_string(at) + ", skew " +
                             std::to_string(skew));
                std::string page(1400, '.');
                page.replace(at, word.size(), skew % 2 ? Flip(word) : word);
                page.replace(at + 2 * word.size() + 97, word.size(), word);
                ExpectSameAsReference(shown, page, word, -1, skew);
            }
}

}  // namespace
