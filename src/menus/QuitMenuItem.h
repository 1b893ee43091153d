#pragma once
// The quit command ("終了", under ファイル). It runs the application's quit sequence: every
// window is asked to close (a changed document may refuse), and the program ends when none
// is left.
#include "menus/MenuItem.h"

#include <functional>

class QuitMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;

    QString className() const override;
    bool hasAction() const override;
    bool action() override;

    // The application may put its own quit sequence here; the default closes all windows
    // and quits once every one of them has agreed.
    static void setQuitSequence(std::function<void()> sequence);

private:
    static std::function<void()>& sequence();
};
