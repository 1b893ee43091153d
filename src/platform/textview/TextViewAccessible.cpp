#include "platform/textview/TextViewAccessible.h"

#include "platform/textview/TextView.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {
QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* v = qobject_cast<TextView*>(object))
        return new TextViewAccessible(v);
    return nullptr;
}
}

void TextViewAccessible::installFactory()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(factory);
        installed = true;
    }
}

TextViewAccessible::TextViewAccessible(TextView* v)
    : QAccessibleWidget(v, QAccessible::EditableText)
{
}

TextView* TextViewAccessible::view() const { return static_cast<TextView*>(widget()); }

void* TextViewAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State TextViewAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    s.focusable = true;
    return s;
}

QString TextViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return view()->plainText();
    return QAccessibleWidget::text(t);
}

void TextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor c = view()->textCursor();
    if (selectionIndex == 0 && c.hasSelection()) {
        *startOffset = c.selectionStart();
        *endOffset = c.selectionEnd();
    }
}

int TextViewAccessible::selectionCount() const { return view()->textCursor().hasSelection() ? 1 : 0; }

void TextViewAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TextViewAccessible::removeSelection(int)
{
    QTextCursor c = view()->textCursor();
    c.clearSelection();
    view()->setTextCursor(c);
}

void TextViewAccessible::setSelection(int, int startOffset, int endOffset)
{
    view()->setSelectedRange(startOffset, endOffset - startOffset);
}

int TextViewAccessible::cursorPosition() const { return view()->textCursor().position(); }

void TextViewAccessible::setCursorPosition(int position) { view()->setSelectedRange(position, 0); }

QString TextViewAccessible::text(int startOffset, int endOffset) const
{
    const QString all = view()->plainText();
    if (startOffset < 0 || endOffset < startOffset || startOffset > all.size())
        return {};
    return all.mid(startOffset, endOffset - startOffset);
}

int TextViewAccessible::characterCount() const { return view()->document()->characterCount() - 1; }

QRect TextViewAccessible::characterRect(int) const { return {}; }

int TextViewAccessible::offsetAtPoint(const QPoint&) const { return -1; }

void TextViewAccessible::scrollToSubstring(int startIndex, int)
{
    view()->setSelectedRange(startIndex, 0);
    view()->ensureCursorVisible();
}

QString TextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void TextViewAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void TextViewAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void TextViewAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    QTextCursor c(view()->document());
    const int end = view()->document()->characterCount() - 1;
    c.setPosition(qBound(0, startOffset, end));
    c.setPosition(qBound(0, endOffset, end), QTextCursor::KeepAnchor);
    c.insertText(text);
}
