#include "app/GlobalModule.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "editing/ClipBordMenuItem.h"
#include "editing/ClipboardHistory.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"
#include "platform/textview/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
MenuItem* clipMenu() { return MainMenuBar::instance()->find(u"ClipbordMenu"_s); }

void poll(const QString& clipboardText)
{
    QGuiApplication::clipboard()->setText(clipboardText);
    ClipboardHistory::ClipBordTimer_Action();
}

bool activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// "Hello world" with "world" selected and bold at the insertion point.
void prepare(MainWindow& w)
{
    TextView* v = w.textView();
    QTextCursor c(v->document());
    c.insertText(u"Hello "_s);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(u"world"_s, bold);
    v->setSelectedRange(6, 5);
}
}  // namespace

class TestClipboardHistory : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        GlobalModule::ResetToInitialValues();
        clipMenu()->clear();
        QGuiApplication::clipboard()->clear();
    }

    void caption_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("13 whole") << u"abcdefghijklm"_s << u"abcdefghijklm"_s;
        QTest::newRow("14 whole and dots") << u"abcdefghijklmn"_s << u"abcdefghijklmn..."_s;
        QTest::newRow("15") << u"abcdefghijklmno"_s << u"abcdefghijklmno..."_s;
        QTest::newRow("40") << u"0123456789"_s.repeated(4) << u"012345678901234..."_s;
        QTest::newRow("Japanese 20") << u"日本語の文章をコピーして貼り付けました。"_s << u"日本語の文章をコピーして貼り付..."_s;
        QTest::newRow("emoji never halved") << u"😀"_s.repeated(16) << u"😀"_s.repeated(15) + u"..."_s;
        QTest::newRow("one line") << u"a\tb\nc\r\nd"_s << u"a b c  d"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void caption()
    {
        QFETCH(QString, entry);
        QTEST(ClipboardHistory::caption(entry), "caption");
    }

    void sequences_data()
    {
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("A B A") << QStringList{"alpha", "beta", "alpha"} << QStringList{"alpha", "beta"};
        QTest::newRow("case only") << QStringList{"Tokyo", "TOKYO"} << QStringList{"Tokyo"};
        QTest::newRow("same twice") << QStringList{"x", "x"} << QStringList{"x"};
        QTest::newRow("empty clipboard text") << QStringList{"a", ""} << QStringList{"a"};
        QTest::newRow("older repeat comes to the front") << QStringList{"a", "b", "c", "b"} << QStringList{"b", "c", "a"};
        QTest::newRow("full-width letters keep their case")
            << QStringList{u"ａ"_s, u"Ａ"_s} << QStringList{u"Ａ"_s, u"ａ"_s};
        QStringList eleven, lastTen;
        for (int i = 1; i <= 11; ++i)
            eleven << u"text %1, with a comma"_s.arg(i);
        for (int i = 11; i >= 2; --i)
            lastTen << u"text %1, with a comma"_s.arg(i);
        QTest::newRow("eleven distinct") << eleven << lastTen;
    }
    void sequences()
    {
        QFETCH(QStringList, copied);
        QFETCH(QStringList, history);
        for (const QString& t : copied)
            poll(t);
        QCOMPARE(GlobalModule::ClipBordTexts, history);
        MenuItem* menu = clipMenu();
        QCOMPARE(menu->count(), history.size());
        for (int j = 0; j < history.size(); ++j) {
            const MenuItem* item = menu->itemAt(j);
            QCOMPARE(item->className(), u"ClipBordMenuItem"_s);
            QCOMPARE(item->caption(), ClipboardHistory::caption(history.at(j)));
            QCOMPARE(item->tag().toString(), history.at(j));
            QCOMPARE(item->keySequence(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + j)));
            QVERIFY(!item->icon().isNull());
        }
    }

    void emptyHistoryLeavesTheMenu()
    {
        poll(u"kept"_s);
        GlobalModule::ClipBordTexts.clear();
        ClipboardHistory::ClipBordMenuMake();
        QCOMPARE(clipMenu()->count(), 1);
        QCOMPARE(clipMenu()->itemAt(0)->tag().toString(), u"kept"_s);
    }

    // A longer list from the settings file loses one entry per rebuild; the menu lists ten.
    void longStoredHistoryShrinksOnePerRebuild()
    {
        for (int i = 0; i < 13; ++i)
            GlobalModule::ClipBordTexts << u"entry %1"_s.arg(i);
        ClipboardHistory::ClipBordMenuMake();
        QCOMPARE(GlobalModule::ClipBordTexts.size(), 12);
        QCOMPARE(GlobalModule::ClipBordTexts.last(), u"entry 12"_s);
        QCOMPARE(clipMenu()->count(), 10);
        QCOMPARE(clipMenu()->itemAt(9)->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_9));
        ClipboardHistory::ClipBordMenuMake();
        ClipboardHistory::ClipBordMenuMake();
        ClipboardHistory::ClipBordMenuMake();
        QCOMPARE(GlobalModule::ClipBordTexts.size(), 10);
        QCOMPARE(GlobalModule::ClipBordTexts.last(), u"entry 9"_s);
    }

    void choosingReplacesTheSelectionWithPlainText()
    {
        MainWindow w;
        QVERIFY(activate(&w));
        prepare(w);
        poll(u"<b>東京</b>\nline"_s);
        QVERIFY(MenuDispatcher::instance()->choose(clipMenu()->itemAt(0)));
        QTextDocument* doc = w.textView()->document();
        QCOMPARE(doc->toPlainText(), u"Hello <b>東京</b>\nline"_s);
        // It takes the attributes of the insertion point.
        QTextCursor at(doc);
        at.setPosition(8);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(GlobalModule::ClipBordTexts == QStringList{u"<b>東京</b>\nline"_s});
        doc->undo();
        QCOMPARE(doc->toPlainText(), u"Hello world"_s);
    }

    void ctrlDigitTypesThatEntry()
    {
        MainWindow w;
        QVERIFY(activate(&w));
        for (const char* t : {"zero", "one", "two", "three"})
            poll(QString::fromLatin1(t));
        w.textView()->setFocus();
        QTest::keyClick(w.textView(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(w.MainTextArea->text(), u"one"_s);
    }

    void auxiliaryWindowInFrontChangesNothing()
    {
        MainWindow w;
        QVERIFY(activate(&w));
        prepare(w);
        poll(u"pasted"_s);
        QWidget aux;
        QVERIFY(activate(&aux));
        QVERIFY(MenuDispatcher::instance()->choose(clipMenu()->itemAt(0)));
        QCOMPARE(w.MainTextArea->text(), u"Hello world"_s);
    }

    // Only the active document window polls, once a second.
    void pollsOnlyWhileADocumentWindowIsActive()
    {
        MainWindow w;
        QVERIFY(activate(&w));
        QVERIFY(w.ClipBordTimer->isActive());
        QGuiApplication::clipboard()->setText(u"seen"_s);
        QTRY_VERIFY_WITH_TIMEOUT(GlobalModule::ClipBordTexts.contains(u"seen"_s), 2500);
        QWidget aux;
        QVERIFY(activate(&aux));
        QVERIFY(!w.ClipBordTimer->isActive());
        QGuiApplication::clipboard()->setText(u"copied elsewhere"_s);
        QGuiApplication::clipboard()->setText(u"copied last"_s);
        QTest::qWait(1300);
        QCOMPARE(GlobalModule::ClipBordTexts, QStringList{u"seen"_s});
        // Back in the document window, only the last text is recorded.
        QVERIFY(activate(&w));
        QTRY_COMPARE_WITH_TIMEOUT(GlobalModule::ClipBordTexts, (QStringList{u"copied last"_s, u"seen"_s}), 2500);
    }
};

QTEST_MAIN(TestClipboardHistory)
#include "test_clipboardhistory.moc"
