// The modal dialog that edits the eight colours on a working copy.
#include "settings_dialog.h"
#include <commdlg.h>
#include "../resources/resource.h"

enum {
    SampleCount = 4,
    FirstSampleId = IDC_SAMPLE_WORD,
    FirstPickId = IDC_PICK_WORDTEXT,
    LastPickId = IDC_PICK_SELECTBACK,
};
static_assert(IDC_SAMPLE_SELECT - IDC_SAMPLE_WORD == SampleCount - 1, "samples in style order");
static_assert(LastPickId - FirstPickId == ColorSlotCount - 1, "pick buttons in slot order");

// What RunSettingsDialog was given, for the dialog it runs.
static HINSTANCE Instance;
static ColorRef (*Colors)[ColorSlotCount];
// The dialog open now, from its WM_INITDIALOG to its WM_DESTROY; 0: none.
static HWND OpenDialog;

static ColorRef WorkingColors[ColorSlotCount];
static HBRUSH SampleBrushes[SampleCount];
// Kept from pick to pick for the module's life; never stored.
static COLORREF CustomColors[16];

static_assert(sizeof(CHOOSECOLORA) == 36, "colour picker record of the 32-bit platform");

bool SettingsDialogOpen()
{
    return OpenDialog != 0;
}

bool CloseSettingsDialog()
{
    const HWND dialog = OpenDialog;
    if (!dialog)
        return false;
    // Ended as its close box ends it (brushes deleted, the owner enabled
    // again), then destroyed at once: EndDialog alone only hides it while a
    // modal loop nested in it runs on. The colour picker, owned by it, goes
    // with it, and so does the picker's loop; the dialog's own loop returns
    // finding it gone.
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    OpenDialog = 0;
    return true;
}

static void CreateSampleBrushes()
{
    for (int k = 0; k < SampleCount; ++k)
        SampleBrushes[k] = CreateSolidBrush(WorkingColors[2 * k + 1]);
}

static void DeleteSampleBrushes()
{
    for (int k = 0; k < SampleCount; ++k) {
        if (SampleBrushes[k])
            DeleteObject(SampleBrushes[k]);
        SampleBrushes[k] = 0;
    }
}

static void PickColor(HWND owner, ColorRef& colour)
{
    CHOOSECOLORA choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.hInstance = (HWND)Instance;
    choose.rgbResult = colour;
    choose.lpCustColors = CustomColors;
    choose.Flags = CC_RGBINIT;
    if (ChooseColorA(&choose))
        colour = choose.rgbResult;
}

static INT_PTR OnInitDialog(HWND dialog)
{
    OpenDialog = dialog;
    for (int slot = 0; slot < ColorSlotCount; ++slot)
        WorkingColors[slot] = (*Colors)[slot];
    CreateSampleBrushes();
    return TRUE;
}

static INT_PTR OnCtlColorStatic(HWND dialog, HDC dc, HWND control)
{
    for (int k = 0; k < SampleCount; ++k) {
        if (GetDlgItem(dialog, FirstSampleId + k) == control) {
            SetTextColor(dc, WorkingColors[2 * k]);
            SetBkColor(dc, WorkingColors[2 * k + 1]);
            return (INT_PTR)SampleBrushes[k];
        }
    }
    return FALSE;
}

static INT_PTR OnCommand(HWND dialog, WPARAM wParam)
{
    if (HIWORD(wParam) != 0)
        return TRUE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        for (int slot = 0; slot < ColorSlotCount; ++slot)
            (*Colors)[slot] = WorkingColors[slot];
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        return TRUE;
    }
    if (id == IDCANCEL) {
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        return TRUE;
    }
    if (id >= FirstPickId && id <= LastPickId) {
        PickColor(dialog, WorkingColors[id - FirstPickId]);
        // The picker runs a modal loop: a WM_CLOSE in it may have deleted the
        // brushes already, and WM_DESTROY deletes whatever is made here; a
        // dialog destroyed meanwhile gets none.
        DeleteSampleBrushes();
        if (IsWindow(dialog))
            CreateSampleBrushes();
        InvalidateRgn(dialog, 0, TRUE);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR OnClose(HWND dialog)
{
    DeleteSampleBrushes();
    EndDialog(dialog, 0);
    return TRUE;
}

static INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_CTLCOLORSTATIC: return OnCtlColorStatic(dialog, (HDC)wParam, (HWND)lParam);
    case WM_COMMAND: return OnCommand(dialog, wParam);
    case WM_CLOSE: return OnClose(dialog);
    case WM_DESTROY:
        // Also reached without WM_CLOSE, when the owner is destroyed.
        DeleteSampleBrushes();
        OpenDialog = 0;
        return FALSE;
    default: return FALSE;
    }
}

void RunSettingsDialog(HINSTANCE instance, HWND owner, ColorRef (&colors)[ColorSlotCount])
{
    if (OpenDialog)
        return;
    Instance = instance;
    Colors = &colors;
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SETTINGS), owner, SettingsDialogProc, 0);
}
