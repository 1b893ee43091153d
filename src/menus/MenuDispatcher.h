#pragma once
// Runs menu commands and keeps the menus' enabled states and check marks current.
//
// Choosing an item: the item class's own action first; when it does not handle the command,
// the handler registered under the item's name by the front document window; else the
// application's. The menu update (before a menu opens and before a key is dispatched):
// auto-enabled items on, the rest off, SubMenuItem validation, the front window's rules,
// the application's rules; finally every item that nothing could run is switched off, so
// no command is ever enabled without an effect.
//
// Keys: one application-wide filter matches key presses against the items' shortcuts in
// menu order and runs the first enabled item, so a shortcut that two items share goes to
// whichever is enabled, and a disabled command never runs from its key. A key whose items
// are all disabled reaches the focused control as an ordinary key.
#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class MenuItem;
class QWidget;

class MenuDispatcher : public QObject {
    Q_OBJECT
public:
    // index: the chosen member of an item array, MenuItem::NoIndex for other items.
    using Handler = std::function<bool(int index)>;
    using Rules = std::function<void()>;

    static MenuDispatcher* instance();

    // Window scope: a document window's handlers and rules, dropped when the window is
    // destroyed or removeWindow is called (its close).
    void addWindowHandler(QWidget* window, const QString& name, Handler handler);
    void setWindowRules(QWidget* window, Rules rules);
    void removeWindow(QWidget* window);
    bool isDocumentWindow(const QWidget* window) const;

    // Application scope. The application's own rules (voice check marks, clearing the
    // recent files) always run; setAppRules adds to them.
    void addAppHandler(const QString& name, Handler handler);
    void setAppRules(Rules rules);

    // The document window whose handlers and rules apply: the active window, when it is a
    // registered document window.
    QWidget* frontWindow() const;

    void updateMenus();
    // Runs the item as described above; answers whether something handled it.
    bool choose(MenuItem* item);
    // After a menu update: the first enabled item in menu order that the key stands for.
    MenuItem* itemForKey(QKeyCombination pressed);
    // Updates the menus and runs the item for the key; false when no enabled item has it.
    bool dispatchKey(QKeyCombination pressed);

    // Items the focused control performs itself: the action sent for them, or empty.
    static QString standardAction(const QString& itemName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuDispatcher();
    bool hasHandler(const QString& name, QWidget* front) const;
    bool canRun(const MenuItem* item, QWidget* front) const;
    bool keysAllowed(const QWidget* receiver) const;
    QList<MenuItem*> itemsForKey(QKeyCombination pressed) const;

    struct WindowScope {
        QPointer<QWidget> window;
        QHash<QString, Handler> handlers;
        Rules rules;
    };
    QHash<const QWidget*, WindowScope> m_windows;
    QHash<QString, Handler> m_appHandlers;
    Rules m_appRules;
};
