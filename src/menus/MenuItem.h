#pragma once
// One node of the menu model: a command item, a separator or a (sub)menu. The model is
// independent of any widget; MenuBarView mirrors it onto QMenu/QAction objects, so one
// tree drives the menu bar of every window.
#include <QIcon>
#include <QKeySequence>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class MenuItem {
public:
    static constexpr qint64 NoIndex = -1;

    explicit MenuItem(const QString& name = QString(), const QString& caption = QString());
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // The item class as the menu tables name it ("MenuItem", "SubMenuItem", ...).
    virtual QString className() const;
    // Items whose class brings its own action run it before any handler.
    virtual bool hasAction() const;
    virtual bool action();
    // Called at every menu update after the reset of the enabled flags.
    virtual void enableMenu();

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Member index of an item array, NoIndex otherwise.
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool isSeparator() const { return m_caption == QLatin1String("-"); }

    // Shortcut in the notation of the menu tables ("Cmd+Shift+S"); keySequence() is the
    // desktop key it maps to (empty when the notation is empty or not understood).
    QString shortcut() const { return m_shortcut; }
    void setShortcut(const QString& notation);
    const QKeySequence& keySequence() const { return m_keys; }

    bool autoEnabled() const { return m_autoEnabled; }
    void setAutoEnabled(bool on) { m_autoEnabled = on; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    bool checked() const { return m_checked; }
    void setChecked(bool on) { m_checked = on; }
    bool visible() const { return m_visible; }
    void setVisible(bool on);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString& name) { m_iconName = name; }
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);

    // Free value of the item (a path, a number, a text).
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant& tag) { m_tag = tag; }

    // A menu opens a list of children; an item that ever held children stays a menu even
    // when emptied (the clipboard history starts and may end empty).
    bool isMenu() const { return m_menu || !m_children.empty(); }
    void setMenu(bool on) { m_menu = on; }

    MenuItem* parent() const { return m_parent; }
    int count() const { return int(m_children.size()); }
    MenuItem* itemAt(int position) const;
    int indexOf(const MenuItem* child) const;
    // Positions out of range are clamped, so a caller's off-by-one never corrupts the tree.
    MenuItem* append(std::unique_ptr<MenuItem> child);
    MenuItem* insert(int position, std::unique_ptr<MenuItem> child);
    std::unique_ptr<MenuItem> take(int position);
    bool remove(int position);
    bool remove(MenuItem* child);
    void clear();

    // Direct child by name.
    MenuItem* child(const QString& name) const;
    // First item in menu order (this item's descendants, depth first) with the name, and
    // the member of an item array.
    MenuItem* find(const QString& name) const;
    MenuItem* find(const QString& name, qint64 index) const;
    // Visits this item's descendants in menu order; the visitor answers false to stop.
    bool forEach(const std::function<bool(MenuItem*)>& visit) const;

    // Stable identity for views: pointers may be reused after an item is deleted.
    quint64 serial() const { return m_serial; }
    static MenuItem* fromSerial(quint64 serial);

    // Told when items are added or removed or change how they look, with the menu whose
    // list changed, so views can follow while a menu is open. Enabled states and check
    // marks are not reported: they change at each menu update, which refreshes the views.
    static void setChangeListener(std::function<void(MenuItem* menu)> listener);

private:
    static void changed(MenuItem* menu);

    QString m_name;
    qint64 m_index = NoIndex;
    QString m_caption;
    QString m_shortcut;
    QKeySequence m_keys;
    bool m_autoEnabled = true;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    bool m_menu = false;
    QString m_iconName;
    QIcon m_icon;
    QVariant m_tag;
    MenuItem* m_parent = nullptr;
    std::vector<std::unique_ptr<MenuItem>> m_children;
    quint64 m_serial;
};
