#include "editing/CharacterFormatting.h"

#include "document/MainWindow.h"
#include "editing/FontPanel.h"
#include "editing/SizeWindow.h"
#include "editing/StyleClipboard.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"
#include "platform/desktop/Dialogs.h"
#include "platform/textview/TextView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

void setMark(const QString& name, qint64 index, bool on)
{
    if (MenuItem* item = MainMenuBar::instance()->find(name, index))
        item->setChecked(on);
}

void clearMarks(const QString& name, int from, int to)
{
    for (int i = from; i <= to; ++i)
        setMark(name, i, false);
}

// Whether every character of the selection satisfies the test; with no selection, the text
// typed next.
bool wholeSelection(const TextView* view, const std::function<bool(const QFont&)>& test)
{
    const QTextCursor c = view->textCursor();
    const QTextDocument* doc = view->document();
    if (!c.hasSelection())
        return test(CharacterFormatting::fontAtSelection(view));
    const int from = c.selectionStart(), to = c.selectionEnd();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= from)
                continue;
            if (f.position() >= to)
                break;
            if (!test(f.charFormat().font().resolve(doc->defaultFont())))
                return false;
        }
    }
    return true;
}

}  // namespace

double CharacterFormatting::menuSize(int index)
{
    static const double sizes[12] = {9, 10, 12, 14, 18, 24, 36, 48, 72, 96, 144, 192};
    return index >= 0 && index < 12 ? sizes[index] : 0;
}

QColor CharacterFormatting::menuColor(int index)
{
    static const QRgb colors[13] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                                    0x0080FF, 0x8000FF, 0x996633, 0xFF7F00, 0x333333, 0x666666};
    return index >= 0 && index < 13 ? QColor(colors[index]) : QColor();
}

namespace {
// The raw format of the selection's first character, or of the text typed next.
QTextCharFormat rawFormatAtSelection(const TextView* view)
{
    const QTextCursor c = view->textCursor();
    if (!c.hasSelection())
        return c.charFormat();
    QTextCursor first(view->document());
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}
}  // namespace

QFont CharacterFormatting::fontAtSelection(const TextView* view)
{
    return rawFormatAtSelection(view).font().resolve(view->document()->defaultFont());
}

QTextCharFormat CharacterFormatting::formatAtSelection(const TextView* view)
{
    QTextCharFormat f = rawFormatAtSelection(view);
    f.setFont(fontAtSelection(view), QTextCharFormat::FontPropertiesAll);
    if (!f.hasProperty(QTextFormat::ForegroundBrush))
        f.setForeground(view->defaultTextColor());
    if (!f.hasProperty(QTextFormat::BackgroundBrush))
        f.setBackground(Qt::NoBrush);
    return f;
}

void CharacterFormatting::applyToSelection(TextView* view, const QTextCharFormat& format)
{
    QTextCursor c = view->textCursor();
    c.beginEditBlock();
    c.mergeCharFormat(format);
    c.endEditBlock();
    view->setTextCursor(c);
}

void CharacterFormatting::setSize(TextView* view, double points)
{
    QTextCharFormat f;
    f.setFontPointSize(qBound(kMinSize, points, kMaxSize));
    applyToSelection(view, f);
}

