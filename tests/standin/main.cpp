// WordglintScenarios.exe: the scenarios, run in the stand-in IDE against the
// add-in DLL.
//   WordglintScenarios.exe [DLL] [--only TEXT] [--row N] [--scenario-seconds S]
//       [--seed N] [--steps N] [--pages N] [--script FILE] [--shrink-seconds S]
// The last five size the generators' runs (protocol steps, pages).
// DLL is a Windows path (Wine maps Z:\ to the Unix root).
#include "runner.h"
#include "ide.h"
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <cstring>
#include <string>

using namespace standin;

int main(int argc, char** argv)
{
    // Plain LF line ends on a redirected stdout, and each line out at once.
    _setmode(_fileno(stdout), _O_BINARY);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Ide::Register(GetModuleHandleA(nullptr));
    std::string dll = DefaultDll();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--only" && more)
            Settings().Only = argv[++i];
        else if (a == "--row" && more)
            Settings().Row = atoi(argv[++i]);
        else if (a == "--scenario-seconds" && more)
            Settings().ScenarioSeconds = atoi(argv[++i]);
        else if (a == "--seed" && more)
            Settings().Seed = (uint32_t)strtoul(argv[++i], nullptr, 0);
        else if (a == "--steps" && more)
            Settings().Steps = atoi(argv[++i]);
        else if (a == "--pages" && more)
            Settings().Pages = atoi(argv[++i]);
        else if (a == "--script" && more)
            Settings().Script = argv[++i];
        else if (a == "--shrink-seconds" && more)
            Settings().ShrinkSeconds = atoi(argv[++i]);
        else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            printf("usage: WordglintScenarios.exe [DLL] [--only TEXT] [--row N] "
                   "[--scenario-seconds S] [--seed N] [--steps N] [--pages N] [--script FILE] "
                   "[--shrink-seconds S]\n");
            return 2;
        } else
            dll = a;
    }
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    Settings().DllPath = dll;
    Settings().TempDir = temp;
    return RunScenarios();
}
