#include "menus/MenuDispatcher.h"

#include "app/GlobalModule.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuRules.h"
#include "menus/MenuItem.h"
#include "menus/ResponderChain.h"
#include "menus/ShortcutNotation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

MenuDispatcher* MenuDispatcher::instance()
{
    static MenuDispatcher* dispatcher = new MenuDispatcher;
    // Registration may come before the application object exists; keys need it.
    static bool filtering = false;
    if (!filtering && qApp) {
        qApp->installEventFilter(dispatcher);
        filtering = true;
    }
    return dispatcher;
}

MenuDispatcher::MenuDispatcher() = default;

QString MenuDispatcher::standardAction(const QString& itemName)
{
    static const QHash<QString, QString> actions{
        {QStringLiteral("EditCut"), QStringLiteral("cut")},
        {QStringLiteral("EditCopy"), QStringLiteral("copy")},
        {QStringLiteral("EditPaste"), QStringLiteral("paste")},
        {QStringLiteral("EditClear"), QStringLiteral("delete")},
        {QStringLiteral("EditSelectAll"), QStringLiteral("selectAll")},
    };
    return actions.value(itemName);
}

void MenuDispatcher::addWindowHandler(QWidget* window, const QString& name, Handler handler)
{
    if (!window || !handler)
        return;
    WindowScope& scope = m_windows[window];
    if (!scope.window) {
        scope.window = window;
        connect(window, &QObject::destroyed, this, [this, window] { m_windows.remove(window); });
    }
    scope.handlers.insert(name, std::move(handler));
}

void MenuDispatcher::setWindowRules(QWidget* window, Rules rules)
{
    if (!window)
        return;
    WindowScope& scope = m_windows[window];
    if (!scope.window) {
        scope.window = window;
        connect(window, &QObject::destroyed, this, [this, window] { m_windows.remove(window); });
    }
    scope.rules = std::move(rules);
}

void MenuDispatcher::removeWindow(QWidget* window)
{
    if (m_windows.remove(window))
        disconnect(window, &QObject::destroyed, this, nullptr);
}

bool MenuDispatcher::isDocumentWindow(const QWidget* window) const
{
    return window && m_windows.contains(window);
}

void MenuDispatcher::addAppHandler(const QString& name, Handler handler)
{
    if (handler)
        m_appHandlers.insert(name, std::move(handler));
}

void MenuDispatcher::setAppRules(Rules rules) { m_appRules = std::move(rules); }

QWidget* MenuDispatcher::frontWindow() const
{
    QWidget* active = QApplication::activeWindow();
    return isDocumentWindow(active) ? active : nullptr;
}

bool MenuDispatcher::hasHandler(const QString& name, QWidget* front) const
{
    if (front) {
        const auto it = m_windows.constFind(front);
        if (it != m_windows.constEnd() && it->handlers.contains(name))
            return true;
    }
    return m_appHandlers.contains(name);
}

bool MenuDispatcher::canRun(const MenuItem* item, QWidget* front) const
{
    return item->isMenu() || item->hasAction() || !standardAction(item->name()).isEmpty() ||
           hasHandler(item->name(), front);
}

void MenuDispatcher::updateMenus()
{
    MainMenuBar* bar = MainMenuBar::instance();
    QWidget* front = frontWindow();
    bar->forEach([](MenuItem* item) {
        item->setEnabled(item->autoEnabled());
        return true;
    });
    bar->forEach([](MenuItem* item) {
        item->enableMenu();
        const QString action = standardAction(item->name());
        if (!action.isEmpty() && item->enabled())
            item->setEnabled(ResponderChain::targetForAction(action) != nullptr);
        return true;
    });
    // Copies: a rule may register or drop rules while it runs.
    if (front)
        if (const Rules rules = m_windows.value(front).rules)
            rules();
    MenuRules::applyApplicationRules(GlobalModule::selectVoice);
    if (const Rules rules = m_appRules)
        rules();
    bar->forEach([this, front](MenuItem* item) {
        if (item->enabled() && !canRun(item, front))
            item->setEnabled(false);
        return true;
    });
}

bool MenuDispatcher::choose(MenuItem* item)
{
    if (!item || item->isMenu())
        return false;  // choosing a submenu only opens it
    // Copies: the item, the window and the handler tables may go away while a command runs
    // (closing a window, clearing a menu).
    const QString name = item->name();
    const int index = int(item->index());
    if (item->hasAction() && item->action())
        return true;
    const QString standard = standardAction(name);
    if (!standard.isEmpty() && ResponderChain::sendAction(standard))
        return true;
    if (QWidget* front = frontWindow()) {
        if (const Handler h = m_windows.value(front).handlers.value(name))
            return h(index);
    }
    if (const Handler h = m_appHandlers.value(name))
        return h(index);
    return false;
}

QList<MenuItem*> MenuDispatcher::itemsForKey(QKeyCombination pressed) const
{
    QList<MenuItem*> items;
    const QList<QKeyCombination> forms = ShortcutNotation::pressedForms(pressed);  // once per key
    MainMenuBar::instance()->forEach([&](MenuItem* item) {
        const QKeySequence& keys = item->keySequence();
        if (keys.count() == 1 && forms.contains(keys[0]) && item->visible() && !item->isMenu())
            items.append(item);
        return true;
    });
    return items;
}

MenuItem* MenuDispatcher::itemForKey(QKeyCombination pressed)
{
    const QList<MenuItem*> candidates = itemsForKey(pressed);
    if (candidates.isEmpty())
        return nullptr;
    updateMenus();
    for (MenuItem* item : candidates)
        if (item->enabled())
            return item;
    return nullptr;
}

bool MenuDispatcher::dispatchKey(QKeyCombination pressed)
{
    MenuItem* item = itemForKey(pressed);
    if (!item)
        return false;
    choose(item);
    return true;
}

bool MenuDispatcher::keysAllowed(const QWidget* receiver) const
{
    // An open menu takes its own keys, and a modal dialog keeps the menus out of reach; a
    // sheet on one document window leaves the other windows their keys.
    return !QApplication::activePopupWidget() && receiver->window()->windowModality() == Qt::NonModal;
}

bool MenuDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!watched->isWidgetType())  // the same press also passes the QWindow first
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == 0 || key->key() == Qt::Key_unknown || !keysAllowed(static_cast<QWidget*>(watched)))
        return false;
    const QKeyCombination pressed = key->keyCombination();
    if (type == QEvent::ShortcutOverride) {
        // Claim the key before any QShortcut can take it; it then arrives here as a press.
        if (!itemForKey(pressed))
            return false;
        event->accept();
        return true;
    }
    if (!dispatchKey(pressed))
        return false;
    event->accept();
    return true;
}
