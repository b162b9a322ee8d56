// The scenario runner: named scenarios, registered from any .cpp file with
// SCENARIO, each making checks with CHECK / CHECK_EQ. One run executes them
// all in one process and ends with the line "N passed, N failed" (checks).
//
//   SCENARIO("editor: a selection is reported to the add-in")
//   {
//       Fixture f;                       // fresh IDE, settings file and DLL
//       HWND ed = f.OpenCode("mov eax, 1\r\n");
//       Select(ed, 4, 7);
//       CHECK_EQ(f.ide.Rec().Count(Channel::Notice, ADDIN_SELCHANGE), 1u);
//   }
#pragma once
#include <windows.h>
#include <stdint.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace standin {

using ScenarioFn = void (*)();

struct ScenarioInfo {
    const char* Name;
    ScenarioFn Fn;
    const char* File;
};

std::vector<ScenarioInfo>& Scenarios();

struct ScenarioRegistrar {
    ScenarioRegistrar(const char* name, ScenarioFn fn, const char* file)
    {
        Scenarios().push_back({name, fn, file});
    }
};

// Settings of the run, set from the command line.
struct RunSettings {
    std::string DllPath;        // the add-in under test
    std::string TempDir;        // where fresh settings files go (Windows path, ends in '\')
    std::string Only;           // run only scenarios whose name contains this (or one of
                                // several texts separated by '|')
    int ScenarioSeconds = 120;  // a scenario still running after this ends the run
    int Row = -1;               // for a scenario run in a child process: the row it runs
    // The generators: a seed (0: their own fixed one), how many steps or
    // pages, a file of steps to replay in place of generated ones, and how
    // long a failure may be shrunk.
    uint32_t Seed = 0;
    int Steps = 0, Pages = 0;
    std::string Script;
    int ShrinkSeconds = 300;
};
RunSettings& Settings();

// Records one check; prints a line when it fails.
bool Check(bool ok, const char* file, int line, const std::string& what);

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

template <class A, class B>
bool CheckEqual(const A& a, const B& b, const char* as, const char* bs, const char* file, int line,
                const std::string& context = "")
{
    const bool ok = a == b;
    return Check(ok, file, line,
                 ok ? ""
                    : std::string(as) + " == " + bs + " (got " + Show(a) + ", want " + Show(b) +
                          ")" + context);
}

// A note (a table row, say) added to a failure line.
inline std::string Note()
{
    return "";
}
inline std::string Note(const std::string& note)
{
    return " [" + note + "]";
}

// A comparison of two values; the failure line shows both.
template <class A, class B, class Compare>
bool CheckCompare(const A& a, const B& b, Compare compare, const char* op, const char* as,
                  const char* bs, const char* file, int line, const std::string& context)
{
    const bool ok = compare(a, b);
    return Check(ok, file, line,
                 ok ? ""
                    : std::string(as) + " " + op + " " + bs + " (got " + Show(a) + " and " +
                          Show(b) + ")" + context);
}

// Runs the selected scenarios; returns the process exit code.
int RunScenarios();

// Runs the scenarios matching `only` with Settings().Row = `row` in a child
// process of this program, so that a crash or a stack overflow there (an
// add-in at fault) fails those checks and not the whole run. The child's
// counts are added to this run's, its failure lines relayed; a child that
// ends without its count line counts as one failure. True when it passed.
bool RunInChild(const std::string& only, int row, const std::string& note,
                DWORD timeoutMs = 120000);

// A child process of this program run with `arguments` after the DLL; its
// whole output and exit code, nothing counted. A child still running after
// `timeoutMs` is ended (exit code 124).
struct ChildOutput {
    std::string Text;
    DWORD ExitCode = 0;
    bool Started = false;
};
ChildOutput RunChild(const std::string& arguments, DWORD timeoutMs);

// Said by the run's crash handler with its FAIL line: where a long run was
// when it crashed (a generator's step, say). Empty: nothing.
void SetCrashNote(const std::string& note);

}  // namespace standin

#define STANDIN_CAT2(a, b) a##b
#define STANDIN_CAT(a, b) STANDIN_CAT2(a, b)
#define SCENARIO(name)                                                                             \
    static void STANDIN_CAT(scenario_, __LINE__)();                                                \
    static ::standin::ScenarioRegistrar STANDIN_CAT(registrar_, __LINE__)(                         \
        name, STANDIN_CAT(scenario_, __LINE__), __FILE__);                                         \
    static void STANDIN_CAT(scenario_, __LINE__)()

#define CHECK(cond) ::standin::Check(!!(cond), __FILE__, __LINE__, #cond)
#define CHECK_EQ(a, b) ::standin::CheckEqual((a), (b), #a, #b, __FILE__, __LINE__)
// As CHECK_EQ, with a note (a table row, say) added to the failure line.
#define CHECK_EQ_AT(a, b, note)                                                                    \
    ::standin::CheckEqual((a), (b), #a, #b, __FILE__, __LINE__, " [" + std::string(note) + "]")
// The other comparisons, each with an optional note: CHECK_NE(a, b) or
// CHECK_NE(a, b, note).
#define STANDIN_COMPARE(a, b, op, ...)                                                             \
    ::standin::CheckCompare((a), (b), [](const auto& x, const auto& y) { return x op y; }, #op,    \
                            #a, #b, __FILE__, __LINE__, ::standin::Note(__VA_ARGS__))
#define CHECK_NE(a, b, ...) STANDIN_COMPARE(a, b, !=, ##__VA_ARGS__)
#define CHECK_LT(a, b, ...) STANDIN_COMPARE(a, b, <, ##__VA_ARGS__)
#define CHECK_LE(a, b, ...) STANDIN_COMPARE(a, b, <=, ##__VA_ARGS__)
#define CHECK_GT(a, b, ...) STANDIN_COMPARE(a, b, >, ##__VA_ARGS__)
#define CHECK_GE(a, b, ...) STANDIN_COMPARE(a, b, >=, ##__VA_ARGS__)
// Ends the scenario when a precondition fails (the failure is counted).
#define REQUIRE(cond)                                                                              \
    do {                                                                                           \
        if (!CHECK(cond))                                                                          \
            return;                                                                                \
    } while (0)
