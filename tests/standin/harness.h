// What the scenarios share beside GoogleTest: the run's settings from the
// command line, readable printing of windows and procedures, rows run in a
// child process of their own, and a note for the crash handler.
//
//   TEST(Paint, FourStylesInThePaneThePositionsBelongTo)
//   {
//       Fixture f;                       // fresh IDE, settings file and DLL
//       ASSERT_TRUE(f.Ready);
//       HWND ed = f.OpenCode("mov eax, 1\r\n");
//       Select(ed, 4, 7);
//       EXPECT_EQ(f.ide.Rec().Count(Channel::Notice, ADDIN_SELCHANGE), 1u);
//   }
#pragma once
#include <windows.h>
#include <stdint.h>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// Settings of the run, from the command line (main.cpp), passed on to the
// child processes.
struct RunSettings {
    std::string DllPath;  // the add-in under test
    // Where the run's own files go (settings files, copies of the DLL, the
    // generators' scripts): --temp-dir, else the system's temporary folder
    // (a Windows path, ends in '\'). The children get the parent's.
    std::string TempDir;
    int ScenarioSeconds = 120;  // a test still running after this ends the run
    int Row = -1;               // in a child process: the row of its one test it runs
    // The generators: a seed (0: their own fixed one), how many steps or
    // pages, a file of steps to replay in place of generated ones, and how
    // long a failure may be shrunk.
    uint32_t Seed = 0;
    int Steps = 0, Pages = 0, Jumps = 0;
    std::string Script;
    int ShrinkSeconds = 300;
    // The protocol generator's groups of operations kept on (names joined by
    // commas, "all", or "none" for only the always-on ones; empty: all; see
    // docs/generators.md), and the steps of its run kept, by their indices
    // ("3,17-19"; empty: all): a shrunk failure's replay.
    std::string Ops, KeepSteps;
    // The protocol generator prints its last this many steps, each with the
    // panes' chains after it.
    int Trace = 0;
    // Both generators compare the screen with a fresh repaint after every
    // step (fresh_screen.h): --stale-check, or always once
    // StaleCheckAlways holds.
    bool StaleCheck = false;
    // With the check on, only a stale screen whose failure line holds this
    // text fails the run (--stale-only TEXT); the others are counted and
    // the run goes on from the fresh repaint, so one finding hides no other.
    std::string StaleOnly;
};
RunSettings& Settings();
const bool StaleCheckAlways = true;
inline bool StaleChecked()
{
    return StaleCheckAlways || Settings().StaleCheck;
}

// Values as a failure line shows them (the generators' own reports use it too).
template <class T> std::string Show(const T& v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}
inline std::string Show(const std::string& v)
{
    return "\"" + v + "\"";
}
inline std::string Show(const char* v)
{
    return v ? Show(std::string(v)) : "(null)";
}
inline std::string Show(HWND v)
{
    return Show((const void*)v);
}
// A stream prints a function pointer as 1; a procedure is told by its address.
inline std::string Show(WNDPROC v)
{
    return Show((const void*)v);
}
inline std::string Show(bool v)
{
    return v ? "true" : "false";
}
template <class A, class B> std::string Show(const std::pair<A, B>& v)
{
    return "(" + Show(v.first) + ", " + Show(v.second) + ")";
}
template <class T> std::string Show(const std::vector<T>& v)
{
    std::string s = "{";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? ", " : "") + Show(v[i]);
    return s + "}";
}

// ---- child processes -----------------------------------------------------------

// Runs row `row` of the current test in a child process of this program (the
// same test alone, with Settings().Row = row), so that a crash or a stack
// overflow there (an add-in at fault) fails that row, with its cause, and
// not the whole run. In the child, `body` runs for its own row only. The
// child's failures come back as one failure of the test, opened by `note`;
// so does a child that passed and then ended with a non-zero exit code.
void RunInChild(int row, const std::string& note, const std::function<void()>& body,
                DWORD timeoutMs = 120000);

// The arguments that make a child run row `row` of the current test alone:
// its filter, the row, its time allowance and the generators' sizes.
std::string ChildArguments(int row, DWORD timeoutMs);

// A child process of this program run with `arguments` after the DLL; its
// whole output and exit code, nothing counted. A child still running after
// `timeoutMs` is ended (exit code 124).
struct ChildOutput {
    std::string Text;
    DWORD ExitCode = 0;
    bool Started = false;
};
ChildOutput RunChild(const std::string& arguments, DWORD timeoutMs);

// The first line in a child's output that says why it failed: the crash
// handler's or the watchdog's FAIL line, or the message of its first failed
// assertion. Empty when there is none.
std::string FirstFailure(const std::string& output);

// Said by the run's crash handler with its FAIL line: where a long run was
// when it crashed (a generator's step, say). Empty: nothing.
void SetCrashNote(const std::string& note);

// The crash handler, the per-test watchdog and the listener that feeds them;
// main() installs them before the run.
void InstallRunGuards();

}  // namespace standin

// GoogleTest prints a window and a procedure by address, as Show does; the
// overloads live where argument-dependent lookup finds them for HWND.
inline void PrintTo(HWND v, std::ostream* os)
{
    *os << ::standin::Show(v);
}
inline void PrintTo(WNDPROC v, std::ostream* os)
{
    *os << ::standin::Show(v);
}
