#include "harness.h"
#include "ide.h"
#include "progress.h"
#include <cstdio>
#include <cstdlib>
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
    if (s.Jumps)
        arguments += " --jumps " + std::to_string(s.Jumps);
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

// The file and line of the first "FILE:LINE: Failure" in a child's output.
static void FirstFailurePlace(const std::string& output, std::string& file, int& line)
{
    const std::string header = ": Failure";
    for (const std::string& text : Lines(output)) {
        if (text.size() <= header.size() ||
            text.compare(text.size() - header.size(), header.size(), header) != 0)
            continue;
        const std::string place = text.substr(0, text.size() - header.size());
        const size_t colon = place.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == place.size() ||
            place.find_first_not_of("0123456789", colon + 1) != std::string::npos)
            continue;
        file = place.substr(0, colon);
        line = atoi(place.c_str() + colon + 1);
        return;
    }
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
        // Reported at the child's first failure, so that the place named is the fault's.
        std::string file = __FILE__;
        int line = __LINE__;
        FirstFailurePlace(child.Text, file, line);
        ADD_FAILURE_AT(file.c_str(), line)
            << note << ": the child failed (exit code " << child.ExitCode << ")\n"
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

// The add-in's image holding an address (a copy of the DLL too: whatever
// module exports its entry points), or none.
static HMODULE AddinAt(const void* address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)address, &module) ||
        module == GetModuleHandleA(nullptr))
        return nullptr;
    return GetProcAddress(module, "InstallAddin") && GetProcAddress(module, "AddinProc") ? module
                                                                                         : nullptr;
}

// An address as "Wordglint.dll+0x1a2b" inside the add-in (an offset to look
// up in its map), else as it is.
static std::string Where(const void* address)
{
    char text[MAX_PATH + 32];
    HMODULE module = AddinAt(address);
    char path[MAX_PATH] = "";
    if (!module || !GetModuleFileNameA(module, path, MAX_PATH)) {
        snprintf(text, sizeof text, "%p", address);
        return text;
    }
    const char* name = strrchr(path, '\\');
    snprintf(text, sizeof text, "%s+0x%lx", name ? name + 1 : path,
             (unsigned long)((const char*)address - (const char*)module));
    return text;
}

// A fault inside the add-in fails the test that ran it as it happens, also
// where the caller of a window procedure swallows it and the run goes on.
// Only the add-in's own image counts: Wine and the stand-in raise and
// handle exceptions of their own (probes of memory, say).
static volatile int FaultsInTest = 0;
static LONG WINAPI OnFaultInAddin(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& e = *info->ExceptionRecord;
    switch (e.ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR: break;
    default: return EXCEPTION_CONTINUE_SEARCH;
    }
    if (!AddinAt(e.ExceptionAddress) || ++FaultsInTest > 3)
        return EXCEPTION_CONTINUE_SEARCH;
    char what[96];
    snprintf(what, sizeof what, "0x%08lX", (unsigned long)e.ExceptionCode);
    if (e.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && e.NumberParameters >= 2)
        snprintf(what + strlen(what), sizeof what - strlen(what), " (%s address %p)",
                 e.ExceptionInformation[0] == 1   ? "writing"
                 : e.ExceptionInformation[0] == 8 ? "executing"
                                                  : "reading",
                 (void*)e.ExceptionInformation[1]);
    ADD_FAILURE() << "the add-in crashed: exception " << what << " at " << Where(e.ExceptionAddress)
                  << (FaultsInTest == 3 ? "; further faults of this test not reported" : "");
    fflush(stdout);
    return EXCEPTION_CONTINUE_SEARCH;
}

// A crash inside a test (in the add-in, say) ends the run with its counts.
static LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
{
    printf("FAIL [%s] crashed: exception 0x%08lX at %s%s%s; the run ends here\n", CurrentName,
           (unsigned long)info->ExceptionRecord->ExceptionCode,
           Where(info->ExceptionRecord->ExceptionAddress).c_str(), CrashNote[0] ? " " : "",
           CrashNote);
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
        FaultsInTest = 0;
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
    AddVectoredExceptionHandler(1, OnFaultInAddin);
    SetUnhandledExceptionFilter(OnCrash);
    CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Guard);
}

}  // namespace standin
