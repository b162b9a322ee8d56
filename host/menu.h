// The add-in's item in the host's Add-ins submenu.
#pragma once
#include "host_api.h"

// Appends the item, with the add-in's command, to the submenu of the host's
// item HOST_ADDINMENUITEM in `mainMenu`.
void AppendMenuItem(HMENU mainMenu);
// Deletes the item the add-in last appended with its command, if any is left.
void RemoveMenuItem();
