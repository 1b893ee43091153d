#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

// A stand-in for fcitx5's controller on the session bus, on a connection of
// its own, recording the calls it gets.
struct FakeFcitxEntry {
    QString uniqueName, name, nativeName, icon, label, languageCode;
    bool configurable = false;
};
struct FakeFcitxGroupItem {
    QString name, layout;
};
Q_DECLARE_METATYPE(FakeFcitxEntry)
Q_DECLARE_METATYPE(FakeFcitxGroupItem)

class FakeFcitx : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")

public:
    // entries: (uniqueName, languageCode) pairs; group: the current group's members.
    FakeFcitx(const QList<QPair<QString, QString>>& entries, const QStringList& group);
    ~FakeFcitx() override;

    bool isRegistered() const { return m_registered; }

    QStringList calls;          // "SetCurrentIM:mozc", "Activate", ...
    bool groupsSupported = true; // false: the group methods answer with an error
    bool hang = false;          // true: AvailableInputMethods never answers

public slots:
    QList<FakeFcitxEntry> AvailableInputMethods();
    QString CurrentInputMethodGroup();
    QString InputMethodGroupInfo(const QString& group, QList<FakeFcitxGroupItem>& items);
    void SetCurrentIM(const QString& name);
    void Activate();
    void Deactivate();

private:
    QDBusConnection m_bus;
    QList<FakeFcitxEntry> m_entries;
    QStringList m_group;
    bool m_registered = false;
};
