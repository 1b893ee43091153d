#pragma once
// What the RTF builder collects before it goes into the QTextDocument:
// paragraphs (text with format spans) and tables (rows of cells of content).
// Formats are indices into RtfFormatTables, shared by the whole read.

#include <QColor>
#include <QString>
#include <QTextFormat>
#include <memory>
#include <vector>

struct RtfSpan {
    int start = 0;
    int length = 0;
    int format = 0; // index into RtfFormatTables::charFormats
};

struct RtfParagraphItem {
    QString text;
    std::vector<RtfSpan> spans;
    int blockFormat = 0;     // index into RtfFormatTables::blockFormats
    int blockCharFormat = 0; // format of the paragraph mark
    int listInstance = -1;   // paragraphs with the same instance share one QTextList
    int listFormat = -1;     // index into RtfFormatTables::listFormats
};

struct RtfBorder {
    int width = 0;      // twips; 0 = none
    int style = 0;      // QTextFrameFormat::BorderStyle
    QColor color;
    bool operator==(const RtfBorder &o) const { return width == o.width && style == o.style && color == o.color; }
};

struct RtfCellDef {
    int right = 0;       // \cellx, twips
    bool hMergeFirst = false, hMergeNext = false;
    bool vMergeFirst = false, vMergeNext = false;
    QColor shading;      // \clcbpat
    int vAlign = 0;      // 0 top, 1 centre, 2 bottom
    RtfBorder borders[4]; // top, left, bottom, right
};

struct RtfRowDef {
    int left = 0;        // \trleft
    int gap = 0;         // \trgaph
    int align = 0;       // 0 left, 1 centre, 2 right
    bool header = false; // \trhdr
    std::vector<RtfCellDef> cells;
};

struct RtfTableItem;

struct RtfContentItem {
    std::unique_ptr<RtfParagraphItem> paragraph;
    std::unique_ptr<RtfTableItem> table;
};

struct RtfCellContent {
    std::vector<RtfContentItem> items;
};

struct RtfRowItem {
    RtfRowDef def;
    std::vector<RtfCellContent> cells;
};

struct RtfTableItem {
    std::vector<RtfRowItem> rows;
};

struct RtfFormatTables {
    std::vector<QTextCharFormat> charFormats;
    std::vector<QTextBlockFormat> blockFormats;
    std::vector<QTextListFormat> listFormats;
};
