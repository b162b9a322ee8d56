/*
 * Checks a log of window messages against a table of expected rows and explains the first real
 * difference. The Logged overloads turn recorder entries or a send hook's log into one common
 * form, which MatchSequence compares with the table after first checking the table itself. Search
 * does the matching by backtracking over optional rows and remembers how far it got, so that a
 * failure can be placed. SequenceIs wraps this for GoogleTest and prints both logs, using the Show
 * helpers for the rows.
 */
#include "sequence.h"
#include "send_spy.h"
#include <algorithm>
#include <cstdio>

namespace standin {

// Keeps the entries in order; an entry's Done becomes Answered, which later decides whether its
// Result may be compared.
std::vector<LoggedMessage> Logged(const std::vector<Entry>& entries)
{
    std::vector<LoggedMessage> out;
    for (const Entry& e : entries)
        out.push_back({e.Where, e.Window, e.Message, e.WParam, e.LParam, e.Result, e.Done});
    return out;
}

// The order of the log is kept, and an empty `messages` gives an empty log.
std::vector<LoggedMessage> Logged(const std::vector<Entry>& entries,
                                  const std::vector<UINT>& messages)
{
    std::vector<LoggedMessage> out;
    for (const LoggedMessage& m : Logged(entries))
        if (std::find(messages.begin(), messages.end(), m.Message) != messages.end())
            out.push_back(m);
    return out;
}

// The 0 and false stand for "no answer yet", so a row with CompareResult cannot match such a
// message, even when it expects 0.
std::vector<LoggedMessage> Logged(const std::vector<Sent>& sent)
{
    std::vector<LoggedMessage> out;
    for (const Sent& s : sent)
        out.push_back({Channel::Sent, s.Window, s.Message, s.WParam, s.LParam, 0, false});
    return out;
}

static const char* ChannelName(Channel where)
{
    switch (where) {
    case Channel::Editor: return "editor";
    case Channel::Pane: return "pane";
    case Channel::Notice: return "notice";
    case Channel::Query: return "query";
    case Channel::Sent: return "sent";
    }
    return "?";
}

std::string Show(Channel where)
{
    return ChannelName(where);
}

// The first role with this window wins when several name it; a window without a role is shown by
// its handle value.
static std::string RoleOf(HWND window, const Roles& roles)
{
    for (const auto& role : roles)
        if (role.second == window)
            return role.first;
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%p", (void*)window);
    return buffer;
}

// Channel and message must agree; the rest counts only as far as the row asks. A role is looked up
// by name, and a name not found is a mismatch.
static bool Matches(const LoggedMessage& got, const Expected& want, const Roles& roles)
{
    if (got.Where != want.Where || got.Message != want.Message)
        return false;
    if (want.Role) {
        const auto role =
            std::find_if(roles.begin(), roles.end(), [&](const std::pair<std::string, HWND>& r) {
                return r.first == want.Role;
            });
        if (role == roles.end() || role->second != got.Window)
            return false;
    }
    // Answered is tested before Result, since an unanswered message may hold a 0 that would pass
    // for a real answer.
    return (!(want.Flags & CompareW) || got.WParam == want.WParam) &&
           (!(want.Flags & CompareL) || got.LParam == want.LParam) &&
           (!(want.Flags & CompareResult) || (got.Answered && got.Result == want.Result));
}

// A '*' marks what the row does not compare: any window, wParam or lParam. An answer appears only
// with CompareResult.
static std::string Show(const Expected& e)
{
    char w[32] = "*", l[32] = "*", r[32] = "";
    if (e.Flags & CompareW)
        snprintf(w, sizeof w, "0x%lX", (unsigned long)e.WParam);
    if (e.Flags & CompareL)
        snprintf(l, sizeof l, "0x%lX", (unsigned long)e.LParam);
    if (e.Flags & CompareResult)
        snprintf(r, sizeof r, " -> %ld", (long)e.Result);
    return std::string(ChannelName(e.Where)) + " " + MessageName(e.Message) + " " +
           (e.Role ? e.Role : "*") + " w " + w + " l " + l + r +
           (e.Flags & Optional ? " (optional)" : "");
}

static std::string Show(const LoggedMessage& m, const Roles& roles)
{
    char rest[96];
    snprintf(rest, sizeof rest, " w 0x%lX l 0x%lX", (unsigned long)m.WParam,
             (unsigned long)m.LParam);
    // A send hook's log has no answers; a recorder entry none while handled.
    char answer[32] = "";
    if (!m.Answered && m.Where != Channel::Sent)
        snprintf(answer, sizeof answer, " -> (not answered)");
    else if (m.Answered)
        snprintf(answer, sizeof answer, " -> %ld", (long)m.Result);
    return std::string(ChannelName(m.Where)) + " " + MessageName(m.Message) + " " +
           RoleOf(m.Window, roles) + rest + answer;
}

// A null role means any window, so it needs no entry in the roles.
static bool KnownRole(const char* role, const Roles& roles)
{
    if (!role)
        return true;
    for (const auto& r : roles)
        if (r.first == role)
            return true;
    return false;
}

namespace {

// The search for a way to match: each row either takes the next message or,
// when optional, is left out. Trying both keeps an optional row from taking
// a message that a later required row needs. A pair (actual, expected) found
// not to match is not tried again.
struct Search {
    const std::vector<LoggedMessage>& Actual;
    const Expected* Rows;
    size_t Count;
    const Roles& RoleList;
    // One cell per pair, in rows of Count + 1: with 2 messages and 3 table rows there are 12
    // cells, and pair (1, 2) is cell 1 * 4 + 2 = 6. The element is char, not bool, because From
    // binds a char& to a cell.
    std::vector<char> Failed;
    size_t FurthestActual = 0, FurthestExpected = 0;

