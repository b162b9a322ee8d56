/*
 * Checks how CaptureWord turns an editor selection into a HighlightWordRecord and whether it asks
 * for a repaint. Most tests go through Capture, which hands CaptureWord the Fetch callback with a
 * FakeEditor as its context, so a test can check the stored word, the repaint answer and the
 * number of fetches together. The last two tests pass their own callbacks, which report or write
 * more than was asked.
 */
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "engine/highlight_word.h"

namespace {

// An editor with a text; the fetch copies the requested range, as the add-in's
// bounded request does, and records that it was called.
struct FakeEditor {
    std::string Text;
    int Fetches = 0;
};

// Returns the number of bytes copied, which falls below length when the text ends first: "ab"
// asked for 5 bytes from 0 gives 2. No terminator is written.
uint32_t Fetch(void* context, int32_t selStart, uint32_t length, char* text)
{
    auto* editor = (FakeEditor*)context;
    ++editor->Fetches;
    uint32_t i = 0;
    // The sum is unsigned, so a negative selStart becomes a huge index and nothing is copied.
    for (; i < length && selStart + i < editor->Text.size(); ++i)
        text[i] = editor->Text[selStart + i];
    return i;
}

// The starting record is taken by value, so a caller's old record stays intact for comparison with
// the result.
HighlightWordRecord Capture(FakeEditor& editor, uint16_t type, int32_t a, int32_t b,
                            bool* repaint = nullptr, HighlightWordRecord start = {})
{
    HighlightWordRecord word = start;
    bool r = CaptureWord(word, type, a, b, Fetch, &editor);
    if (repaint)
        *repaint = r;
    return word;
}

TEST(CaptureWord, TakesTheSelectionInEitherDirection)
{
    FakeEditor editor{"0123456789foo and more"};
    for (auto ends : {std::pair<int, int>{10, 13}, {13, 10}}) {
        bool repaint = false;
        HighlightWordRecord w = Capture(editor, 1, ends.first, ends.second, &repaint);
        EXPECT_EQ(w.Length, 3u);
        EXPECT_EQ(w.SelStart, 10);
        EXPECT_STREQ(w.Text, "foo");
        EXPECT_TRUE(repaint);
    }
}

TEST(CaptureWord, RejectsSelectionsThatCannotBeAWordButStillRepaints)
{
    // Blanks and line breaks reject a selection wherever they stand, while other control bytes do
    // so only when nothing else is selected.
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"space", "foo bar", false},
        {"tab", "foo\tbar", false},
        {"line feed", "foo\nbar", false},
        {"carriage return", "foo\rbar", false},
        {"only control bytes", "\x01\x02\x1f", false},
        {"control byte and letter", "\x1fx", true},
        {"one high byte", "\xe9", true},
        {"punctuation", "[x", true},
        {"nul counts as a word byte", std::string("\x01\0", 2), true},
        {"63 bytes", std::string(63, 'q'), true},
    };
    for (const Case& c : cases) {
        FakeEditor editor{c.text};
        bool repaint = false;
        HighlightWordRecord w = Capture(editor, 1, 0, (int32_t)c.text.size(), &repaint);
        EXPECT_EQ(w.Length, c.accepted ? c.text.size() : 0u) << c.name;
        EXPECT_TRUE(repaint) << c.name;
        // The bytes can be judged only once fetched, so rejected text costs one fetch too.
        EXPECT_EQ(editor.Fetches, 1) << c.name;
    }
}

TEST(CaptureWord, LongSelectionClearsTheWordWithoutFetchOrRepaint)
{
    FakeEditor editor{std::string(200, 'x')};
    HighlightWordRecord old{};
    strcpy(old.Text, "old");
    old.Length = 3;
    // Starts as the opposite of the expected answer, so a false can only come from the call.
    bool repaint = true;
    // The ends are 100 - 36 = 64 apart, one more than the 63 bytes accepted above.
    HighlightWordRecord w = Capture(editor, 1, 100, 36, &repaint, old);
    EXPECT_EQ(w.Length, 0u);
    EXPECT_FALSE(repaint);
    EXPECT_EQ(editor.Fetches, 0);
}

