#include "FakeIbus.h"

FakeIbus::FakeIbus(const QStringList& installed)
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-ibus"))
    , m_installed(installed)
{
    m_registered = m_bus.registerObject("/org/freedesktop/IBus", this, QDBusConnection::ExportAllSlots)
                   && m_bus.registerService("org.freedesktop.IBus");
}

FakeIbus::~FakeIbus()
{
    m_bus.unregisterService("org.freedesktop.IBus");
    m_bus.unregisterObject("/org/freedesktop/IBus");
    QDBusConnection::disconnectFromBus("fake-ibus");
}

void FakeIbus::SetGlobalEngine(const QString& engine)
{
    asked << engine;
    // The daemon's own answer for an engine it does not have.
    if (!m_installed.contains(engine))
        sendErrorReply(QDBusError::Failed, "Cannot find engine " + engine);
}
