#pragma once
// Turns SIGTERM and SIGINT (logout, `kill`, Ctrl+C in a terminal) into an orderly quit request
// delivered on the event loop, so changed documents are asked about instead of lost.
#include <QObject>

class QSocketNotifier;

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

signals:
    void requested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