bool CharacterFormatting::FontName_Action(MainWindow* w, int index)
{
    MenuItem* item = MainMenuBar::instance()->find(u"FontName"_s, index);
    if (!item)
        return true;
    // Each window clears only the item it marked itself.
    setMark(u"FontName"_s, w->selectFontNo, false);
    item->setChecked(true);
    w->selectFontNo = index;

    TextView* view = w->textView();
    QTextCharFormat f;
    f.setFontFamilies(QStringList{item->caption()});
    QTextCursor c = view->textCursor();
    if (c.hasSelection()) {
        applyToSelection(view, f);
        return true;
    }
    // No selection: every character of the text, and the text typed next.
    c.beginEditBlock();
    QTextCursor all(view->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(f);
    c.mergeCharFormat(f);
    c.endEditBlock();
    view->setTextCursor(c);
    return true;
}

bool CharacterFormatting::TextSize_Action(MainWindow* w, int index)
{
    TextView* view = w->textView();
    if (index >= 0 && index < 12) {
        setSize(view, menuSize(index));
    } else if (index == 12 || index == 13) {
        const double current = fontAtSelection(view).pointSizeF();
        setSize(view, (current > 0 ? current : 12) + (index == 12 ? 2 : -2));
    } else if (index == 14) {
        SizeWindow::showSheet(w);
    }
    // "大きく", "小さく" and "その他..." are commands, not sizes: they carry no mark, and the
    // size they give is no longer the one marked.
    clearMarks(u"TextSize"_s, 0, 11);
    if (index >= 0 && index < 12)
        setMark(u"TextSize"_s, index, true);
    return true;
}

bool CharacterFormatting::TextStyle_Action(MainWindow* w, int index)
{
    TextView* view = w->textView();
    QTextCharFormat f;
    switch (index) {
    case 0:
        f.setFontWeight(QFont::Normal);
        f.setFontItalic(false);
        f.setFontUnderline(false);
        applyToSelection(view, f);
        break;
    case 1: {
        // Bold off when the whole selection is bold, else bold on (likewise italic, underline).
        const bool all = wholeSelection(view, [](const QFont& font) { return font.bold(); });
        f.setFontWeight(all ? QFont::Normal : QFont::Bold);
        applyToSelection(view, f);
        break;
    }
    case 2:
        f.setFontItalic(!wholeSelection(view, [](const QFont& font) { return font.italic(); }));
        applyToSelection(view, f);
        break;
    case 3:
        f.setFontUnderline(!wholeSelection(view, [](const QFont& font) { return font.underline(); }));
        applyToSelection(view, f);
        break;
    default:
        break;  // アウトライン, シャドウ, つめ文字, あけ文字: the mark moves, the text stays
    }
    if (index >= 0 && index <= 7) {
        clearMarks(u"TextStyle"_s, 0, 7);
        setMark(u"TextStyle"_s, index, true);
    }
    return true;
}

bool CharacterFormatting::TextColor_Action(MainWindow* w, int index)
{
    TextView* view = w->textView();
    if (index >= 0 && index <= 12) {
        QTextCharFormat f;
        f.setForeground(menuColor(index));
        applyToSelection(view, f);
    } else if (index == 13) {
        Dialogs::Color ask;
        ask.parent = w;
        ask.title = u"テキストカラー選択"_s;
        ask.initial = QColor(0x00, 0x00, 0x00);
        if (const std::optional<QColor> chosen = Dialogs::color(ask); chosen && chosen->isValid()) {
            QTextCharFormat f;
            f.setForeground(QColor(chosen->rgb()));
            applyToSelection(view, f);
        }
    } else if (index == 14) {
        Dialogs::Color ask;
        ask.parent = w;
        ask.title = u"バックカラー選択"_s;
        ask.initial = QColor(0xFF, 0xFF, 0xFF);
        if (const std::optional<QColor> chosen = Dialogs::color(ask); chosen && chosen->isValid())
            view->setDocumentBackgroundColor(QColor(chosen->rgb()));
    }
    clearMarks(u"TextColor"_s, 0, 12);
    if (index >= 0 && index <= 12)
        setMark(u"TextColor"_s, index, true);
    return true;
}

bool CharacterFormatting::FontPanelOpen_Action(MainWindow* w)
{
    FontPanel::orderFront(w);
    return true;
}

bool CharacterFormatting::Style_Action(MainWindow* w, int index)
{
    switch (index) {
    case 0:
        // The spacing panel belongs to the paragraph tools, bound to "TextSpace".
        MenuDispatcher::instance()->choose(MainMenuBar::instance()->find(u"TextSpace"_s));
        break;
    case 1:
        CopyStyle(w);
        break;
    case 2:
        PasteStyle(w);
        break;
    default:
        break;
    }
    return true;
}

void CharacterFormatting::CopyStyle(MainWindow* w)
{
    // Only the look of the characters: a link or a picture is no style.
    QTextCharFormat f = formatAtSelection(w->textView());
    QTextCharFormat style;
    style.setFont(f.font(), QTextCharFormat::FontPropertiesAll);
    style.setForeground(f.foreground());
    style.setBackground(f.background());
    style.setVerticalAlignment(f.verticalAlignment());
    if (f.hasProperty(QTextFormat::TextUnderlineColor))
        style.setUnderlineColor(f.underlineColor());
    StyleClipboard::set(style);
}

void CharacterFormatting::PasteStyle(MainWindow* w)
{
    if (const std::optional<QTextCharFormat> style = StyleClipboard::style())
        applyToSelection(w->textView(), *style);
}
