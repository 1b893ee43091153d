#pragma once
// Shows the menu model in one window's QMenuBar. Each QMenu refreshes itself from the model
// (after the menu update) just before it opens, so all windows show one state.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class MenuItem;
class QAction;
class QMenu;
class QMenuBar;

class MenuBarView : public QObject {
    Q_OBJECT
public:
    MenuBarView(MenuItem* root, QWidget* window);

    QMenuBar* menuBar() const { return m_bar; }
    QWidget* window() const { return m_window; }
    // Mirrors the whole tree now.
    void sync();
    // Mirrors one menu (and the menus below it), when this view shows it already.
    void syncMenu(MenuItem* menu);
    // The action standing for an item in this view, nullptr when not shown (yet).
    QAction* actionFor(const MenuItem* item) const;

private:
    void syncContainer(QWidget* container, MenuItem* model, bool deep);
    QAction* actionForChild(QWidget* container, MenuItem* item);
    void apply(QAction* action, MenuItem* item);
    void discard(QAction* action);
    void menuAboutToShow(QMenu* menu);

    quint64 m_rootSerial;
    QPointer<QWidget> m_window;
    QMenuBar* m_bar;
    QHash<quint64, QPointer<QAction>> m_actions;
};
