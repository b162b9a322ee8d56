// The modal dialog that edits the eight colours.
#pragma once
#include <windows.h>
#include "colors.h"

// Runs the dialog over `owner` and returns when it closes; OK puts the
// edited colours into `colors`. `instance` holds the dialog's template and is
// handed to the colour picker. While one runs, another call returns at once:
// a second would share its working colours and brushes.
void RunSettingsDialog(HINSTANCE instance, HWND owner, ColorRef (&colors)[ColorSlotCount]);
bool SettingsDialogOpen();
// Ends an open dialog as its close box does; true when one was open.
bool CloseSettingsDialog();
