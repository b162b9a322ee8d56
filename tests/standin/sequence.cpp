#include "sequence.h"
#include <algorithm>
#include <cstdio>

namespace standin {

std::vector<LoggedMessage> Logged(const std::vector<Entry>& entries)
{
    std::vector<LoggedMessage> out;
    for (const Entry& e : entries)
        out.push_back({e.Where, e.Window, e.Message, e.WParam, e.LParam, e.Result});
    return out;
}

std::vector<LoggedMessage> Logged(const std::vector<Entry>& entries,
                                  const std::vector<UINT>& messages)
{
    std::vector<LoggedMessage> out;
    for (const LoggedMessage& m : Logged(entries))
        if (std::find(messages.begin(), messages.end(), m.Message) != messages.end())
            out.push_back(m);
    return out;
}

std::vector<LoggedMessage> Logged(const std::vector<Sent>& sent)
{
    std::vector<LoggedMessage> out;
    for (const Sent& s : sent)
        out.push_back({Channel::Sent, s.Window, s.Message, s.WParam, s.LParam, 0});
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

static std::string RoleOf(HWND window, const Roles& roles)
{
    for (const auto& role : roles)
        if (role.second == window)
            return role.first;
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%p", (void*)window);
    return buffer;
}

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
    return (!(want.Flags & CompareW) || got.WParam == want.WParam) &&
           (!(want.Flags & CompareL) || got.LParam == want.LParam) &&
           (!(want.Flags & CompareResult) || got.Result == want.Result);
}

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
    snprintf(rest, sizeof rest, " w 0x%lX l 0x%lX -> %ld", (unsigned long)m.WParam,
             (unsigned long)m.LParam, (long)m.Result);
    return std::string(ChannelName(m.Where)) + " " + MessageName(m.Message) + " " +
           RoleOf(m.Window, roles) + rest;
}

SequenceMatch MatchSequence(const std::vector<LoggedMessage>& actual, const Expected* expected,
                            size_t count, const Roles& roles)
{
    // As in Wine's tests: the first difference ends the comparison.
    SequenceMatch m;
    size_t a = 0, e = 0;
    while (e < count) {
        if (a < actual.size() && Matches(actual[a], expected[e], roles)) {
            ++a;
            ++e;
        } else if (expected[e].Flags & Optional) {
            ++e;
        } else {
            m.Why = a < actual.size() ? "differs at expected " + std::to_string(e) + ", actual " +
                                            std::to_string(a)
                                      : "expected " + std::to_string(e) + " is missing";
            break;
        }
    }
    if (m.Why.empty() && a < actual.size())
        m.Why = "actual " + std::to_string(a) + " is not expected";
    m.Matched = m.Why.empty();
    m.Compared = e;
    m.Actual = a;
    m.Expected = e;
    return m;
}

bool CheckSequence(const std::vector<LoggedMessage>& actual, const Expected* expected, size_t count,
                   const Roles& roles, const char* file, int line, const std::string& context)
{
    const SequenceMatch m = MatchSequence(actual, expected, count, roles);
    for (size_t i = 0; i < m.Compared; ++i)
        Check(true, file, line, "");
    if (m.Matched)
        return count > 0 || Check(true, file, line, "");
    // Both logs whole, row by row; '>' marks the row where they part.
    const size_t at = std::min(m.Actual, m.Expected);
    std::string report = "message sequence " + m.Why + context + "\n";
    std::string head = "          expected";
    head.resize(62, ' ');
    report += head + "actual\n";
    const size_t rows = std::max(count, actual.size());
    for (size_t i = 0; i < rows; ++i) {
        char number[16];
        snprintf(number, sizeof number, "%c %3zu  ", i == at ? '>' : ' ', i);
        std::string text = std::string("      ") + number + (i < count ? Show(expected[i]) : "");
        if (text.size() < 61)
            text.resize(61, ' ');
        report += text + " " + (i < actual.size() ? Show(actual[i], roles) : "") +
                  (i + 1 < rows ? "\n" : "");
    }
    return Check(false, file, line, report);
}

}  // namespace standin
