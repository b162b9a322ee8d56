// The add-in's item in the host's Add-ins submenu. Menus send no messages, so
// the item changes as each notice is told, inside the add-in's own calls too.
#include "menu.h"
#include "globals.h"

// The add-in's own items carry this as their item data: the host may give a
// command it also uses (0 for its separators, or one of its own items).
static const ULONG_PTR ItemMark = (ULONG_PTR)&Globals;

// By its place in the submenu it went into; never a host's item of the same
// command. A submenu the host has destroyed with its menu since holds none.
void RemoveMenuItem()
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

void AppendMenuItem(HMENU mainMenu)
{
    const HMENU menu = AddinsSubmenu(mainMenu, 4);
    if (!menu)
        return;
    if (!AppendMenuA(menu, MF_STRING, Globals.AddinState.MenuId, "Wordglint"))
        return;
    MENUITEMINFOA mark = {};
    mark.cbSize = offsetof(MENUITEMINFOA, hbmpItem);
    mark.fMask = MIIM_DATA;
    mark.dwItemData = ItemMark;
    SetMenuItemInfoA(menu, (UINT)(GetMenuItemCount(menu) - 1), TRUE, &mark);
    Globals.AddinState.ItemMenu = menu;
}
