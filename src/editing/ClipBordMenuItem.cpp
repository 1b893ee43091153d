#include "editing/ClipBordMenuItem.h"

#include "document/MainWindow.h"
#include "platform/textview/TextView.h"
#include "presentation/Pictures.h"

#include <QApplication>
#include <QTextCursor>

ClipBordMenuItem::ClipBordMenuItem(const QString& caption, const QString& text, int j)
    : MenuItem(QString(), caption)
{
    setShortcut(QStringLiteral("Cmd-%1").arg(j));
    setTag(text);
    setIconName(QStringLiteral("Clip"));
    setIcon(QIcon(Pictures::Clip()));
}

QString ClipBordMenuItem::className() const { return QLatin1String(kClassName); }

bool ClipBordMenuItem::action()
{
    auto* w = qobject_cast<MainWindow*>(QApplication::activeWindow());
    if (!w)
        return true;
    TextView* view = w->textView();
    QTextCursor c = view->textCursor();
    // Plain text in the attributes of the insertion point; one undo step.
    c.beginEditBlock();
    c.insertText(tag().toString());
    c.endEditBlock();
    view->setTextCursor(c);
    view->ensureCursorVisible();
    return true;
}
