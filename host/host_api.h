// What passes between the RadAsm 3 host and the add-in, and the editor
// control's messages and record. Field offsets are the host's and are checked.
#pragma once
#include <windows.h>
#include <richedit.h>
#include <stddef.h>
#include <stdint.h>

// Queries to the host's main window.
enum : UINT {
    HOST_GETHANDLES = 0x0432,
    HOST_GETDATA = 0x0434,
    HOST_GETMENUID = 0x0435,
};

// Notices to AddinProc. Bit k of the first hook mask asks for 0x0464 + k.
enum : UINT {
    ADDIN_NOTICEBASE = 0x0464,
    ADDIN_COMMAND = 0x0465,
    ADDIN_CLOSE = 0x0466,
    ADDIN_MENUBUILD = 0x0468,
    ADDIN_SELCHANGE = 0x0476,
    ADDIN_ACTIVATE = 0x0477,
    ADDIN_PROCCHANGE = 0x0484,
};

// The host's menu item whose submenu takes the add-in's item.
enum : UINT { HOST_ADDINMENUITEM = 10043 };

struct HookRecord {
    uint32_t Masks[4];
};

struct HostHandles {
    uint32_t Reserved00;
    HWND MainWindow;
    uint32_t Reserved08[2];
    HWND EditWindow;  // current editor control; EDITOR_CODEID for a code editor
    HMENU MainMenu;
    uint32_t Reserved18[(0x64 - 0x18) / 4];
    HWND StatusBar;
    uint32_t Reserved68[(0x90 - 0x68) / 4];
    HFONT EditFont;
};
static_assert(offsetof(HostHandles, MainWindow) == 0x04, "host record layout");
static_assert(offsetof(HostHandles, EditWindow) == 0x10, "host record layout");
static_assert(offsetof(HostHandles, MainMenu) == 0x14, "host record layout");
static_assert(offsetof(HostHandles, StatusBar) == 0x64, "host record layout");
static_assert(offsetof(HostHandles, EditFont) == 0x90, "host record layout");

struct HostData {
    char Reserved[0x21C];
    char SettingsFile[MAX_PATH];  // path of the host's INI file; its NUL is not trusted
};
static_assert(offsetof(HostData, SettingsFile) == 0x21C, "host record layout");

// ADDIN_SELCHANGE: wParam points at a record with the editor at offset 4,
// lParam at a record laid out as the RichEdit SELCHANGE notification.
struct SelChangeSource {
    uint32_t Reserved00;
    HWND Editor;
};
static_assert(offsetof(SelChangeSource, Editor) == 4, "host record layout");

struct SelChangeRecord {
    uint32_t Header[3];
    int32_t cpMin;
    int32_t cpMax;
    uint16_t seltyp;
};
static_assert(offsetof(SelChangeRecord, cpMin) == 12, "host record layout");
static_assert(offsetof(SelChangeRecord, cpMax) == 16, "host record layout");
static_assert(offsetof(SelChangeRecord, seltyp) == 20, "host record layout");

// The editor control (RAEdit) and its panes (RAEditChild).
enum : UINT {
    EDITOR_REFRESH = 0x0809,
    PANE_SETTYPOGRAPHY = 0x04CA,  // numbered as EM_SETTYPOGRAPHYOPTIONS
    PANE_GETTYPOGRAPHY = 0x04CB,  // numbered as EM_GETTYPOGRAPHYOPTIONS
    PANE_SETEDITSTYLE = 0x04CC,   // numbered as EM_SETEDITSTYLE
};

// The control identifier (GWL_ID) of a code editor; a text editor has another.
enum : LONG { EDITOR_CODEID = 1 };

struct EditorRecord {
    uint32_t Reserved00[4];
    HWND PaneA;
    uint32_t Reserved14[(0x40 - 0x14) / 4];
    HWND PaneB;
};
static_assert(offsetof(EditorRecord, PaneA) == 0x10, "editor record layout");
static_assert(offsetof(EditorRecord, PaneB) == 0x40, "editor record layout");

static_assert(sizeof(void*) == 4, "the host is a 32-bit program");
