#include "FakeDialogs.h"

#include "app/GlobalModule.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "platform/textview/TextView.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDocumentWindow : public QObject {
    Q_OBJECT

    // ASCII arrives as key presses, Japanese as the input method's committed text.
    static void type(MainWindow* w, const QString& text)
    {
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(w->textView(), ch.toLatin1());
            } else {
                QInputMethodEvent e;
                e.setCommitString(QString(ch));
                QCoreApplication::sendEvent(w->textView(), &e);
            }
        }
    }

private slots:
    void init()
    {
        GlobalModule::ResetToInitialValues();
    }

    void newWindowTakesTheTextSettings()
    {
        GlobalModule::sysFontName = u"Noto Sans CJK JP"_s;
        GlobalModule::sysFontSize = 22;
        GlobalModule::sysFontColor = QColor(0x33, 0x66, 0x99);
        GlobalModule::zoomValue = 1.5;
        MainWindow w;
        TextView* v = w.textView();
        QCOMPARE(v->document()->defaultFont().family(), u"Noto Sans CJK JP"_s);
        QCOMPARE(v->document()->defaultFont().pointSizeF(), 22.0);
        QCOMPARE(v->defaultTextColor(), QColor(0x33, 0x66, 0x99));
        QCOMPARE(v->magnification(), 1.5);
        QCOMPARE(v->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(v->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(v->allowsUndo());
        QVERIFY(v->isRichText());
        // The substitution and spelling groups start switched off.
        QVERIFY(!v->isAutomaticTextReplacementEnabled());
        QVERIFY(!v->isAutomaticSpellingCorrectionEnabled());
        QCOMPARE(w.SmartFlag, false);
        QCOMPARE(w.AutoFlag, false);
        QCOMPARE(w.textCount, 0);
        QCOMPARE(w.textChangFlag, false);
        QCOMPARE(w.windowTitle->text(), u"名称未設定"_s);
        QCOMPARE(w.QWidget::windowTitle(), u"Inkwrite"_s);
    }

    void typingAndUndo()
    {
        MainWindow w;
        w.show();
        type(&w, u"abc"_s);
        QCOMPARE(w.MainTextArea->text(), u"abc"_s);
        w.textView()->document()->undo();
        QVERIFY(w.MainTextArea->text().size() < 3);
    }

    void anyTextChangeMarksTheDocument()
    {
        MainWindow w;
        w.show();
        type(&w, u"x"_s);  // one short key press is already a change
        QVERIFY(w.textChangFlag);

        MainWindow pasted;
        QTextCursor c(pasted.textView()->document());
        c.insertText(u"短いメモ"_s);
        QVERIFY(pasted.textChangFlag);
    }

    void keyPressesMarkTheDocumentFromTheTwelfthOn()
    {
        MainWindow w;
        w.show();
        // Keys that change nothing in the text: only the key counter can mark the document.
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(w.textView(), Qt::Key_Left);
        QCOMPARE(w.KeyDownCount, 11);
        QVERIFY(!w.textChangFlag);
        QTest::keyClick(w.textView(), Qt::Key_Left);
        QVERIFY(w.textChangFlag);
    }

    void selectingKeepsTheUsersColoursAndMarksNothing()
    {
        MainWindow w;
        QTextCursor c(w.textView()->document());
        QTextCharFormat red;
        red.setForeground(QColor(Qt::red));
        c.insertText(u"赤い文字"_s, red);
        w.textChangFlag = false;
        w.textView()->setSelectedRange(0, 4);
        w.textView()->setSelectedRange(1, 2);
        QVERIFY(!w.textChangFlag);
        QTextCursor probe(w.textView()->document());
        probe.setPosition(2);
        QCOMPARE(probe.charFormat().foreground().color(), QColor(Qt::red));
    }

    void closeRequest_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");       // Dialogs::Answer
        QTest::addColumn<QString>("saveAs");   // name chosen in the save dialog; empty: cancelled
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        QTest::newRow("unchanged closes without asking") << false << 0 << QString() << false << true;
        QTest::newRow("cancel keeps the window") << true << int(Dialogs::Answer::Cancel) << QString() << true << false;
        QTest::newRow("don't save closes") << true << int(Dialogs::Answer::Alternate) << QString() << true << true;
        QTest::newRow("save then close") << true << int(Dialogs::Answer::Action) << u"note.txt"_s << true << true;
        QTest::newRow("cancelled save keeps the window")
            << true << int(Dialogs::Answer::Action) << QString() << true << false;
        QTest::newRow("failed save keeps the window")
            << true << int(Dialogs::Answer::Action) << u"missing/folder/note.txt"_s << true << false;
    }
    void closeRequest()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        QTemporaryDir dir;
        FakeDialogs dialogs;
        dialogs.answers.enqueue(Dialogs::Answer(answer));
        if (!saveAs.isEmpty())
            dialogs.fileChoices.enqueue({dir.filePath(saveAs), QString()});

        QPointer<MainWindow> w = new MainWindow;
        w->show();
        type(w, u"本文です"_s);
        w->textChangFlag = changed;
        bool closedSignal = false;
        connect(w, &MainWindow::closed, this, [&] { closedSignal = true; });
        const bool accepted = w->close();
        QCOMPARE(accepted, closes);
        QCOMPARE(closedSignal, closes);
        if (asked) {
            QVERIFY(!dialogs.messages.isEmpty());
            const Dialogs::Message& m = dialogs.messages.first();
            QCOMPARE(m.text, u"アプリを閉じる前に、変更した書類を保存しますか？"_s);
            QCOMPARE(m.informativeText, u"保存しない場合は、変更した部分は破棄されます。 "_s);
            QCOMPARE(m.actionButton, u"保存"_s);
            QCOMPARE(m.alternateButton, u"保存しない"_s);
            QVERIFY(m.cancelButton);
            QVERIFY(m.sheet);
            QCOMPARE(m.parent, w.data());
        } else {
            QVERIFY(dialogs.messages.isEmpty());
        }
        if (closes && !saveAs.isEmpty()) {
            QFile saved(dir.filePath(saveAs));
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(saved.readAll()), u"本文です"_s);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (closes) {
            QVERIFY(w.isNull());
        } else {
            QVERIFY(!w.isNull());
            QCOMPARE(w->MainTextArea->text(), u"本文です"_s);  // nothing is lost
            QVERIFY(w->textChangFlag);
            delete w;
        }
    }

    void activationRunsTheClipboardPoll()
    {
        MainWindow a, b;
        int activations = 0;
        connect(&a, &MainWindow::activated, this, [&] { ++activations; });
        QEvent act(QEvent::WindowActivate), deact(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&a, &act);
        QVERIFY(a.ClipBordTimer->isActive());
        QVERIFY(!b.ClipBordTimer->isActive());
        QCoreApplication::sendEvent(&a, &deact);
        QCoreApplication::sendEvent(&b, &act);
        QVERIFY(!a.ClipBordTimer->isActive());
        QVERIFY(b.ClipBordTimer->isActive());
        QCOMPARE(activations, 1);
        QVERIFY(a.TextCountTimer->isActive());
        QCOMPARE(a.ClipBordTimer->interval(), 1000);
    }

    void clickBelowTheTextPutsTheCaretAtItsEnd()
    {
        MainWindow w;
        w.resize(600, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.textView()->setPlainText(u"一行目\n二行目"_s);
        w.textView()->setSelectedRange(0, 0);
        QTest::mouseClick(w.textView()->viewport(), Qt::LeftButton, {}, QPoint(200, 400));
        QCOMPARE(w.textView()->textCursor().position(), 7);
    }

    void titleGoesToWindowAndLabel()
    {
        MainWindow w;
        w.setTitle(u"報告書"_s);
        QCOMPARE(w.QWidget::windowTitle(), u"報告書"_s);
        QCOMPARE(w.windowTitle->text(), u"報告書"_s);
        QCOMPARE(w.title(), u"報告書"_s);
    }
};

QTEST_MAIN(TestDocumentWindow)
#include "test_documentwindow.moc"
