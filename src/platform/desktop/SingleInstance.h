#pragma once
// One editor per desktop session: a second launch hands its files (or its wish for a new
// window) to the running editor over D-Bus and ends. Without a session bus every launch runs
// on its own.
#include <QObject>
#include <QStringList>

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.inkwrite.Inkwrite")
public:
    explicit SingleInstance(QObject* parent = nullptr);

    // True when this process is the editor of the session (or there is no session bus).
    // False when a running editor took the request: the caller then ends.
    bool claim(const QStringList& files);

    static QString serviceName();

public slots:
    // Called by a later launch. Empty: a new window.
    Q_SCRIPTABLE void Open(const QStringList& files);

signals:
    void openRequested(const QStringList& files);
};
