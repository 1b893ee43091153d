#include "platform/desktop/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
const char* kPath = "/org/inkwrite/Inkwrite";
}

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
}

QString SingleInstance::serviceName() { return QStringLiteral("org.inkwrite.Inkwrite"); }

bool SingleInstance::claim(const QStringList& files)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;
    if (bus.registerService(serviceName())) {
        bus.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportScriptableSlots);
        return true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), QString::fromLatin1(kPath),
                                                       serviceName(), QStringLiteral("Open"));
    call << files;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    // The running editor did not answer (hung or going away): run on our own.
    return reply.type() == QDBusMessage::ErrorMessage;
}

void SingleInstance::Open(const QStringList& files)
{
    emit openRequested(files);
}
