#include "editing/DocumentCounts.h"

#include "platform/textview/TextView.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {

// The characters of [from, to) exactly at their document positions. Block separators and
// frame marks are not part of any fragment and stay U+2029, which is never half a pair.
QString textAt(const QTextDocument* doc, int from, int to)
{
    QString buf(qMax(0, to - from), QChar(QChar::ParagraphSeparator));
    if (buf.isEmpty())
        return buf;
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const int start = f.position();
            const int end = start + f.length();
            if (end <= from)
                continue;
            if (start >= to)
                break;
            const QString t = f.text();
            const int a = qMax(start, from), z = qMin(end, to);
            for (int p = a; p < z; ++p)
                buf[p - from] = t.at(p - start);
        }
    }
    return buf;
}

// Line of the block's layout that holds its end, or 0 when the block is not laid out.
int lastLineOf(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    return layout->lineForTextPosition(block.length() - 1).lineNumber();
}

int visualLines(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    return layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
}

}  // namespace

DocumentCounts::DocumentCounts(QTextDocument* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
    if (!document)
        return;
    connect(document, &QTextDocument::contentsChange, this, &DocumentCounts::contentsChange);
    recountPairs();
}

void DocumentCounts::recountPairs()
{
    m_pairs.clear();
    if (!m_document)
        return;
    m_length = m_document->characterCount();
    const QString text = textAt(m_document, 0, m_length - 1);
    for (int i = 0; i + 1 < text.size(); ++i)
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate())
            m_pairs.push_back(i++);
}

void DocumentCounts::contentsChange(int position, int removed, int added)
{
    if (!m_document)
        return;
    m_length += added - removed;

    // Pairs that touched the changed range are dropped, those after it move, and the new
    // text with one character either side is searched again (an insertion may split a pair,
    // a removal may join two halves).
    const int delta = added - removed;
    auto first = std::lower_bound(m_pairs.begin(), m_pairs.end(), position - 1);
    auto last = std::upper_bound(first, m_pairs.end(), position + removed);
    auto at = m_pairs.erase(first, last);
    for (auto it = at; it != m_pairs.end(); ++it)
        *it += delta;
    const int end = m_document->characterCount() - 1;  // the text's length
    const int from = qBound(0, position - 1, end);
    const int to = qBound(0, position + added + 2, end);
    const QString text = textAt(m_document, from, to);
    std::vector<int> found;
    for (int i = 0; i + 1 < text.size(); ++i)
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate())
            found.push_back(from + i++);
    // Found pairs start at most at position + added; the moved ones start after it.
    while (!found.empty() && at != m_pairs.end() && found.back() >= *at)
        found.pop_back();
    m_pairs.insert(at, found.begin(), found.end());

    // Lines: the stale range follows the edit and takes in the new text.
    auto map = [&](int p) { return p <= position ? p : qMax(position, p + delta); };
    if (!m_linesDirty) {
        m_linesDirty = true;
        m_dirtyFrom = position;
        m_dirtyTo = position + added;
    } else {
        m_dirtyFrom = qMin(map(m_dirtyFrom), position);
        m_dirtyTo = qMax(map(m_dirtyTo), position + added);
    }
}

qint64 DocumentCounts::characterCount()
{
    if (!m_document)
        return 0;
    // A change that came without its signal (or with signals blocked) is caught here.
    if (m_length != m_document->characterCount()) {
        recountPairs();
        m_allLinesDirty = true;
    }
    return qint64(m_document->characterCount() - 1) - qint64(m_pairs.size());
}

bool DocumentCounts::layoutChanged() const
{
    return m_document->textWidth() != m_textWidth || m_document->documentMargin() != m_margin ||
           m_document->defaultFont() != m_defaultFont;
}

void DocumentCounts::rememberLayout()
{
    m_textWidth = m_document->textWidth();
    m_margin = m_document->documentMargin();
    m_defaultFont = m_document->defaultFont();
}

// The document keeps a line count per block in its block index, so the first line number of
// the last block is found without walking the text. The count of a block is written here,
// after its layout has changed, and only when it differs.
void DocumentCounts::syncLines()
{
    if (m_length != m_document->characterCount()) {
        recountPairs();
        m_allLinesDirty = true;
    }
    if (layoutChanged())
        m_allLinesDirty = true;
    if (m_allLinesDirty) {
        // Writing every block's count costs more than one refresh may take on a long text.
        rememberLayout();
        m_allLinesDirty = false;
        m_linesDirty = false;
        if (!m_writePending) {
            m_writePending = true;
            QTimer::singleShot(0, this, &DocumentCounts::writeAllLineCounts);
        }
        return;
    }
    if (!m_linesDirty || m_writePending)
        return;
    QTextBlock b = m_document->findBlock(m_dirtyFrom);
    const QTextBlock stop = m_document->findBlock(m_dirtyTo);
    for (; b.isValid(); b = b.next()) {
        const int n = visualLines(b);
        if (b.lineCount() != n)
            b.setLineCount(n);
        if (b == stop)
            break;
    }
    m_linesDirty = false;
}

void DocumentCounts::writeAllLineCounts()
{
    m_writePending = false;
    if (!m_document)
        return;
    for (QTextBlock b = m_document->firstBlock(); b.isValid(); b = b.next()) {
        const int n = visualLines(b);
        if (b.lineCount() != n)
            b.setLineCount(n);
    }
    rememberLayout();
    m_linesDirty = false;
    m_allLinesDirty = false;
}

qint64 DocumentCounts::lineCount()
{
    if (!m_document)
        return 1;
    syncLines();
    if (m_writePending)
        return countLines(m_document);
    const QTextBlock last = m_document->lastBlock();
    return qint64(last.firstLineNumber()) + lastLineOf(last) + 1;
}

qint64 DocumentCounts::countCharacters(const QTextDocument* document)
{
    return TextView::codePointCount(document->toPlainText());
}

qint64 DocumentCounts::countLines(const QTextDocument* document)
{
    qint64 lines = 0;
    const QTextBlock last = document->lastBlock();
    for (QTextBlock b = document->firstBlock(); b.isValid() && b != last; b = b.next())
        lines += visualLines(b);
    return lines + lastLineOf(last) + 1;
}
