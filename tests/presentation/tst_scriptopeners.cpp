#include "presentation/ScriptOpeners.h"

#include <QtTest>

#include <stdexcept>

using Opener = void (*)(const QStringList&);
Q_DECLARE_METATYPE(Opener)

namespace {

const QStringList ScriptNames = {
    "KeyBordOpen.scpt", "DicRegistration.scpt", "Say.scpt",
    "SaySave.scpt", "StopSay.scpt", "AcsessbilityOpen.scpt",
};

} // namespace

class ScriptOpenersTest : public QObject
{
    Q_OBJECT

    // Which script ran, with which arguments, in order.
    QList<QPair<QString, QStringList>> m_runs;

    void registerAll()
    {
        for (const QString& name : ScriptNames)
            ScriptOpeners::setOperation(name, [this, name](const QStringList& args) { m_runs.append({name, args}); });
    }

private slots:
    void init() { m_runs.clear(); }

    void cleanup()
    {
        for (const QString& name : ScriptNames)
            ScriptOpeners::setOperation(name, nullptr);
    }

    // Each opener runs the operation of its own script file with the
    // arguments exactly as given.
    void dispatch_data()
    {
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("KeyBordOpen") << Opener(ScriptOpeners::KeyBordOpen) << "KeyBordOpen.scpt" << QStringList();
        QTest::newRow("DicRegistration") << Opener(ScriptOpeners::DicRegistration) << "DicRegistration.scpt" << QStringList();
        QTest::newRow("Say") << Opener(ScriptOpeners::Say) << "Say.scpt"
                             << QStringList{"  今日は、 \"世界\"\n二行目 ", "Kyoko"};
        QTest::newRow("Say empty text") << Opener(ScriptOpeners::Say) << "Say.scpt" << QStringList{"", ""};
        QTest::newRow("SaySave") << Opener(ScriptOpeners::SaySave) << "SaySave.scpt"
                                 << QStringList{"読み上げ", "Otoya", "/tmp/a folder/録音 1.aiff"};
        QTest::newRow("StopSay") << Opener(ScriptOpeners::StopSay) << "StopSay.scpt" << QStringList();
        QTest::newRow("AcsessbilityOpen") << Opener(ScriptOpeners::AcsessbilityOpen) << "AcsessbilityOpen.scpt"
                                          << QStringList();
    }

    void dispatch()
    {
        QFETCH(Opener, opener);
        QFETCH(QString, script);
        QFETCH(QStringList, args);
        registerAll();
        opener(args);
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(m_runs.first().first, script);
        QCOMPARE(m_runs.first().second, args);
    }

    // Without a registered operation an opener does nothing; removing an
    // operation takes it out of the table.
    void unregisteredDoesNothing()
    {
        for (Opener opener : {ScriptOpeners::KeyBordOpen, ScriptOpeners::DicRegistration, ScriptOpeners::Say,
                              ScriptOpeners::SaySave, ScriptOpeners::StopSay, ScriptOpeners::AcsessbilityOpen})
            opener({"x"});
        registerAll();
        QVERIFY(ScriptOpeners::hasOperation("Say.scpt"));
        ScriptOpeners::setOperation("Say.scpt", nullptr);
        QVERIFY(!ScriptOpeners::hasOperation("Say.scpt"));
        ScriptOpeners::Say({"text", "voice"});
        ScriptOpeners::StopSay({});
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(m_runs.first().first, QString("StopSay.scpt"));
    }

    // A later registration replaces the earlier one, also from inside the
    // running operation.
    void replaceWhileRunning()
    {
        QStringList seen;
        ScriptOpeners::setOperation("Say.scpt", [&seen](const QStringList& args) {
            const QString first = "first:" + args.value(0);
            ScriptOpeners::setOperation("Say.scpt", [&seen](const QStringList& a) { seen << "second:" + a.value(0); });
            seen << first;
        });
        ScriptOpeners::Say({"a"});
        ScriptOpeners::Say({"b"});
        QCOMPARE(seen, (QStringList{"first:a", "second:b"}));
    }

    // An error raised while doing the script's job reaches the menu command
    // that called the opener.
    void errorsReachTheCaller()
    {
        ScriptOpeners::setOperation("SaySave.scpt", [](const QStringList&) {
            throw std::runtime_error("cannot write the sound file");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ScriptOpeners::SaySave({"t", "v", "/nonexistent/x.aiff"}));
    }
};

QTEST_GUILESS_MAIN(ScriptOpenersTest)
#include "tst_scriptopeners.moc"
