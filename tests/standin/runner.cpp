/*
 * Runs the registered scenarios one after another, counts passed and failed checks, and can rerun
 * this same program as a child process to isolate one scenario. RunScenarios filters by name,
 * times each scenario and prints the final count, from which the exit code follows. RunChild
 * starts the child and gathers its output, and RunInChild reads that text back and adds the
 * child's counts to this process's own. The printed lines are therefore a protocol between parent
 * and child as well as a report. A crash filter and a watchdog thread read the same static state,
 * so that a crashed or hung run also ends with a count.
 */
#include "runner.h"
#include "fixture.h"
#include <cstdio>
#include <cstring>
#include <exception>

namespace standin {

std::vector<ScenarioInfo>& Scenarios()
{
    // Built on the first call, so code that runs during static initialisation finds a constructed
    // vector whatever the order of the source files.
    static std::vector<ScenarioInfo> all;
    return all;
}

RunSettings& Settings()
{
    static RunSettings settings;
    return settings;
}

// ---- running -------------------------------------------------------------------

static int Passed = 0, Failed = 0;
// Printed in failure lines, also by the crash filter and the watchdog thread.
static const char* CurrentName = "(none)";
static volatile DWORD ScenarioStart = 0;
static volatile bool ScenarioRunning = false;
// While a scenario waits for a child process: the child and how long it may take.
static volatile HANDLE RunningChild = nullptr;
// Added to the scenario's limit by Watchdog; zero while no child runs.
static volatile DWORD ChildAllowanceMs = 0;

// Returns a pointer into the argument, not a copy: "a/b\c.cpp" gives "c.cpp", and a path without a
// separator comes back whole.
static const char* BaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

bool Check(bool ok, const char* file, int line, const std::string& what)
{
    if (ok) {
        ++Passed;
    } else {
        ++Failed;
        printf("FAIL [%s] %s:%d: %s\n", CurrentName, BaseName(file), line, what.c_str());
        // Flushed at once, because a process that is terminated loses what is still buffered.
        fflush(stdout);
    }
    return ok;
}

// RunInChild parses this line in the parent, so its wording must change in both places together.
static void PrintCounts()
{
    printf("%d passed, %d failed\n", Passed, Failed);
    fflush(stdout);
}

ChildOutput RunChild(const std::string& arguments, DWORD timeoutMs)
{
    ChildOutput out;
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::string command =
        std::string("\"") + exe + "\" \"" + Settings().DllPath + "\" " + arguments;
    // TRUE makes both pipe ends inheritable, which the child needs for its output; the read end is
    // taken out again below.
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
    // CreateProcessA takes a non-const command line, so it gets a writable copy with its own
    // terminating zero.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The parent must drop its copy of the write end, or the pipe would stay open after the
    // child's exit and the loop below would not see it close.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        out.Text = "child not started, error " + std::to_string(GetLastError());
        return out;
    }
    out.Started = true;
    // The child's own watchdog bounds it; this scenario's clock waits for it.
    RunningChild = pi.hProcess;
    // The clock restarts before the allowance is granted. A timeout of 120000 ms adds 150000 ms to
    // the scenario's own limit, so the loop below times out before the watchdog does.
    ScenarioStart = GetTickCount();
    ChildAllowanceMs = timeoutMs + 30000;
    // Read until the child closes its end (it exits, or crashes), or the time
    // is up: a child hung in silence ends here, not in a read that never returns.
    char buffer[4096];
    DWORD got = 0;
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr))
            break;  // the child's end is closed
        if (waiting > 0) {
            if (!::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0)
                break;
            out.Text.append(buffer, got);
            continue;
        }
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps past zero.
        if (GetTickCount() - start > timeoutMs) {
            out.Text += "FAIL the child still ran after " + std::to_string(timeoutMs / 1000) +
                        " s (hung?)\n";
            TerminateProcess(pi.hProcess, 124);
            break;
        }
        Sleep(20);
    }
    CloseHandle(readEnd);
    // The pipe can close shortly before the process has ended, so the exit code is read after a
    // wait.
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 124);
    GetExitCodeProcess(pi.hProcess, &out.ExitCode);
    // Cleared before the handle is closed, so that Watchdog does not pick up a closed handle. The
    // clock then restarts, giving the rest of the scenario its full limit.
    RunningChild = nullptr;
    ChildAllowanceMs = 0;
    ScenarioStart = GetTickCount();
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return out;
}

