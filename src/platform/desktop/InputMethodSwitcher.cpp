#include "platform/desktop/InputMethodSwitcher.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <limits>
#include <memory>
#include <signal.h>

namespace {

const QString FcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString FcitxPath = QStringLiteral("/controller");
const QString FcitxInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

const QString IbusService = QStringLiteral("org.freedesktop.IBus");
const QString IbusPath = QStringLiteral("/org/freedesktop/IBus");
const QString IbusInterface = QStringLiteral("org.freedesktop.IBus");
const QString IbusConnectionName = QStringLiteral("inkwrite-ibus");

bool isReply(const QDBusMessage& message, const char* signature)
{
    return message.type() == QDBusMessage::ReplyMessage && message.signature() == QLatin1String(signature);
}

// The address written by the IBus daemon into one of its address files, or
// empty when the file is missing or names a daemon that is gone.
QString addressFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString address;
    qint64 pid = -1;
    // The file is a few short lines; a huge one is not the daemon's.
    for (int lines = 0; lines < 64 && !file.atEnd(); ++lines) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.startsWith("IBUS_ADDRESS="))
            address = QString::fromUtf8(line.mid(13));
        else if (line.startsWith("IBUS_DAEMON_PID="))
            pid = line.mid(16).toLongLong();
    }
    // A daemon that crashed leaves its file behind; the daemon always
    // writes its process id, so a file without one is not to be trusted.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return QString();
    return address;
}

} // namespace

InputMethodSwitcher::InputMethodSwitcher(QObject* parent)
    : QObject(parent)
{
}

InputMethodSwitcher::~InputMethodSwitcher()
{
    // The IBus attempt is bounded by the call timeout; it must not outlive us.
    if (m_ibusWorker) {
        m_ibusWorker->disconnect(this);
        m_ibusWorker->wait();
        delete m_ibusWorker;
    }
}

void InputMethodSwitcher::request(bool japanese)
{
    if (m_busy) {
        m_waiting = japanese;
        return;
    }
    start(japanese);
}

void InputMethodSwitcher::start(bool japanese)
{
    m_busy = true;
    m_available.clear();
    if (!QDBusConnection::sessionBus().isConnected()) {
        if (japanese)
            tryIbus();
        else
            finish(QString());
        return;
    }
    if (japanese) {
        callFcitx(QStringLiteral("AvailableInputMethods"), {}, [this](const QDBusMessage& reply) { fcitxListed(reply); });
    } else {
        // fcitx5's inactive state is its first, plain keyboard input method.
        callFcitx(QStringLiteral("Deactivate"), {}, [this](const QDBusMessage& reply) {
            finish(reply.type() == QDBusMessage::ReplyMessage ? QStringLiteral("fcitx5:off") : QString());
        });
    }
}

void InputMethodSwitcher::callFcitx(const QString& method, const QVariantList& args, ReplyHandler handler)
{
    QDBusMessage call = QDBusMessage::createMethodCall(FcitxService, FcitxPath, FcitxInterface, method);
    call.setArguments(args);
    // Ask the one that runs; never have the bus start a daemon for us.
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, m_timeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, handler = std::move(handler)] {
        watcher->deleteLater();
        handler(watcher->reply());
    });
}

void InputMethodSwitcher::fcitxListed(const QDBusMessage& reply)
{
    if (!isReply(reply, "a(ssssssb)")) {
        tryIbus();
        return;
    }
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString uniqueName, name, nativeName, icon, label, languageCode;
        bool configurable = false;
        list.beginStructure();
        list >> uniqueName >> name >> nativeName >> icon >> label >> languageCode >> configurable;
        list.endStructure();
        m_available.append({uniqueName, languageCode});
    }
    list.endArray();
    callFcitx(QStringLiteral("CurrentInputMethodGroup"), {}, [this](const QDBusMessage& r) { fcitxGroupNamed(r); });
}

void InputMethodSwitcher::fcitxGroupNamed(const QDBusMessage& reply)
{
    if (!isReply(reply, "s")) {
        fcitxSelect(std::nullopt);
        return;
    }
    callFcitx(QStringLiteral("InputMethodGroupInfo"), {reply.arguments().constFirst()},
              [this](const QDBusMessage& r) { fcitxGroupListed(r); });
}

void InputMethodSwitcher::fcitxGroupListed(const QDBusMessage& reply)
{
    if (!isReply(reply, "sa(ss)")) {
        fcitxSelect(std::nullopt);
        return;
    }
    QStringList members;
    const QDBusArgument items = reply.arguments().at(1).value<QDBusArgument>();
    items.beginArray();
    while (!items.atEnd()) {
        QString name, layout;
        items.beginStructure();
        items >> name >> layout;
        items.endStructure();
        members << name;
    }
    items.endArray();
    fcitxSelect(members);
}

