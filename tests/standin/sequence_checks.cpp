// The message-sequence checker itself, on logs written out here: it must
// take every log a table allows and refuse every other, whatever the
// optional rows, the roles and the answers.
#include "sequence.h"
#include "send_spy.h"
#include <sstream>

using namespace standin;

namespace {

const HWND WindowA = (HWND)0x1A0, WindowB = (HWND)0x1B0;
const Roles Panes = {{"A", WindowA}, {"B", WindowB}};
const unsigned W = CompareW;

// A message to a pane as the recorder logs it, answered or still being handled.
Entry ToPane(HWND pane, UINT message, WPARAM wParam, LRESULT result = 0, bool done = true)
{
    return Entry{Channel::Pane, pane, message, wParam, 0, result, done, nullptr};
}

std::vector<LoggedMessage> Log(const std::vector<Entry>& entries)
{
    return Logged(entries);
}

// The same message as a send hook logs it, before any answer.
std::vector<LoggedMessage> SentLog(HWND window, UINT message)
{
    Sent s = {};
    s.Window = window;
    s.Message = message;
    return Logged(std::vector<Sent>{s});
}

struct Case {
    const char* Name;
    std::vector<LoggedMessage> Actual;
    std::vector<Expected> Want;
    bool Matches;
};

}  // namespace

// Optional rows may be missing anywhere, and never take a message a later row needs
TEST(SequenceChecker, OptionalRowsMayBeMissingNeverTakeALaterRowsMessage)
{
    const UINT X = PANE_SETEDITSTYLE, Y = PANE_GETTYPOGRAPHY;
    const Expected optX = {Channel::Pane, X, "A", 0, 0, Optional};
    const Case cases[] = {
        {"an optional row missing at the start",
         Log({ToPane(WindowA, Y, 0)}),
         {optX, {Channel::Pane, Y, "A", 0, 0, 0}},
         true},
        {"an optional row missing at the end",
         Log({ToPane(WindowA, Y, 0)}),
         {{Channel::Pane, Y, "A", 0, 0, 0}, optX},
         true},
        {"two optional rows, only the second there",
         Log({ToPane(WindowA, X, 2), ToPane(WindowA, Y, 0)}),
         {{Channel::Pane, X, "A", 1, 0, W | Optional},
          {Channel::Pane, X, "A", 2, 0, W | Optional},
          {Channel::Pane, Y, "A", 0, 0, 0}},
         true},
        {"an optional row before a required one of the same message, only that one there",
         Log({ToPane(WindowA, X, 1)}),
         {optX, {Channel::Pane, X, "A", 1, 0, W}},
         true},
        {"an optional row before a required one of the same message, both there",
         Log({ToPane(WindowA, X, 0), ToPane(WindowA, X, 1)}),
         {optX, {Channel::Pane, X, "A", 1, 0, W}},
         true},
        {"a required row missing after optional ones",
         Log({ToPane(WindowA, X, 0)}),
         {optX, {Channel::Pane, X, "A", 1, 0, W}},
         false},
        {"a message left over after an optional row",
         Log({ToPane(WindowA, X, 0), ToPane(WindowA, X, 0)}),
         {optX},
         false},
        {"optional rows in the wrong order",
         Log({ToPane(WindowA, X, 2), ToPane(WindowA, X, 1)}),
         {{Channel::Pane, X, "A", 1, 0, W | Optional}, {Channel::Pane, X, "A", 2, 0, W | Optional}},
         false},
    };
    for (const Case& c : cases) {
        const SequenceMatch m = MatchSequence(c.Actual, c.Want.data(), c.Want.size(), Panes);
        EXPECT_EQ(m.Matched, c.Matches) << c.Name << ": " << m.Why;
    }
}

