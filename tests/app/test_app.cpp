#include "FakeDialogs.h"

#include "app/App.h"
#include "app/GlobalModule.h"
#include "app/Startup.h"
#include "app/ToolCommands.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"
#include "platform/desktop/ToolLauncher.h"
#include "platform/textview/TextView.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestApp : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    App* app() { return App::instance(); }
    QString path(const QString& name) { return m_dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void closeAll()
    {
        for (MainWindow* w : app()->windows()) {
            w->textChangFlag = false;
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        app()->setPreferencesPath(path(u"prefs/Inkwrite2.json"_s));
        Startup::registerApplicationHandlers(*app());
    }
    void init()
    {
        closeAll();
        GlobalModule::ResetToInitialValues();
    }

    void untitledWindowsAndTheirNumbers()
    {
        app()->Event_NewDocument();
        QCOMPARE(app()->windows().size(), 1);
        QCOMPARE(app()->windows().first()->title(), u"名称未設定0"_s);
        app()->FileNew_Action();
        QCOMPARE(app()->frontWindow()->title(), u"名称未設定1"_s);
        // Numbers are not reserved: closing 0 and asking again gives a second 1.
        MainWindow* first = app()->windows().last();
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app()->FileNew_Action();
        QStringList titles;
        for (MainWindow* w : app()->windows())
            titles << w->title();
        QCOMPARE(titles, (QStringList{u"名称未設定1"_s, u"名称未設定1"_s}));
    }

    void launchWithoutWindowWhenSettingSaysSo()
    {
        GlobalModule::OpenNewWindowFlag = false;
        app()->Event_NewDocument();
        QVERIFY(app()->windows().isEmpty());
        QVERIFY(app()->FileNew_Action());  // 新規 still works
        QCOMPARE(app()->windows().size(), 1);
    }

    void openDocumentFromTheCommandLine()
    {
        write(u"report.final.txt"_s, "本文");
        app()->Event_OpenDocument(path(u"report.final.txt"_s));
        QCOMPARE(app()->windows().size(), 1);
        MainWindow* w = app()->frontWindow();
        QCOMPARE(w->title(), u"report"_s);
        QCOMPARE(w->MainTextArea->text(), u"本文"_s);
        QVERIFY(!w->textChangFlag);
        QCOMPARE(w->textCount, 2);
        QVERIFY(w->itemIndex > 0);
        QCOMPARE(GlobalModule::RecentOpenTitle.value(0), u"report"_s);
        QCOMPARE(GlobalModule::initialFolderItem, m_dir.path());
        // A window titled REPORT counts as the same file: nothing more opens.
        w->setTitle(u"REPORT"_s);
        write(u"report.rtf"_s, "{\\rtf1 x}");
        app()->Event_OpenDocument(path(u"report.rtf"_s));
        QCOMPARE(app()->windows().size(), 1);
        // A name beginning with a dot has the empty title.
        write(u".profile"_s, "x");
        app()->Event_OpenDocument(path(u".profile"_s));
        QCOMPARE(app()->frontWindow()->title(), QString());
    }

    void openReusesAnUntouchedWindow()
    {
        write(u"a.txt"_s, "AAA");
        write(u"b.txt"_s, "BBB");
        FakeDialogs dialogs;
        app()->Event_NewDocument();
        MainWindow* untouched = app()->frontWindow();
        untouched->activateWindow();
        dialogs.fileChoices.enqueue({path(u"a.txt"_s), QString()});
        app()->FileOpen_Action();
        QCOMPARE(app()->windows().size(), 1);
        QCOMPARE(untouched->title(), u"a"_s);
        QVERIFY(dialogs.files.last().sheet);
        // After typing, 開く... opens a new window and the typed text stays.
        QTextCursor(untouched->textView()->document()).insertText(u"typed "_s);
        dialogs.fileChoices.enqueue({path(u"b.txt"_s), QString()});
        app()->FileOpen_Action();
        QCOMPARE(app()->windows().size(), 2);
        QVERIFY(!dialogs.files.last().sheet);
        QCOMPARE(untouched->MainTextArea->text(), u"typed AAA"_s);
        // A cancelled dialog or a vanished file changes nothing.
        app()->FileOpen_Action();
        dialogs.fileChoices.enqueue({path(u"gone.txt"_s), QString()});
        app()->FileOpen_Action();
        QCOMPARE(app()->windows().size(), 2);
    }

    void unreadableFileSaysWhyAndKeepsTheWindow()
    {
        write(u"broken.rtf"_s, QByteArray("{\\rtf1 ") + QByteArray(10, '{'));
        write(u"binary.txt"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        FakeDialogs dialogs;
        app()->Event_OpenDocument(path(u"binary.txt"_s));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.contains(u"読み込めません"_s));
        QCOMPARE(app()->windows().size(), 1);
    }

    void quitAsksEveryChangedWindowAndCancelWritesNothing()
    {
        QFile::remove(app()->preferencesPath());
        FakeDialogs dialogs;
        app()->FileNew_Action();
        app()->FileNew_Action();
        app()->windows().first()->textChangFlag = true;
        dialogs.answers.enqueue(Dialogs::Answer::Cancel);
        QVERIFY(!app()->requestQuit());
        QVERIFY(!app()->isQuitting());
        QVERIFY(!QFile::exists(app()->preferencesPath()));
        QCOMPARE(app()->windows().size(), 2);

        // Closing the last window keeps the program; preferences wait for the quit.
        closeAll();
        QVERIFY(app()->windows().isEmpty());
        QVERIFY(!QFile::exists(app()->preferencesPath()));
    }

    void toolsStartTheDesktopCounterpartDirectly()
    {
        QStringList started;
        ToolLauncher::setStarter([&](const QString& program, const QStringList& args) {
            started << QFileInfo(program).fileName() + u' ' + args.join(u' ');
            return true;
        });
        // A candidate list with a program every machine has shows what would run.
        QCOMPARE(ToolLauncher::pick({{u"no-such-tool-xyz"_s}, {u"sh"_s, u"-c"_s, u"x"_s}}),
                 (QStringList{u"sh"_s, u"-c"_s, u"x"_s}));
        QVERIFY(!ToolLauncher::launch({{u"no-such-tool-xyz"_s}}));
        QVERIFY(started.isEmpty());
        // The book item opens the font viewer, as the font book item does; return values.
        QCOMPARE(ToolCommands::candidatesFor(u"iBooks"_s), ToolCommands::candidatesFor(u"FontBook"_s));
        QVERIFY(!ToolCommands::candidatesFor(u"iBooks"_s).isEmpty());
        QVERIFY(ToolCommands::Caluculator_Action());
        QVERIFY(!ToolCommands::VoiceOverUtility_Action());
        ToolLauncher::setStarter({});
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    TestApp t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_app.moc"
