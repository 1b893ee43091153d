#include "FakeFcitx.h"
#include "FakeIbus.h"
#include "platform/desktop/InputMethodSwitcher.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using Choice = std::optional<QStringList>;
using Entries = QList<InputMethodSwitcher::FcitxInputMethod>;
Q_DECLARE_METATYPE(Choice)
Q_DECLARE_METATYPE(Entries)

namespace {

QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

const QList<QPair<QString, QString>> TypicalEntries = {
    {"keyboard-us", "en"}, {"keyboard-jp", "ja"}, {"pinyin", "zh_CN"}, {"anthy", "ja"}, {"mozc", "ja"},
};

} // namespace

// Runs under dbus-run-session: the session bus is private to the test, and
// the fakes on it are the only input methods there are.
class InputMethodSwitcherTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    // Runs one request to its end and answers what it switched.
    QString run(InputMethodSwitcher& switcher, bool japanese)
    {
        QSignalSpy done(&switcher, &InputMethodSwitcher::finished);
        switcher.request(japanese);
        if (!done.wait(5000))
            return "(no answer)";
        return done.first().first().toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run me under dbus-run-session");
    }

    void init()
    {
        // Nothing of the developer's own desktop may leak in.
        qunsetenv("IBUS_ADDRESS");
        qunsetenv("IBUS_ADDRESS_FILE");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("DISPLAY");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_config.path().toLocal8Bit());
        g_warnings.clear();
    }

    void choice_data()
    {
        QTest::addColumn<Entries>("available");
        QTest::addColumn<Choice>("group");
        QTest::addColumn<QString>("chosen");
        const Entries typical = {{"keyboard-us", "en"}, {"keyboard-jp", "ja"}, {"pinyin", "zh_CN"},
                                 {"skk", "ja"}, {"anthy", "ja"}, {"mozc", "ja"}};
        QTest::newRow("mozc first whatever the order") << typical << Choice() << "mozc";
        QTest::newRow("group decides what is selectable")
            << typical << Choice(QStringList{"keyboard-us", "skk", "anthy"}) << "anthy";
        QTest::newRow("a layout is not an input method")
            << typical << Choice(QStringList{"keyboard-us", "keyboard-jp"}) << "";
        QTest::newRow("empty group") << typical << Choice(QStringList{}) << "";
        QTest::newRow("other Japanese engine")
            << Entries{{"keyboard-us", "en"}, {"hazkey", "ja_JP"}} << Choice() << "hazkey";
        QTest::newRow("unknown group member ignored")
            << Entries{{"anthy", "ja"}} << Choice(QStringList{"mozc", "anthy"}) << "anthy";
        QTest::newRow("no Japanese at all")
            << Entries{{"keyboard-us", "en"}, {"pinyin", "zh_CN"}, {"jamo", "ko"}} << Choice() << "";
        QTest::newRow("nothing listed") << Entries{} << Choice() << "";
    }

    void choice()
    {
        QFETCH(Entries, available);
        QFETCH(Choice, group);
        QFETCH(QString, chosen);
        QCOMPARE(InputMethodSwitcher::chooseFcitxInputMethod(available, group), chosen);
    }

    void fcitxSwitchesToJapanese()
    {
        FakeFcitx fcitx(TypicalEntries, {"keyboard-us", "pinyin", "anthy", "mozc"});
        QVERIFY(fcitx.isRegistered());
        InputMethodSwitcher switcher;
        QCOMPARE(run(switcher, true), QString("fcitx5:mozc"));
        QCOMPARE(fcitx.calls, (QStringList{"AvailableInputMethods", "CurrentInputMethodGroup",
                                           "InputMethodGroupInfo:Default", "SetCurrentIM:mozc", "Activate"}));
    }

    // An fcitx5 without the group methods still gets a Japanese engine.
    void fcitxWithoutGroups()
    {
        FakeFcitx fcitx({{"keyboard-us", "en"}, {"anthy", "ja"}}, {});
        fcitx.groupsSupported = false;
        InputMethodSwitcher switcher;
        QCOMPARE(run(switcher, true), QString("fcitx5:anthy"));
        QCOMPARE(fcitx.calls.mid(fcitx.calls.size() - 2), (QStringList{"SetCurrentIM:anthy", "Activate"}));
    }

    // fcitx5 runs but has no Japanese engine in its group: nothing is selected
    // (and without IBus nothing else happens).
    void fcitxWithoutJapanese()
    {
        FakeFcitx fcitx(TypicalEntries, {"keyboard-us", "pinyin"});
        InputMethodSwitcher switcher;
        QCOMPARE(run(switcher, true), QString());
        QCOMPARE(fcitx.calls.filter("SetCurrentIM").size(), 0);
        QVERIFY(!fcitx.calls.contains("Activate"));
    }

    void switchOff()
    {
        FakeFcitx fcitx(TypicalEntries, {"keyboard-us", "mozc"});
        InputMethodSwitcher switcher;
        QCOMPARE(run(switcher, false), QString("fcitx5:off"));
        QCOMPARE(fcitx.calls, QStringList{"Deactivate"});
    }

    // Without fcitx5, IBus is asked for each Japanese engine in turn until
    // one is there.
    void ibusTakesTheFirstInstalledEngine()
    {
        FakeIbus ibus({"kkc", "anthy"});
        QVERIFY(ibus.isRegistered());
        qputenv("IBUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
        InputMethodSwitcher switcher;
        QCOMPARE(run(switcher, true), QString("ibus:anthy"));
        QCOMPARE(ibus.asked, (QStringList{"mozc-jp", "anthy"}));
    }

    void ibusWithoutJapanese()
    {
        FakeIbus ibus({"xkb:us::eng"});
        qputenv("IBUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
        InputMethodSwitcher switcher;
        QCOMPARE(run(switcher, true), QString());
        QCOMPARE(ibus.asked, InputMethodSwitcher::ibusEngines());
    }

    // The IBus daemon's address file, named after machine and display, in
    // the configuration folder or (newer daemons) the runtime folder.
    void ibusAddress_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("address");
        const QByteArray live = "IBUS_DAEMON_PID=" + QByteArray::number(QCoreApplication::applicationPid()) + "\n";
        QTest::newRow("x11 with screen") << QByteArray(":7.0") << QByteArray() << "config/unix-7"
                                         << "# comment\nIBUS_ADDRESS=unix:path=/x/y,guid=1\n" + live
                                         << "unix:path=/x/y,guid=1";
        QTest::newRow("x11 remote host") << QByteArray("host:3") << QByteArray() << "config/host-3"
                                         << "IBUS_ADDRESS=unix:abstract=/tmp/a\n" + live << "unix:abstract=/tmp/a";
        QTest::newRow("runtime folder") << QByteArray(":0") << QByteArray() << "runtime/unix-0"
                                        << "IBUS_ADDRESS=unix:path=/r\n" + live << "unix:path=/r";
        QTest::newRow("named after wayland") << QByteArray() << QByteArray("wayland-1") << "config/unix-wayland-1"
                                             << "IBUS_ADDRESS=unix:path=/w\n" + live << "unix:path=/w";
        QTest::newRow("wayland, default name") << QByteArray() << QByteArray("wayland-1") << "runtime/unix-0"
                                               << "IBUS_ADDRESS=unix:path=/w0\n" + live << "unix:path=/w0";
        QTest::newRow("no display") << QByteArray() << QByteArray() << "config/unix-0"
                                    << "IBUS_ADDRESS=unix:path=/d\n" + live << "unix:path=/d";
        QTest::newRow("daemon gone") << QByteArray(":0") << QByteArray() << "config/unix-0"
                                     << QByteArray("IBUS_ADDRESS=unix:path=/gone\nIBUS_DAEMON_PID=2147483000\n")
                                     << "";
        QTest::newRow("no daemon id") << QByteArray(":0") << QByteArray() << "config/unix-0"
                                      << QByteArray("IBUS_ADDRESS=unix:path=/who\n") << "";
        QTest::newRow("absurd daemon id") << QByteArray(":0") << QByteArray() << "config/unix-0"
                                          << QByteArray("IBUS_ADDRESS=unix:path=/x\nIBUS_DAEMON_PID=99999999999999\n")
                                          << "";
        QTest::newRow("other display's file") << QByteArray(":1") << QByteArray() << "config/unix-0"
                                              << "IBUS_ADDRESS=unix:path=/0\n" + live << "";
        QTest::newRow("no address line") << QByteArray(":0") << QByteArray() << "config/unix-0" << live << "";
        QTest::newRow("binary junk") << QByteArray(":0") << QByteArray() << "config/unix-0"
                                     << QByteArray(100000, '\xff') << "";
    }

    void ibusAddress()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, address);
        const QByteArray machine = QDBusConnection::localMachineId();
        if (machine.isEmpty())
            QSKIP("this machine has no machine id");
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
        if (!wayland.isEmpty())
            qputenv("WAYLAND_DISPLAY", wayland);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toLocal8Bit());
        const QString folder = home.path() + "/" + file.section('/', 0, 0) + "/ibus/bus/";
        QVERIFY(QDir().mkpath(folder));
        QFile written(folder + machine + "-" + file.section('/', 1));
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(content);
        written.close();
        QCOMPARE(InputMethodSwitcher::ibusAddress(), address);
    }

    // The environment's address wins over any file.
    void ibusAddressFromEnvironment()
    {
        qputenv("IBUS_ADDRESS", "unix:path=/from/env");
        QCOMPARE(InputMethodSwitcher::ibusAddress(), QString("unix:path=/from/env"));
    }

    // Neither daemon runs: the request ends quickly, with nothing said.
    void nothingRunning()
    {
        QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        InputMethodSwitcher switcher;
        QElapsedTimer clock;
        clock.start();
        const QString result = run(switcher, true);
        const qint64 elapsed = clock.elapsed();
        const QString off = run(switcher, false);
        qInstallMessageHandler(previous);
        QCOMPARE(result, QString());
        QCOMPARE(off, QString());
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed) + " ms"));
        QCOMPARE(g_warnings, QStringList());
    }

    // An IBus address that leads nowhere is as good as none.
    void ibusAddressLeadsNowhere()
    {
        qputenv("IBUS_ADDRESS", "unix:path=" + m_config.path().toLocal8Bit() + "/no-such-socket");
        QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        InputMethodSwitcher switcher;
        const QString result = run(switcher, true);
        qInstallMessageHandler(previous);
        QCOMPARE(result, QString());
    }

    // fcitx5 hangs: the caller is not held up, the editor's event loop keeps
    // running, and after the timeout IBus gets its turn.
    void hungFcitxDoesNotBlock()
    {
        FakeFcitx fcitx(TypicalEntries, {"mozc"});
        fcitx.hang = true;
        FakeIbus ibus({"mozc-jp"});
        qputenv("IBUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
        InputMethodSwitcher switcher;
        switcher.setCallTimeout(400);
        QSignalSpy done(&switcher, &InputMethodSwitcher::finished);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(20);

        QElapsedTimer clock;
        clock.start();
        switcher.request(true);
        QVERIFY2(clock.elapsed() < 100, "request() waited for the daemon");
        QVERIFY(switcher.isBusy());
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toString(), QString("ibus:mozc-jp"));
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks) + " timer ticks while waiting"));
        QVERIFY(!fcitx.calls.contains("Activate"));
    }

    // Requests made while one runs are not lost and do not overlap: the
    // latest waiting one runs after the current one.
    void requestsQueue()
    {
        FakeFcitx fcitx(TypicalEntries, {"keyboard-us", "mozc"});
        InputMethodSwitcher switcher;
        QSignalSpy done(&switcher, &InputMethodSwitcher::finished);
        switcher.request(true);
        switcher.request(true);
        switcher.request(false);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 5000);
        QCOMPARE(done.at(0).first().toString(), QString("fcitx5:mozc"));
        QCOMPARE(done.at(1).first().toString(), QString("fcitx5:off"));
        QCOMPARE(fcitx.calls.last(), QString("Deactivate"));
        QCOMPARE(fcitx.calls.count("AvailableInputMethods"), 1);
        QTest::qWait(100);
        QCOMPARE(done.size(), 2);
    }
};

QTEST_GUILESS_MAIN(InputMethodSwitcherTest)
#include "tst_inputmethodswitcher.moc"