// Windows by role, values only where compared, answers only where given, empty tables and logs
TEST(SequenceChecker, RolesValuesAnswersEmptyTablesAndLogs)
{
    const UINT X = PANE_SETEDITSTYLE;
    const Case cases[] = {
        {"empty table, empty log", {}, {}, true},
        {"empty table, one message", Log({ToPane(WindowA, X, 0)}), {}, false},
        {"one row, empty log", {}, {{Channel::Pane, X, "A", 0, 0, 0}}, false},
        {"the other role's window",
         Log({ToPane(WindowB, X, 0)}),
         {{Channel::Pane, X, "A", 0, 0, 0}},
         false},
        {"any window", Log({ToPane(WindowB, X, 0)}), {{Channel::Pane, X, nullptr, 0, 0, 0}}, true},
        // A misspelt role is a mistake in the table, optional row or not.
        {"a role the roles do not name, optional and missing",
         {},
         {{Channel::Pane, X, "a", 0, 0, Optional}},
         false},
        {"another channel",
         Log({ToPane(WindowA, X, 0)}),
         {{Channel::Editor, X, "A", 0, 0, 0}},
         false},
        {"wParam compared",
         Log({ToPane(WindowA, X, 2)}),
         {{Channel::Pane, X, "A", 1, 0, W}},
         false},
        {"wParam not compared",
         Log({ToPane(WindowA, X, 2)}),
         {{Channel::Pane, X, "A", 0, 0, 0}},
         true},
        // A value written in a row but not compared is a mistake in the table.
        {"a wParam given without CompareW",
         Log({ToPane(WindowA, X, 1)}),
         {{Channel::Pane, X, "A", 1, 0, 0}},
         false},
        {"an answer given without CompareResult",
         Log({ToPane(WindowA, X, 0, 1)}),
         {{Channel::Pane, X, "A", 0, 0, 0, 1}},
         false},
        {"the answer compared",
         Log({ToPane(WindowA, X, 0, 1)}),
         {{Channel::Pane, X, "A", 0, 0, CompareResult, 0}},
         false},
        {"an answer of 0 from a message still being handled",
         Log({ToPane(WindowA, X, 0, 0, false)}),
         {{Channel::Pane, X, "A", 0, 0, CompareResult, 0}},
         false},
        // A send hook sees messages before they are answered.
        {"an answer of 0 from a send hook's log",
         SentLog(WindowA, X),
         {{Channel::Sent, X, "A", 0, 0, CompareResult, 0}},
         false},
    };
    for (const Case& c : cases) {
        const SequenceMatch m = MatchSequence(c.Actual, c.Want.data(), c.Want.size(), Panes);
        EXPECT_EQ(m.Matched, c.Matches) << c.Name << ": " << m.Why;
    }
}

// A mismatch prints both logs whole, side by side, with '>' in each column at
// the row where they part, the windows by their roles
TEST(SequenceChecker, MismatchShowsBothLogsWithTheRowWhereTheyPart)
{
    const UINT X = PANE_SETEDITSTYLE, Y = PANE_GETTYPOGRAPHY;
    const Expected want[] = {{Channel::Pane, X, "A", 0, 0, 0}, {Channel::Pane, Y, "B", 0, 0, 0}};
    const std::vector<LoggedMessage> got = Log({ToPane(WindowA, X, 0), ToPane(WindowA, Y, 0)});
    const ::testing::AssertionResult r = SequenceIs("got", "want", "Panes", got, want, Panes);
    ASSERT_FALSE(r);
    std::vector<std::string> lines;
    std::istringstream text(r.message());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // The cause, the heading, then one line per row.
    ASSERT_EQ(lines.size(), 4u) << r.message();
    EXPECT_NE(lines[0].find("differs at expected 1, actual 1"), std::string::npos) << lines[0];
    const std::string& same = lines[2];
    const std::string& parted = lines[3];
    ASSERT_GT(parted.size(), 62u) << parted;
    EXPECT_EQ(same[6], ' ') << same;
    EXPECT_EQ(same[61], ' ') << same;
    EXPECT_EQ(parted[6], '>') << parted;
    EXPECT_EQ(parted[61], '>') << parted;
    EXPECT_NE(parted.substr(0, 61).find(" B "), std::string::npos) << parted;  // expected B
    EXPECT_NE(parted.substr(62).find(" A "), std::string::npos) << parted;     // got A
}
