#pragma once
// The font panel: one floating font chooser for the whole program. It acts on the text of
// the document window it was last brought up from; every font picked in it is applied to
// that window's selection (or to the text typed next) at once, as one undo step.
#include <QFont>
#include <QPointer>

class MainWindow;
class QFontDialog;

class FontPanel {
public:
    // Shows the panel in front, set to the font at the window's selection.
    static void orderFront(MainWindow* w);

    static QFontDialog* panel();  // null until first shown
    static MainWindow* target();

    // Applies a font picked in the panel to the target window.
    static void apply(const QFont& font);
};
