#include "editing/SizeWindow.h"

#include "document/MainWindow.h"
#include "editing/CharacterFormatting.h"
#include "platform/textview/TextView.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

SizeWindow::SizeWindow(MainWindow* window)
    : QDialog(window)
    , m_window(window)
{
    setWindowTitle(u"フォントサイズ"_s);
    setAccessibleName(u"フォントサイズ"_s);
    setFixedSize(292, 138);
    setWindowModality(Qt::WindowModal);

    QFont labelFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    labelFont.setPointSizeF(14);
    auto makeLabel = [&](const QString& text, int x) {
        auto* l = new QLabel(text, this);
        l->setFont(labelFont);
        l->setStyleSheet(u"color: #000000;"_s);
        // 45 points wide, or as wide as this desktop's font needs for the whole caption.
        l->setMinimumSize(45, 33);
        l->adjustSize();
        l->move(x, 30);
        return l;
    };
    Label1 = makeLabel(u"サイズ"_s, 37);
    Label2 = makeLabel(u"ポイント"_s, 199);

    TextSize = new QLineEdit(u"14"_s, this);
    TextSize->setObjectName(u"TextSize"_s);
    TextSize->setAccessibleName(u"サイズ"_s);
    TextSize->setGeometry(107, 36, 67, 26);
    TextSize->setFrame(true);
    TextSize->setStyleSheet(u"background: #FFFFFF;"_s);
    // Keys arrive as keys, not as input-method text that would pass the filter by.
    TextSize->setAttribute(Qt::WA_InputMethodEnabled, false);
    TextSize->setInputMethodHints(Qt::ImhDigitsOnly);
    TextSize->installEventFilter(this);
    Label1->setBuddy(TextSize);

    PB[0] = new QPushButton(u"キャンセル"_s, this);
    PB[0]->setGeometry(43, 98, 80, 20);
    PB[0]->setAutoDefault(false);
    PB[1] = new QPushButton(u"OK"_s, this);
    PB[1]->setGeometry(173, 98, 80, 20);
    PB[1]->setDefault(true);
    for (int i = 0; i < 2; ++i)
        connect(PB[i], &QPushButton::clicked, this, [this, i] { PB_Action(i); });

    // The first digit typed replaces "14".
    TextSize->selectAll();
    TextSize->setFocus();
}

void SizeWindow::showSheet(MainWindow* w)
{
    SizeWindow sheet(w);
    sheet.exec();
    // Typing goes on in the document (and its menu commands apply to it) once the sheet is gone.
    if (w) {
        w->activateWindow();
        w->textView()->setFocus();
    }
}

bool SizeWindow::fieldAccepts(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: case Qt::Key_Delete:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
    case Qt::Key_Tab: case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    if (e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) ||
        e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
        return true;
    const QString t = e->text();
    return t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9';
}

std::optional<double> SizeWindow::sizeOf(const QString& text)
{
    static const QRegularExpression number(u"^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"_s);
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return double(float(m.captured(0).trimmed().toDouble()));
}

bool SizeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TextSize && event->type() == QEvent::KeyPress)
        return !fieldAccepts(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

void SizeWindow::PB_Action(int index)
{
    if (index != 1) {
        reject();
        return;
    }
    // The size goes to this sheet's own window, whichever window is in front. A field
    // without a number applies nothing.
    if (const std::optional<double> size = sizeOf(TextSize->text()); size && m_window)
        CharacterFormatting::setSize(m_window->textView(), *size);
    accept();
}
