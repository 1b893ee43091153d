#include "FakeFcitx.h"

#include <QDBusMetaType>

QDBusArgument& operator<<(QDBusArgument& arg, const FakeFcitxEntry& e)
{
    arg.beginStructure();
    arg << e.uniqueName << e.name << e.nativeName << e.icon << e.label << e.languageCode << e.configurable;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, FakeFcitxEntry& e)
{
    arg.beginStructure();
    arg >> e.uniqueName >> e.name >> e.nativeName >> e.icon >> e.label >> e.languageCode >> e.configurable;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const FakeFcitxGroupItem& i)
{
    arg.beginStructure();
    arg << i.name << i.layout;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, FakeFcitxGroupItem& i)
{
    arg.beginStructure();
    arg >> i.name >> i.layout;
    arg.endStructure();
    return arg;
}

FakeFcitx::FakeFcitx(const QList<QPair<QString, QString>>& entries, const QStringList& group)
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-fcitx5"))
    , m_group(group)
{
    qDBusRegisterMetaType<FakeFcitxEntry>();
    qDBusRegisterMetaType<QList<FakeFcitxEntry>>();
    qDBusRegisterMetaType<FakeFcitxGroupItem>();
    qDBusRegisterMetaType<QList<FakeFcitxGroupItem>>();
    for (const auto& [name, language] : entries)
        m_entries.append({name, name, name, "icon", name.left(2), language, false});
    m_registered = m_bus.registerObject("/controller", this, QDBusConnection::ExportAllSlots)
                   && m_bus.registerService("org.fcitx.Fcitx5");
}

FakeFcitx::~FakeFcitx()
{
    m_bus.unregisterService("org.fcitx.Fcitx5");
    m_bus.unregisterObject("/controller");
    QDBusConnection::disconnectFromBus("fake-fcitx5");
}

QList<FakeFcitxEntry> FakeFcitx::AvailableInputMethods()
{
    calls << "AvailableInputMethods";
    if (hang)
        setDelayedReply(true); // and never answer
    return m_entries;
}

QString FakeFcitx::CurrentInputMethodGroup()
{
    calls << "CurrentInputMethodGroup";
    if (!groupsSupported)
        sendErrorReply(QDBusError::UnknownMethod, "no such method");
    return "Default";
}

QString FakeFcitx::InputMethodGroupInfo(const QString& group, QList<FakeFcitxGroupItem>& items)
{
    calls << "InputMethodGroupInfo:" + group;
    if (group == "Default")
        for (const QString& name : m_group)
            items.append({name, ""});
    return "us";
}

void FakeFcitx::SetCurrentIM(const QString& name) { calls << "SetCurrentIM:" + name; }
void FakeFcitx::Activate() { calls << "Activate"; }
void FakeFcitx::Deactivate() { calls << "Deactivate"; }
