#include "app/GlobalModule.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "editing/DocumentCounts.h"
#include "editing/StatusCounters.h"
#include "platform/textview/TextView.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestCounters : public QObject {
    Q_OBJECT

    static QString lines(const MainWindow& w) { return w.BarText[5]->text(); }
    static QString chars(const MainWindow& w) { return w.BarText[3]->text(); }

private slots:
    void init() { GlobalModule::ResetToInitialValues(); }

    void labelsInOrderWithTheirCaptions()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList texts{u"拡大 :"_s, u"1.0"_s, u"語数:"_s, u"0"_s, u"行数:"_s, u"0"_s};
        for (int i = 0; i < 6; ++i) {
            QVERIFY(w.BarText[i]);
            QCOMPARE(w.BarText[i]->parentWidget(), w.TabRightCanvas);
            QCOMPARE(w.BarText[i]->text(), texts[i]);
            QCOMPARE(w.BarText[i]->height(), 16);
        }
        // Left to right: zoom, lines, characters, all right of the title.
        int x = w.windowTitle->x();
        for (int i : {0, 1, 4, 5, 2, 3}) {
            QVERIFY2(w.BarText[i]->x() > x, qPrintable(u"BarText %1 out of order"_s.arg(i)));
            x = w.BarText[i]->x();
        }
    }

    void counts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("characters");
        QTest::newRow("empty") << QString() << "1" << "0";
        QTest::newRow("three lines") << u"one\ntwo\nthree"_s << "3" << "13";
        QTest::newRow("trailing break: the line after it") << u"one\ntwo\n"_s << "3" << "8";
        QTest::newRow("only a break") << u"\n"_s << "2" << "1";
        QTest::newRow("Japanese 10") << u"日本語の文章を書いた"_s << "1" << "10";
        QTest::newRow("emoji count once") << u"😀a😀\n🇯🇵"_s << "2" << "6";
        QTest::newRow("lone surrogate counts once") << QString(QChar(0xD83D)) + u"x"_s << "1" << "2";
    }
    void counts()
    {
        QFETCH(QString, text);
        MainWindow w;
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.MainTextArea->setText(text);
        w.RefreshStatusCounters();
        QTEST(lines(w), "lines");
        QTEST(chars(w), "characters");
    }

    // Lines are the lines on screen: a wrapped paragraph counts each of its lines, and a
    // narrower window shows more of them at the next refresh.
    void wrappedLinesCountAsTheyAreShown()
    {
        MainWindow w;
        w.resize(600, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.MainTextArea->setText(QString(u"word "_s).repeated(200) + u"\nlast"_s);
        w.RefreshStatusCounters();
        const QTextBlock first = w.textView()->document()->firstBlock();
        const int wrapped = first.layout()->lineCount();
        QVERIFY(wrapped > 3);
        QCOMPARE(lines(w), QString::number(wrapped + 1));

        w.resize(350, 400);
        QTRY_VERIFY(first.layout()->lineCount() > wrapped);
        w.RefreshStatusCounters();
        QCOMPARE(lines(w), QString::number(first.layout()->lineCount() + 1));
    }

    // The kept counts against a full recount after every kind of edit the text can see.
    void keptCountsMatchAFullCount()
    {
        TextView view;
        view.resize(320, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTextDocument* doc = view.document();
        DocumentCounts counts(doc);
        QRandomGenerator rng(20240611);
        const QStringList pieces{u"a"_s, u"日本"_s, u"😀"_s, u"\n"_s, u" "_s, u"word word word "_s,
                                 QString(QChar(0xD83D)), QString(QChar(0xDE00)), u"🇯🇵x"_s};
        auto randomText = [&] {
            QString t;
            for (int n = rng.bounded(1, 12); n > 0; --n)
                t += pieces.at(rng.bounded(pieces.size()));
            return t;
        };
        for (int step = 0; step < 600; ++step) {
            const int length = doc->characterCount() - 1;
            QTextCursor c(doc);
            const int a = rng.bounded(length + 1), b = rng.bounded(length + 1);
            const int op = rng.bounded(100);
            QString what;
            if (op < 40) {
                c.setPosition(a);
                c.insertText(randomText());
                what = u"insert"_s;
            } else if (op < 60) {
                c.setPosition(a);
                c.setPosition(b, QTextCursor::KeepAnchor);
                c.insertText(op < 50 ? randomText() : QString());
                what = u"replace"_s;
            } else if (op < 70) {
                c.setPosition(a);
                c.setPosition(b, QTextCursor::KeepAnchor);
                QTextCharFormat f;
                f.setFontPointSize(rng.bounded(8, 40));
                c.mergeCharFormat(f);
                what = u"format"_s;
            } else if (op < 80) {
                doc->undo();
                what = u"undo"_s;
            } else if (op < 86) {
                doc->redo();
                what = u"redo"_s;
            } else if (op < 89) {
                doc->setPlainText(randomText());
                what = u"setPlainText"_s;
            } else if (op < 91) {
                doc->setHtml(u"<p>%1</p><table><tr><td>😀</td><td>b</td></tr></table><p>c</p>"_s.arg(randomText()));
                what = u"setHtml"_s;
            } else if (op < 93) {
                doc->clear();
                what = u"clear"_s;
            } else if (op < 97) {
                view.resize(200 + rng.bounded(400), 300);
                QCoreApplication::processEvents();
                what = u"resize"_s;
            } else {
                // Several checks between edits, several edits between checks.
                continue;
            }
            if (op % 3 == 0)
                continue;
            const QByteArray where = (what + u" at step "_s + QString::number(step)).toUtf8();
            QVERIFY2(counts.characterCount() == DocumentCounts::countCharacters(doc), where.constData());
            QVERIFY2(counts.lineCount() == DocumentCounts::countLines(doc), where.constData());
            // Also once the deferred work of a relayout has run.
            if (op % 2 == 0) {
                QCoreApplication::processEvents();
                QVERIFY2(counts.lineCount() == DocumentCounts::countLines(doc), where.constData());
            }
        }
    }

    void growthWatch_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("changed");
        QTest::newRow("grown by 100") << 150 << false;
        QTest::newRow("grown by 101") << 151 << true;
        QTest::newRow("shrunk") << 10 << false;
    }
    void growthWatch()
    {
        QFETCH(int, length);
        MainWindow w;
        w.MainTextArea->setText(QString(length, u'あ'));
        w.textCount = 50;
        w.textChangFlag = false;
        StatusCounters::TextCountTimer_Action(&w);
        QTEST(w.textChangFlag, "changed");
        QCOMPARE(chars(w), QString::number(length));
    }

    void growthWatchNeverClearsTheFlag()
    {
        MainWindow w;
        w.textChangFlag = true;
        StatusCounters::TextCountTimer_Action(&w);
        QVERIFY(w.textChangFlag);
    }

    // The openers' refresh shows the counts at once and does not watch growth.
    void openerRefreshIsImmediateAndOnlyCounts()
    {
        MainWindow w;
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.MainTextArea->setText(u"abc\n"_s.repeated(100) + u"y"_s);
        w.textCount = 0;
        w.textChangFlag = false;
        emit w.countersDue(&w);
        QCOMPARE(chars(w), u"401"_s);
        QCOMPARE(lines(w), u"101"_s);
        QVERIFY(!w.textChangFlag);
    }

    void timerRefreshesEverySecond()
    {
        MainWindow w;
        QCOMPARE(w.TextCountTimer->interval(), 1000);
        QVERIFY(w.TextCountTimer->isActive());
        w.MainTextArea->setText(u"abc\ndef"_s);
        QTRY_COMPARE_WITH_TIMEOUT(chars(w), u"7"_s, 2500);
        QCOMPARE(lines(w), u"2"_s);
    }
};

QTEST_MAIN(TestCounters)
#include "test_counters.moc"
