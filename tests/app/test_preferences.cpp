#include "app/GlobalModule.h"
#include "app/PreferencesFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace GlobalModule;
using namespace Qt::StringLiterals;

class TestPreferences : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(u"Inkwrite/Inkwrite2.json"_s); }
    void write(const QByteArray& bytes)
    {
        QDir().mkpath(m_dir.filePath(u"Inkwrite"_s));
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QJsonObject readBack()
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

private slots:
    void init()
    {
        ResetToInitialValues();
        QDir(m_dir.filePath(u"Inkwrite"_s)).removeRecursively();
    }

    void firstRunKeepsInitialValuesAndSaveCreatesTheFile()
    {
        const auto r = PreferencesFile::load(path());
        QVERIFY(!r.fileFound);
        QCOMPARE(sysFontName, u"ヒラギノ明朝 ProN"_s);
        QCOMPARE(sysWindowWidth, 909);
        QCOMPARE(selectVoice, u"kyoko"_s);
        QVERIFY(PreferencesFile::save(path()));
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray json = f.readAll();
        // Compact, the thirteen members first and in their fixed order.
        const QByteArray expectedStart =
            R"({"OpenNewWindowFlag":true,"FindFlag":false,"sysFontName":"ヒラギノ明朝 ProN","sysFontSize":14,)"
            R"("selectVoice":"kyoko","sysPaperType":"A4 縦","sysWindowWidth":909,"zoomValue":1.0,)"
            R"("sysFontColor":"#000000","printerSetupStr":"","RecentOpenFile":"","RecentOpenTitle":"","ClipBordTexts":"")";
        QVERIFY2(json.startsWith(expectedStart), json.constData());
        QVERIFY(!json.contains('\n') && !json.contains(": "));
    }

    void roundTripOfEverySetting()
    {
        OpenNewWindowFlag = false;
        FindFlag = true;
        sysFontName = u"Noto Sans CJK JP"_s;
        sysFontSize = 20;
        sysFontColor = QColor(0x12, 0xAB, 0xEF);
        selectVoice = u"Alex"_s;
        zoomValue = 1.75;
        sysPaperType = u"B5 縦"_s;
        sysWindowWidth = 700;
        printerSetupStr = QByteArray(100, '\x7f');
        RecentOpenFile = {u"/tmp/a.rtf"_s, u"/tmp/b.txt"_s};
        RecentOpenTitle = {u"a"_s, u"b"_s};
        ClipBordTexts = {u"a"_s, u"b"_s, u"c"_s};
        QVERIFY(PreferencesFile::save(path()));

        const QJsonObject o = readBack();
        QCOMPARE(o.value("ClipBordTexts"_L1).toString(), u"a,b,c"_s);
        const QString b64 = o.value("printerSetupStr"_L1).toString();
        QCOMPARE(b64.section(u'\n', 0, 0).size(), 76);
        QVERIFY(b64.contains(u'\n'));

        ResetToInitialValues();
        const auto r = PreferencesFile::load(path());
        QVERIFY(r.fileFound);
        QVERIFY(!r.damaged);
        QCOMPARE(OpenNewWindowFlag, false);
        QCOMPARE(FindFlag, true);
        QCOMPARE(sysFontName, u"Noto Sans CJK JP"_s);
        QCOMPARE(sysFontSize, 14);  // the size never comes back from the file
        QCOMPARE(sysFontColor, QColor(0x12, 0xAB, 0xEF));
        QCOMPARE(selectVoice, u"Alex"_s);
        QCOMPARE(zoomValue, 1.75);
        QCOMPARE(sysPaperType, u"B5 縦"_s);
        QCOMPARE(sysWindowWidth, 700);
        QCOMPARE(printerSetupStr, QByteArray(100, '\x7f'));
        QCOMPARE(RecentOpenFile, (QStringList{u"/tmp/a.rtf"_s, u"/tmp/b.txt"_s}));
        QCOMPARE(RecentOpenTitle, (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(ClipBordTexts, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    }

    void emptyListsAreEmptyStringsAndReadBackEmpty()
    {
        QVERIFY(PreferencesFile::save(path()));
        const QJsonObject o = readBack();
        QCOMPARE(o.value("RecentOpenFile"_L1).toString(), QString());
        QCOMPARE(o.value("printerSetupStr"_L1).toString(), QString());
        RecentOpenFile = {u"x"_s};
        PreferencesFile::load(path());
        QVERIFY(RecentOpenFile.isEmpty());
        QVERIFY(ClipBordTexts.isEmpty());
        QVERIFY(printerSetupStr.isEmpty());
    }

    void entriesWithCommasSurviveWhole()
    {
        ClipBordTexts = {u"一, 二"_s, u"three"_s};
        RecentOpenFile = {u"/home/u/a,b.rtf"_s};
        RecentOpenTitle = {u"a,b"_s};
        QVERIFY(PreferencesFile::save(path()));
        QCOMPARE(readBack().value("ClipBordTexts"_L1).toString(), u"一, 二,three"_s);
        ResetToInitialValues();
        PreferencesFile::load(path());
        QCOMPARE(ClipBordTexts, (QStringList{u"一, 二"_s, u"three"_s}));
        QCOMPARE(RecentOpenFile, QStringList{u"/home/u/a,b.rtf"_s});
        QCOMPARE(RecentOpenTitle, QStringList{u"a,b"_s});
    }

    void olderFilesWithoutArraysSplitAtCommas()
    {
        write(R"({"OpenNewWindowFlag":true,"FindFlag":false,"sysFontName":"Osaka","sysFontSize":20,)"
              R"("selectVoice":"KYOKO","sysPaperType":"A3 縦","sysWindowWidth":1200,"zoomValue":2,)"
              R"("sysFontColor":"#FF0000","printerSetupStr":"","RecentOpenFile":"/a.rtf,/b.rtf",)"
              R"("RecentOpenTitle":"a,b","ClipBordTexts":"x,y"})");
        const auto r = PreferencesFile::load(path());
        QVERIFY(!r.damaged);
        QCOMPARE(sysFontSize, 14);
        QCOMPARE(selectVoice, u"KYOKO"_s);
        QCOMPARE(zoomValue, 2.0);
        QCOMPARE(sysFontColor, QColor(Qt::red));
        QCOMPARE(ClipBordTexts, (QStringList{u"x"_s, u"y"_s}));
        QCOMPARE(RecentOpenTitle, (QStringList{u"a"_s, u"b"_s}));
    }

    void damagedFilesNeverStopStartUp_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expectedFont");   // what sysFontName ends up as
        QTest::addColumn<bool>("expectedFindFlag");
        QTest::newRow("not json") << QByteArray("{this is not json") << u"ヒラギノ明朝 ProN"_s << false;
        QTest::newRow("json array") << QByteArray("[1,2]") << u"ヒラギノ明朝 ProN"_s << false;
        QTest::newRow("empty file") << QByteArray() << u"ヒラギノ明朝 ProN"_s << false;
        QTest::newRow("missing members") << QByteArray(R"({"FindFlag":true,"sysFontName":"Osaka"})")
                                         << u"Osaka"_s << true;
        QTest::newRow("mistyped members")
            << QByteArray(R"({"OpenNewWindowFlag":"yes","FindFlag":true,"sysFontName":5,"zoomValue":"big",)"
                          R"("sysWindowWidth":1.5,"sysFontColor":"nope","printerSetupStr":"@@@","RecentOpenFile":[1]})")
            << u"ヒラギノ明朝 ProN"_s << true;
    }
    void damagedFilesNeverStopStartUp()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expectedFont);
        QFETCH(bool, expectedFindFlag);
        write(content);
        const auto r = PreferencesFile::load(path());
        QVERIFY(r.damaged);
        QVERIFY(!r.problem.isEmpty());
        QCOMPARE(sysFontName, expectedFont);
        QCOMPARE(FindFlag, expectedFindFlag);
        QCOMPARE(OpenNewWindowFlag, true);
        QCOMPARE(zoomValue, 1.0);
        QCOMPARE(sysWindowWidth, 909);
        QCOMPARE(sysFontColor, QColor(0, 0, 0));
        // The damaged file is kept beside, byte for byte, before anything overwrites it.
        QCOMPARE(r.keptCopy, path() + u".bad"_s);
        QFile bad(r.keptCopy);
        QVERIFY(bad.open(QIODevice::ReadOnly));
        QCOMPARE(bad.readAll(), content);
    }

    void unreadableFileIsReportedNotFatal()
    {
        QDir().mkpath(path());  // a folder where the file should be cannot be read as one
        const auto r = PreferencesFile::load(path());
        QVERIFY(r.fileFound);
        QVERIFY(r.damaged);
        QCOMPARE(sysFontName, u"ヒラギノ明朝 ProN"_s);
        QDir(path()).removeRecursively();
    }

    void failedSaveLeavesTheOldFileAndSaysWhy()
    {
        QVERIFY(PreferencesFile::save(path()));
        const QJsonObject before = readBack();
        // The folder cannot be created where a plain file stands.
        QFile blocker(m_dir.filePath(u"blocked"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!PreferencesFile::save(m_dir.filePath(u"blocked/Inkwrite2.json"_s), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBack(), before);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "test_preferences.moc"
