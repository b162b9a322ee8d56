// The add-in's item in the host's Add-ins submenu.
#pragma once
#include "host_api.h"

// Appends the item, with the add-in's command, to the submenu of the host's
// item HOST_ADDINMENUITEM in `mainMenu`; false when there is none.
bool AppendMenuItem(HMENU mainMenu);
// Deletes the last of the add-in's items in `menu` that carries `command`,
// among the first `within` of its items there, if any is left; gives its
// place among them, or -1. The host's items do not count.
int RemoveMenuItem(HMENU menu, UINT command, int within = 0x7FFFFFFF);
int CountItems(HMENU menu);

// Items appended for an installation whose command the host has not answered
// yet: in their place among the items, marked as waiting, carrying the
// command held until then; the submenu each went into is given (0: none).
// The last of them in `menu` is removed (its place given), or the last
// `count` there are given `command` once it is known.
HMENU AppendWaitingItem(HMENU mainMenu);
int RemoveWaitingItem(HMENU menu);
void SettleWaitingItems(HMENU menu, int count, UINT command);
