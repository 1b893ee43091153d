#pragma once
// Reads RTF tokens and builds a QTextDocument: the dispatcher of the reader.
// Group state (character, paragraph, destination) lives on a stack; every
// control word goes through one switch on its id from RtfControlWords.

#include "RtfCodePages.h"
#include "RtfContent.h"
#include "RtfContentEmitter.h"
#include "RtfControlWords.h"

#include <QHash>
#include <QString>
#include <QTextCursor>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QTextDocument;
struct RtfToken;

class RtfDocumentBuilder
{
public:
    RtfDocumentBuilder(QTextDocument *doc, const QString &baseDir);
    ~RtfDocumentBuilder();
    bool build(const QByteArray &rtf, QString *error);

    // Every field is an int32, so the states compare and hash as plain bytes.
    struct CharState {
        int32_t font = -1, dbchFont = -1, sizeMilli = 12000;
        int32_t bold = 0, italic = 0, underline = 0, ulColor = -1, strike = 0, dstrike = 0;
        int32_t fg = -1, bg = -1, highlight = 0, vert = 0, raise = 0, expndTw = 0;
        int32_t outline = 0, strokeWidth = 0, shadow = 0, caps = 0, scaps = 0, hidden = 0;
        int32_t emboss = 0, engrave = 0, scale = 100, kerning = 0, field = -1;
        // Double-byte (CJK) text may have its own size, weight and slant (\dbch\afs \ab \ai); -1 = as the rest.
        int32_t dbchSize = -1, dbchBold = -1, dbchItalic = -1;
        bool operator==(const CharState &) const = default;
    };
    struct ParaState {
        int32_t align = 0, li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0, slmult = 0;
        int32_t keep = 0, keepn = 0, pagebb = 0, intbl = 0, itap = 1, style = -1;
        int32_t ls = 0, ilvl = 0, pnKind = 0, pnLevel = 0, pnStart = 1, pnText = -1, pnBullet = 0;
        int32_t tabs = -1, shading = -1, rtl = 0, outlineLevel = -1, pageBreakBefore = 0;
        int32_t listIndent = 0; // set when the paragraph is a list item: its list's indent level
        bool operator==(const ParaState &) const = default;
    };

private:
    enum class Dest : uint8_t {
        Body, Skip, FontTable, ColorTable, StyleSheet, StyleEntry, ListTable, List, ListLevel,
        LevelText, LevelNumbers, ListOverrideTable, ListOverride, ListText, Pn, PnTxtA, PnTxtB,
        Pict, Field, FieldInst, Upr, NeXTGraphic, Shp, Object, ShpInst, ShapeProperty, ShapeName
    };
    enum RunType : uint8_t { Loch, Hich, Dbch };
    struct Group {
        CharState chr;
        ParaState para;
        Dest dest = Dest::Body;
        uint8_t runType = Loch;
        bool rtlch = false;
        bool dropText = false; // the attachment character after an RTFD graphic
        bool nestProps = false; // inside \nesttableprops
        uint8_t role = 0;       // 1: this group opened its destination; 2: a font or style entry
        uint8_t pictContext = 0; // 1: inside \shppict, 2: inside \nonshppict
        int uc = 1;
        int fieldIdx = -1;
    };
    struct Font {
        QString name;
        int charset = -1;
        int codePage = 0;
        bool nameDone = false;
    };
    struct StyleWord {
        RtfWord id;
        bool hasParam;
        int param;
    };
    struct Style {
        QString name;
        CharState chr;
        ParaState para;
        bool character = false;
        int headingLevel = 0;
        int basedOn = -1;
        std::vector<StyleWord> words; // the entry's own control words, replayed over its base
        bool resolved = false;
    };
    void resolveStyles();
    void resolveStyle(int key, int depth);
    void dispatchProperty(RtfWord id, const RtfToken &t);
    struct ListLevelDef {
        int nfc = 0;
        int start = 1;
        QString text;
    };
    struct ListDef {
        std::vector<ListLevelDef> levels;
    };
    struct Picture {
        enum Kind { None, Png, Jpeg, Emf, Wmf, MacPict, Dib, Bitmap, Os2 } kind = None;
        int picw = 0, pich = 0, goalw = 0, pichgoal = 0, scalex = 100, scaley = 100;
        QByteArray data;
        int pendingNibble = -1;
        bool tooBig = false;
        int wmfMode = 0;
        int bitmapMode = 0;
    };
    struct Field {
        QString instruction;
        QString href;
        bool hyperlink = false;
        bool keepInstruction = false;
    };
    struct TableLevel {
        std::unique_ptr<RtfTableItem> table = std::make_unique<RtfTableItem>();
        std::vector<RtfCellContent> rowCells;
        RtfCellContent cell;
        qint64 cellCount = 0; // cells in the table's finished rows
    };

