#include "menus/QuitMenuItem.h"

#include <QApplication>
#include <QWidget>

QString QuitMenuItem::className() const { return QStringLiteral("QuitMenuItem"); }

bool QuitMenuItem::hasAction() const { return true; }

std::function<void()>& QuitMenuItem::sequence()
{
    static std::function<void()> s;
    return s;
}

void QuitMenuItem::setQuitSequence(std::function<void()> s) { sequence() = std::move(s); }

bool QuitMenuItem::action()
{
    if (const auto s = sequence()) {  // a copy: the sequence may replace itself
        s();
        return true;
    }
    QApplication::closeAllWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            return true;  // a window refused: the quit is cancelled
    QCoreApplication::quit();
    return true;
}
