#pragma once
// An entry of the clipboard history menu. Its tag holds the entry's whole text; choosing it
// types that text as plain text into the front document window.
#include "menus/MenuItem.h"

class ClipBordMenuItem : public MenuItem {
public:
    static constexpr const char* kClassName = "ClipBordMenuItem";

    // The j-th entry (0 the newest): shortcut Ctrl+j, the Clip picture as its icon.
    ClipBordMenuItem(const QString& caption, const QString& text, int j);

    QString className() const override;
    bool hasAction() const override { return true; }
    // Replaces the selection of the front document window with the text; nothing happens when
    // the front window is no document window. Answers true either way.
    bool action() override;
};
