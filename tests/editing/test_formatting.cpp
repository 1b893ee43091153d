#include "FakeDialogs.h"

#include "app/GlobalModule.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "editing/CharacterFormatting.h"
#include "editing/FontMenu.h"
#include "editing/FontPanel.h"
#include "editing/StyleClipboard.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"
#include "platform/textview/TextView.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

class ColorDialogs : public FakeDialogs {
public:
    QList<Dialogs::Color> asked;
    std::optional<QColor> color(const Dialogs::Color& c) override
    {
        asked << c;
        return FakeDialogs::color(c);
    }
};

const QStringList kFamilies{u"Fam A"_s, u"Fam B"_s, u"Fam C"_s, u"Fam D"_s, u"Fam E"_s, u"Fam F"_s};

MenuItem* item(const QString& name, int index) { return MainMenuBar::instance()->find(name, index); }

// Indexes of the checked members of an item array.
QList<int> marks(const QString& name, int last)
{
    QList<int> on;
    for (int i = 0; i <= last; ++i)
        if (item(name, i)->checked())
            on << i;
    return on;
}

// The format of each character in [from, to).
QList<QTextCharFormat> formats(const QTextDocument* doc, int from, int to)
{
    QList<QTextCharFormat> out;
    for (int p = from; p < to; ++p) {
        QTextCursor c(const_cast<QTextDocument*>(doc));
        c.setPosition(p + 1);
        out << c.charFormat();
    }
    return out;
}

QTextDocument* docOf(MainWindow& w) { return w.textView()->document(); }

void setText(MainWindow& w, const QString& text, double size = 12)
{
    TextView* v = w.textView();
    QTextCursor c(v->document());
    QTextCharFormat f;
    f.setFontPointSize(size);
    c.insertText(text, f);
    v->document()->clearUndoRedoStacks();
}

bool activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

}  // namespace

