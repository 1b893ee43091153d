#pragma once
// Puts collected RTF content (paragraphs, tables) into a QTextDocument through
// a cursor. Lays out table grids from the rows' cell boundaries.

#include "RtfContent.h"

#include <QHash>
#include <QTextCursor>

class QTextDocument;
class QTextList;

class RtfContentEmitter
{
public:
    RtfContentEmitter(QTextDocument *doc, const RtfFormatTables &formats);

    // 'fresh' is true while the cursor stands in an empty block that no
    // paragraph has claimed yet (the document's first block, a new cell, the
    // block after a table); a paragraph then takes that block.
    // In a cell's first block the paragraph mark's format is the cell's own
    // format (Qt keeps both in one place), so it is left alone there.
    void paragraph(QTextCursor &cursor, bool &fresh, const RtfParagraphItem &p, bool cellStart = false);
    void table(QTextCursor &cursor, bool &fresh, const RtfTableItem &t, bool cellStart = false);
    // Formats of an empty paragraph, given to blocks no paragraph claims
    // (the empty block Qt keeps before and after a table).
    void setDefaults(int blockFormat, int charFormat)
    {
        m_defaultBlock = blockFormat;
        m_defaultChar = charFormat;
    }

private:
    void content(QTextCursor &cursor, bool &fresh, const std::vector<RtfContentItem> &items, bool inCell);

    QTextDocument *m_doc;
    const RtfFormatTables &m_formats;
    void applyDefaults(QTextCursor &cursor, bool cellStart);
    QHash<int, QTextList *> m_lists;
    int m_defaultBlock = -1;
    int m_defaultChar = -1;
};
