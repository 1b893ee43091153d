#include "menus/WindowMenu.h"

#include "menus/MainMenuBar.h"
#include "menus/WindowMenuItem.h"

#include <QApplication>
#include <QWidget>

namespace {

MenuItem* windowMenu() { return MainMenuBar::instance()->find(QStringLiteral("WindowMenu")); }

void uncheckAll(MenuItem* menu)
{
    for (int i = 0; i < menu->count(); ++i)
        menu->itemAt(i)->setChecked(false);
}

// Entries whose window is gone, however it went; `dying` is a window being destroyed (a
// widget announces that before its guarded pointers turn null).
void removeOrphans(MenuItem* menu, const QObject* dying = nullptr)
{
    for (int i = menu->count() - 1; i >= 0; --i) {
        auto* entry = dynamic_cast<WindowMenuItem*>(menu->itemAt(i));
        if (entry && (entry->mWindow.isNull() || static_cast<QObject*>(entry->mWindow.data()) == dying))
            menu->remove(i);
    }
}

bool countsAsOpen(const QWidget* w)
{
    if (!w->isWindow() || !w->isVisible())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
}

}  // namespace

WindowMenuItem* WindowMenuEntry(const QWidget* window)
{
    MenuItem* menu = windowMenu();
    if (!menu || !window)
        return nullptr;
    for (int i = 0; i < menu->count(); ++i)
        if (auto* entry = dynamic_cast<WindowMenuItem*>(menu->itemAt(i)); entry && entry->mWindow == window)
            return entry;
    return nullptr;
}

qint64 WindowMenuAdd(const QString& caption, QWidget* window)
{
    MenuItem* menu = windowMenu();
    if (!menu || !window)
        return 0;
    removeOrphans(menu);
    qint64 open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w == window || countsAsOpen(w))
            ++open;
    const qint64 number = open + 2;
    WindowMenuItem* entry = WindowMenuEntry(window);
    if (entry) {
        entry->setCaption(caption);
    } else {
        entry = static_cast<WindowMenuItem*>(menu->append(std::make_unique<WindowMenuItem>(caption, window)));
        QObject::connect(window, &QObject::destroyed, qApp, [](QObject* dying) {
            if (MenuItem* m = windowMenu())
                removeOrphans(m, dying);
        });
    }
    entry->setIndex(number);
    entry->setTag(number);
    uncheckAll(menu);
    entry->setChecked(true);
    return number;
}

void WindowMenuDelete(QWidget* window)
{
    MenuItem* menu = windowMenu();
    if (!menu || !window)
        return;
    uncheckAll(menu);
    if (WindowMenuItem* entry = WindowMenuEntry(window))
        menu->remove(entry);
    removeOrphans(menu);
    QWidget* front = QApplication::activeWindow();
    if (front && front != window)
        if (WindowMenuItem* entry = WindowMenuEntry(front))
            entry->setChecked(true);
}

void WindowMenuCheck(QWidget* window)
{
    MenuItem* menu = windowMenu();
    if (!menu || !window)
        return;
    uncheckAll(menu);
    if (WindowMenuItem* entry = WindowMenuEntry(window))
        entry->setChecked(true);
}

void WindowMenuRename(QWidget* window, const QString& caption)
{
    if (WindowMenuItem* entry = WindowMenuEntry(window))
        entry->setCaption(caption);
}
