// The modal dialog that edits the eight colours. The host side opens it with
// DialogBoxParamW(instance, IDD_SETTINGS, owner, SettingsDialogProc, 0).
#pragma once
#include <windows.h>

// The module instance, handed to the colour picker; set before the dialog opens.
void SetSettingsInstance(HINSTANCE instance);

// Whether the dialog is open now (from its WM_INITDIALOG to its WM_DESTROY).
bool SettingsDialogOpen();
// Ends an open dialog as its close box does; true when one was open.
bool CloseSettingsDialog();

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
