#include "harness.h"
#include "ide.h"
#include "progress.h"
#include <cstdio>
#include <cstring>

namespace standin {

RunSettings& Settings()
{
    static RunSettings settings;
    return settings;
}

// ---- what the guards know of the run ---------------------------------------------

static char CurrentName[256] = "(none)";
static volatile DWORD TestStart = 0;
static volatile bool TestRunning = false;
// While a test waits for a child process: the child and how long it may take.
static volatile HANDLE RunningChild = nullptr;
static volatile DWORD ChildAllowanceMs = 0;
static char CrashNote[512];
// The tests ended so far, for a summary printed when the run ends early.
static volatile int EndedPassed = 0, EndedFailed = 0, EndedSkipped = 0;

void SetCrashNote(const std::string& note)
{
    lstrcpynA(CrashNote, note.c_str(), sizeof CrashNote);
}

static std::string CurrentTestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}

// ---- child processes -------------------------------------------------------------

ChildOutput RunChild(const std::string& arguments, DWORD timeoutMs)
{
    ChildOutput out;
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::string command =
        std::string("\"") + exe + "\" \"" + Settings().DllPath + "\" " + arguments;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
        out.Text = "no pipe for the child";
        return out;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        out.Text = "child not started, error " + std::to_string(GetLastError());
        return out;
    }
    out.Started = true;
    // The child's own watchdog bounds it; this test's clock waits for it.
    RunningChild = pi.hProcess;
    TestStart = GetTickCount();
    ChildAllowanceMs = timeoutMs + 30000;
    // Read until the child closes its end (it exits, or crashes), or the time
    // is up: a child hung in silence ends here, not in a read that never returns.
    char buffer[4096];
    DWORD got = 0;
    const DWORD start = GetTickCount();
    // The child's progress lines go out as they come; the rest is its output.
    std::string partial;
    const std::string mark = "progress: ";
    auto take = [&](const char* bytes, size_t n) {
        partial.append(bytes, n);
        for (size_t end; (end = partial.find('\n')) != std::string::npos;) {
            if (partial.compare(0, mark.size(), mark) == 0) {
                fwrite(partial.data(), 1, end + 1, stdout);
                fflush(stdout);
            } else {
                out.Text.append(partial, 0, end + 1);
            }
            partial.erase(0, end + 1);
        }
    };
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr))
            break;  // the child's end is closed
        if (waiting > 0) {
            if (!::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0)
                break;
            take(buffer, got);
            continue;
        }
        if (GetTickCount() - start > timeoutMs) {
            out.Text += "FAIL the child still ran after " + std::to_string(timeoutMs / 1000) +
                        " s (hung?)\n";
            TerminateProcess(pi.hProcess, 124);
            break;
        }
        Sleep(20);
    }
    CloseHandle(readEnd);
    out.Text += partial;
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 124);
    GetExitCodeProcess(pi.hProcess, &out.ExitCode);
    RunningChild = nullptr;
    ChildAllowanceMs = 0;
    TestStart = GetTickCount();
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return out;
}

std::string ChildArguments(int row, DWORD timeoutMs)
{
    // The generators' sizes go along, so that a long run asked for is run.
    const RunSettings& s = Settings();
    std::string arguments = "--gtest_filter=" + CurrentTestName() + " --row " +
                            std::to_string(row) + " --scenario-seconds " +
                            std::to_string(timeoutMs / 1000);
    if (s.Seed)
        arguments += " --seed " + std::to_string(s.Seed);
    if (s.Steps)
        arguments += " --steps " + std::to_string(s.Steps);
    if (s.Pages)
        arguments += " --pages " + std::to_string(s.Pages);
    if (!s.Ops.empty())
        arguments += " --ops " + s.Ops;
    if (s.Trace)
        arguments += " --trace " + std::to_string(s.Trace);
    if (s.StaleCheck)
        arguments += " --stale-check";
    if (!s.StaleOnly.empty())
        arguments += " --stale-only \"" + s.StaleOnly + "\"";
    // Without its last backslash, which would escape the closing quote.
    arguments += " --temp-dir \"" + s.TempDir.substr(0, s.TempDir.size() - 1) + "\"";
    return arguments + " --shrink-seconds " + std::to_string(s.ShrinkSeconds);
}

static std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.find('\n', from);
        if (to == std::string::npos)
            to = text.size();
        std::string line = text.substr(from, to - from);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        from = to + 1;
    }
    return lines;
}

// " 2 FAILED TESTS", GoogleTest's last line after a failure.
static bool FailedTestsLine(const std::string& line)
{
    const size_t at = line.find_first_not_of(' ');
    const size_t digits = at == std::string::npos ? at : line.find_first_not_of("0123456789", at);
    if (digits == std::string::npos || digits == at)
        return false;
    const std::string rest = line.substr(digits);
    return rest == " FAILED TEST" || rest == " FAILED TESTS";
}

