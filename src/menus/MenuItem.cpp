#include "menus/MenuItem.h"

#include "menus/ShortcutNotation.h"

#include <QHash>
#include <algorithm>

namespace {
QHash<quint64, MenuItem*>& registry()
{
    static QHash<quint64, MenuItem*> items;
    return items;
}
quint64 nextSerial = 1;
std::function<void(MenuItem*)>& listener()
{
    static std::function<void(MenuItem*)> l;
    return l;
}
}  // namespace

void MenuItem::setChangeListener(std::function<void(MenuItem*)> l) { listener() = std::move(l); }

void MenuItem::changed(MenuItem* menu)
{
    if (menu && listener())
        listener()(menu);
}

void MenuItem::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    changed(m_parent);
}

void MenuItem::setVisible(bool on)
{
    if (on == m_visible)
        return;
    m_visible = on;
    changed(m_parent);
}

void MenuItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
    changed(m_parent);
}

MenuItem::MenuItem(const QString& name, const QString& caption)
    : m_name(name), m_caption(caption), m_serial(nextSerial++)
{
    registry().insert(m_serial, this);
}

MenuItem::~MenuItem()
{
    m_children.clear();
    registry().remove(m_serial);
}

QString MenuItem::className() const { return QStringLiteral("MenuItem"); }
bool MenuItem::hasAction() const { return false; }
bool MenuItem::action() { return false; }
void MenuItem::enableMenu() {}

void MenuItem::setShortcut(const QString& notation)
{
    m_shortcut = notation;
    m_keys = ShortcutNotation::toKeySequence(notation);
    changed(m_parent);
}

MenuItem* MenuItem::itemAt(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    return m_children[size_t(position)].get();
}

int MenuItem::indexOf(const MenuItem* child) const
{
    for (int i = 0; i < count(); ++i)
        if (m_children[size_t(i)].get() == child)
            return i;
    return -1;
}

MenuItem* MenuItem::append(std::unique_ptr<MenuItem> child) { return insert(count(), std::move(child)); }

MenuItem* MenuItem::insert(int position, std::unique_ptr<MenuItem> child)
{
    if (!child)
        return nullptr;
    if (child->m_parent)  // a node belongs to one parent; moving goes through take()
        return nullptr;
    position = std::clamp(position, 0, count());
    child->m_parent = this;
    MenuItem* raw = child.get();
    m_children.insert(m_children.begin() + position, std::move(child));
    m_menu = true;
    changed(this);
    return raw;
}

std::unique_ptr<MenuItem> MenuItem::take(int position)
{
    if (position < 0 || position >= count())
        return nullptr;
    std::unique_ptr<MenuItem> child = std::move(m_children[size_t(position)]);
    m_children.erase(m_children.begin() + position);
    child->m_parent = nullptr;
    changed(this);
    return child;
}

bool MenuItem::remove(int position) { return take(position) != nullptr; }

bool MenuItem::remove(MenuItem* child) { return remove(indexOf(child)); }

void MenuItem::clear()
{
    while (count() > 0)
        remove(count() - 1);
}

MenuItem* MenuItem::child(const QString& name) const
{
    for (const auto& c : m_children)
        if (c->m_name == name)
            return c.get();
    return nullptr;
}

bool MenuItem::forEach(const std::function<bool(MenuItem*)>& visit) const
{
    for (const auto& c : m_children) {
        if (!visit(c.get()))
            return false;
        if (!c->forEach(visit))
            return false;
    }
    return true;
}

MenuItem* MenuItem::find(const QString& name) const
{
    MenuItem* found = nullptr;
    forEach([&](MenuItem* item) {
        if (item->m_name != name)
            return true;
        found = item;
        return false;
    });
    return found;
}

MenuItem* MenuItem::find(const QString& name, qint64 index) const
{
    MenuItem* found = nullptr;
    forEach([&](MenuItem* item) {
        if (item->m_name != name || item->m_index != index)
            return true;
        found = item;
        return false;
    });
    return found;
}

MenuItem* MenuItem::fromSerial(quint64 serial) { return registry().value(serial, nullptr); }