TEST(CaptureWord, OtherSelectionTypesChangeNothing)
{
    HighlightWordRecord old{};
    strcpy(old.Text, "keep");
    old.Length = 4;
    old.SelStart = 77;
    for (uint16_t type : {0, 2, 3, 0x8000}) {
        FakeEditor editor{"abcdef"};
        bool repaint = true;
        HighlightWordRecord w = Capture(editor, type, 0, 3, &repaint, old);
        EXPECT_EQ(memcmp(&w, &old, sizeof w), 0) << type;
        EXPECT_FALSE(repaint);
        EXPECT_EQ(editor.Fetches, 0);
    }
}

TEST(CaptureWord, EmptySelectionFetchesAndClears)
{
    FakeEditor editor{"abc"};
    bool repaint = false;
    // Equal ends still move SelStart to 2, although no word is kept.
    HighlightWordRecord w = Capture(editor, 1, 2, 2, &repaint);
    EXPECT_EQ(w.Length, 0u);
    EXPECT_EQ(w.SelStart, 2);
    EXPECT_EQ(editor.Fetches, 1);
    EXPECT_TRUE(repaint);
}

TEST(CaptureWord, FarApartEndsDoNotWrapIntoAShortWord)
{
    FakeEditor editor{"abc"};
    bool repaint = true;
    // The distance is 2^32 - 1, which as a signed 32-bit value would be -1 and pass a plain upper
    // limit.
    HighlightWordRecord w = Capture(editor, 1, INT32_MIN, INT32_MAX, &repaint);
    EXPECT_EQ(w.Length, 0u);
    EXPECT_FALSE(repaint);
    w = Capture(editor, 1, INT32_MAX, INT32_MIN, &repaint);
    EXPECT_EQ(w.Length, 0u);
    // Covers both calls, since they share the editor.
    EXPECT_EQ(editor.Fetches, 0);
}

TEST(CaptureWord, RefusedOrShortFetchGivesNoWordButARepaint)
{
    // Whatever the editor did not deliver must not become word bytes: NULs
    // would match every run of spaces up to case.
    struct Case {
        const char* name;
        std::string text;  // what the editor holds
        int32_t from, to;
        uint32_t length;
    } cases[] = {
        {"delivers nothing", "", 0, 3, 0},
        {"delivers fewer than selected", "ab", 0, 5, 0},
        {"delivers one byte short", "abcd", 0, 5, 0},
        {"delivers exactly", "abcde", 0, 5, 5},
    };
    for (const Case& c : cases) {
        FakeEditor editor{c.text};
        HighlightWordRecord old{};
        // Old bytes fill the whole buffer, so a zero at index 63 afterwards must have been written
        // by the capture.
        memset(old.Text, 'Z', sizeof old.Text);
        old.Length = 7;
        bool repaint = false;
        HighlightWordRecord w = Capture(editor, 1, c.from, c.to, &repaint, old);
        EXPECT_EQ(w.Length, c.length) << c.name;
        EXPECT_TRUE(repaint) << c.name;
        EXPECT_EQ(w.SelStart, c.from) << c.name;
        EXPECT_EQ(w.Text[63], 0) << c.name;
    }
}

TEST(CaptureWord, FetchClaimingMoreThanAskedIsTakenAsTheWord)
{
    auto claim = [](void*, int32_t, uint32_t length, char* text) -> uint32_t {
        memset(text, 'y', length);
        // Reports 14 for a request of 4; the stored length must stay at the 4 selected.
        return length + 10;
    };
    HighlightWordRecord w{};
    EXPECT_TRUE(CaptureWord(w, 1, 0, 4, claim, nullptr));
    EXPECT_EQ(w.Length, 4u);
    EXPECT_EQ(std::string(w.Text), "yyyy");
}

TEST(CaptureWord, FetchThatFillsTheWholeBufferStaysTerminated)
{
    auto fill = [](void*, int32_t, uint32_t length, char* text) -> uint32_t {
        // Overwrites the last byte too, beyond the 63 requested, so a terminator placed there
        // before the fetch would not survive.
        memset(text, 'x', WordCapacity);
        return length;
    };
    HighlightWordRecord w{};
    EXPECT_TRUE(CaptureWord(w, 1, 0, 63, fill, nullptr));
    EXPECT_EQ(w.Length, 63u);
    EXPECT_EQ(w.Text[63], 0);
}

}  // namespace
