// The module's entry points: DllMain, InstallAddin and AddinProc's dispatch.
#include "addin.h"
#include "globals.h"
#include "editor.h"
#include "jump.h"
#include "notices.h"
#include "pane_proc.h"
#include "panes.h"
#include "../engine/processor.h"
#include "../settings/settings_dialog.h"

AddinGlobals Globals;

// ADDIN_COMMAND, ADDIN_CLOSE, ADDIN_MENUBUILD, ADDIN_SELCHANGE, ADDIN_ACTIVATE.
static const uint32_t WantedNotices =
    1u << (ADDIN_COMMAND - ADDIN_NOTICEBASE) | 1u << (ADDIN_CLOSE - ADDIN_NOTICEBASE) |
    1u << (ADDIN_MENUBUILD - ADDIN_NOTICEBASE) | 1u << (ADDIN_SELCHANGE - ADDIN_NOTICEBASE) |
    1u << (ADDIN_ACTIVATE - ADDIN_NOTICEBASE);
static_assert(WantedNotices == 0x000C0016, "hook mask");

static LRESULT Dispatch(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam);
static void Install(HWND hWin);

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    Globals.AddinState.Instance = instance;
    if (reason == DLL_PROCESS_ATTACH) {
        SelectScanPath();
        SetNoticeHandlers(Dispatch, Install);
    }
    return TRUE;
}

// The add-in's own items carry this as their item data: the host may give a
// command it also uses (0 for its separators, or one of its own items).
static const ULONG_PTR ItemMark = (ULONG_PTR)&Globals;

// Deletes one item the add-in appended, by its place in the submenu it went
// into; never a host's item of the same command. A submenu the host has
// destroyed with its menu since holds none. The submenu stays known: an item
// of an earlier installation that the host gave the same command is the next
// installation's to remove.
static void RemoveMenuItem()
{
    const HMENU menu = Globals.AddinState.ItemMenu;
    if (!menu || !IsMenu(menu))
        return;
    for (int at = GetMenuItemCount(menu) - 1; at >= 0; --at) {
        MENUITEMINFOA info = {};
        info.cbSize = offsetof(MENUITEMINFOA, hbmpItem);  // the record before hbmpItem
        info.fMask = MIIM_ID | MIIM_DATA;
        if (GetMenuItemInfoA(menu, (UINT)at, TRUE, &info) && info.dwItemData == ItemMark &&
            info.wID == Globals.AddinState.MenuId) {
            DeleteMenu(menu, (UINT)at, MF_BYPOSITION);
            return;
        }
    }
}

// The host's path, at most MAX_PATH - 1 characters of it, and a NUL.
static void CopySettingsPath(const char* field)
{
    char* const path = Globals.AddinState.SettingsFile;
    int i = 0;
    for (; i < MAX_PATH - 1 && field[i]; ++i)
        path[i] = field[i];
    path[i] = 0;
}

static void Install(HWND hWin)
{
    // A host that loads the add-in again without unloading it: whatever is
    // hooked, and the menu item, are given back first, as the close gives
    // them back, or its panes would be left calling a PaneProc that knows
    // them no more.
    HandPaneProc(PaneProc);
    ClosePanes();
    if (Globals.AddinState.Installed)
        RemoveMenuItem();
    ClearPaneHooks();
    Globals.AddinState.Installed = true;
    Globals.AddinState.Handles = (HostHandles*)SendMessageA(hWin, HOST_GETHANDLES, 0, 0);
    Globals.AddinState.StatusBar = Globals.AddinState.Handles->StatusBar;
    Globals.AddinState.Data = (HostData*)SendMessageA(hWin, HOST_GETDATA, 0, 0);
    Globals.AddinState.MenuId = (UINT)SendMessageA(hWin, HOST_GETMENUID, 0, 0);
    CopySettingsPath(Globals.AddinState.Data->SettingsFile);
    LoadColors(Globals.AddinState.SettingsFile, Globals.ColorSet);
    SaveColors(Globals.AddinState.SettingsFile, Globals.ColorSet);
}

extern "C" HookRecord* WINAPI InstallAddin(HWND hWin)
{
    ++Globals.Nesting;
    // The record is the same for every installation, so it can be handed
    // back before an installation that has to wait has run.
    Globals.Hooks = HookRecord{{WantedNotices, 0, 0, 0}};
    TellInstallation(hWin);
    --Globals.Nesting;
    return &Globals.Hooks;
}

static LRESULT OnCommand(UINT id, UINT source)
{
    if (!Globals.AddinState.Installed || id != Globals.AddinState.MenuId || source != 0)
        return 0;
    RunSettingsDialog(Globals.AddinState.Instance, Globals.AddinState.Handles->MainWindow,
                      Globals.ColorSet);
    return 1;
}

