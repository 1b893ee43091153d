#include "menus/ResponderChain.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace {

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool hasProtocol(const QObject* o)
{
    const QMetaObject* meta = o->metaObject();
    return meta->indexOfMethod("validateAction(QString)") >= 0 &&
           meta->indexOfMethod("performAction(QString,int)") >= 0;
}

template <typename Editor>
bool validateEditor(Editor* e, const QString& a)
{
    const bool selection = e->textCursor().hasSelection();
    const bool writable = !e->isReadOnly();
    if (a == QLatin1String("cut") || a == QLatin1String("delete")) return selection && writable;
    if (a == QLatin1String("copy")) return selection;
    if (a == QLatin1String("paste")) return writable && e->canPaste();
    if (a == QLatin1String("selectAll")) return !e->document()->isEmpty();
    return false;
}

template <typename Editor>
bool performEditor(Editor* e, const QString& a)
{
    if (a == QLatin1String("cut")) e->cut();
    else if (a == QLatin1String("copy")) e->copy();
    else if (a == QLatin1String("paste")) e->paste();
    else if (a == QLatin1String("selectAll")) e->selectAll();
    else if (a == QLatin1String("delete")) {
        QTextCursor c = e->textCursor();
        c.removeSelectedText();
        e->setTextCursor(c);
    } else
        return false;
    return true;
}

bool validateLine(QLineEdit* e, const QString& a)
{
    const bool visibleText = e->echoMode() == QLineEdit::Normal;
    const bool selection = e->hasSelectedText();
    if (a == QLatin1String("cut")) return selection && !e->isReadOnly() && visibleText;
    if (a == QLatin1String("delete")) return selection && !e->isReadOnly();
    if (a == QLatin1String("copy")) return selection && visibleText;
    if (a == QLatin1String("paste")) return !e->isReadOnly() && clipboardHasText();
    if (a == QLatin1String("selectAll")) return !e->text().isEmpty();
    return false;
}

bool performLine(QLineEdit* e, const QString& a)
{
    if (a == QLatin1String("cut")) e->cut();
    else if (a == QLatin1String("copy")) e->copy();
    else if (a == QLatin1String("paste")) e->paste();
    else if (a == QLatin1String("selectAll")) e->selectAll();
    else if (a == QLatin1String("delete")) e->del();
    else return false;
    return true;
}

}  // namespace

QWidget* ResponderChain::firstResponder()
{
    if (QWidget* w = QApplication::focusWidget())
        return w;
    return QApplication::activeWindow();
}

bool ResponderChain::validate(QObject* target, const QString& action)
{
    if (!target || action.isEmpty())
        return false;
    // A control's own answer comes first: the program's text view is a plain widget that
    // speaks the protocol, and a subclass of a Qt editor may refine the standard answers.
    if (hasProtocol(target)) {
        bool ok = false;
        QMetaObject::invokeMethod(target, "validateAction", Qt::DirectConnection, Q_RETURN_ARG(bool, ok),
                                  Q_ARG(QString, action));
        return ok;
    }
    if (auto* e = qobject_cast<QTextEdit*>(target)) return validateEditor(e, action);
    if (auto* e = qobject_cast<QPlainTextEdit*>(target)) return validateEditor(e, action);
    if (auto* e = qobject_cast<QLineEdit*>(target)) return validateLine(e, action);
    return false;
}

bool ResponderChain::perform(QObject* target, const QString& action, int tag)
{
    if (!target || action.isEmpty())
        return false;
    if (hasProtocol(target)) {
        bool ok = false;
        QMetaObject::invokeMethod(target, "performAction", Qt::DirectConnection, Q_RETURN_ARG(bool, ok),
                                  Q_ARG(QString, action), Q_ARG(int, tag));
        return ok;
    }
    if (auto* e = qobject_cast<QTextEdit*>(target)) return performEditor(e, action);
    if (auto* e = qobject_cast<QPlainTextEdit*>(target)) return performEditor(e, action);
    if (auto* e = qobject_cast<QLineEdit*>(target)) return performLine(e, action);
    return false;
}

QObject* ResponderChain::targetForAction(const QString& action)
{
    if (action.isEmpty())
        return nullptr;
    for (QWidget* w = firstResponder(); w; w = w->parentWidget()) {
        if (validate(w, action))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool ResponderChain::sendAction(const QString& action, int tag)
{
    QObject* target = targetForAction(action);
    return target && perform(target, action, tag);
}