void InputMethodSwitcher::fcitxSelect(const std::optional<QStringList>& group)
{
    const QString chosen = chooseFcitxInputMethod(m_available, group);
    if (chosen.isEmpty()) {
        tryIbus();
        return;
    }
    callFcitx(QStringLiteral("SetCurrentIM"), {chosen}, [this, chosen](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            tryIbus();
            return;
        }
        callFcitx(QStringLiteral("Activate"), {}, [this, chosen](const QDBusMessage&) {
            finish(QStringLiteral("fcitx5:") + chosen);
        });
    });
}

QString InputMethodSwitcher::chooseFcitxInputMethod(const QList<FcitxInputMethod>& available,
                                                    const std::optional<QStringList>& group)
{
    QStringList candidates;
    auto isJapaneseEngine = [&available](const QString& name) {
        for (const auto& im : available) {
            if (im.uniqueName == name)
                return im.languageCode.startsWith(QLatin1String("ja"))
                       && !name.startsWith(QLatin1String("keyboard-"));
        }
        return false;
    };
    if (group) {
        for (const QString& name : *group)
            if (isJapaneseEngine(name))
                candidates << name;
    } else {
        for (const auto& im : available)
            if (isJapaneseEngine(im.uniqueName))
                candidates << im.uniqueName;
    }
    for (const char* preferred : {"mozc", "anthy", "kkc", "skk"})
        if (candidates.contains(QLatin1String(preferred)))
            return QLatin1String(preferred);
    return candidates.value(0);
}

QStringList InputMethodSwitcher::ibusEngines()
{
    return {QStringLiteral("mozc-jp"), QStringLiteral("anthy"), QStringLiteral("kkc"), QStringLiteral("skk")};
}

QString InputMethodSwitcher::ibusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("IBUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString named = qEnvironmentVariable("IBUS_ADDRESS_FILE");
    if (!named.isEmpty())
        return addressFromFile(named);

    // The daemon names its file after the machine and the display it serves:
    // "<host>-<display number>" from $DISPLAY ("unix-0" without one); some
    // versions name it after the Wayland display instead.
    QStringList displays;
    const QString x11 = qEnvironmentVariable("DISPLAY");
    if (!x11.isEmpty()) {
        const int colon = x11.indexOf(QLatin1Char(':'));
        QString host = colon > 0 ? x11.left(colon) : QString();
        if (host.isEmpty())
            host = QStringLiteral("unix");
        QString number = colon >= 0 ? x11.mid(colon + 1) : QString();
        number.truncate(number.indexOf(QLatin1Char('.')) >= 0 ? number.indexOf(QLatin1Char('.')) : number.size());
        displays << host + QLatin1Char('-') + (number.isEmpty() ? QStringLiteral("0") : number);
    }
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        displays << QStringLiteral("unix-") + wayland;
    if (x11.isEmpty())
        displays << QStringLiteral("unix-0");

    // Older daemons write the file under the user's configuration folder,
    // newer ones under the runtime folder.
    QStringList folders{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        folders << runtime;
    const QString machine = QString::fromLatin1(QDBusConnection::localMachineId());
    for (const QString& folder : folders) {
        for (const QString& display : displays) {
            const QString address = addressFromFile(folder + QStringLiteral("/ibus/bus/") + machine
                                                    + QLatin1Char('-') + display);
            if (!address.isEmpty())
                return address;
        }
    }
    return QString();
}

void InputMethodSwitcher::tryIbus()
{
    // Connecting to a bus blocks until the daemon answers, so the whole
    // attempt runs on a worker thread and reports back here.
    auto result = std::make_shared<QString>();
    const int timeout = m_timeout;
    m_ibusWorker = QThread::create([result, timeout] {
        const QString address = ibusAddress();
        if (address.isEmpty())
            return;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address, IbusConnectionName);
            if (bus.isConnected()) {
                for (const QString& engine : ibusEngines()) {
                    QDBusMessage call = QDBusMessage::createMethodCall(IbusService, IbusPath, IbusInterface,
                                                                       QStringLiteral("SetGlobalEngine"));
                    call << engine;
                    const QDBusMessage reply = bus.call(call, QDBus::Block, timeout);
                    if (reply.type() == QDBusMessage::ReplyMessage) {
                        *result = QStringLiteral("ibus:") + engine;
                        break;
                    }
                    // A daemon that does not answer will not answer the next one either.
                    if (reply.errorName() == QDBusError::errorString(QDBusError::NoReply)
                        || reply.errorName() == QDBusError::errorString(QDBusError::Timeout)
                        || reply.errorName() == QDBusError::errorString(QDBusError::Disconnected))
                        break;
                }
            }
        }
        QDBusConnection::disconnectFromBus(IbusConnectionName);
    });
    connect(m_ibusWorker, &QThread::finished, this, [this, result] {
        m_ibusWorker->deleteLater();
        m_ibusWorker = nullptr;
        finish(*result);
    });
    m_ibusWorker->start();
}

void InputMethodSwitcher::finish(const QString& result)
{
    m_busy = false;
    emit finished(result);
    // A receiver of `finished` may itself have started a request; the
    // waiting one then follows that one.
    if (m_waiting && !m_busy) {
        const bool japanese = *m_waiting;
        m_waiting.reset();
        start(japanese);
    }
}
