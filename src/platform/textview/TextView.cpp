#include "platform/textview/TextView.h"

#include "platform/textview/TextViewAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QTextDocumentFragment>
#include <QMimeData>
#include <QUrl>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {
constexpr double kMinMagnification = 0.1;
constexpr double kMaxMagnification = 16.0;
}

TextView::TextView(QWidget* parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_item(new QGraphicsTextItem)
{
    setScene(m_scene);
    m_scene->addItem(m_item);
    m_item->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_item->setFlag(QGraphicsItem::ItemIsFocusable);
    m_item->setPos(0, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDocumentBackgroundColor(QColor(0xFE, 0xFE, 0xFF));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    TextViewAccessible::installFactory();
    setAccessibleName(QStringLiteral("本文"));
    setAccessibleDescription(QStringLiteral("書類のテキスト"));

    QTextDocument* doc = m_item->document();
    doc->setDocumentMargin(8);
    connect(doc, &QTextDocument::contentsChanged, this, [this] {
        updateSceneRect();
        emit textChanged();
        checkSelection();
    });
    connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF&) { updateSceneRect(); });
    m_scene->setFocusItem(m_item);
    relayout();
}

TextView::~TextView() = default;

QTextDocument* TextView::document() const { return m_item->document(); }

QTextCursor TextView::textCursor() const { return m_item->textCursor(); }

void TextView::setTextCursor(const QTextCursor& c)
{
    m_item->setTextCursor(c);
    checkSelection();
}

QString TextView::plainText() const { return document()->toPlainText(); }

void TextView::setPlainText(const QString& text)
{
    document()->setPlainText(text);
}

qint64 TextView::codePointCount(const QString& s)
{
    qint64 n = s.size();
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && s.at(i + 1).isLowSurrogate()) {
            --n;
            ++i;
        }
    }
    return n;
}

qint64 TextView::characterCount() const { return codePointCount(plainText()); }

void TextView::setAllowsUndo(bool on) { document()->setUndoRedoEnabled(on); }
bool TextView::allowsUndo() const { return document()->isUndoRedoEnabled(); }

void TextView::setSelectedRange(int location, int length)
{
    QTextCursor c(document());
    const int end = document()->characterCount() - 1;
    const int from = qBound(0, location, end);
    c.setPosition(from);
    c.setPosition(qBound(0, location + length, end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int TextView::selectedLocation() const { return textCursor().selectionStart(); }
int TextView::selectedLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextView::setTypingFont(const QFont& font)
{
    document()->setDefaultFont(font);
    QTextCursor c = textCursor();
    QTextCharFormat f;
    f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    c.mergeCharFormat(f);
    m_item->setTextCursor(c);
}

void TextView::setDefaultTextColor(const QColor& c) { m_item->setDefaultTextColor(c); }
QColor TextView::defaultTextColor() const { return m_item->defaultTextColor(); }

void TextView::setDocumentBackgroundColor(const QColor& c)
{
    setBackgroundBrush(c);
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

QColor TextView::documentBackgroundColor() const { return backgroundBrush().color(); }

void TextView::setMagnification(double m)
{
    m = qBound(kMinMagnification, m, kMaxMagnification);
    m_magnification = m;
    setTransform(QTransform::fromScale(m, m));
    relayout();
}

void TextView::relayout()
{
    // Lines wrap at the visible width, measured in document units.
    const double width = qMax(50.0, viewport()->width() / m_magnification - 2);
    if (!qFuzzyCompare(m_item->textWidth(), width))
        m_item->setTextWidth(width);
    updateSceneRect();
}

void TextView::updateSceneRect()
{
    const QSizeF s = document()->size();
    const double visibleWidth = viewport()->width() / m_magnification;
    m_scene->setSceneRect(0, 0, qMax(s.width(), visibleWidth - 1), s.height());
}

void TextView::ensureCursorVisible()
{
    const QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    if (!block.isValid() || !block.layout())
        return;
    const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(c.positionInBlock());
    QRectF r = blockRect;
    if (line.isValid()) {
        const double x = line.cursorToX(c.positionInBlock());
        r = QRectF(blockRect.left() + x, blockRect.top() + line.y(), 2, line.height());
    }
    ensureVisible(m_item->mapRectToScene(r), 4, 4);
}

void TextView::checkSelection()
{
    const QTextCursor c = textCursor();
    if (c.anchor() != m_lastAnchor || c.position() != m_lastPosition) {
        m_lastAnchor = c.anchor();
        m_lastPosition = c.position();
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent ev(this, c.position());
            QAccessible::updateAccessibility(&ev);
        }
        emit selectionChanged();
    }
}

void TextView::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    relayout();
}

void TextView::keyPressEvent(QKeyEvent* e)
{
    emit keyPressed(e);
    QGraphicsView::keyPressEvent(e);
    ensureCursorVisible();
    checkSelection();
}

void TextView::inputMethodEvent(QInputMethodEvent* e)
{
    QGraphicsView::inputMethodEvent(e);
    ensureCursorVisible();
    checkSelection();
}

void TextView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !itemAt(e->position().toPoint())) {
        // A click in the empty space below the text puts the caret at its end.
        setFocus();
        m_scene->setFocusItem(m_item);
        QTextCursor c = textCursor();
        c.movePosition(QTextCursor::End, e->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                           : QTextCursor::MoveAnchor);
        setTextCursor(c);
        return;
    }
    QGraphicsView::mousePressEvent(e);
    if (!m_scene->focusItem())
        m_scene->setFocusItem(m_item);
    checkSelection();
}

