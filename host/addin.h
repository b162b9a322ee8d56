// The module's entry points, exported by wordglint.def: the host loads the
// module, installs the add-in once and sends it its notices.
#pragma once
#include "host_api.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID);
extern "C" HookRecord* WINAPI InstallAddin(HWND hWin);
extern "C" LRESULT WINAPI AddinProc(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam);