// The text in only must not occur in the calling scenario's own name, or the child would select
// that scenario too and start a further child.
bool RunInChild(const std::string& only, int row, const std::string& note, DWORD timeoutMs)
{
    // The generators' sizes go along, so that a long run asked for is run.
    const RunSettings& s = Settings();
    std::string sizes;
    if (s.Seed)
        sizes += " --seed " + std::to_string(s.Seed);
    if (s.Steps)
        sizes += " --steps " + std::to_string(s.Steps);
    if (s.Pages)
        sizes += " --pages " + std::to_string(s.Pages);
    sizes += " --shrink-seconds " + std::to_string(s.ShrinkSeconds);
    const ChildOutput child =
        RunChild("--only \"" + only + "\" --row " + std::to_string(row) + " --scenario-seconds " +
                     std::to_string(timeoutMs / 1000) + sizes,
                 timeoutMs);
    if (!child.Started)
        return Check(false, __FILE__, __LINE__, note + ": " + child.Text);
    const std::string& output = child.Text;
    const DWORD exitCode = child.ExitCode;

    // -1 means that no count line was seen, which differs from a count of zero.
    int passed = -1, failed = -1;
    size_t from = 0;
    while (from < output.size()) {
        size_t to = output.find('\n', from);
        if (to == std::string::npos)
            to = output.size();
        std::string text = output.substr(from, to - from);
        while (!text.empty() && text.back() == '\r')
            text.pop_back();
        int p = 0, q = 0;
        if (sscanf(text.c_str(), "%d passed, %d failed", &p, &q) == 2 &&
            text.find(" passed, ") != std::string::npos) {
            // "12 passed, 1 failed" gives 12 and 1; if several such lines appear, the last one
            // counts.
            passed = p;
            failed = q;
        } else if (text.compare(0, 5, "FAIL ") == 0) {
            printf("FAIL [%s] (%s) %s\n", CurrentName, note.c_str(), text.c_str() + 5);
        } else if (!text.empty() && text.compare(0, 5, "ok   ") != 0 &&
                   text.compare(0, 7, "FAILED ") != 0) {
            printf("%s\n", text.c_str());  // what the child's scenarios print of their own
        }
        from = to + 1;
    }
    if (passed < 0)
        return Check(false, __FILE__, __LINE__,
                     note + ": the child ended (exit code " + std::to_string(exitCode) +
                         ") without its count");
    // The child's own runner check ("a scenario matched") is one of its passes.
    Passed += passed;
    // Added directly and not through Check, since the child's FAIL lines were already passed on
    // above.
    Failed += failed;
    fflush(stdout);
    // A child that passed yet ended badly crashed after its count: at the
    // add-in's unload or the process's end.
    if (failed == 0 && exitCode != 0)
        return Check(false, __FILE__, __LINE__,
                     note + ": the child passed, then ended with exit code " +
                         std::to_string(exitCode));
    return failed == 0;
}

// A crash inside a scenario (in the add-in, say) still ends with a count.
static char CrashNote[512];

void SetCrashNote(const std::string& note)
{
    // Copied into a fixed buffer, cut to 511 characters, so the crash filter needs no allocation
    // or living string to print it.
    lstrcpynA(CrashNote, note.c_str(), sizeof CrashNote);
}

static LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
{
    printf("FAIL [%s] crashed: exception 0x%08lX at %p%s%s; the run ends here\n", CurrentName,
           (unsigned long)info->ExceptionRecord->ExceptionCode,
           info->ExceptionRecord->ExceptionAddress, CrashNote[0] ? " " : "", CrashNote);
    ++Failed;
    PrintCounts();
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A scenario stuck (a modal loop nobody closes) ends the run with a count,
// well before the outer timeout of the script.
static DWORD WINAPI Watchdog(void*)
{
    for (;;) {
        Sleep(500);
        // Computed anew on each round because the allowance changes: 60 scenario seconds and an
        // allowance of 150000 ms give 210 s.
        const DWORD limit = (DWORD)Settings().ScenarioSeconds * 1000 + ChildAllowanceMs;
        if (ScenarioRunning && GetTickCount() - ScenarioStart > limit) {
            printf("FAIL [%s] still running after %lu s (hung?)%s%s; the run ends here\n",
                   CurrentName, (unsigned long)(limit / 1000), CrashNote[0] ? " " : "", CrashNote);
            ++Failed;
            PrintCounts();
            if (RunningChild)
                TerminateProcess(RunningChild, 4);
            ExitProcess(4);
        }
    }
}

// Whether the name contains one of the '|'-separated texts of --only.
static bool Selected(const std::string& name)
{
    // For "cut|bars" a name containing either text is selected. Empty parts, as in "a||b", match
    // nothing, while an entirely empty filter selects every scenario.
    const std::string& only = Settings().Only;
    if (only.empty())
        return true;
    for (size_t from = 0;;) {
        const size_t bar = only.find('|', from);
        const std::string part =
            only.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        if (!part.empty() && name.find(part) != std::string::npos)
            return true;
        if (bar == std::string::npos)
            return false;
        from = bar + 1;
    }
}

int RunScenarios()
{
    SetUnhandledExceptionFilter(OnCrash);
    CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    int ran = 0;
    for (const ScenarioInfo& s : Scenarios()) {
        if (!Selected(s.Name))
            continue;
        CurrentName = s.Name;
        const int failedBefore = Failed;
        const DWORD start = GetTickCount();
        // Set before ScenarioRunning, or the watchdog could measure against the previous
        // scenario's start.
        ScenarioStart = start;
        ScenarioRunning = true;
        try {
            s.Fn();
        } catch (const std::exception& e) {
            Check(false, s.File, 0, std::string("exception: ") + e.what());
        }
        // Cleared first, so that pumping the leftover messages is not timed as part of the
        // scenario.
        ScenarioRunning = false;
        PumpMessages();
        printf("%s %s (%lu ms)\n", Failed == failedBefore ? "ok  " : "FAILED", s.Name,
               (unsigned long)(GetTickCount() - start));
        fflush(stdout);
        ++ran;
    }
    CurrentName = "(runner)";
    // A filter that matches nothing fails the run; otherwise this adds one pass to the count.
    Check(ran > 0, __FILE__, __LINE__, "no scenario matched '" + Settings().Only + "'");
    PrintCounts();
    return Failed == 0 ? 0 : 1;
}

}  // namespace standin