// GoogleTest's frame around a run: "[ RUN      ]", "[==========]", the
// filter note, " 1 FAILED TEST"; what a child's own test said is the rest.
static bool FrameLine(const std::string& line)
{
    return line.empty() || (line.size() >= 12 && line[0] == '[' && line[11] == ']') ||
           line.compare(0, 25, "Note: Google Test filter ") == 0 || FailedTestsLine(line);
}

std::string FirstFailure(const std::string& output)
{
    const std::vector<std::string> lines = Lines(output);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 5, "FAIL ") == 0)
            return lines[i];
        const std::string header = ": Failure";
        if (lines[i].size() > header.size() &&
            lines[i].compare(lines[i].size() - header.size(), header.size(), header) == 0) {
            // ADD_FAILURE's message follows the word "Failed"; a comparison's, its own lines.
            size_t at = i + 1;
            if (at < lines.size() && lines[at] == "Failed")
                ++at;
            return at < lines.size() ? lines[at] : lines[i];
        }
    }
    return "";
}

void RunInChild(int row, const std::string& note, const std::function<void()>& body,
                DWORD timeoutMs)
{
    if (Settings().Row >= 0) {
        if (Settings().Row == row)
            body();
        return;
    }
    const ChildOutput child = RunChild(ChildArguments(row, timeoutMs), timeoutMs);
    if (!child.Started) {
        ADD_FAILURE() << note << ": " << child.Text;
        return;
    }
    // The child's own words, without GoogleTest's frame: its failures, or
    // what a passing run reports of itself.
    std::string said;
    for (const std::string& line : Lines(child.Text))
        if (!FrameLine(line))
            said += line + "\n";
    bool passed = false;
    for (const std::string& line : Lines(child.Text)) {
        if (line == "[  PASSED  ] 1 test.")
            passed = true;
        if (line.compare(0, 12, "[  FAILED  ]") == 0) {
            passed = false;
            break;
        }
    }
    if (!passed) {
        ADD_FAILURE() << note << ": the child failed (exit code " << child.ExitCode << ")\n"
                      << said;
        return;
    }
    printf("%s", said.c_str());
    fflush(stdout);
    // A child that passed yet ended badly crashed after its tests: at the
    // add-in's unload or the process's end.
    if (child.ExitCode != 0)
        ADD_FAILURE() << note << ": the child passed, then ended with exit code " << child.ExitCode;
}

// ---- the guards --------------------------------------------------------------------

// GoogleTest's summary, as far as the run got, so that the counts of a run
// that ends early still add up: the test that ended it counts as failed.
static void PrintSummaryAfter(const char* why)
{
    const int ran = EndedPassed + EndedFailed + EndedSkipped + 1;
    PrintRunEndingTest(CurrentName, why);
    printf("[==========] the run ends here: %d of %d tests ran.\n", ran,
           ::testing::UnitTest::GetInstance()->test_to_run_count());
    printf("[  PASSED  ] %d tests.\n", EndedPassed);
    if (EndedSkipped)
        printf("[  SKIPPED ] %d tests, listed below:\n", EndedSkipped);
    printf("[  FAILED  ] %d tests, listed below:\n", EndedFailed + 1);
    printf("[  FAILED  ] %s\n", CurrentName);
    fflush(stdout);
}

// A crash inside a test (in the add-in, say) ends the run with its counts.
static LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
{
    printf("FAIL [%s] crashed: exception 0x%08lX at %p%s%s; the run ends here\n", CurrentName,
           (unsigned long)info->ExceptionRecord->ExceptionCode,
           info->ExceptionRecord->ExceptionAddress, CrashNote[0] ? " " : "", CrashNote);
    PrintSummaryAfter("crashed");
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A test stuck (a modal loop nobody closes) ends the run with its counts,
// well before the outer timeout of the script.
static DWORD WINAPI Watchdog(void*)
{
    for (;;) {
        Sleep(500);
        const DWORD limit = (DWORD)Settings().ScenarioSeconds * 1000 + ChildAllowanceMs;
        if (TestRunning && GetTickCount() - TestStart > limit) {
            printf("FAIL [%s] still running after %lu s (hung?)%s%s; the run ends here\n",
                   CurrentName, (unsigned long)(limit / 1000), CrashNote[0] ? " " : "", CrashNote);
            PrintSummaryAfter("hung");
            if (RunningChild)
                TerminateProcess(RunningChild, 4);
            ExitProcess(4);
        }
    }
}

namespace {

// Tells the guards which test runs, and gives the message queue a turn
// between tests, as the host's loop would.
class Guard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        lstrcpynA(CurrentName, (std::string(test.test_suite_name()) + "." + test.name()).c_str(),
                  sizeof CurrentName);
        CrashNote[0] = 0;
        TestStart = GetTickCount();
        TestRunning = true;
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        TestRunning = false;
        if (test.result()->Skipped())
            ++EndedSkipped;
        else if (test.result()->Failed())
            ++EndedFailed;
        else
            ++EndedPassed;
        PumpMessages();
    }
};

}  // namespace

void InstallRunGuards()
{
    SetUnhandledExceptionFilter(OnCrash);
    CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Guard);
}

}  // namespace standin
