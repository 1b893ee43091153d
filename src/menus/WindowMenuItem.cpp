#include "menus/WindowMenuItem.h"

#include "menus/WindowMenu.h"

WindowMenuItem::WindowMenuItem(const QString& caption, QWidget* window) : MenuItem(QString(), caption), mWindow(window) {}

QString WindowMenuItem::className() const { return QStringLiteral("WindowMenuItem"); }

bool WindowMenuItem::hasAction() const { return !mWindow.isNull(); }

bool WindowMenuItem::action()
{
    if (QWidget* w = mWindow) {
        if (w->isMinimized())
            w->showNormal();
        else
            w->show();
        w->raise();
        w->activateWindow();
        WindowMenuCheck(w);
    }
    return false;
}
