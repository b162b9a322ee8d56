// WordglintScenarios.exe: the scenarios, run in the stand-in IDE against the
// add-in DLL, on GoogleTest.
//   WordglintScenarios.exe [DLL] [--gtest_filter=...] [other --gtest_ flags]
//       [--scenario-seconds S] [--seed N] [--steps N] [--pages N] [--script FILE]
//       [--shrink-seconds S] [--ops GROUPS] [--keep-steps LIST] [--trace K] [--stale-check]
//       [--stale-only TEXT] [--row N] [--run-name NAME] [--temp-dir DIR]
// Each test's result is a line as it ends, opened by NAME ("scenarios"
// unless told; tests/suites/standin.sh gives the suite's). The seed, steps,
// pages, script, shrink time, the protocol generator's groups of operations
// and the steps of its run kept size the generators' runs, and the stale
// switches turn on their comparison with a fresh repaint; --row is how a
// test runs one of its rows in a child process of its own.
// DLL and DIR are Windows paths (Wine maps Z:\ to the Unix root). DIR, an
// existing folder, holds the run's own files in place of the system's
// temporary folder (tests/suites/standin.sh gives each run one of its own).
#include "harness.h"
#include "ide.h"
#include "progress.h"
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

using namespace standin;

static const char Usage[] =
    "usage: WordglintScenarios.exe [DLL] [--gtest_filter=PATTERNS] [--scenario-seconds S] "
    "[--seed N] [--steps N] [--pages N] [--script FILE] [--shrink-seconds S] [--ops GROUPS] "
    "[--keep-steps LIST] [--trace K] [--stale-check] [--stale-only TEXT] [--row N] [--run-name "
    "NAME] [--temp-dir "
    "DIR]\n";
static std::string RunName = "scenarios";

// Takes the run's own settings out of the command line, leaving GoogleTest's
// flags for InitGoogleTest. False on a setting it does not know.
static bool ParseSettings(int& argc, char** argv)
{
    RunSettings& s = Settings();
    s.DllPath = DefaultDll();
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--row" && more)
            s.Row = atoi(argv[++i]);
        else if (a == "--scenario-seconds" && more)
            s.ScenarioSeconds = atoi(argv[++i]);
        else if (a == "--seed" && more)
            s.Seed = (uint32_t)strtoul(argv[++i], nullptr, 0);
        else if (a == "--steps" && more)
            s.Steps = atoi(argv[++i]);
        else if (a == "--pages" && more)
            s.Pages = atoi(argv[++i]);
        else if (a == "--script" && more)
            s.Script = argv[++i];
        else if (a == "--run-name" && more)
            RunName = argv[++i];
        else if (a == "--temp-dir" && more)
            s.TempDir = argv[++i];
        else if (a == "--ops" && more)
            s.Ops = argv[++i];
        else if (a == "--keep-steps" && more)
            s.KeepSteps = argv[++i];
        else if (a == "--shrink-seconds" && more)
            s.ShrinkSeconds = atoi(argv[++i]);
        else if (a == "--trace" && more)
            s.Trace = atoi(argv[++i]);
        else if (a == "--stale-check")
            s.StaleCheck = true;
        else if (a == "--stale-only" && more)
            s.StaleOnly = argv[++i], s.StaleCheck = true;
        else if (a.compare(0, 8, "--gtest_") == 0 || a == "--help" || a == "-h")
            rest.push_back(argv[i]);
        else if (a.compare(0, 2, "--") == 0) {
            printf("unknown option %s (--only is now --gtest_filter=Suite.*)\n%s", a.c_str(),
                   Usage);
            return false;
        } else
            s.DllPath = a;
    }
    for (size_t i = 0; i < rest.size(); ++i)
        argv[i] = rest[i];
    argc = (int)rest.size();
    if (s.TempDir.empty()) {
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        s.TempDir = temp;
    }
    if (s.TempDir.back() != '\\')
        s.TempDir += '\\';
    return true;
}

int main(int argc, char** argv)
{
    // Plain LF line ends on a redirected stdout. (msvcrt buffers a line-buffered
    // stream fully: what must be out at once is flushed where it is printed.)
    _setmode(_fileno(stdout), _O_BINARY);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!ParseSettings(argc, argv))
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    // A child's output is read by its parent, in GoogleTest's own form.
    if (Settings().Row < 0)
        StreamResults(::testing::UnitTest::GetInstance()->listeners(), RunName.c_str());
    Ide::Register(GetModuleHandleA(nullptr));
    InstallRunGuards();
    return RUN_ALL_TESTS();
}
