#include "editing/FontPanel.h"

#include "document/MainWindow.h"
#include "editing/CharacterFormatting.h"
#include "platform/textview/TextView.h"

#include <QFontDialog>
#include <QFontInfo>

namespace {
QPointer<QFontDialog>& dialog()
{
    static QPointer<QFontDialog> d;
    return d;
}
QPointer<MainWindow>& targetWindow()
{
    static QPointer<MainWindow> w;
    return w;
}
bool& settingUp()
{
    static bool b = false;
    return b;
}
}  // namespace

QFontDialog* FontPanel::panel() { return dialog(); }
MainWindow* FontPanel::target() { return targetWindow(); }

void FontPanel::orderFront(MainWindow* w)
{
    if (!w)
        return;
    targetWindow() = w;
    if (!dialog()) {
        // A panel of the program, not of one window: it outlives the window it came from.
        auto* d = new QFontDialog;
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->setWindowTitle(QStringLiteral("フォント"));
        d->setAccessibleName(QStringLiteral("フォントパネル"));
        d->setOption(QFontDialog::NoButtons, true);
        d->setModal(false);
        QObject::connect(d, &QFontDialog::currentFontChanged, d, [](const QFont& font) {
            if (!settingUp())
                apply(font);
        });
        dialog() = d;
    }
    // The panel lists installed families: a stored name ("ヒラギノ明朝 ProN") shows as the
    // family it is drawn with.
    QFont current = CharacterFormatting::fontAtSelection(w->textView());
    current.setFamilies(QStringList{QFontInfo(current).family()});
    settingUp() = true;
    dialog()->setCurrentFont(current);
    settingUp() = false;
    dialog()->show();
    dialog()->raise();
}

void FontPanel::apply(const QFont& font)
{
    MainWindow* w = targetWindow();
    if (!w)
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{font.family()});
    if (font.pointSizeF() > 0)
        f.setFontPointSize(qBound(CharacterFormatting::kMinSize, font.pointSizeF(), CharacterFormatting::kMaxSize));
    f.setFontWeight(font.weight());
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    CharacterFormatting::applyToSelection(w->textView(), f);
}
