#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QThread;

// Switches the running input method of the desktop to Japanese input: fcitx5
// first (on the session bus), then IBus (on its daemon's own bus). Every call
// goes out asynchronously, so a daemon that hangs never stalls the caller;
// with neither running, a request simply ends with nothing switched.
class InputMethodSwitcher : public QObject
{
    Q_OBJECT

public:
    struct FcitxInputMethod {
        QString uniqueName;
        QString languageCode;
    };

    explicit InputMethodSwitcher(QObject* parent = nullptr);
    ~InputMethodSwitcher() override;

    // Japanese input (true), or back to plain keyboard input (false: fcitx5
    // is deactivated; IBus is left as it is). Returns at once. A request made
    // while another runs is done after it; only the latest waiting one counts.
    void request(bool japanese);

    bool isBusy() const { return m_busy; }

    // How long one D-Bus call may take before it counts as failed.
    void setCallTimeout(int milliseconds) { m_timeout = milliseconds; }

    // The fcitx5 input method to select: a Japanese engine (not a mere
    // keyboard layout), mozc, anthy, kkc, skk before others. When the current
    // group is known, only its members count, since fcitx5 selects nothing else.
    static QString chooseFcitxInputMethod(const QList<FcitxInputMethod>& available,
                                          const std::optional<QStringList>& group);

    // IBus engines tried, in order, until one is accepted.
    static QStringList ibusEngines();

    // The address of the running IBus daemon, or empty: $IBUS_ADDRESS, else the
    // address file the daemon writes for this machine and display.
    static QString ibusAddress();

signals:
    // A request is done. `result` names what was switched, such as
    // "fcitx5:mozc", "fcitx5:off" or "ibus:anthy"; empty when nothing was.
    void finished(const QString& result);

private:
    using ReplyHandler = std::function<void(const QDBusMessage& reply)>;

    void start(bool japanese);
    void callFcitx(const QString& method, const QVariantList& args, ReplyHandler handler);
    void fcitxListed(const QDBusMessage& reply);
    void fcitxGroupNamed(const QDBusMessage& reply);
    void fcitxGroupListed(const QDBusMessage& reply);
    void fcitxSelect(const std::optional<QStringList>& group);
    void tryIbus();
    void finish(const QString& result);

    int m_timeout = 3000;
    bool m_busy = false;
    std::optional<bool> m_waiting;
    QList<FcitxInputMethod> m_available;
    QThread* m_ibusWorker = nullptr;
};
