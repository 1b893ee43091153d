#include "RtfContentEmitter.h"
#include "RtfFormatProperties.h"
#include "RtfLimits.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

RtfContentEmitter::RtfContentEmitter(QTextDocument *doc, const RtfFormatTables &formats)
    : m_doc(doc), m_formats(formats)
{
}

void RtfContentEmitter::paragraph(QTextCursor &cursor, bool &fresh, const RtfParagraphItem &p, bool cellStart)
{
    const QTextBlockFormat &bf = m_formats.blockFormats[size_t(p.blockFormat)];
    const QTextCharFormat &bcf = m_formats.charFormats[size_t(p.blockCharFormat)];
    if (fresh) {
        cursor.setBlockFormat(bf);
        if (!cellStart)
            cursor.setBlockCharFormat(bcf);
        fresh = false;
    } else {
        cursor.insertBlock(bf, bcf);
    }
    for (const RtfSpan &s : p.spans) {
        if (s.length <= 0)
            continue;
        cursor.insertText(p.text.mid(s.start, s.length), m_formats.charFormats[size_t(s.format)]);
    }
    if (p.listInstance >= 0 && p.listFormat >= 0) {
        auto it = m_lists.constFind(p.listInstance);
        if (it != m_lists.constEnd() && it.value()) {
            it.value()->add(cursor.block());
        } else {
            QTextList *l = cursor.createList(m_formats.listFormats[size_t(p.listFormat)]);
            m_lists.insert(p.listInstance, l);
        }
    }
}

void RtfContentEmitter::content(QTextCursor &cursor, bool &fresh, const std::vector<RtfContentItem> &items, bool inCell)
{
    bool first = inCell;
    for (const RtfContentItem &item : items) {
        const bool cellStart = first;
        first = false;
        if (item.paragraph)
            paragraph(cursor, fresh, *item.paragraph, cellStart);
        else if (item.table)
            table(cursor, fresh, *item.table, cellStart);
    }
}

namespace {
struct PlacedCell {
    int left = 0, right = 0;
    int col = 0, colSpan = 1, rowSpan = 1;
    bool covered = false; // continues a vertical merge: no content of its own
    const RtfCellContent *content = nullptr;
    const RtfCellDef *def = nullptr;
};
}

void RtfContentEmitter::applyDefaults(QTextCursor &cursor, bool cellStart)
{
    if (m_defaultBlock >= 0)
        cursor.setBlockFormat(m_formats.blockFormats[size_t(m_defaultBlock)]);
    if (m_defaultChar >= 0 && !cellStart)
        cursor.setBlockCharFormat(m_formats.charFormats[size_t(m_defaultChar)]);
}

