// What passes between the IDE and an add-in, and between an add-in and the
// editor control: message numbers and record layouts, with the offsets pinned
// down by static_assert. Written for the stand-in on its own, so that a wrong
// offset in the add-in shows up as a wrong answer here rather than agreeing
// with itself.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

namespace standin {

// Queries an add-in sends to the main window.
enum : UINT {
    HOST_GETHANDLES = 0x0432,
    HOST_GETDATA = 0x0434,
    HOST_GETMENUID = 0x0435,
};

// Notices to AddinProc. Notice 0x0464 + k is sent only when bit k of the first
// hook mask is set; ADDIN_PROCCHANGE is sent whatever the mask says.
enum : UINT {
    ADDIN_NOTICEBASE = 0x0464,
    ADDIN_COMMAND = 0x0465,
    ADDIN_CLOSE = 0x0466,
    ADDIN_MENUBUILD = 0x0468,
    ADDIN_SELCHANGE = 0x0476,
    ADDIN_ACTIVATE = 0x0477,
    ADDIN_PROCCHANGE = 0x0484,
};

// The menu item whose submenu takes the add-ins' items.
enum : UINT { ADDIN_MENUITEM = 10043 };

// Editor control: repaint both panes when wParam is 1.
enum : UINT { EDITOR_REFRESH = 0x0809 };

// Pane messages (numbered as the RichEdit messages of the same use).
enum : UINT {
    PANE_SETTYPOGRAPHY = 0x04CA,
    PANE_GETTYPOGRAPHY = 0x04CB,
    PANE_SETEDITSTYLE = 0x04CC,
};

// Filler for the fields an add-in has no business reading: a pointer or
// handle taken from a wrong offset is then plainly bad, not accidentally right.
constexpr uint32_t Junk = 0xBAADF00Du;

struct HostHandles {
    uint32_t Reserved00;
    HWND MainWindow;  // 0x04
    uint32_t Reserved08[2];
    HWND EditWindow;  // 0x10: the current editor control
    HMENU MainMenu;   // 0x14
    uint32_t Reserved18[19];
    HWND StatusBar;  // 0x64
    uint32_t Reserved68[10];
    HFONT EditFont;  // 0x90
    uint32_t Reserved94[27];
};
static_assert(offsetof(HostHandles, MainWindow) == 0x04, "MainWindow");
static_assert(offsetof(HostHandles, EditWindow) == 0x10, "EditWindow");
static_assert(offsetof(HostHandles, MainMenu) == 0x14, "MainMenu");
static_assert(offsetof(HostHandles, StatusBar) == 0x64, "StatusBar");
static_assert(offsetof(HostHandles, EditFont) == 0x90, "EditFont");

struct HostData {
    uint32_t Reserved[0x21C / 4];
    char SettingsFile[MAX_PATH];  // 0x21C
};
static_assert(offsetof(HostData, SettingsFile) == 0x21C, "SettingsFile");

struct HookRecord {
    uint32_t Masks[4];
};

// wParam of ADDIN_SELCHANGE: a host record with the editor at offset 4.
struct SelChangeSource {
    uint32_t Reserved00;
    HWND Editor;  // 0x04
    uint32_t Reserved08[2];
};
static_assert(offsetof(SelChangeSource, Editor) == 4, "SelChangeSource.Editor");

// lParam of ADDIN_SELCHANGE, and the editor's EN_SELCHANGE to its parent.
struct SelChangeRecord {
    HWND From;
    UINT_PTR Id;
    UINT Code;
    LONG CpMin;    // 12
    LONG CpMax;    // 16
    WORD SelType;  // 20: 0 nothing selected, 1 text
};
static_assert(offsetof(SelChangeRecord, CpMin) == 12, "cpMin");
static_assert(offsetof(SelChangeRecord, CpMax) == 16, "cpMax");
static_assert(offsetof(SelChangeRecord, SelType) == 20, "seltyp");
enum : WORD { SELTYPE_EMPTY = 0, SELTYPE_TEXT = 1 };
enum : UINT { EDITOR_SELCHANGE = 0x0702 };  // notification code, as EN_SELCHANGE

// Window extra bytes 0 of the editor control hold the address of this record.
struct EditorRecord {
    uint32_t Reserved00[4];
    HWND PaneA;  // 0x10
    uint32_t Reserved14[11];
    HWND PaneB;  // 0x40
    uint32_t Reserved44[15];
};
static_assert(offsetof(EditorRecord, PaneA) == 0x10, "PaneA");
static_assert(offsetof(EditorRecord, PaneB) == 0x40, "PaneB");

using InstallAddinFn = HookRecord*(WINAPI*)(HWND);
using AddinProcFn = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

// Fills a record's reserved words with Junk.
template <class T> void FillJunk(T& record)
{
    uint32_t* words = reinterpret_cast<uint32_t*>(&record);
    for (size_t i = 0; i < sizeof(T) / 4; ++i)
        words[i] = Junk;
}

}  // namespace standin
