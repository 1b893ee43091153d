#pragma once
// An entry of the recent-files menu: caption the file's title, tag its path. Choosing it
// opens the file in a new document window.
#include "menus/MenuItem.h"

#include <functional>

class RecentMenuItem : public MenuItem {
public:
    RecentMenuItem(const QString& title, const QString& path);

    QString className() const override;
    bool hasAction() const override;
    // Opens the tag's file; when it cannot be loaded, says "指定したファイルはありません。".
    // Answers true: the command is handled either way.
    bool action() override;

    // Opens a path in a new document window and answers whether the text was loaded. Set
    // by the application; until then the entries have nothing to do and stay disabled.
    using Opener = std::function<bool(const QString& path)>;
    static void setOpener(Opener opener);
    static bool hasOpener();

    static QString missingFileMessage();

private:
    static Opener& opener();
};
