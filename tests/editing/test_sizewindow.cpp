#include "app/GlobalModule.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "editing/CharacterFormatting.h"
#include "editing/SizeWindow.h"
#include "menus/MainMenuBar.h"
#include "platform/textview/TextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// "abcd" at 12 points with "bc" selected.
void prepare(MainWindow& w)
{
    QTextCursor c(w.textView()->document());
    QTextCharFormat f;
    f.setFontPointSize(12);
    c.insertText(u"abcd"_s, f);
    w.textView()->setSelectedRange(1, 2);
}

double sizeAt(MainWindow& w, int position)
{
    QTextCursor c(w.textView()->document());
    c.setPosition(position + 1);
    return c.charFormat().fontPointSize();
}

// Keys by name, characters as typed text.
void press(QWidget* target, const QString& key)
{
    static const QHash<QString, Qt::Key> named{{u"BS"_s, Qt::Key_Backspace}, {u"DEL"_s, Qt::Key_Delete},
                                               {u"LEFT"_s, Qt::Key_Left},    {u"RIGHT"_s, Qt::Key_Right},
                                               {u"HOME"_s, Qt::Key_Home},    {u"END"_s, Qt::Key_End},
                                               {u"RETURN"_s, Qt::Key_Return}, {u"ESC"_s, Qt::Key_Escape}};
    if (named.contains(key)) {
        QTest::keyClick(target, named.value(key));
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key.at(0).unicode() < 128 ? QChar(key.at(0)).toUpper().unicode() : 0,
                    Qt::NoModifier, key);
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, key);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace

class TestSizeWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { GlobalModule::ResetToInitialValues(); }

    void layoutAndTexts()
    {
        MainWindow w;
        SizeWindow s(&w);
        QCOMPARE(s.windowTitle(), u"フォントサイズ"_s);
        QCOMPARE(s.size(), QSize(292, 138));
        QCOMPARE(s.windowModality(), Qt::WindowModal);
        QCOMPARE(s.parentWidget(), &w);
        QCOMPARE(s.Label1->text(), u"サイズ"_s);
        QCOMPARE(s.Label1->pos(), QPoint(37, 30));
        QCOMPARE(s.Label2->text(), u"ポイント"_s);
        QCOMPARE(s.Label2->pos(), QPoint(199, 30));
        QCOMPARE(s.TextSize->geometry(), QRect(107, 36, 67, 26));
        QCOMPARE(s.TextSize->text(), u"14"_s);
        QCOMPARE(s.TextSize->selectedText(), u"14"_s);
        QCOMPARE(s.PB[0]->text(), u"キャンセル"_s);
        QCOMPARE(s.PB[0]->geometry(), QRect(43, 98, 80, 20));
        QCOMPARE(s.PB[1]->text(), u"OK"_s);
        QCOMPARE(s.PB[1]->geometry(), QRect(173, 98, 80, 20));
        QVERIFY(s.PB[1]->isDefault());
    }

    void typing_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("field");
        QTest::newRow("digits replace 14") << QStringList{"3", "6"} << "36";
        QTest::newRow("letters swallowed") << QStringList{"3", "a", "Z", "6"} << "36";
        QTest::newRow("punctuation and space swallowed") << QStringList{"1", ".", "-", " ", "+", "5"} << "15";
        QTest::newRow("full-width digit swallowed") << QStringList{"2", u"５"_s, u"あ"_s} << "2";
        QTest::newRow("backspace corrects") << QStringList{"3", "6", "BS", "2"} << "32";
        QTest::newRow("arrow and digit") << QStringList{"3", "6", "LEFT", "1"} << "316";
        QTest::newRow("home and delete") << QStringList{"3", "6", "HOME", "DEL"} << "6";
        QTest::newRow("end after home") << QStringList{"3", "6", "HOME", "END", "9"} << "369";
    }
    void typing()
    {
        QFETCH(QStringList, keys);
        MainWindow w;
        SizeWindow s(&w);
        s.show();
        for (const QString& k : keys)
            press(s.TextSize, k);
        QTEST(s.TextSize->text(), "field");
        QVERIFY(s.isVisible());
    }

    void returnAppliesAndCloses()
    {
        MainWindow w;
        prepare(w);
        SizeWindow s(&w);
        s.show();
        for (const QString& k : {u"3"_s, u"6"_s, u"RETURN"_s})
            press(s.TextSize, k);
        QVERIFY(!s.isVisible());
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QCOMPARE(sizeAt(w, 0), 12.0);
        QCOMPARE(sizeAt(w, 1), 36.0);
        QCOMPARE(sizeAt(w, 2), 36.0);
        QCOMPARE(sizeAt(w, 3), 12.0);
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("キャンセル") << false;
    }
    void cancelChangesNothing()
    {
        QFETCH(bool, escape);
        MainWindow w;
        prepare(w);
        const QString html = w.textView()->document()->toHtml();
        SizeWindow s(&w);
        s.show();
        press(s.TextSize, u"7"_s);
        if (escape)
            press(s.TextSize, u"ESC"_s);
        else
            QTest::mouseClick(s.PB[0], Qt::LeftButton);
        QVERIFY(!s.isVisible());
        QCOMPARE(s.result(), int(QDialog::Rejected));
        QCOMPARE(w.textView()->document()->toHtml(), html);
    }

    void sizeOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");  // -1: no number
        QTest::newRow("digits") << "36" << 36.0;
        QTest::newRow("leading number") << "12abc" << 12.0;
        QTest::newRow("leading space") << " 7" << 7.0;
        QTest::newRow("decimal") << "2.5" << 2.5;
        QTest::newRow("no digits") << "abc" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
    }
    void sizeOf()
    {
        QFETCH(QString, text);
        const std::optional<double> size = SizeWindow::sizeOf(text);
        QTEST(size.value_or(-1), "size");
    }

    // Sizes beyond what text can be drawn at are brought into 1 … 1638 points; a field without a
    // number (emptied or pasted over) applies nothing.
    void okBounds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("size");
        QTest::newRow("0") << "0" << 1.0;
        QTest::newRow("99999") << "99999" << 1638.0;
        QTest::newRow("1638") << "1638" << 1638.0;
        QTest::newRow("pasted letters") << "abc" << 12.0;
        QTest::newRow("emptied") << "" << 12.0;
    }
    void okBounds()
    {
        QFETCH(QString, field);
        MainWindow w;
        prepare(w);
        SizeWindow s(&w);
        s.show();
        s.TextSize->setText(field);
        QTest::mouseClick(s.PB[1], Qt::LeftButton);
        QVERIFY(!s.isVisible());
        QTEST(sizeAt(w, 1), "size");
    }

    void okAppliesToTheSheetsOwnWindow()
    {
        MainWindow mine, other;
        prepare(mine);
        prepare(other);
        SizeWindow s(&mine);
        s.show();
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        s.TextSize->setText(u"40"_s);
        QTest::mouseClick(s.PB[1], Qt::LeftButton);
        QCOMPARE(sizeAt(mine, 1), 40.0);
        QCOMPARE(sizeAt(other, 1), 12.0);
    }

    // "その他..." shows a fresh sheet and waits for it; the sizes' marks are cleared afterwards.
    void otherSizeItemWaitsForTheSheet()
    {
        MainWindow w;
        w.show();
        prepare(w);
        MainMenuBar::instance()->find(u"TextSize"_s, 3)->setChecked(true);
        bool sawFresh = false;
        QTimer::singleShot(0, &w, [&] {
            auto* s = w.findChild<SizeWindow*>();
            QVERIFY(s && s->isVisible());
            sawFresh = s->TextSize->text() == u"14"_s;
            press(s->TextSize, u"4"_s);
            press(s->TextSize, u"8"_s);
            press(s->TextSize, u"RETURN"_s);
        });
        QVERIFY(CharacterFormatting::TextSize_Action(&w, 14));
        QVERIFY(sawFresh);
        // The document window takes the keys again.
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        QCOMPARE(QApplication::focusWidget(), w.textView());
        QCOMPARE(sizeAt(w, 1), 48.0);
        QVERIFY(!w.findChild<SizeWindow*>());
        for (int i = 0; i <= 14; ++i)
            QVERIFY(!MainMenuBar::instance()->find(u"TextSize"_s, i)->checked());
    }
};

QTEST_MAIN(TestSizeWindow)
#include "test_sizewindow.moc"
