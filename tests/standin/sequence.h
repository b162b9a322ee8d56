// One way to check a sequence of messages, after Wine's user32 tests: the
// expected messages as a table, compared in order with what was logged, and
// on a mismatch both whole logs printed side by side.
//
//   const Expected activation[] = {
//       {Channel::Sent, PANE_SETTYPOGRAPHY, "A", 2, 2, CompareW | CompareL},
//       {Channel::Sent, PANE_GETTYPOGRAPHY, "A", 1, 1, CompareW | CompareL},
//       {Channel::Sent, PANE_SETEDITSTYLE, "A", StyleBits, StyleMask, CompareW | CompareL |
//       Optional},
//   };
//   EXPECT_SEQUENCE(Logged(spy.Log), activation, (Roles{{"A", paneA}, {"B", paneB}}))
//       << "after the gain";
#pragma once
#include "harness.h"
#include "recorder.h"
#include <string>
#include <utility>
#include <vector>

namespace standin {

struct Sent;  // a send hook's log entry (send_spy.h)

// Which parts of a logged message must equal the expected one's. The channel
// and the message always must; the window must when a role is named.
enum SequenceFlags : unsigned {
    CompareW = 1,       // wParam
    CompareL = 2,       // lParam
    CompareResult = 4,  // the answer (a message without one never matches)
    Optional = 8,       // may be missing (then the next expected one is tried)
};

struct Expected {
    Channel Where;
    UINT Message;
    const char* Role;  // a name from the Roles, or nullptr for any window
    WPARAM WParam;
    LPARAM LParam;
    unsigned Flags;
    LRESULT Result = 0;  // compared with CompareResult
};

// The windows a sequence speaks of, by name.
using Roles = std::vector<std::pair<std::string, HWND>>;

// A message as it was logged, by the stand-in's recorder or a send hook.
struct LoggedMessage {
    Channel Where;
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
    bool Answered;  // Result holds the answer (not for a message still being handled, nor
                    // for one a send hook saw before any answer)
};
std::vector<LoggedMessage> Logged(const std::vector<Entry>& entries);
// Only the entries whose message is one of `messages`, on whatever channel:
// a notice and what the add-in sent the editor while handling it, say.
std::vector<LoggedMessage> Logged(const std::vector<Entry>& entries,
                                  const std::vector<UINT>& messages);
std::vector<LoggedMessage> Logged(const std::vector<Sent>& sent);

std::string Show(Channel where);

// How `actual` compares with `expected`: whether they match in order, with
// nothing left over on either side but optional expected messages, and if
// not, the rows where they part and why. A role that `roles` does not name,
// or a wParam, lParam or answer given without its Compare flag, is a mistake
// in the table and fails the match, even on an optional row.
struct SequenceMatch {
    bool Matched = false;
    size_t Actual = 0, Expected = 0;
    std::string Why;
};
SequenceMatch MatchSequence(const std::vector<LoggedMessage>& actual, const Expected* expected,
                            size_t count, const Roles& roles);
template <size_t N>
SequenceMatch MatchSequence(const std::vector<LoggedMessage>& actual, const Expected (&expected)[N],
                            const Roles& roles)
{
    return MatchSequence(actual, expected, N, roles);
}

// MatchSequence as a GoogleTest predicate formatter (EXPECT_SEQUENCE below):
// on a mismatch the message shows both logs whole, side by side, with '>' at
// the row of each where they part.
::testing::AssertionResult SequenceIs(const char* actualText, const char* expectedText,
                                      const char* rolesText,
                                      const std::vector<LoggedMessage>& actual,
                                      const Expected* expected, size_t count, const Roles& roles);

template <size_t N>
::testing::AssertionResult SequenceIs(const char* actualText, const char* expectedText,
                                      const char* rolesText,
                                      const std::vector<LoggedMessage>& actual,
                                      const Expected (&expected)[N], const Roles& roles)
{
    return SequenceIs(actualText, expectedText, rolesText, actual, expected, N, roles);
}
inline ::testing::AssertionResult SequenceIs(const char* actualText, const char* expectedText,
                                             const char* rolesText,
                                             const std::vector<LoggedMessage>& actual,
                                             const std::vector<Expected>& expected,
                                             const Roles& roles)
{
    return SequenceIs(actualText, expectedText, rolesText, actual, expected.data(), expected.size(),
                      roles);
}

inline void PrintTo(Channel where, std::ostream* os)
{
    *os << Show(where);
}

}  // namespace standin

// EXPECT_SEQUENCE(actual, expected, roles) << note; roles in parentheses when
// written as a braced list.
#define EXPECT_SEQUENCE(actual, expected, roles)                                                   \
    EXPECT_PRED_FORMAT3(::standin::SequenceIs, actual, expected, roles)
