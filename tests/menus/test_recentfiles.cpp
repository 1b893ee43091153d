// The recent-files submenu and its two lists.
#include "FakeDialogs.h"
#include "app/GlobalModule.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"
#include "menus/RecentFilesMenu.h"
#include "menus/RecentMenuItem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using GlobalModule::RecentOpenFile;
using GlobalModule::RecentOpenTitle;

namespace {
MenuItem* submenu() { return MainMenuBar::instance()->find(QStringLiteral("FileOpenRecent")); }

// The submenu as "title|path" lines, checked against the lists on the way.
QStringList shown()
{
    QStringList out;
    MenuItem* menu = submenu();
    const int entries = menu->count() - 2;
    for (int i = 0; i < entries; ++i) {
        MenuItem* e = menu->itemAt(i);
        if (e->className() != u"RecentMenuItem")
            return {"not an entry at " + QString::number(i)};
        out << e->caption() + u'|' + e->tag().toString();
    }
    if (menu->itemAt(entries)->name() != u"Separator0" || menu->itemAt(entries + 1)->name() != u"OpenRecentClear")
        return {"fixed items moved"};
    QStringList lists;
    for (int i = 0; i < RecentOpenFile.size(); ++i)
        lists << RecentOpenTitle.value(i) + u'|' + RecentOpenFile[i];
    if (lists != out || RecentOpenFile.size() != RecentOpenTitle.size())
        return {"menu and lists differ"};
    return out;
}
}  // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As the application registers it.
        MenuDispatcher::instance()->addAppHandler(QStringLiteral("OpenRecentClear"), [](int) {
            FileOpenRecentClear();
            return true;
        });
    }
    void init() { FileOpenRecentClear(); }
    void additions_data();
    void additions();
    void limitKeepsTheNewest();
    void clearAndAddAgain();
    void buildFromStoredLists_data();
    void buildFromStoredLists();
    void choosingAnEntry();
};

void TestRecentFiles::additions_data()
{
    QTest::addColumn<QStringList>("added");  // path|title, oldest first
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("newest first") << QStringList{"/d/a.rtf|a", "/d/b.rtf|b"} << QStringList{"b|/d/b.rtf", "a|/d/a.rtf"};
    QTest::newRow("same file twice") << QStringList{"/d/a.rtf|a", "/d/b.rtf|b", "/d/a.rtf|a"}
                                     << QStringList{"a|/d/a.rtf", "b|/d/b.rtf"};
    QTest::newRow("same title, other file") << QStringList{"/d/report.rtf|report", "/e/report.txt|report"}
                                            << QStringList{"report|/e/report.txt"};
    QTest::newRow("titles differing in ASCII case") << QStringList{"/d/Notes.rtf|Notes", "/d/x.rtf|x", "/d/notes.rtf|NOTES"}
                                                   << QStringList{"NOTES|/d/notes.rtf", "x|/d/x.rtf"};
    QTest::newRow("full-width letters differ") << QStringList{"/d/a.rtf|ａ", "/d/b.rtf|Ａ"}
                                               << QStringList{"Ａ|/d/b.rtf", "ａ|/d/a.rtf"};
}

void TestRecentFiles::additions()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    for (const QString& a : added)
        FileOpenRecentAdd(a.section(u'|', 0, 0), a.section(u'|', 1));
    QCOMPARE(shown(), expected);
}

void TestRecentFiles::limitKeepsTheNewest()
{
    for (int i = 1; i <= 21; ++i)
        FileOpenRecentAdd(QStringLiteral("/d/f%1.rtf").arg(i), QStringLiteral("f%1").arg(i));
    const QStringList s = shown();
    QCOMPARE(s.size(), 20);
    QCOMPARE(s.first(), QStringLiteral("f21|/d/f21.rtf"));
    QCOMPARE(s.last(), QStringLiteral("f2|/d/f2.rtf"));
    // A repeated title at the limit replaces its older entry; nothing else goes.
    FileOpenRecentAdd(QStringLiteral("/d/f10.rtf"), QStringLiteral("f10"));
    QCOMPARE(shown().size(), 20);
    QCOMPARE(shown().last(), QStringLiteral("f2|/d/f2.rtf"));
}

