#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

// A stand-in for the IBus daemon's bus object. It sits on the private
// session bus, which then serves as "the IBus bus"; it accepts only the
// engines it is given and records every engine asked for.
class FakeIbus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.IBus")

public:
    explicit FakeIbus(const QStringList& installed);
    ~FakeIbus() override;

    bool isRegistered() const { return m_registered; }

    QStringList asked;

public slots:
    void SetGlobalEngine(const QString& engine);

private:
    QDBusConnection m_bus;
    QStringList m_installed;
    bool m_registered = false;
};