void RtfContentEmitter::table(QTextCursor &cursor, bool &fresh, const RtfTableItem &t, bool cellStart)
{
    if (t.rows.empty())
        return;
    if (fresh)
        applyDefaults(cursor, cellStart);
    // Cells with their edges, horizontal merges folded in.
    std::vector<std::vector<PlacedCell>> rows;
    std::vector<int> bounds;
    int maxCells = 0;
    for (const RtfRowItem &row : t.rows) {
        std::vector<PlacedCell> placed;
        int prevRight = row.def.left;
        bounds.push_back(row.def.left);
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const RtfCellDef *def = i < row.def.cells.size() ? &row.def.cells[i] : nullptr;
            int right = def ? def->right : prevRight + 1440;
            if (right <= prevRight)
                right = prevRight + 1;
            if (def && def->hMergeNext && !placed.empty()) {
                placed.back().right = right;
            } else {
                PlacedCell c;
                c.left = prevRight;
                c.right = right;
                c.content = &row.cells[i];
                c.def = def;
                placed.push_back(c);
            }
            prevRight = right;
            bounds.push_back(right);
        }
        maxCells = std::max(maxCells, int(placed.size()));
        rows.push_back(std::move(placed));
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    int cols = int(bounds.size()) - 1;
    const bool byIndex = cols < 1 || cols > RtfLimits::maxTableColumns;
    if (byIndex)
        cols = std::clamp(maxCells, 1, RtfLimits::maxTableColumns);
    for (auto &row : rows) {
        if (byIndex) {
            if (int(row.size()) > cols)
                row.resize(size_t(cols));
            for (size_t i = 0; i < row.size(); ++i) {
                row[i].col = int(i);
                row[i].colSpan = 1;
            }
            continue;
        }
        for (PlacedCell &c : row) {
            const int a = int(std::lower_bound(bounds.begin(), bounds.end(), c.left) - bounds.begin());
            const int b = int(std::lower_bound(bounds.begin(), bounds.end(), c.right) - bounds.begin());
            c.col = a;
            c.colSpan = std::max(1, b - a);
        }
    }
    int nrows = int(rows.size());
    if (qint64(nrows) * cols > RtfLimits::maxTableCells)
        nrows = int(RtfLimits::maxTableCells / cols);
    rows.resize(size_t(nrows));
    if (nrows < 1)
        return;
    // Vertical merges: a continuing cell extends the cell above it in the same column.
    std::vector<PlacedCell *> origin(size_t(cols), nullptr);
    for (auto &row : rows) {
        std::vector<PlacedCell *> next(size_t(cols), nullptr);
        for (PlacedCell &c : row) {
            if (c.def && c.def->vMergeNext && origin[size_t(c.col)]
                && origin[size_t(c.col)]->colSpan == c.colSpan) {
                PlacedCell *o = origin[size_t(c.col)];
                ++o->rowSpan;
                c.covered = true;
                next[size_t(c.col)] = o;
            } else if (c.def && (c.def->vMergeFirst || c.def->vMergeNext)) {
                next[size_t(c.col)] = &c;
            }
        }
        origin = next;
    }

    QTextTableFormat tf;
    tf.setBorderCollapse(true);
    bool anyBorder = false;
    for (const auto &row : rows)
        for (const PlacedCell &c : row)
            if (c.def)
                for (const RtfBorder &b : c.def->borders)
                    anyBorder = anyBorder || b.width > 0;
    tf.setBorder(anyBorder ? 1 : 0);
    tf.setCellSpacing(0);
    const RtfRowDef &first = t.rows.front().def;
    tf.setCellPadding(std::max(0, first.gap) / 15.0);
    if (first.align == 1)
        tf.setAlignment(Qt::AlignHCenter);
    else if (first.align == 2)
        tf.setAlignment(Qt::AlignRight);
    if (first.left != 0)
        tf.setProperty(RtfProperty::TableLeft, first.left);
    int headerRows = 0;
    while (headerRows < nrows && t.rows[size_t(headerRows)].def.header)
        ++headerRows;
    if (headerRows > 0)
        tf.setHeaderRowCount(headerRows);
    if (!byIndex) {
        QList<QTextLength> widths;
        for (int i = 0; i < cols; ++i)
            widths.append(QTextLength(QTextLength::FixedLength, (bounds[size_t(i + 1)] - bounds[size_t(i)]) / 15.0));
        tf.setColumnWidthConstraints(widths);
    }

    QTextTable *table = cursor.insertTable(nrows, cols, tf);
    for (int r = 0; r < nrows; ++r) {
        for (const PlacedCell &c : rows[size_t(r)]) {
            if (c.covered)
                continue;
            const int rs = std::min(c.rowSpan, nrows - r);
            const int cs = std::min(c.colSpan, cols - c.col);
            if (rs > 1 || cs > 1)
                table->mergeCells(r, c.col, rs, cs);
        }
    }
    for (int r = 0; r < nrows; ++r) {
        for (const PlacedCell &c : rows[size_t(r)]) {
            if (c.covered)
                continue;
            QTextTableCell cell = table->cellAt(r, c.col);
            if (!cell.isValid())
                continue;
            if (c.def) {
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                if (c.def->shading.isValid())
                    cf.setBackground(c.def->shading);
                if (c.def->vAlign == 1)
                    cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                else if (c.def->vAlign == 2)
                    cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
                const RtfBorder &bt = c.def->borders[0], &bl = c.def->borders[1],
                                &bb = c.def->borders[2], &br = c.def->borders[3];
                if (bt.width > 0) {
                    cf.setTopBorder(bt.width / 15.0);
                    cf.setTopBorderStyle(QTextFrameFormat::BorderStyle(bt.style));
                    cf.setTopBorderBrush(bt.color.isValid() ? bt.color : QColor(Qt::black));
                }
                if (bl.width > 0) {
                    cf.setLeftBorder(bl.width / 15.0);
                    cf.setLeftBorderStyle(QTextFrameFormat::BorderStyle(bl.style));
                    cf.setLeftBorderBrush(bl.color.isValid() ? bl.color : QColor(Qt::black));
                }
                if (bb.width > 0) {
                    cf.setBottomBorder(bb.width / 15.0);
                    cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle(bb.style));
                    cf.setBottomBorderBrush(bb.color.isValid() ? bb.color : QColor(Qt::black));
                }
                if (br.width > 0) {
                    cf.setRightBorder(br.width / 15.0);
                    cf.setRightBorderStyle(QTextFrameFormat::BorderStyle(br.style));
                    cf.setRightBorderBrush(br.color.isValid() ? br.color : QColor(Qt::black));
                }
                cell.setFormat(cf);
            }
            QTextCursor cc = cell.firstCursorPosition();
            bool cellFresh = true;
            if (c.content)
                content(cc, cellFresh, c.content->items, true);
        }
    }
    cursor.setPosition(table->lastPosition() + 1);
    applyDefaults(cursor, false);
    fresh = true;
}
