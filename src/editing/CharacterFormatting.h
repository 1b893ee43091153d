#pragma once
// The character commands of the "フォーマット" menu, acting on a document window's text: fonts,
// sizes, styles, colours, the font panel and copying and pasting a character style. Each
// change of the text is one undo step; each command moves the check mark of its item array
// to the choice just made.
#include <QColor>
#include <QFont>
#include <QTextCharFormat>

class MainWindow;
class TextView;

class CharacterFormatting {
public:
    // Sizes that "大きく", "小さく" and the size window stay within, in points.
    static constexpr double kMinSize = 1;
    static constexpr double kMaxSize = 1638;

    static bool FontName_Action(MainWindow* w, int index);
    static bool TextSize_Action(MainWindow* w, int index);
    static bool TextStyle_Action(MainWindow* w, int index);
    static bool TextColor_Action(MainWindow* w, int index);
    static bool FontPanelOpen_Action(MainWindow* w);
    static bool Style_Action(MainWindow* w, int index);
    static void CopyStyle(MainWindow* w);
    static void PasteStyle(MainWindow* w);

    // Size of the selection, or of the text typed next, clamped to kMinSize … kMaxSize.
    static void setSize(TextView* view, double points);

    // Sizes of TextSize items 0 … 11 and colours of TextColor items 0 … 12; 0 / invalid beyond.
    static double menuSize(int index);
    static QColor menuColor(int index);

    // The style at the selection (its first character) or of the text typed next, with the
    // document's defaults filled in.
    static QTextCharFormat formatAtSelection(const TextView* view);
    static QFont fontAtSelection(const TextView* view);

    // Merges the format into the selection, or into the text typed next; one undo step.
    static void applyToSelection(TextView* view, const QTextCharFormat& format);
};