static LRESULT OnClose()
{
    ClosePanes();
    const bool installed = Globals.AddinState.Installed;
    Globals.AddinState.Installed = false;
    // The host unloads the module next. A pane still calling PaneProc from
    // beneath another procedure, the settings dialog still open (the host
    // closed us from inside its modal loop), or a call of the host's into the
    // module that this close is nested in, would then run unmapped code.
    const bool dialogOpen = CloseSettingsDialog();
    if (PaneProcMayBeCalled() || dialogOpen || Globals.Nesting > 1)
        PinModule();
    if (installed)  // a second close removes nothing more
        RemoveMenuItem();
    Globals.AddinState.MenuId = 0;
    return 0;
}

// The submenu of the host's item HOST_ADDINMENUITEM, found by walking the
// menus by position: a lookup by command searches an item's submenu before
// the item, so an item of the add-in's given that same command by the host
// would be found in place of the host's. Menus nest only a few levels deep.
static HMENU AddinsSubmenu(HMENU menu, int depth)
{
    const int count = GetMenuItemCount(menu);
    for (int at = 0; at < count; ++at) {
        MENUITEMINFOA info = {};
        info.cbSize = offsetof(MENUITEMINFOA, hbmpItem);  // the record before hbmpItem
        info.fMask = MIIM_ID | MIIM_SUBMENU;
        if (!GetMenuItemInfoA(menu, (UINT)at, TRUE, &info) || !info.hSubMenu)
            continue;
        if (info.wID == HOST_ADDINMENUITEM)
            return info.hSubMenu;
        if (depth > 1) {
            const HMENU found = AddinsSubmenu(info.hSubMenu, depth - 1);
            if (found)
                return found;
        }
    }
    return 0;
}

static LRESULT OnMenuBuild()
{
    if (!Globals.AddinState.Installed)
        return 0;
    const HMENU menu = AddinsSubmenu(Globals.AddinState.Handles->MainMenu, 4);
    if (!menu)
        return 0;
    if (!AppendMenuA(menu, MF_STRING, Globals.AddinState.MenuId, "Wordglint"))
        return 0;
    MENUITEMINFOA mark = {};
    mark.cbSize = offsetof(MENUITEMINFOA, hbmpItem);
    mark.fMask = MIIM_DATA;
    mark.dwItemData = ItemMark;
    SetMenuItemInfoA(menu, (UINT)(GetMenuItemCount(menu) - 1), TRUE, &mark);
    Globals.AddinState.ItemMenu = menu;
    return 0;
}

// Fetches exactly the selected range, so no answer can overrun the word buffer.
static uint32_t FetchSelection(void* context, int32_t selStart, uint32_t length, char* text)
{
    if (selStart < 0 || selStart > 0x7FFFFFFF - (int32_t)length)
        return 0;  // the range would wrap to an open-ended one
    return FetchTextRange((HWND)context, selStart, selStart + (int32_t)length, text);
}

static bool SameWord(const HighlightWordRecord& a, const HighlightWordRecord& b)
{
    if (a.Length != b.Length || a.SelStart != b.SelStart)
        return false;
    for (uint32_t i = 0; i < a.Length; ++i)
        if (a.Text[i] != b.Text[i])
            return false;
    return true;
}

static LRESULT OnSelChange(const SelChangeSource* source, const SelChangeRecord* selection)
{
    const HWND editor = source->Editor;
    HighlightWordRecord& word = Globals.HighlightWord;
    const HighlightWordRecord before = word;
    // The jump's own selection keeps the word; its Select style moves.
    const bool repaint = TakeJumpSelection(editor, *selection) ||
                         CaptureWord(word, selection->seltyp, selection->cpMin, selection->cpMax,
                                     FetchSelection, editor);
    if (!repaint) {
        if (!SameWord(before, word))
            Globals.RefreshedEditor = 0;
        return 1;
    }
    // A selection told while the add-in was busy, changing nothing since this
    // editor was last asked to repaint: an editor that tells its selection
    // again when refreshed or painted would otherwise be refreshed without end.
    if (RunningWaitedNotice() && editor == Globals.RefreshedEditor &&
        SameWord(word, Globals.RefreshedWord))
        return 1;
    Globals.RefreshedEditor = editor;
    Globals.RefreshedWord = word;
    SendMessageA(editor, EDITOR_REFRESH, 1, 0);
    return 1;
}

static LRESULT Dispatch(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case ADDIN_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case ADDIN_CLOSE: return OnClose();
    case ADDIN_MENUBUILD: return OnMenuBuild();
    case ADDIN_SELCHANGE:
        return OnSelChange((const SelChangeSource*)wParam, (const SelChangeRecord*)lParam);
    case ADDIN_ACTIVATE: return OnActivate(hWin, (HWND)wParam, (HWND)lParam);
    case ADDIN_PROCCHANGE: return OnProcChange(hWin, (WNDPROC)wParam, (WNDPROC)lParam);
    default: return 0;
    }
}

extern "C" LRESULT WINAPI AddinProc(HWND hWin, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++Globals.Nesting;
    const LRESULT result = TellNotice(hWin, message, wParam, lParam);
    --Globals.Nesting;
    return result;
}
