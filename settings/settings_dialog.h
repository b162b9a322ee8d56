// The modal dialog that edits the eight colours.
#pragma once
#include <windows.h>

// Runs the dialog over `owner` and returns when it closes; `instance` holds
// its template and is handed to the colour picker. While one runs, another
// call returns at once: a second would share its working colours and brushes.
void RunSettingsDialog(HINSTANCE instance, HWND owner);
// Ends an open dialog as its close box does; true when one was open.
bool CloseSettingsDialog();