class TestFormatting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FontMenu::fill(kFamilies); }
    void init()
    {
        GlobalModule::ResetToInitialValues();
        StyleClipboard::clear();
        MainMenuBar::instance()->forEach([](MenuItem* i) {
            i->setChecked(false);
            return true;
        });
    }

    void fontListIsBuiltOnceForAllWindows()
    {
        MenuItem* menu = item(u"FontName"_s, 0)->parent();
        int first = menu->indexOf(item(u"FontName"_s, 0));
        for (int i = 0; i < kFamilies.size(); ++i) {
            MenuItem* f = menu->itemAt(first + i);
            QCOMPARE(f->name(), u"FontName"_s);
            QCOMPARE(f->index(), i);
            QCOMPARE(f->caption(), kFamilies.at(i));
        }
        QCOMPARE(menu->itemAt(first + 1)->className(), u"FontName"_s);
        const int count = menu->count();
        MainWindow a, b;  // opening windows adds nothing to the shared list
        QCOMPARE(menu->count(), count);
        FontMenu::fill(kFamilies);
        QCOMPARE(menu->count(), count);
    }

    void fontWithoutSelectionSetsTheWholeText()
    {
        MainWindow w;
        setText(w, u"abc\ndef"_s);
        w.textView()->setSelectedRange(2, 0);
        QVERIFY(CharacterFormatting::FontName_Action(&w, 2));
        for (const QTextCharFormat& f : formats(docOf(w), 0, 7))
            QCOMPARE(f.fontFamilies().toStringList(), QStringList{u"Fam C"_s});
        QTest::keyClicks(w.textView(), u"x"_s);
        QCOMPARE(formats(docOf(w), 2, 3).first().fontFamilies().toStringList(), QStringList{u"Fam C"_s});
        docOf(w)->undo();  // the typing
        docOf(w)->undo();  // the font, in one step
        for (const QTextCharFormat& f : formats(docOf(w), 0, 7))
            QVERIFY(!f.hasProperty(QTextFormat::FontFamilies));
    }

    void fontWithSelectionSetsOnlyTheSelection()
    {
        MainWindow w;
        setText(w, u"abcdef"_s);
        w.textView()->setSelectedRange(1, 2);
        CharacterFormatting::FontName_Action(&w, 4);
        const QList<QTextCharFormat> f = formats(docOf(w), 0, 6);
        QVERIFY(!f[0].hasProperty(QTextFormat::FontFamilies));
        QCOMPARE(f[1].fontFamilies().toStringList(), QStringList{u"Fam E"_s});
        QCOMPARE(f[2].fontFamilies().toStringList(), QStringList{u"Fam E"_s});
        QVERIFY(!f[3].hasProperty(QTextFormat::FontFamilies));
    }

    // Each window clears only the item it marked itself.
    void fontMarksPerWindow()
    {
        MainWindow a, b;
        CharacterFormatting::FontName_Action(&a, 3);
        CharacterFormatting::FontName_Action(&b, 5);
        QCOMPARE(marks(u"FontName"_s, 5), (QList<int>{3, 5}));
        CharacterFormatting::FontName_Action(&a, 3);
        QCOMPARE(marks(u"FontName"_s, 5), (QList<int>{3, 5}));
        CharacterFormatting::FontName_Action(&a, 1);
        QCOMPARE(marks(u"FontName"_s, 5), (QList<int>{1, 5}));
        QCOMPARE(a.selectFontNo, 1);
        QCOMPARE(b.selectFontNo, 5);
    }

    void textSize_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("9 ポイント") << 0 << 12.0 << 9.0;
        QTest::newRow("24") << 5 << 12.0 << 24.0;
        QTest::newRow("192") << 11 << 12.0 << 192.0;
        QTest::newRow("大きく 12") << 12 << 12.0 << 14.0;
        QTest::newRow("小さく 12") << 13 << 12.0 << 10.0;
        QTest::newRow("小さく 2 stops at 1") << 13 << 2.0 << 1.0;
        QTest::newRow("小さく 1") << 13 << 1.0 << 1.0;
        QTest::newRow("大きく 1637 stops at 1638") << 12 << 1637.0 << 1638.0;
        QTest::newRow("大きく 1638") << 12 << 1638.0 << 1638.0;
    }
    void textSize()
    {
        QFETCH(int, index);
        QFETCH(double, from);
        QFETCH(double, to);
        MainWindow w;
        setText(w, u"ab日本"_s, from);
        item(u"TextSize"_s, 2)->setChecked(true);
        w.textView()->setSelectedRange(0, 4);
        QVERIFY(CharacterFormatting::TextSize_Action(&w, index));
        for (const QTextCharFormat& f : formats(docOf(w), 0, 4))
            QCOMPARE(f.fontPointSize(), to);
        // Sizes carry the mark; "大きく" and "小さく" carry none and leave none.
        QCOMPARE(marks(u"TextSize"_s, 14), index < 12 ? QList<int>{index} : QList<int>{});
        docOf(w)->undo();
        QCOMPARE(formats(docOf(w), 0, 1).first().fontPointSize(), from);
    }

    void sizeWithoutSelectionIsForTheTextTypedNext()
    {
        MainWindow w;
        setText(w, u"ab"_s);
        w.textView()->setSelectedRange(1, 0);
        CharacterFormatting::TextSize_Action(&w, 4);
        QTest::keyClicks(w.textView(), u"x"_s);
        const QList<QTextCharFormat> f = formats(docOf(w), 0, 3);
        QCOMPARE(w.MainTextArea->text(), u"axb"_s);
        QCOMPARE(f[0].fontPointSize(), 12.0);
        QCOMPARE(f[1].fontPointSize(), 18.0);
        QCOMPARE(f[2].fontPointSize(), 12.0);
    }

    void boldTwiceOnAPlainSelection()
    {
        MainWindow w;
        setText(w, u"plain"_s);
        w.textView()->setSelectedRange(0, 5);
        CharacterFormatting::TextStyle_Action(&w, 1);
        for (const QTextCharFormat& f : formats(docOf(w), 0, 5))
            QVERIFY(f.font().bold());
        CharacterFormatting::TextStyle_Action(&w, 1);
        for (const QTextCharFormat& f : formats(docOf(w), 0, 5))
            QVERIFY(!f.font().bold());
        QCOMPARE(marks(u"TextStyle"_s, 7), QList<int>{1});
    }

    void styleToggles_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("weight");     // of the first half, before
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("boldAfter");  // every character, after
        QTest::addColumn<bool>("italicAfter");
        QTest::addColumn<bool>("underlineAfter");
        QTest::newRow("bold on a half-bold selection") << 1 << int(QFont::Bold) << false << false << true << false << false;
        QTest::newRow("italic on a half-italic selection") << 2 << int(QFont::Normal) << true << false << false << true << false;
        QTest::newRow("underline on a half-underlined selection") << 3 << int(QFont::Normal) << false << true << false << false << true;
        QTest::newRow("レギュラー clears all three") << 0 << int(QFont::Bold) << true << true << false << false << false;
    }
    void styleToggles()
    {
        QFETCH(int, index);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        MainWindow w;
        setText(w, u"abcd"_s);
        QTextCursor c(docOf(w));
        c.setPosition(0);
        c.setPosition(2, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(weight);
        f.setFontItalic(italic);
        f.setFontUnderline(underline);
        c.mergeCharFormat(f);
        w.textView()->setSelectedRange(0, 4);
        CharacterFormatting::TextStyle_Action(&w, index);
        for (const QTextCharFormat& after : formats(docOf(w), 0, 4)) {
            QTEST(after.font().bold(), "boldAfter");
            QTEST(after.fontItalic(), "italicAfter");
            QTEST(after.fontUnderline(), "underlineAfter");
        }
        QCOMPARE(marks(u"TextStyle"_s, 7), QList<int>{index});
    }

    void outlineMovesTheMarkOnly()
    {
        MainWindow w;
        setText(w, u"text"_s);
        w.textView()->setSelectedRange(0, 4);
        CharacterFormatting::TextStyle_Action(&w, 1);
        const QString html = docOf(w)->toHtml();
        CharacterFormatting::TextStyle_Action(&w, 4);
        QCOMPARE(docOf(w)->toHtml(), html);
        QCOMPARE(marks(u"TextStyle"_s, 7), QList<int>{4});
    }

    void textColor_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("color");
        QTest::newRow("黒") << 0 << QColor(QRgb(0x000000));
        QTest::newRow("赤") << 1 << QColor(0xFF0000);
        QTest::newRow("水色") << 7 << QColor(0x0080FF);
        QTest::newRow("茶色") << 9 << QColor(0x996633);
        QTest::newRow("オレンジ") << 10 << QColor(0xFF7F00);
        QTest::newRow("淡い灰色") << 12 << QColor(0x666666);
    }
    void textColor()
    {
        QFETCH(int, index);
        QFETCH(QColor, color);
        MainWindow w;
        setText(w, u"abc"_s);
        w.textView()->setSelectedRange(1, 1);
        CharacterFormatting::TextColor_Action(&w, index);
        const QList<QTextCharFormat> f = formats(docOf(w), 0, 3);
        QCOMPARE(f[1].foreground().color(), color);
        QVERIFY(!f[0].hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!f[2].hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(marks(u"TextColor"_s, 14), QList<int>{index});
    }

    void otherColorCancelledClearsTheMarksOnly()
    {
        ColorDialogs dialogs;
        MainWindow w;
        setText(w, u"abc"_s);
        w.textView()->setSelectedRange(0, 3);
        CharacterFormatting::TextColor_Action(&w, 3);
        const QString html = docOf(w)->toHtml();
        CharacterFormatting::TextColor_Action(&w, 13);
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].title, u"テキストカラー選択"_s);
        QCOMPARE(dialogs.asked[0].initial, QColor(QRgb(0x000000)));
        QCOMPARE(docOf(w)->toHtml(), html);
        QCOMPARE(marks(u"TextColor"_s, 14), QList<int>{});
    }

    void otherColorConfirmedColoursTheSelection()
    {
        ColorDialogs dialogs;
        dialogs.colors.enqueue(QColor(0x12, 0x34, 0x56));
        MainWindow w;
        setText(w, u"abc"_s);
        w.textView()->setSelectedRange(0, 2);
        CharacterFormatting::TextColor_Action(&w, 13);
        QCOMPARE(formats(docOf(w), 0, 1).first().foreground().color(), QColor(0x123456));
        QVERIFY(!formats(docOf(w), 2, 3).first().hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(marks(u"TextColor"_s, 14), QList<int>{});
    }

    void backgroundColourIsTheWholeArea()
    {
        ColorDialogs dialogs;
        dialogs.colors.enqueue(QColor(0xFF, 0xEE, 0xDD));
        MainWindow w;
        setText(w, u"abc"_s);
        w.textView()->setSelectedRange(1, 1);
        CharacterFormatting::TextColor_Action(&w, 2);
        const QString html = docOf(w)->toHtml();
        CharacterFormatting::TextColor_Action(&w, 14);
        QCOMPARE(dialogs.asked[0].title, u"バックカラー選択"_s);
        QCOMPARE(dialogs.asked[0].initial, QColor(QRgb(0xFFFFFF)));
        QCOMPARE(w.textView()->documentBackgroundColor(), QColor(0xFFEEDD));
        QCOMPARE(docOf(w)->toHtml(), html);
        QCOMPARE(marks(u"TextColor"_s, 14), QList<int>{});
    }

    // The style goes from one window to another; the target keeps its link.
    void copyAndPasteStyleAcrossWindows()
    {
        MainWindow a, b;
        setText(a, u"Big"_s);
        QTextCursor c(docOf(a));
        c.select(QTextCursor::Document);
        QTextCharFormat style;
        style.setFontFamilies(QStringList{u"Fam B"_s});
        style.setFontPointSize(20);
        style.setFontWeight(QFont::Bold);
        style.setForeground(QColor(0xFF0000));
        c.mergeCharFormat(style);
        a.textView()->setSelectedRange(0, 3);
        QVERIFY(CharacterFormatting::Style_Action(&a, 1));

        QTextCursor t(docOf(b));
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(u"https://example.org/"_s);
        link.setFontUnderline(true);
        link.setFontItalic(true);
        t.insertText(u"link"_s, link);
        docOf(b)->clearUndoRedoStacks();
        b.textView()->setSelectedRange(0, 4);
        QVERIFY(CharacterFormatting::Style_Action(&b, 2));
        for (const QTextCharFormat& f : formats(docOf(b), 0, 4)) {
            QCOMPARE(f.fontFamilies().toStringList(), QStringList{u"Fam B"_s});
            QCOMPARE(f.fontPointSize(), 20.0);
            QVERIFY(f.font().bold());
            QVERIFY(!f.fontItalic());
            QVERIFY(!f.fontUnderline());
            QCOMPARE(f.foreground().color(), QColor(0xFF0000));
            QCOMPARE(f.anchorHref(), u"https://example.org/"_s);
        }
        docOf(b)->undo();
        QVERIFY(formats(docOf(b), 0, 1).first().fontItalic());
    }

    void pasteStyleWithNothingCopiedChangesNothing()
    {
        MainWindow w;
        setText(w, u"abc"_s);
        w.textView()->setSelectedRange(0, 3);
        const QString html = docOf(w)->toHtml();
        CharacterFormatting::Style_Action(&w, 2);
        QCOMPARE(docOf(w)->toHtml(), html);
        QVERIFY(!docOf(w)->isUndoAvailable());
    }

    void fontPanelActsOnTheSelection()
    {
        GlobalModule::sysFontName = u"ヒラギノ明朝 ProN"_s;
        MainWindow w;
        setText(w, u"abcd"_s, 16);
        w.textView()->setSelectedRange(1, 2);
        QVERIFY(CharacterFormatting::FontPanelOpen_Action(&w));
        QFontDialog* panel = FontPanel::panel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->currentFont().pointSizeF(), 16.0);
        // A stored family that is not installed shows as the family the text is drawn with.
        QCOMPARE(panel->currentFont().family(), QFontInfo(CharacterFormatting::fontAtSelection(w.textView())).family());
        QFont chosen(QFontDatabase::families().value(0), 30);
        chosen.setItalic(true);
        panel->setCurrentFont(chosen);
        const QList<QTextCharFormat> f = formats(docOf(w), 0, 4);
        QCOMPARE(f[0].fontPointSize(), 16.0);
        QCOMPARE(f[1].fontPointSize(), 30.0);
        QCOMPARE(f[2].fontPointSize(), 30.0);
        QCOMPARE(f[3].fontPointSize(), 16.0);
        QCOMPARE(f[1].fontFamilies().toStringList(), QStringList{chosen.family()});
        panel->hide();
    }

    // The items reach the active window's handlers through the menus.
    void commandsAreBoundToTheWindow()
    {
        MainWindow w;
        QVERIFY(activate(&w));
        setText(w, u"abc"_s);
        w.textView()->setSelectedRange(0, 3);
        bool spacing = false;
        MenuDispatcher::instance()->addWindowHandler(&w, u"TextSpace"_s, [&spacing](int) { return spacing = true; });
        MenuDispatcher* d = MenuDispatcher::instance();
        QVERIFY(d->choose(item(u"TextStyle"_s, 1)));
        QVERIFY(d->choose(item(u"TextSize"_s, 4)));
        QVERIFY(d->choose(item(u"TextColor"_s, 3)));
        QVERIFY(d->choose(item(u"FontName"_s, 5)));
        QVERIFY(d->choose(item(u"Style"_s, 1)));
        QVERIFY(d->choose(item(u"Style"_s, 0)));
        QVERIFY(spacing);
        const QTextCharFormat f = formats(docOf(w), 1, 2).first();
        QVERIFY(f.font().bold());
        QCOMPARE(f.fontPointSize(), 18.0);
        QCOMPARE(f.foreground().color(), QColor(0x0000FF));
        QCOMPARE(f.fontFamilies().toStringList(), QStringList{u"Fam F"_s});
        QVERIFY(StyleClipboard::style().has_value());
        QVERIFY(d->choose(MainMenuBar::instance()->find(u"FontPanelOpen"_s)));
        QVERIFY(FontPanel::panel()->isVisible());
        FontPanel::panel()->hide();
    }
};

QTEST_MAIN(TestFormatting)
#include "test_formatting.moc"
