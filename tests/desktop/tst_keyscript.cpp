#include "FakeFcitx.h"
#include "app/NativeHelpers.h"

#include <QtTest>

// KeyScript as the program calls it: at start-up and whenever a window opens
// or becomes active, each time with a non-zero flag.
class KeyScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run me under dbus-run-session");
        qunsetenv("IBUS_ADDRESS");
    }

    void switchesToJapaneseAndBack()
    {
        FakeFcitx fcitx({{"keyboard-us", "en"}, {"mozc", "ja"}}, {"keyboard-us", "mozc"});
        QVERIFY(fcitx.isRegistered());
        KeyScript(1);
        QTRY_VERIFY_WITH_TIMEOUT(fcitx.calls.contains("Activate"), 5000);
        QVERIFY(fcitx.calls.contains("SetCurrentIM:mozc"));

        fcitx.calls.clear();
        KeyScript(0);
        QTRY_COMPARE_WITH_TIMEOUT(fcitx.calls, QStringList{"Deactivate"}, 5000);
    }

    // Any non-zero value means Japanese, as on the original platform.
    void anyNonZeroFlagIsJapanese()
    {
        FakeFcitx fcitx({{"anthy", "ja"}}, {"anthy"});
        KeyScript(-7);
        QTRY_VERIFY_WITH_TIMEOUT(fcitx.calls.contains("SetCurrentIM:anthy"), 5000);
    }

    // Called before anything can answer, it returns at once and quietly.
    void noInputMethodAtAll()
    {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i)
            KeyScript(1);
        QVERIFY(clock.elapsed() < 200);
        QTest::qWait(300);
    }
};

QTEST_GUILESS_MAIN(KeyScriptTest)
#include "tst_keyscript.moc"
