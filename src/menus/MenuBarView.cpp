#include "menus/MenuBarView.h"

#include "menus/MenuDispatcher.h"
#include "menus/MenuItem.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
const char* const kSerial = "inkMenuItem";

QString shownCaption(const QString& caption)
{
    QString text = caption;
    return text.replace(u'&', QLatin1String("&&"));  // a caption's "&" is text, not a mnemonic
}
}  // namespace

MenuBarView::MenuBarView(MenuItem* root, QWidget* window)
    : m_rootSerial(root->serial()), m_window(window), m_bar(new QMenuBar(window))
{
    setParent(m_bar);
    m_bar->setAccessibleName(QStringLiteral("メニューバー"));
    sync();
}

void MenuBarView::sync()
{
    if (MenuItem* root = MenuItem::fromSerial(m_rootSerial))
        syncContainer(m_bar, root, true);
}

void MenuBarView::syncMenu(MenuItem* menu)
{
    if (menu->serial() == m_rootSerial) {
        syncContainer(m_bar, menu, true);
        return;
    }
    if (QAction* action = actionFor(menu); action && action->menu())
        syncContainer(action->menu(), menu, true);
}

QAction* MenuBarView::actionFor(const MenuItem* item) const
{
    return item ? m_actions.value(item->serial()).data() : nullptr;
}

void MenuBarView::discard(QAction* action)
{
    if (!action)
        return;
    m_actions.remove(action->property(kSerial).toULongLong());
    // Later, not now: the action may be the one whose signal is being delivered.
    if (QMenu* menu = action->menu())
        menu->deleteLater();
    else
        action->deleteLater();
}

QAction* MenuBarView::actionForChild(QWidget* container, MenuItem* item)
{
    QAction* action = m_actions.value(item->serial());
    if (action && bool(action->menu()) != item->isMenu()) {
        discard(action);
        action = nullptr;
    }
    if (action)
        return action;
    const quint64 serial = item->serial();
    if (item->isMenu()) {
        auto* menu = new QMenu(container);
        menu->setProperty(kSerial, serial);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuAboutToShow(menu); });
        action = menu->menuAction();
    } else {
        action = new QAction(container);
        connect(action, &QAction::triggered, this, [serial] {
            if (MenuItem* chosen = MenuItem::fromSerial(serial))
                MenuDispatcher::instance()->choose(chosen);
        });
    }
    action->setProperty(kSerial, serial);
    action->setMenuRole(QAction::NoRole);  // items stay where the tables put them
    action->setShortcutContext(Qt::WidgetShortcut);  // keys are dispatched by MenuDispatcher
    m_actions.insert(serial, action);
    return action;
}

void MenuBarView::apply(QAction* action, MenuItem* item)
{
    action->setSeparator(item->isSeparator());
    // A separator with text would be drawn as a section heading showing "-".
    const QString text = item->isSeparator() ? QString() : shownCaption(item->caption());
    if (action->text() != text)
        action->setText(text);
    if (QMenu* menu = action->menu())
        menu->setTitle(text);
    if (action->shortcut() != item->keySequence())
        action->setShortcut(item->keySequence());
    action->setEnabled(item->enabled());
    action->setCheckable(item->checked());
    action->setChecked(item->checked());
    action->setVisible(item->visible());
    if (item->icon().cacheKey() != action->icon().cacheKey())
        action->setIcon(item->icon());
    action->setIconVisibleInMenu(true);
}

void MenuBarView::syncContainer(QWidget* container, MenuItem* model, bool deep)
{
    QList<QAction*> wanted;
    wanted.reserve(model->count());
    for (int i = 0; i < model->count(); ++i) {
        MenuItem* item = model->itemAt(i);
        QAction* action = actionForChild(container, item);
        apply(action, item);
        if (deep && action->menu())
            syncContainer(action->menu(), item, true);
        wanted.append(action);
    }
    const QList<QAction*> current = container->actions();
    for (QAction* a : current)
        if (!wanted.contains(a)) {
            container->removeAction(a);
            discard(a);
        }
    for (int i = 0; i < wanted.size(); ++i) {
        const QList<QAction*> now = container->actions();
        if (now.value(i) != wanted[i])
            container->insertAction(now.value(i), wanted[i]);
    }
}

void MenuBarView::menuAboutToShow(QMenu* menu)
{
    MenuDispatcher::instance()->updateMenus();
    if (MenuItem* model = MenuItem::fromSerial(menu->property(kSerial).toULongLong()))
        syncContainer(menu, model, false);
    // The update may have changed states of items in other open menus of this bar.
    if (MenuItem* root = MenuItem::fromSerial(m_rootSerial))
        root->forEach([this](MenuItem* item) {
            if (QAction* a = m_actions.value(item->serial())) {
                a->setEnabled(item->enabled());
                a->setCheckable(item->checked());
                a->setChecked(item->checked());
            }
            return true;
        });
}
