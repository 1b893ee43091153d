#pragma once
// Binds a document window's menu commands and enabling rules to the menu bar.
class MainWindow;

class WindowCommands {
public:
    static void registerFor(MainWindow* w);
    // The window's enabling rules (save, revert, undo …), run at each menu update.
    static void applyRules(MainWindow* w);
};
