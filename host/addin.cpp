// The module's entry points: DllMain, InstallAddin and AddinProc.
#include "addin.h"
#include "globals.h"
#include "notices.h"
#include "pane_proc.h"
#include "panes.h"
#include "../engine/processor.h"

AddinGlobals Globals;

// ADDIN_COMMAND, ADDIN_CLOSE, ADDIN_MENUBUILD, ADDIN_SELCHANGE, ADDIN_ACTIVATE.
static const uint32_t WantedNotices =
    1u << (ADDIN_COMMAND - ADDIN_NOTICEBASE) | 1u << (ADDIN_CLOSE - ADDIN_NOTICEBASE) |
    1u << (ADDIN_MENUBUILD - ADDIN_NOTICEBASE) | 1u << (ADDIN_SELCHANGE - ADDIN_NOTICEBASE) |
    1u << (ADDIN_ACTIVATE - ADDIN_NOTICEBASE);
static_assert(WantedNotices == 0x000C0016, "hook mask");

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    Globals.AddinState.Instance = instance;
    if (reason == DLL_PROCESS_ATTACH) {
        SelectScanPath();
        HandPaneProc(PaneProc);
    }
    return TRUE;
}

extern "C" HookRecord* WINAPI InstallAddin(HWND hWin)
{
    EnterFrame();
    // The same for every installation: handed back while one told inside an
    // own call has yet to take effect.
    Globals.Hooks = HookRecord{{WantedNotices, 0, 0, 0}};
    TellInstallation(hWin);
    LeaveFrame();
    return &Globals.Hooks;
}

extern "C" LRESULT WINAPI AddinProc(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
{
    EnterFrame();
    const LRESULT result = TellNotice(hWin, message, wParam, lParam);
    LeaveFrame();
    return result;
}