void TextView::mouseMoveEvent(QMouseEvent* e)
{
    QGraphicsView::mouseMoveEvent(e);
    if (e->buttons())
        checkSelection();
}

void TextView::mouseReleaseEvent(QMouseEvent* e)
{
    QGraphicsView::mouseReleaseEvent(e);
    checkSelection();
}

void TextView::focusInEvent(QFocusEvent* e)
{
    QGraphicsView::focusInEvent(e);
    m_scene->setFocusItem(m_item);
}

bool TextView::focusNextPrevChild(bool)
{
    return false;  // Tab types a tab character
}

namespace {
QStringList localFiles(const QMimeData* mime)
{
    QStringList paths;
    if (mime && mime->hasUrls())
        for (const QUrl& u : mime->urls())
            if (u.isLocalFile())
                paths << u.toLocalFile();
    return paths;
}
}

void TextView::dragEnterEvent(QDragEnterEvent* e)
{
    if (!localFiles(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    QGraphicsView::dragEnterEvent(e);
}

void TextView::dragMoveEvent(QDragMoveEvent* e)
{
    if (!localFiles(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    QGraphicsView::dragMoveEvent(e);
}

void TextView::dropEvent(QDropEvent* e)
{
    const QStringList files = localFiles(e->mimeData());
    if (!files.isEmpty()) {
        e->acceptProposedAction();
        emit filesDropped(files);
        return;
    }
    QGraphicsView::dropEvent(e);
}

void TextView::copy()
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return;
    const QTextDocumentFragment frag(c);
    auto* mime = new QMimeData;
    mime->setHtml(frag.toHtml());
    mime->setText(frag.toPlainText());
    QApplication::clipboard()->setMimeData(mime);
}

void TextView::cut()
{
    copy();
    QTextCursor c = textCursor();
    c.removeSelectedText();
    setTextCursor(c);
}

void TextView::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    QTextCursor c = textCursor();
    if (m_richText && mime->hasHtml()) {
        c.insertFragment(QTextDocumentFragment::fromHtml(mime->html(), document()));
    } else if (m_importsGraphics && mime->hasImage() && !mime->hasText()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull())
            c.insertImage(image);
    } else if (mime->hasText()) {
        c.insertText(mime->text());
    }
    setTextCursor(c);
    ensureCursorVisible();
}

void TextView::pastePlain()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    QTextCursor c = textCursor();
    c.insertText(text);
    setTextCursor(c);
    ensureCursorVisible();
}

void TextView::selectAll()
{
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    setTextCursor(c);
}

bool TextView::validateAction(const QString& action) const
{
    const bool selection = textCursor().hasSelection();
    if (action == QLatin1String("cut") || action == QLatin1String("delete") || action == QLatin1String("copy"))
        return selection;
    if (action == QLatin1String("paste")) {
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        return mime && (mime->hasText() || mime->hasHtml() || (m_importsGraphics && mime->hasImage()));
    }
    if (action == QLatin1String("selectAll"))
        return !document()->isEmpty();
    return false;
}

bool TextView::performAction(const QString& action, int)
{
    if (!validateAction(action))
        return false;
    if (action == QLatin1String("cut")) cut();
    else if (action == QLatin1String("copy")) copy();
    else if (action == QLatin1String("paste")) paste();
    else if (action == QLatin1String("selectAll")) selectAll();
    else if (action == QLatin1String("delete")) {
        QTextCursor c = textCursor();
        c.removeSelectedText();
        setTextCursor(c);
    }
    return true;
}
