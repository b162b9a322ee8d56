// The run's steps: generated from the seed, kept by their indices, written
// to and read from a script; a failing run shrunk, each try in a child
// process of its own, and printed with the command that replays it.
#include "protocol_generator.h"
#include <cstdio>
#include <algorithm>

namespace protocol {

std::vector<Step> Generate(uint32_t seed, int count)
{
    // Operations switched off weigh nothing.
    std::vector<int> weights;
    int total = 0;
    for (int i = 0; i < OpCount; ++i) {
        const Op& op = Ops[i];
        weights.push_back(On(op.Group) ? op.Weight : 0);
        total += weights.back();
    }
    Random r(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        int pick = r.Below(total), op = 0;
        while (pick >= weights[op])
            pick -= weights[op++];
        steps.push_back({op, r.Next(), i});
    }
    return steps;
}

// The indices of the steps kept, for --keep-steps: "3,17-19,40".
std::string KeptList(const std::vector<Step>& steps)
{
    std::string list;
    for (size_t i = 0; i < steps.size();) {
        size_t j = i;
        while (j + 1 < steps.size() && steps[j + 1].Index == steps[j].Index + 1)
            ++j;
        list += (list.empty() ? "" : ",") + std::to_string(steps[i].Index) +
                (j > i ? "-" + std::to_string(steps[j].Index) : "");
        i = j + 1;
    }
    return list;
}
std::vector<Step> KeepListed(const std::vector<Step>& steps, const std::string& list)
{
    std::vector<bool> kept(steps.size());
    for (size_t from = 0; from < list.size();) {
        size_t end = list.find(',', from);
        if (end == std::string::npos)
            end = list.size();
        int first = -1, last = -1;
        const int n = sscanf(list.substr(from, end - from).c_str(), "%d-%d", &first, &last);
        for (int i = std::max(0, first); n >= 1 && i <= (n == 2 ? last : first); ++i)
            if (i < (int)kept.size())
                kept[i] = true;
        from = end + 1;
    }
    std::vector<Step> out;
    for (size_t i = 0; i < steps.size(); ++i)
        if (kept[i])
            out.push_back(steps[i]);
    return out;
}

uint32_t RunSeed()
{
    return Settings().Seed ? Settings().Seed : 0x0DDC0FFEu;
}
// The run the settings ask for: generated from the seed, as many steps as
// asked (2,500 unless told), only those --keep-steps lists when it lists any.
std::vector<Step> RunOfSettings()
{
    const std::vector<Step> steps = Generate(RunSeed(), Settings().Steps ? Settings().Steps : 2500);
    return Settings().KeepSteps.empty() ? steps : KeepListed(steps, Settings().KeepSteps);
}

std::string ScriptText(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& s : steps)
        text += std::to_string(s.Op) + " " + std::to_string(s.Seed) + "\n";
    return text;
}

std::vector<Step> ParseScript(const std::string& text)
{
    std::vector<Step> steps;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        int op = 0;
        unsigned long seed = 0;
        if (sscanf(text.substr(from, end - from).c_str(), "%d %lu", &op, &seed) == 2 && op >= 0 &&
            op < OpCount)
            steps.push_back({op, (uint32_t)seed, (int)steps.size()});
        from = end + 1;
    }
    return steps;
}

