#pragma once
// The character and line counts of a document, kept up to date from its change signals so
// that asking for them costs the same on a short note and on a million-character text.
//
// Characters are code points: a surrogate pair counts once, a line break counts as one.
// Lines are visual lines as the view lays them out (a wrapped paragraph counts each of its
// lines); lineCount() is the number of the line that holds the end of the text, plus 1.
#include <QObject>
#include <QPointer>
#include <QFont>
#include <vector>

class QTextDocument;

class DocumentCounts : public QObject {
    Q_OBJECT
public:
    explicit DocumentCounts(QTextDocument* document, QObject* parent = nullptr);

    qint64 characterCount();
    qint64 lineCount();

    // Counts by walking the whole text, for checking the kept counts.
    static qint64 countCharacters(const QTextDocument* document);
    static qint64 countLines(const QTextDocument* document);

private:
    void contentsChange(int position, int removed, int added);
    void recountPairs();
    void syncLines();
    void writeAllLineCounts();
    bool layoutChanged() const;
    void rememberLayout();

    QPointer<QTextDocument> m_document;
    // Positions of the surrogate pairs (of their high half), ascending. Most texts have none,
    // so a change costs only the length of what was inserted.
    std::vector<int> m_pairs;
    int m_length = 0;  // the document's length as the signals told it, to notice missed changes

    // Blocks whose line counts may be stale: [m_dirtyFrom, m_dirtyTo] in positions.
    bool m_linesDirty = true;
    bool m_allLinesDirty = true;
    // After the whole text was laid out anew, every block's count is written once, soon after
    // (not in the refresh that noticed it); until then lines are summed block by block.
    bool m_writePending = false;
    int m_dirtyFrom = 0;
    int m_dirtyTo = 0;
    // What the layout of every block depends on; a change of one means every block was laid
    // out again without a change of the text.
    double m_textWidth = -2;
    double m_margin = -1;
    QFont m_defaultFont;
};