void TestRecentFiles::clearAndAddAgain()
{
    for (const char* t : {"a", "b", "c"})
        FileOpenRecentAdd(QStringLiteral("/d/%1.rtf").arg(t), QString::fromLatin1(t));
    MenuItem* clear = MainMenuBar::instance()->find(QStringLiteral("OpenRecentClear"));
    MenuDispatcher::instance()->updateMenus();
    QVERIFY(clear->enabled());
    QVERIFY(MenuDispatcher::instance()->choose(clear));
    QCOMPARE(shown(), QStringList());
    QCOMPARE(submenu()->count(), 2);
    MenuDispatcher::instance()->updateMenus();
    QVERIFY(!clear->enabled());
    FileOpenRecentAdd(QStringLiteral("/d/z.rtf"), QStringLiteral("z"));
    QCOMPARE(shown(), QStringList{"z|/d/z.rtf"});
    MenuDispatcher::instance()->updateMenus();
    QVERIFY(clear->enabled());
}

void TestRecentFiles::buildFromStoredLists_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("entries");
    QTest::newRow("as saved") << QStringList{"/d/c.rtf", "/d/b.rtf", "/d/a.rtf"} << QStringList{"c", "b", "a"} << 3;
    QTest::newRow("empty") << QStringList{} << QStringList{} << 0;
    QTest::newRow("fewer titles") << QStringList{"/d/a,b.rtf", "/d/c.rtf"} << QStringList{"a"} << 1;
    QTest::newRow("fewer files") << QStringList{"/d/a.rtf"} << QStringList{"a", "b"} << 1;
    QStringList many, manyTitles;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("/d/%1.rtf").arg(i), manyTitles << QString::number(i);
    QTest::newRow("edited beyond the limit") << many << manyTitles << 20;
}

void TestRecentFiles::buildFromStoredLists()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, titles);
    QFETCH(int, entries);
    RecentOpenFile = files;
    RecentOpenTitle = titles;
    FileOpenRecentMenu();
    const QStringList s = shown();  // also checks that menu and lists agree
    QCOMPARE(s.size(), entries);
    for (int i = 0; i < entries; ++i)
        QCOMPARE(s[i], titles[i] + u'|' + files[i]);
    // Adding afterwards keeps both lists in step.
    FileOpenRecentAdd(QStringLiteral("/d/new.rtf"), QStringLiteral("new"));
    QCOMPARE(shown().value(0), QStringLiteral("new|/d/new.rtf"));
    QCOMPARE(RecentOpenFile.size(), RecentOpenTitle.size());
}

void TestRecentFiles::choosingAnEntry()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.rtf"));
    QFile(real).open(QIODevice::WriteOnly);
    const QString link = dir.filePath(QStringLiteral("link.rtf"));
    QVERIFY(QFile::link(real, link));
    const QString gone = dir.filePath(QStringLiteral("gone.rtf"));
    FileOpenRecentAdd(gone, QStringLiteral("gone"));
    FileOpenRecentAdd(link, QStringLiteral("link"));
    const QStringList before = shown();

    MenuItem* linkEntry = submenu()->itemAt(0);
    MenuItem* goneEntry = submenu()->itemAt(1);
    // Without an opener an entry can do nothing, so it is not offered.
    RecentMenuItem::setOpener(nullptr);
    MenuDispatcher::instance()->updateMenus();
    QVERIFY(!linkEntry->enabled());

    QStringList opened;
    RecentMenuItem::setOpener([&](const QString& path) {
        opened << path;
        return QFile::exists(path);
    });
    MenuDispatcher::instance()->updateMenus();
    QVERIFY(linkEntry->enabled());
    FakeDialogs dialogs;
    QVERIFY(MenuDispatcher::instance()->choose(linkEntry));
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(MenuDispatcher::instance()->choose(goneEntry));
    QCOMPARE(opened, QStringList({QFileInfo(real).canonicalFilePath(), gone}));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("指定したファイルはありません。"));
    // Choosing changes neither the lists nor the menu.
    QCOMPARE(shown(), before);
    RecentMenuItem::setOpener(nullptr);
}

QTEST_MAIN(TestRecentFiles)
#include "test_recentfiles.moc"