std::string TempFile(const std::string& name)
{
    return Settings().TempDir + "wordglint-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

// What kind of failure a child's line tells of: a crash, a hang, or which
// invariant broke (the words that open its text), so that shrinking keeps
// to the failure it started from.
std::string FailureKind(const std::string& line)
{
    if (line.find("crashed") != std::string::npos)
        return "crash";
    if (line.find("still running") != std::string::npos ||
        line.find("still ran") != std::string::npos)
        return "hang";
    size_t at = line.find("at step ");
    if (at == std::string::npos)
        return line;
    at = line.find(": ", at);                                     // after the step number
    at = at == std::string::npos ? at : line.find(": ", at + 2);  // after the operation
    if (at == std::string::npos)
        return line;
    std::string kind;
    // A stale screen is told apart by the operation that left it too.
    const size_t op = line.rfind(": ", at - 1);
    if (line.compare(at + 2, 5, "stale") == 0 || line.compare(at + 2, 7, "a stale") == 0)
        kind = line.substr(op + 2, at - op - 2) + ": ";
    for (size_t i = at + 2;
         i < line.size() && (isalpha((unsigned char)line[i]) || line[i] == ' ' || line[i] == '\'');
         ++i)
        kind += line[i];
    return kind;
}

// Whether a child running `steps` fails, and its first failure line.
bool ChildFails(const std::vector<Step>& steps, std::string* line, int* at)
{
    const std::string script = TempFile("protocol.txt");
    WriteFile(script, ScriptText(steps));
    // About 15 ms a step under emulation; room for ten times that.
    const DWORD seconds = 600 + (DWORD)steps.size() / 7;
    const ChildOutput out = RunChild(
        ChildArguments(0, seconds * 1000) + " --script \"" + script + "\"", seconds * 1000);
    DeleteFileA(script.c_str());
    const bool clean = out.Text.find("protocol: clean") != std::string::npos && out.ExitCode == 0;
    for (size_t from = out.Text.find("trace "); Settings().Trace && from != std::string::npos;
         from = out.Text.find("\ntrace ", from + 1)) {
        const size_t start = out.Text[from] == '\n' ? from + 1 : from;
        printf("%s\n", out.Text.substr(start, out.Text.find('\n', start) - start).c_str());
    }
    // The whole run's own lines (not a shrinking try's): what the comparison
    // with a fresh repaint counted.
    for (size_t from = out.Text.find("protocol: "); at && from != std::string::npos;
         from = out.Text.find("\nprotocol: ", from + 1)) {
        const size_t start = out.Text[from] == '\n' ? from + 1 : from;
        const std::string text = out.Text.substr(start, out.Text.find('\n', start) - start);
        if (text.find("fresh repaint") != std::string::npos ||
            text.find("stale") != std::string::npos)
            printf("%s\n", text.c_str());
    }
    if (!clean && line)
        *line = FirstFailure(out.Text);
    if (!clean && at) {
        const size_t s = out.Text.find("at step ");
        *at = s == std::string::npos ? (int)steps.size() - 1 : atoi(out.Text.c_str() + s + 8);
    }
    return !clean;
}

void ShrinkAndReport(const std::vector<Step>& steps, const std::string& line, int at, bool replay)
{
    const uint32_t seed = RunSeed();
    // The shortest sequence that still fails, each try in a child of its own.
    std::vector<Step> shortest(steps.begin(), steps.begin() + std::min((int)steps.size(), at + 1));
    const size_t failing = shortest.size();
    int tries = 0;
    if (!replay) {
        const std::string kind = FailureKind(line);
        shortest = Shrink<Step>(
            shortest,
            [&kind](const std::vector<Step>& s) {
                std::string l;
                return ChildFails(s, &l) && FailureKind(l) == kind;
            },
            Settings().ShrinkSeconds, &tries);
        std::string lastLine;
        ChildFails(shortest, &lastLine);
        printf("protocol: seed %lu failed at step %d; shrunk in %d tries to %u steps, failing "
               "with: %s\n",
               (unsigned long)seed, (int)failing - 1, tries, (unsigned)shortest.size(),
               lastLine.c_str());
    }
    for (const Step& step : shortest)
        printf("    %d. %s (seed %lu)\n", step.Index, Ops[step.Op].Name, (unsigned long)step.Seed);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string ops = Settings().Ops.empty() ? "" : " --ops " + Settings().Ops;
    // The suite takes the DLL as a path of this machine's; Wine's Z: is its root.
    std::string dll = Settings().DllPath;
    if (dll.size() > 3 && (dll.compare(0, 3, "Z:\\") == 0 || dll.compare(0, 3, "z:\\") == 0)) {
        dll = dll.substr(2);
        std::replace(dll.begin(), dll.end(), '\\', '/');
    }
    const std::string other = Settings().DllPath == DefaultDll() ? "" : " --dll '" + dll + "'";
    const std::string kept =
        replay || shortest.size() < failing ? " --keep-steps " + KeptList(shortest) : "";
    printf("    replay: bash tests/suites/standin.sh%s --gtest_filter=%s.%s --seed %lu --steps "
           "%d%s%s\n",
           other.c_str(), test->test_suite_name(), test->name(), (unsigned long)seed,
           shortest.back().Index + 1, ops.c_str(), kept.c_str());
}

}  // namespace protocol
