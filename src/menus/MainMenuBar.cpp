#include "menus/MainMenuBar.h"

#include "menus/ApplicationMenuItem.h"
#include "menus/MenuBarTable.h"
#include "menus/MenuBarView.h"
#include "menus/MenuDispatcher.h"
#include "menus/QuitMenuItem.h"
#include "menus/SubMenuItem.h"
#include "presentation/Pictures.h"

#include <QApplication>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

namespace {
std::unique_ptr<MenuItem> makeItem(const char* itemClass, const QString& name)
{
    const QLatin1String cls(itemClass);
    if (cls == QLatin1String("SubMenuItem")) return std::make_unique<SubMenuItem>(name);
    if (cls == QLatin1String("ApplicationMenuItem")) return std::make_unique<ApplicationMenuItem>(name);
    if (cls == QLatin1String("QuitMenuItem")) return std::make_unique<QuitMenuItem>(name);
    return std::make_unique<MenuItem>(name);
}
// The pictures the menu tables name as icons.
QIcon pictureIcon(const QString& name)
{
    static const QHash<QString, QPixmap (*)()> pictures{
        {"Black", Pictures::Black},     {"Red", Pictures::Red},       {"Green", Pictures::Green},
        {"Blue", Pictures::Blue},       {"Cyan", Pictures::Cyan},     {"Magenta", Pictures::Magenta},
        {"Yellow", Pictures::Yellow},   {"lightblue", Pictures::lightblue}, {"Purple", Pictures::Purple},
        {"Brown", Pictures::Brown},     {"Orange", Pictures::Orange}, {"Gray", Pictures::Gray},
        {"LightGray", Pictures::LightGray}, {"Other", Pictures::Other}, {"Back", Pictures::Back},
        {"WhiteB", Pictures::WhiteB},   {"LightGrayB", Pictures::LightGrayB}, {"GrayB", Pictures::GrayB},
        {"YellowB", Pictures::YellowB}, {"GreenB", Pictures::GreenB}, {"BlueB", Pictures::BlueB},
        {"RedB", Pictures::RedB},       {"BlackB", Pictures::BlackB},
    };
    const auto accessor = pictures.value(name);
    if (!accessor)
        return QIcon();
    const QPixmap pixmap = accessor();
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

}  // namespace

MainMenuBar* MainMenuBar::instance()
{
    // Lives for the whole run: views and handlers refer to its items until the very end.
    static MainMenuBar* bar = new MainMenuBar;
    return bar;
}

MainMenuBar::MainMenuBar() : MenuItem(QStringLiteral("MainMenuBar"))
{
    setMenu(true);
    build();
    setIconProvider(pictureIcon);
    // Model changes reach the views once per pass of the event loop, so a menu that is
    // open while its entries are rebuilt (the clipboard history, every second) shows the
    // new entries and its clicks reach live items.
    MenuItem::setChangeListener([this](MenuItem* menu) {
        const bool first = m_changedMenus.isEmpty();
        m_changedMenus.insert(menu->serial());
        if (!first || !qApp)
            return;
        QMetaObject::invokeMethod(qApp, [this] {
            const QSet<quint64> changed = std::exchange(m_changedMenus, {});
            m_views.removeAll(nullptr);
            for (const QPointer<MenuBarView>& v : m_views)
                for (quint64 serial : changed)
                    if (MenuItem* menu = MenuItem::fromSerial(serial))
                        v->syncMenu(menu);
        }, Qt::QueuedConnection);
    });
}

QString MainMenuBar::className() const { return QStringLiteral("MenuBar"); }

MenuItem* MainMenuBar::parentForPath(const char* path) const
{
    const QStringList names = QString::fromUtf8(path).split(u'/', Qt::SkipEmptyParts);
    const MenuItem* parent = this;
    for (const QString& name : names) {
        parent = parent->child(name);
        if (!parent)
            return nullptr;
    }
    return const_cast<MenuItem*>(parent);
}

void MainMenuBar::build()
{
    const MenuBarRow* rows = MenuBarTable::rows();
    for (std::size_t i = 0; i < MenuBarTable::rowCount(); ++i) {
        const MenuBarRow& row = rows[i];
        MenuItem* parent = parentForPath(row.parent);
        Q_ASSERT_X(parent, "MainMenuBar", row.name);  // the table is ours: a typo is a build fault
        if (!parent)
            continue;
        auto item = makeItem(row.itemClass, QString::fromUtf8(row.name));
        item->setAutoEnabled(row.autoEnabled);
        item->setEnabled(row.autoEnabled);
        if (row.index >= 0)
            item->setIndex(row.index);
        item->setCaption(QString::fromUtf8(row.caption));
        item->setVisible(true);
        item->setShortcut(QString::fromUtf8(row.shortcut));
        item->setIconName(QString::fromUtf8(row.icon));
        if (!*row.parent)
            item->setMenu(true);  // a top menu, even while empty
        parent->append(std::move(item));
    }
}

void MainMenuBar::setIconProvider(const std::function<QIcon(const QString&)>& provider)
{
    m_iconProvider = provider;
    forEach([this](MenuItem* item) {
        if (!item->iconName().isEmpty() && m_iconProvider)
            item->setIcon(m_iconProvider(item->iconName()));
        return true;
    });
    syncViews();
}

QMenuBar* MainMenuBar::attachTo(QWidget* window)
{
    if (!window)
        return nullptr;
    if (MenuBarView* existing = viewOf(window))
        return existing->menuBar();
    MenuDispatcher::instance();  // keys reach the menus from the first window on
    auto* view = new MenuBarView(this, window);
    m_views.append(view);
    if (auto* main = qobject_cast<QMainWindow*>(window))
        main->setMenuBar(view->menuBar());
    else if (QLayout* layout = window->layout(); layout && !layout->menuBar())
        layout->setMenuBar(view->menuBar());
    return view->menuBar();
}

MenuBarView* MainMenuBar::viewOf(QWidget* window) const
{
    for (const QPointer<MenuBarView>& v : m_views)
        if (v && v->window() == window)
            return v;
    return nullptr;
}

void MainMenuBar::syncViews()
{
    m_views.removeAll(nullptr);
    for (const QPointer<MenuBarView>& v : m_views)
        v->sync();
}