    void handleToken(const RtfToken &t);
    void pushGroup();
    void popGroup();
    void controlWord(const RtfToken &t);
    void controlSymbol(int c);
    void destination(RtfWord id, const RtfToken &t);
    void charProperty(RtfWord id, const RtfToken &t);
    bool paraProperty(RtfWord id, const RtfToken &t);
    bool tableProperty(RtfWord id, const RtfToken &t);
    bool listProperty(RtfWord id, const RtfToken &t);
    bool pictProperty(RtfWord id, const RtfToken &t);

    // Text
    void addBytes(const char *data, int length);
    void flushBytes();
    void addUnicode(int code);
    void appendText(QStringView s);
    void appendChar(char16_t c);
    void appendBody(QStringView s);
    void appendBodyChar(char16_t c);
    void appendObject(const QTextCharFormat &f);
    int currentDecodeCodePage() const;
    int effectiveFont(bool cjk) const;
    int formatIndex(bool cjk);
    int charFormatFor(const CharState &s);
    int blockFormatFor(const ParaState &p);
    bool bodyTextWanted() const;

    // Paragraphs and tables
    enum class ParEnd { Par, Cell, NestCell };
    void endParagraph(ParEnd how);
    void endRow(int level);
    void ensureTableDepth(int level);
    void closeTopTable();
    void finishRow(TableLevel &lvl, int level);
    void addToContainer(int level, std::unique_ptr<RtfParagraphItem> p);
    void addTableToContainer(std::unique_ptr<RtfTableItem> t);
    void finishDocument();
    void resolveList(RtfParagraphItem &item, const ParaState &p);

    // Destinations ending
    void finishPicture(bool fromShpPict);
    void finishNeXTGraphic(const QString &name);
    void finishFieldInstruction(const QString &instr);
    void finishListLevelText();

    RtfBorder *currentBorder();

    QTextDocument *m_doc;
    QString m_baseDir;
    RtfCodePages m_codePages;
    RtfFormatTables m_formats;
    std::unique_ptr<RtfContentEmitter> m_emitter;
    QTextCursor m_cursor;
    bool m_fresh = true;
    bool m_defaultsPending = true;

    std::vector<Group> m_stack;
    Group m_g; // the current group's state (top of the stack kept apart for speed)
    int m_overflowDepth = 0;
    int m_skipChars = 0;   // fallback characters of \uN still to skip
    bool m_starPending = false;
    bool m_done = false;

    int m_ansiCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_fontBeingDefined = -1;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    QHash<int, Style> m_styles;
    int m_styleBeingDefined = -1;
    bool m_styleIsChar = false;
    int m_styleBasedOn = -1;
    std::vector<StyleWord> m_styleWords;
    QString m_textAccumulator; // names, instructions, level text
    QHash<int, ListDef> m_lists;     // \listid -> list
    QHash<int, int> m_overrides;      // \ls -> \listid
    ListDef m_listBeingDefined;
    int m_listIdBeingDefined = 0;
    ListLevelDef m_levelBeingDefined;
    int m_overrideListId = 0;
    int m_overrideLs = 0;
    QHash<qint64, int> m_listInstances;
    QHash<qint64, int> m_listGenerations;
    QHash<QString, int> m_listFormatIndex;
    int m_nextListInstance = 0;
    QHash<qint64, int> m_pnInstances; // the current run of \pn paragraphs
    bool m_lastParaHadPn = false;
    QString m_pnTxtA, m_pnTxtB;
    std::vector<std::pair<QString, QString>> m_pnTexts;
    std::vector<std::vector<std::pair<int, int>>> m_tabSets; // (position twips, kind)
    QHash<QByteArray, int> m_tabSetIndex;
    int m_pendingTabKind = 0;

    QByteArray m_pendingBytes;
    int m_pendingCodePage = 0;
    int m_pendingHighSurrogate = -1;

    // Current paragraph
    std::unique_ptr<RtfParagraphItem> m_para;
    QString m_listText;
    bool m_pendingPageBreak = false;

    // Format caches
    bool m_formatDirty = true;
    int m_fmtLatin = 0, m_fmtCjk = 0;
    bool m_splitCjk = false;
    struct StateHash { size_t operator()(const CharState &s) const; size_t operator()(const ParaState &s) const; };
    std::unordered_map<CharState, int, StateHash> m_charFormatCache;
    std::unordered_map<ParaState, int, StateHash> m_blockFormatCache;

    // Fields, pictures
    std::vector<Field> m_fields;
    std::vector<int> m_fieldStack; // fields whose \fldinst is being read
    Picture m_pict;
    bool m_pictFromShp = false;
    bool m_lastShpPictUsable = false;
    QString m_shapePropertyName;  // \sn of the shape property being read
    bool m_shapePictureShown = false; // a shape's picture (\sn pib) was shown: skip its \shprslt
    bool m_havePendingPlaceholder = false;
    QTextImageFormat m_pendingPlaceholder;
    int m_nextWidth = 0, m_nextHeight = 0;

    // Tables
    std::vector<TableLevel> m_tables;
    std::vector<RtfRowDef> m_rowDefs; // per nesting level (index 1..max)
    int m_defLevel = 1;
    RtfCellDef m_cellDef;
    int m_borderTarget = -1; // 0..3 cell border being defined, -1 none
};
