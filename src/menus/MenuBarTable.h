#pragma once
// The menu bar as data: one row per item, in menu order. A row's parent is the path of
// names from the bar ("FileMenu" or "FileMenu/FileOpenRecent"); top menus have none.
#include <cstddef>

struct MenuBarRow {
    const char* name;
    const char* parent;
    const char* caption;   // "-" is a separator
    const char* shortcut;  // notation of ShortcutNotation, "" for none
    bool autoEnabled;
    int index;             // -1: not a member of an item array
    const char* icon;      // picture name, "" for none
    const char* itemClass; // MenuItem, SubMenuItem, ApplicationMenuItem, QuitMenuItem
};

class MenuBarTable {
public:
    static const MenuBarRow* rows();
    static std::size_t rowCount();
};