    // True when the messages from `a` on can be matched by the rows from `e` on. Each call moves
    // one row forward, so the recursion goes no deeper than Count + 1 calls.
    bool From(size_t a, size_t e)
    {
        // The furthest row reached counts first, then the furthest message at that row. It is
        // noted before any return, so failed branches leave their mark for the report.
        if (e > FurthestExpected || (e == FurthestExpected && a > FurthestActual)) {
            FurthestActual = a;
            FurthestExpected = e;
        }
        // With the rows used up, a leftover message means failure.
        if (e == Count)
            return a == Actual.size();
        char& failed = Failed[a * (Count + 1) + e];
        if (failed)
            return false;
        if (a < Actual.size() && Matches(Actual[a], Rows[e], RoleList) && From(a + 1, e + 1))
            return true;
        // Reached also when the row did match but the rest then failed: the message is given back
        // and tried on the next row.
        if ((Rows[e].Flags & Optional) && From(a, e + 1))
            return true;
        failed = 1;
        return false;
    }
};

}  // namespace

SequenceMatch MatchSequence(const std::vector<LoggedMessage>& actual, const Expected* expected,
                            size_t count, const Roles& roles)
{
    SequenceMatch m;
    // Mistakes in the table: a window no role names, a value that would not
    // be compared (a check that could never fail on it).
    for (size_t e = 0; e < count; ++e) {
        // Checked before the search, so a faulty table fails even if its rows would match. Only
        // nonzero values can be caught here; a 0 without its flag simply means not compared.
        const Expected& row = expected[e];
        std::string mistake;
        if (!KnownRole(row.Role, roles))
            mistake = "names the role \"" + std::string(row.Role) + "\", which the roles do not";
        else if ((row.WParam && !(row.Flags & CompareW)) ||
                 (row.LParam && !(row.Flags & CompareL)) ||
                 (row.Result && !(row.Flags & CompareResult)))
            mistake = "gives a value without the flag to compare it";
        if (!mistake.empty()) {
            m.Expected = e;
            m.Why = "expected " + std::to_string(e) + " " + mistake;
            return m;
        }
    }
    // Search holds references to the arguments, so it must not outlive this call.
    Search search = {actual, expected, count, roles,
                     std::vector<char>((actual.size() + 1) * (count + 1), 0)};
    m.Matched = search.From(0, 0);
    m.Actual = search.FurthestActual;
    m.Expected = search.FurthestExpected;
    if (m.Matched)
        return m;
    // Rows used up: two messages against a single optional row end at message 1, "actual 1 is not
    // expected". Messages used up: one message taken by an optional row, with a required row after
    // it, gives "expected 1 is missing".
    if (m.Expected == count)
        m.Why = "actual " + std::to_string(m.Actual) + " is not expected";
    else if (m.Actual < actual.size())
        m.Why = "differs at expected " + std::to_string(m.Expected) + ", actual " +
                std::to_string(m.Actual);
    else
        m.Why = "expected " + std::to_string(m.Expected) + " is missing";
    return m;
}

::testing::AssertionResult SequenceIs(const char* actualText, const char* expectedText, const char*,
                                      const std::vector<LoggedMessage>& actual,
                                      const Expected* expected, size_t count, const Roles& roles)
{
    const SequenceMatch m = MatchSequence(actual, expected, count, roles);
    if (m.Matched)
        return ::testing::AssertionSuccess();
    // Both logs whole, row by row; '>' marks the row of each where they part.
    std::string report = std::string("message sequence ") + actualText + " against " +
                         expectedText + ": " + m.Why + "\n";
    std::string head = "          expected";
    // Lines the heading up with the rows below, whose right-hand text starts at column 62, after
    // 61 columns of expected text and one for the marker.
    head.resize(62, ' ');
    report += head + "actual\n";
    const size_t rows = std::max(count, actual.size());
    for (size_t i = 0; i < rows; ++i) {
        char number[16];
        snprintf(number, sizeof number, "%c %3zu  ", i == m.Expected ? '>' : ' ', i);
        std::string text = std::string("      ") + number + (i < count ? Show(expected[i]) : "");
        // Pads only; a longer row is kept whole and pushes its right half further along.
        if (text.size() < 61)
            text.resize(61, ' ');
        report += text + (i == m.Actual ? ">" : " ") +
                  (i < actual.size() ? Show(actual[i], roles) : "") + (i + 1 < rows ? "\n" : "");
    }
    return ::testing::AssertionFailure() << report;
}

}  // namespace standin
