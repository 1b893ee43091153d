#pragma once
// The program's one menu bar: a tree of MenuItem built once from MenuBarTable and kept for
// the whole run. Every document window shows it through its own QMenuBar view
// (attachTo); the views follow the model each time a menu opens.
#include "menus/MenuItem.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <functional>

class MenuBarView;
class QMenuBar;
class QWidget;

class MainMenuBar : public MenuItem {
public:
    static MainMenuBar* instance();

    // Gives the window a QMenuBar showing this bar: a QMainWindow's menu bar, else its
    // layout's menu bar when it has a layout (otherwise the caller places it). Calling it again for the same window returns the
    // same QMenuBar.
    QMenuBar* attachTo(QWidget* window);
    MenuBarView* viewOf(QWidget* window) const;

    // Brings every view in line with the model at once (menus also refresh when opened).
    void syncViews();

    // Resolves icon names of the tables to pictures; called when the bar is built. The
    // default looks the names up among the program's pictures.
    void setIconProvider(const std::function<QIcon(const QString& name)>& provider);

    QString className() const override;

private:
    MainMenuBar();
    void build();
    MenuItem* parentForPath(const char* path) const;

    std::function<QIcon(const QString&)> m_iconProvider;
    QSet<quint64> m_changedMenus;
    QList<QPointer<MenuBarView>> m_views;
};
