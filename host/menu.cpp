// The add-in's item in the host's Add-ins submenu. Menus send no messages, so
// the item changes as each notice is told, inside the add-in's own calls too.
#include "menu.h"
#include "globals.h"

// The add-in's own items carry one of these as their item data: the host may
// give a command it also uses (0 for its separators, or one of its own
// items). A waiting item's command is not the installation's yet.
static const ULONG_PTR ItemMark = (ULONG_PTR)&Globals;
static const ULONG_PTR WaitingMark = (ULONG_PTR)&Globals.AddinState.MenuId;

// Counted among the add-in's items alone, so that the host's items inserted
// or deleted around them change nothing.
struct FoundItem {
    int At;    // its position in the menu; -1: none
    int Own;   // its place among the add-in's items there
    int Seen;  // the add-in's items looked at
};

// The last item of `menu` marked `mark` (and carrying `command`, unless
// waiting) among the first `within` of the add-in's items there. A submenu
// the host has destroyed with its menu since holds none.
static FoundItem LastItem(HMENU menu, ULONG_PTR mark, UINT command, int within)
{
    FoundItem found = {-1, -1, 0};
    if (!menu || !IsMenu(menu))
        return found;
    const int count = GetMenuItemCount(menu);
    for (int at = 0; at < count && found.Seen < within; ++at) {
        MENUITEMINFOA info = {};
        info.cbSize = offsetof(MENUITEMINFOA, hbmpItem);  // the record before hbmpItem
        info.fMask = MIIM_ID | MIIM_DATA;
        if (!GetMenuItemInfoA(menu, (UINT)at, TRUE, &info) ||
            (info.dwItemData != ItemMark && info.dwItemData != WaitingMark))
            continue;
        if (info.dwItemData == mark && (mark == WaitingMark || info.wID == command))
            found.At = at, found.Own = found.Seen;
        ++found.Seen;
    }
    return found;
}

static int Remove(HMENU menu, const FoundItem& item)
{
    if (item.At >= 0)
        DeleteMenu(menu, (UINT)item.At, MF_BYPOSITION);
    return item.Own;
}

// By its mark in the submenu it went into; never a host's item of the same
// command.
int RemoveMenuItem(HMENU menu, UINT command, int within)
{
    return Remove(menu, LastItem(menu, ItemMark, command, within));
}

int RemoveWaitingItem(HMENU menu)
{
    return Remove(menu, LastItem(menu, WaitingMark, 0, 0x7FFFFFFF));
}

int CountItems(HMENU menu)
{
    return LastItem(menu, 0, 0, 0x7FFFFFFF).Seen;
}

static void Mark(HMENU menu, int at, ULONG_PTR mark, UINT command)
{
    MENUITEMINFOA info = {};
    info.cbSize = offsetof(MENUITEMINFOA, hbmpItem);
    info.fMask = MIIM_ID | MIIM_DATA;
    info.wID = command;
    info.dwItemData = mark;
    SetMenuItemInfoA(menu, (UINT)at, TRUE, &info);
}

// Each item settled loses its waiting mark: the next is the last one left.
void SettleWaitingItems(HMENU menu, int count, UINT command)
{
    for (; count > 0; --count) {
        const FoundItem item = LastItem(menu, WaitingMark, 0, 0x7FFFFFFF);
        if (item.At < 0)
            return;
        Mark(menu, item.At, ItemMark, command);
    }
}

// Found by walking the menus by position: a lookup by command searches an
// item's submenu before the item, so an item of the add-in's given that same
// command by the host would be found in place of the host's. Menus nest only
// a few levels deep.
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

static HMENU Append(HMENU mainMenu, ULONG_PTR mark)
{
    const HMENU menu = AddinsSubmenu(mainMenu, 4);
    const UINT command = Globals.AddinState.MenuId;
    if (!menu || !AppendMenuA(menu, MF_STRING, command, "Wordglint"))
        return 0;
    Mark(menu, GetMenuItemCount(menu) - 1, mark, command);
    Globals.AddinState.ItemMenu = menu;
    return menu;
}

bool AppendMenuItem(HMENU mainMenu)
{
    return Append(mainMenu, ItemMark) != 0;
}

HMENU AppendWaitingItem(HMENU mainMenu)
{
    return Append(mainMenu, WaitingMark);
}
