#include "RtfDocumentBuilder.h"
#include "RtfAttachmentPath.h"
#include "RtfFormatProperties.h"
#include "RtfLimits.h"
#include "RtfTokenizer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPen>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <cstring>

namespace {

// The underline kinds of RTF, in the order of CharState::underline.
struct UnderlineKind {
    const char *word;
    QTextCharFormat::UnderlineStyle qt;
    bool exact; // Qt's style says all of it; otherwise the word is kept as a property
};
const UnderlineKind kUnderlines[] = {
    { "ulnone", QTextCharFormat::NoUnderline, true },
    { "ul", QTextCharFormat::SingleUnderline, true },
    { "uld", QTextCharFormat::DotLine, true },
    { "uldash", QTextCharFormat::DashUnderline, true },
    { "uldashd", QTextCharFormat::DashDotLine, true },
    { "uldashdd", QTextCharFormat::DashDotDotLine, true },
    { "uldb", QTextCharFormat::SingleUnderline, false },
    { "ulth", QTextCharFormat::SingleUnderline, false },
    { "ulthd", QTextCharFormat::DotLine, false },
    { "ulthdash", QTextCharFormat::DashUnderline, false },
    { "ulthdashd", QTextCharFormat::DashDotLine, false },
    { "ulthdashdd", QTextCharFormat::DashDotDotLine, false },
    { "ulldash", QTextCharFormat::DashUnderline, false },
    { "ulthldash", QTextCharFormat::DashUnderline, false },
    { "ulw", QTextCharFormat::SingleUnderline, false },
    { "ulwave", QTextCharFormat::WaveUnderline, true },
    { "ulhwave", QTextCharFormat::WaveUnderline, false },
    { "ululdbwave", QTextCharFormat::WaveUnderline, false },
};

int underlineIndex(RtfWord id)
{
    switch (id) {
    case RtfWord::Ul: return 1;
    case RtfWord::Uld: return 2;
    case RtfWord::UlDash: return 3;
    case RtfWord::UlDashD: return 4;
    case RtfWord::UlDashDD: return 5;
    case RtfWord::UlDb: return 6;
    case RtfWord::UlTh: return 7;
    case RtfWord::UlThD: return 8;
    case RtfWord::UlThDash: return 9;
    case RtfWord::UlThDashD: return 10;
    case RtfWord::UlThDashDD: return 11;
    case RtfWord::UlLDash: return 12;
    case RtfWord::UlThLDash: return 13;
    case RtfWord::UlW: return 14;
    case RtfWord::UlWave: return 15;
    case RtfWord::UlHWave: return 16;
    case RtfWord::UlUlDbWave: return 17;
    default: return 0;
    }
}

inline bool isCjk(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xAC00 && c <= 0xD7AF)
        || (c >= 0xD840 && c <= 0xD87F);
}

inline int hexNibble(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline int paramOr(const RtfToken &t, int dflt) { return t.hasParam ? t.param : dflt; }
// Style numbers are small; bounding them keeps the character-style offset in range.
inline int styleNumber(const RtfToken &t) { return std::clamp(t.hasParam ? t.param : 0, 0, 0xFFFF); }
inline int toggleValue(const RtfToken &t) { return (!t.hasParam || t.param != 0) ? 1 : 0; }

QImage placeholderImage(int w, int h)
{
    const int iw = std::clamp(w, 1, 256), ih = std::clamp(h, 1, 256);
    QImage img(iw, ih, QImage::Format_RGB32);
    img.fill(QColor(238, 238, 238));
    const QRgb edge = qRgb(160, 160, 160);
    for (int x = 0; x < iw; ++x) {
        img.setPixel(x, 0, edge);
        img.setPixel(x, ih - 1, edge);
    }
    for (int y = 0; y < ih; ++y) {
        img.setPixel(0, y, edge);
        img.setPixel(iw - 1, y, edge);
        const int x1 = int(qint64(y) * (iw - 1) / std::max(1, ih - 1));
        img.setPixel(x1, y, edge);
        img.setPixel(iw - 1 - x1, y, edge);
    }
    return img;
}

} // namespace

size_t RtfDocumentBuilder::StateHash::operator()(const CharState &s) const
{
    static_assert(sizeof(CharState) % sizeof(int32_t) == 0, "CharState must be int32 fields only");
    return qHashBits(&s, sizeof(CharState));
}

size_t RtfDocumentBuilder::StateHash::operator()(const ParaState &s) const
{
    static_assert(sizeof(ParaState) % sizeof(int32_t) == 0, "ParaState must be int32 fields only");
    return qHashBits(&s, sizeof(ParaState));
}

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument *doc, const QString &baseDir)
    : m_doc(doc), m_baseDir(baseDir)
{
    m_rowDefs.resize(size_t(RtfLimits::maxTableNesting + 1));
    m_para = std::make_unique<RtfParagraphItem>();
}

RtfDocumentBuilder::~RtfDocumentBuilder() = default;

bool RtfDocumentBuilder::build(const QByteArray &rtf, QString *error)
{
    // The header: optional white space (and a UTF-8 byte order mark), then "{\rtf".
    int start = 0;
    if (rtf.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\t' || rtf[start] == '\r' || rtf[start] == '\n'))
        ++start;
    if (rtf.size() - start < 5 || std::memcmp(rtf.constData() + start, "{\\rtf", 5) != 0) {
        if (error)
            *error = QStringLiteral("Not an RTF document: it does not begin with {\\rtf.");
        return false;
    }
    if (rtf.size() > RtfLimits::maxRtfFileBytes) {
        if (error)
            *error = QStringLiteral("The RTF document is too large to read.");
        return false;
    }

    const bool undo = m_doc->isUndoRedoEnabled();
    m_doc->setUndoRedoEnabled(false);
    m_doc->clear();
    m_cursor = QTextCursor(m_doc);
    m_cursor.beginEditBlock();
    m_emitter = std::make_unique<RtfContentEmitter>(m_doc, m_formats);
    // Format 0 is the plain default, used when nothing else applies.
    m_formats.charFormats.push_back(QTextCharFormat());
    m_formats.blockFormats.push_back(QTextBlockFormat());

    const QByteArray data = rtf.mid(start);
    RtfTokenizer tok(data);
    m_defaultsPending = true;
    bool opened = false;
    while (!m_done) {
        const RtfToken t = tok.next();
        if (t.type == RtfToken::End)
            break;
        if (!opened) {
            // The first token is the outer group's "{": it is the document itself.
            opened = true;
            if (t.type == RtfToken::GroupOpen)
                continue;
        }
        handleToken(t);
    }
    finishDocument();
    m_cursor.endEditBlock();
    m_doc->setUndoRedoEnabled(undo);
    m_doc->setModified(false);
    return true;
}

// ---------------------------------------------------------------- tokens

void RtfDocumentBuilder::handleToken(const RtfToken &t)
{
    if (m_overflowDepth > 0) {
        if (t.type == RtfToken::GroupOpen)
            ++m_overflowDepth;
        else if (t.type == RtfToken::GroupClose)
            --m_overflowDepth;
        return;
    }
    switch (t.type) {
    case RtfToken::GroupOpen:
        m_skipChars = 0;
        flushBytes();
        pushGroup();
        break;
    case RtfToken::GroupClose:
        m_skipChars = 0;
        flushBytes();
        popGroup();
        break;
    case RtfToken::ControlWord:
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        controlWord(t);
        break;
    case RtfToken::ControlSymbol:
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        controlSymbol(t.param);
        break;
    case RtfToken::HexByte: {
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        if (m_g.dest == Dest::Pict || m_g.dest == Dest::Skip)
            return;
        const char b = char(t.param);
        addBytes(&b, 1);
        break;
    }
    case RtfToken::Text: {
        const char *p = t.data;
        int n = t.length;
        if (m_skipChars > 0) {
            const int k = std::min(m_skipChars, n);
            m_skipChars -= k;
            p += k;
            n -= k;
            if (n <= 0)
                return;
        }
        if (m_g.dest == Dest::Skip)
            return;
        if (m_g.dest == Dest::Pict) {
            Picture &pic = m_pict;
            if (pic.tooBig)
                return;
            for (int i = 0; i < n; ++i) {
                const int v = hexNibble(p[i]);
                if (v < 0)
                    continue;
                if (pic.pendingNibble < 0) {
                    pic.pendingNibble = v;
                } else {
                    if (pic.data.size() >= RtfLimits::maxPictureBytes) {
                        pic.tooBig = true;
                        pic.data.clear();
                        return;
                    }
                    pic.data.append(char(pic.pendingNibble * 16 + v));
                    pic.pendingNibble = -1;
                }
            }
            return;
        }
        addBytes(p, n);
        break;
    }
    case RtfToken::Binary:
        if (m_g.dest == Dest::Pict && !m_pict.tooBig) {
            if (m_pict.data.size() + t.length > RtfLimits::maxPictureBytes) {
                m_pict.tooBig = true;
                m_pict.data.clear();
            } else {
                m_pict.data.append(t.data, t.length);
            }
        }
        break;
    case RtfToken::End:
        break;
    }
}

void RtfDocumentBuilder::pushGroup()
{
    if (int(m_stack.size()) >= RtfLimits::maxGroupDepth) {
        m_overflowDepth = 1;
        return;
    }
    m_stack.push_back(m_g);
    m_g.dropText = false;
    m_g.role = 0;
    m_starPending = false;
    // A group directly inside the font table or stylesheet is one entry.
    if (m_g.dest == Dest::FontTable && m_stack.back().role != 2) {
        m_g.role = 2;
        m_fontBeingDefined = -1;
        m_textAccumulator.clear();
    } else if (m_g.dest == Dest::StyleSheet && m_stack.back().role != 2) {
        m_g.role = 2;
        m_styleBeingDefined = 0;
        m_styleIsChar = false;
        m_styleBasedOn = -1;
        m_styleWords.clear();
        m_textAccumulator.clear();
        m_g.chr = CharState();
        m_g.para = ParaState();
    }
}

void RtfDocumentBuilder::popGroup()
{
    if (m_stack.empty()) {
        m_done = true; // the document's own group has closed
        return;
    }
    if (m_pendingHighSurrogate >= 0) {
        m_pendingHighSurrogate = -1;
        appendChar(0xFFFD);
    }
    const Group ended = m_g;
    m_g = m_stack.back();
    m_stack.pop_back();
    m_formatDirty = true;
    m_starPending = false;

    if (ended.role == 2) {
        if (ended.dest == Dest::FontTable) {
            if (m_fontBeingDefined >= 0) {
                Font &f = m_fonts[m_fontBeingDefined];
                if (!f.nameDone) {
                    f.name = m_textAccumulator.trimmed();
                    f.nameDone = true;
                }
            }
            m_fontBeingDefined = -1;
            m_textAccumulator.clear();
        } else if (ended.dest == Dest::StyleSheet) {
            if (m_styles.size() < RtfLimits::maxTableEntries) {
                Style s;
                QString name = m_textAccumulator.trimmed();
                if (name.endsWith(QLatin1Char(';')))
                    name.chop(1);
                s.name = name.trimmed();
                s.chr = ended.chr;
                s.para = ended.para;
                s.para.style = m_styleBeingDefined;
                s.character = m_styleIsChar;
                s.basedOn = m_styleBasedOn;
                s.words = std::move(m_styleWords);
                m_styleWords.clear();
                static const QRegularExpression heading(QStringLiteral("^(?:heading|見出し)\\s*([1-9])$"),
                                                        QRegularExpression::CaseInsensitiveOption);
                const auto m = heading.match(s.name);
                if (m.hasMatch())
                    s.headingLevel = m.captured(1).toInt();
                if (!m_styleIsChar || !m_styles.contains(m_styleBeingDefined))
                    m_styles.insert(m_styleBeingDefined, s);
            }
            m_textAccumulator.clear();
        }
        return;
    }
    if (ended.role != 1)
        return;
    switch (ended.dest) {
    case Dest::StyleSheet:
        if (m_g.dest != Dest::StyleSheet)
            resolveStyles();
        break;
    case Dest::Pn: {
        m_g.para.pnKind = ended.para.pnKind;
        m_g.para.pnLevel = ended.para.pnLevel;
        m_g.para.pnStart = ended.para.pnStart;
        m_g.para.pnBullet = ended.para.pnBullet;
        int idx = -1;
        for (size_t i = 0; i < m_pnTexts.size(); ++i)
            if (m_pnTexts[i].first == m_pnTxtA && m_pnTexts[i].second == m_pnTxtB)
                idx = int(i);
        if (idx < 0 && m_pnTexts.size() < size_t(RtfLimits::maxTableEntries)) {
            m_pnTexts.emplace_back(m_pnTxtA, m_pnTxtB);
            idx = int(m_pnTexts.size()) - 1;
        }
        m_g.para.pnText = idx;
        break;
    }
    case Dest::PnTxtA:
        m_pnTxtA = m_textAccumulator.left(32);
        m_textAccumulator.clear();
        break;
    case Dest::PnTxtB:
        m_pnTxtB = m_textAccumulator.left(32);
        m_textAccumulator.clear();
        break;
    case Dest::List:
        if (m_lists.size() < RtfLimits::maxTableEntries)
            m_lists.insert(m_listIdBeingDefined, m_listBeingDefined);
        break;
    case Dest::ListLevel:
        if (m_listBeingDefined.levels.size() < 9)
            m_listBeingDefined.levels.push_back(m_levelBeingDefined);
        break;
    case Dest::LevelText:
        finishListLevelText();
        break;
    case Dest::ListOverride:
        if (m_overrides.size() < RtfLimits::maxTableEntries && m_overrideLs != 0)
            m_overrides.insert(m_overrideLs, m_overrideListId);
        break;
    case Dest::Pict:
        finishPicture(false);
        break;
    case Dest::FieldInst:
        if (ended.fieldIdx >= 0 && size_t(ended.fieldIdx) < m_fields.size())
            finishFieldInstruction(m_fields[size_t(ended.fieldIdx)].instruction);
        break;
    case Dest::ShapeName:
        m_shapePropertyName = m_textAccumulator.trimmed();
        m_textAccumulator.clear();
        break;
    case Dest::NeXTGraphic:
        finishNeXTGraphic(m_textAccumulator.trimmed());
        m_textAccumulator.clear();
        m_g.dropText = true; // the attachment character that follows is not text
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::controlSymbol(int c)
{
    if (c != '\\' && c != '{' && c != '}')
        flushBytes();
    switch (c) {
    case '\\': case '{': case '}': {
        const char b = char(c);
        addBytes(&b, 1);
        break;
    }
    case '~': appendChar(0x00A0); break;
    case '-': appendChar(0x00AD); break;
    case '_': appendChar(0x2011); break;
    case '*': m_starPending = true; break;
    case '\n': case '\r':
        flushBytes();
        if (m_g.dest == Dest::Body)
            endParagraph(ParEnd::Par);
        break;
    case '\t':
        appendChar('\t');
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::controlWord(const RtfToken &t)
{
    const bool star = m_starPending;
    m_starPending = false;
    // Bytes collected so far belong to the state before this word.
    flushBytes();
    const RtfControlWords::Entry *e = t.overlong ? nullptr : RtfControlWords::find(t.data, t.length);
    if (!e) {
        if (star) { // an unknown \* destination: skip it whole
            flushBytes();
            m_g.dest = Dest::Skip;
            m_g.role = 1;
        }
        return;
    }
    if (m_g.dest == Dest::Skip)
        return;
    if (e->kind == RtfControlWords::Destination || e->kind == RtfControlWords::SkipDestination) {
        flushBytes();
        if (e->kind == RtfControlWords::SkipDestination) {
            m_g.dest = Dest::Skip;
            m_g.role = 1;
            return;
        }
        destination(e->id, t);
        return;
    }
    if (star && e->id != RtfWord::Cs) {
        // \* before a word that is not a destination: whatever follows is optional.
        flushBytes();
        m_g.dest = Dest::Skip;
        m_g.role = 1;
        return;
    }
    if (e->kind == RtfControlWords::Symbol) {
        flushBytes();
        if (e->id == RtfWord::Line)
            appendChar(0x2028);
        else
            appendChar(char16_t(e->value));
        return;
    }
    switch (e->id) {
    case RtfWord::U:
        flushBytes();
        addUnicode(t.param);
        m_skipChars = m_g.uc;
        return;
    case RtfWord::Uc:
        m_g.uc = std::clamp(paramOr(t, 1), 0, RtfLimits::maxUnicodeSkip);
        return;
    case RtfWord::Ansi: m_ansiCodePage = 1252; return;
    case RtfWord::Mac: m_ansiCodePage = 10000; return;
    case RtfWord::Pc: m_ansiCodePage = 437; return;
    case RtfWord::Pca: m_ansiCodePage = 850; return;
    case RtfWord::AnsiCpg:
        if (t.hasParam && !RtfCodePages::converterName(t.param).isEmpty())
            m_ansiCodePage = t.param;
        return;
    case RtfWord::Deff:
        m_defaultFont = paramOr(t, 0);
        m_formatDirty = true;
        return;
    case RtfWord::Par:
    case RtfWord::Sect:
        flushBytes();
        if (m_g.dest == Dest::Body)
            endParagraph(ParEnd::Par);
        return;
    case RtfWord::Page:
        flushBytes();
        if (m_g.dest == Dest::Body) {
            if (m_para->text.isEmpty()) {
                m_pendingPageBreak = true;
            } else {
                endParagraph(ParEnd::Par);
                m_pendingPageBreak = true;
            }
        }
        return;
    case RtfWord::Cell:
        flushBytes();
        if (m_g.dest == Dest::Body)
            endParagraph(ParEnd::Cell);
        return;
    case RtfWord::NestCell:
        flushBytes();
        if (m_g.dest == Dest::Body)
            endParagraph(ParEnd::NestCell);
        return;
    case RtfWord::Row:
        flushBytes();
        if (m_g.dest == Dest::Body)
            endRow(1);
        return;
    case RtfWord::NestRow:
        flushBytes();
        if (m_g.dest == Dest::Body)
            endRow(std::max(2, m_defLevel));
        return;
    case RtfWord::Red: m_red = std::clamp(paramOr(t, 0), 0, 255); m_colorSet = true; return;
    case RtfWord::Green: m_green = std::clamp(paramOr(t, 0), 0, 255); m_colorSet = true; return;
    case RtfWord::Blue: m_blue = std::clamp(paramOr(t, 0), 0, 255); m_colorSet = true; return;
    case RtfWord::FCharset:
        if (m_g.dest == Dest::FontTable && m_fontBeingDefined >= 0) {
            flushBytes();
            Font &f = m_fonts[m_fontBeingDefined];
            f.charset = paramOr(t, 0);
            if (f.codePage == 0 || f.charset >= 0)
                f.codePage = RtfCodePages::codePageForCharset(f.charset);
        }
        return;
    case RtfWord::Cpg:
        if (m_g.dest == Dest::FontTable && m_fontBeingDefined >= 0 && t.hasParam
            && !RtfCodePages::converterName(t.param).isEmpty()) {
            flushBytes();
            m_fonts[m_fontBeingDefined].codePage = t.param;
        }
        return;
    case RtfWord::Width:
        m_nextWidth = std::max(0, RtfLimits::clampMeasure(paramOr(t, 0)));
        return;
    case RtfWord::Height:
        m_nextHeight = std::max(0, RtfLimits::clampMeasure(paramOr(t, 0)));
        return;
    case RtfWord::Cs:
        if (m_g.dest == Dest::StyleSheet) {
            m_styleBeingDefined = styleNumber(t) + 0x10000; // character styles apart from paragraph styles
            m_styleIsChar = true;
        } else if (m_g.dest == Dest::Body) {
            auto it = m_styles.constFind(styleNumber(t) + 0x10000);
            if (it != m_styles.constEnd()) {
                flushBytes();
                const int field = m_g.chr.field;
                m_g.chr = it->chr;
                m_g.chr.field = field;
                m_formatDirty = true;
            }
        }
        return;
    case RtfWord::F:
        if (m_g.dest == Dest::FontTable) {
            flushBytes();
            const int id = paramOr(t, 0);
            if (m_fonts.size() < RtfLimits::maxTableEntries || m_fonts.contains(id)) {
                m_fontBeingDefined = id;
                m_fonts[id] = Font();
                m_textAccumulator.clear();
            }
            return;
        }
        break;
    default:
        break;
    }
    if (m_g.dest == Dest::Pict) {
        pictProperty(e->id, t);
        return;
    }
    if (m_g.dest == Dest::StyleSheet) {
        if (e->id == RtfWord::SBasedOn) {
            m_styleBasedOn = t.hasParam ? styleNumber(t) : -1;
            return;
        }
        if (e->id != RtfWord::S && e->id != RtfWord::Cs && m_styleWords.size() < 512)
            m_styleWords.push_back(StyleWord{ e->id, t.hasParam, t.param });
    }
    dispatchProperty(e->id, t);
}

void RtfDocumentBuilder::dispatchProperty(RtfWord id, const RtfToken &t)
{
    if (listProperty(id, t))
        return;
    if (tableProperty(id, t))
        return;
    if (paraProperty(id, t))
        return;
    charProperty(id, t);
}

void RtfDocumentBuilder::resolveStyles()
{
    const QList<int> keys = m_styles.keys();
    for (int k : keys)
        resolveStyle(k, 0);
}

void RtfDocumentBuilder::resolveStyle(int key, int depth)
{
    auto it = m_styles.find(key);
    if (it == m_styles.end() || it->resolved)
        return;
    it->resolved = true; // also guards against cycles
    Group g;
    g.dest = Dest::Body;
    int base = it->basedOn;
    if (it->character && base >= 0)
        base += 0x10000;
    if (base >= 0 && base != key && depth < 16) {
        resolveStyle(base, depth + 1);
        auto b = m_styles.constFind(base);
        if (b != m_styles.constEnd()) {
            g.chr = b->chr;
            g.para = b->para;
        }
    }
    it = m_styles.find(key);
    const std::vector<StyleWord> words = it->words;
    const Group saved = m_g;
    const int savedDefLevel = m_defLevel;
    m_g = g;
    for (const StyleWord &w : words) {
        RtfToken t;
        t.type = RtfToken::ControlWord;
        t.hasParam = w.hasParam;
        t.param = w.param;
        // Table and list definitions do not belong to styles.
        if (w.id == RtfWord::TRowD || w.id == RtfWord::CellX || w.id == RtfWord::Row || w.id == RtfWord::Cell)
            continue;
        dispatchProperty(w.id, t);
    }
    it = m_styles.find(key);
    it->chr = m_g.chr;
    const int style = it->para.style;
    it->para = m_g.para;
    it->para.style = style;
    m_g = saved;
    m_defLevel = savedDefLevel;
    m_formatDirty = true;
}

void RtfDocumentBuilder::destination(RtfWord id, const RtfToken &t)
{
    Q_UNUSED(t);
    Dest d = Dest::Skip;
    const Dest parent = m_g.dest;
    switch (id) {
    case RtfWord::FontTable: d = Dest::FontTable; break;
    case RtfWord::ColorTable:
        d = Dest::ColorTable;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case RtfWord::StyleSheet: d = Dest::StyleSheet; break;
    case RtfWord::ListTable: d = Dest::ListTable; break;
    case RtfWord::List:
        if (parent != Dest::ListTable)
            break;
        d = Dest::List;
        m_listBeingDefined = ListDef();
        m_listIdBeingDefined = 0;
        break;
    case RtfWord::ListLevel:
        if (parent != Dest::List)
            break;
        d = Dest::ListLevel;
        m_levelBeingDefined = ListLevelDef();
        break;
    case RtfWord::LevelText:
        if (parent != Dest::ListLevel)
            break;
        d = Dest::LevelText;
        m_textAccumulator.clear();
        break;
    case RtfWord::LevelNumbers: d = Dest::Skip; break;
    case RtfWord::ListOverrideTable: d = Dest::ListOverrideTable; break;
    case RtfWord::ListOverride:
        if (parent != Dest::ListOverrideTable)
            break;
        d = Dest::ListOverride;
        m_overrideListId = 0;
        m_overrideLs = 0;
        break;
    case RtfWord::ListText:
    case RtfWord::PnText:
        d = parent == Dest::Body ? Dest::ListText : Dest::Skip;
        if (d == Dest::ListText)
            m_listText.clear();
        break;
    case RtfWord::Pn:
        if (parent != Dest::Body)
            break;
        d = Dest::Pn;
        m_pnTxtA.clear();
        m_pnTxtB.clear();
        m_g.para.pnKind = 0;
        m_g.para.pnLevel = 0;
        m_g.para.pnStart = 1;
        m_g.para.pnBullet = 0;
        break;
    case RtfWord::PnTxtA:
    case RtfWord::PnTxtB:
        if (parent != Dest::Pn)
            break;
        d = id == RtfWord::PnTxtA ? Dest::PnTxtA : Dest::PnTxtB;
        m_textAccumulator.clear();
        break;
    case RtfWord::Pict:
        if (parent != Dest::Body)
            break;
        d = Dest::Pict;
        m_pict = Picture();
        break;
    case RtfWord::ShpPict:
        if (parent != Dest::Body)
            break;
        d = Dest::Body;
        m_g.pictContext = 1;
        break;
    case RtfWord::NonShpPict:
        if (parent != Dest::Body)
            break;
        if (m_lastShpPictUsable && !m_havePendingPlaceholder) {
            d = Dest::Skip;
        } else {
            d = Dest::Body;
            m_g.pictContext = 2;
        }
        m_lastShpPictUsable = false;
        break;
    case RtfWord::Shp:
        d = parent == Dest::Body ? Dest::Shp : Dest::Skip;
        if (d == Dest::Shp)
            m_shapePictureShown = false;
        break;
    case RtfWord::ShpRslt:
        // The result is the fallback of a shape: not needed when the shape's picture was shown.
        d = ((parent == Dest::Shp || parent == Dest::Body) && !m_shapePictureShown) ? Dest::Body : Dest::Skip;
        break;
    case RtfWord::ShpInst:
        d = (parent == Dest::Shp || parent == Dest::Body) ? Dest::ShpInst : Dest::Skip;
        break;
    case RtfWord::ShapeProperty:
        d = parent == Dest::ShpInst ? Dest::ShapeProperty : Dest::Skip;
        break;
    case RtfWord::Sn:
        d = parent == Dest::ShapeProperty ? Dest::ShapeName : Dest::Skip;
        m_textAccumulator.clear();
        break;
    case RtfWord::Sv:
        // Only the shape's picture ("pib") is read: it shows where the shape is anchored.
        if (parent == Dest::ShapeProperty && m_shapePropertyName == QLatin1String("pib")) {
            d = Dest::Body;
            m_g.pictContext = 1;
        }
        break;
    case RtfWord::ShpTxt:
        d = parent == Dest::ShpInst ? Dest::Body : Dest::Skip;
        break;
    case RtfWord::Object:
        d = parent == Dest::Body ? Dest::Object : Dest::Skip;
        break;
    case RtfWord::Result:
        d = (parent == Dest::Object || parent == Dest::Body) ? Dest::Body : Dest::Skip;
        break;
    case RtfWord::Field:
        if (parent != Dest::Body)
            break;
        d = Dest::Field;
        if (m_fields.size() < size_t(RtfLimits::maxTableEntries)) {
            m_fields.push_back(Field());
            m_g.fieldIdx = int(m_fields.size()) - 1;
        } else {
            m_g.fieldIdx = -1;
        }
        break;
    case RtfWord::FldInst:
        d = (parent == Dest::Field && m_g.fieldIdx >= 0) ? Dest::FieldInst : Dest::Skip;
        break;
    case RtfWord::FldRslt:
        if (parent != Dest::Field)
            break;
        d = Dest::Body;
        if (m_g.fieldIdx >= 0) {
            const Field &f = m_fields[size_t(m_g.fieldIdx)];
            if (f.hyperlink || f.keepInstruction) {
                m_g.chr.field = m_g.fieldIdx;
                m_formatDirty = true;
            }
        }
        break;
    case RtfWord::NeXTGraphic:
        if (parent != Dest::Body)
            break;
        d = Dest::NeXTGraphic;
        m_textAccumulator.clear();
        m_nextWidth = m_nextHeight = 0;
        break;
    case RtfWord::NestTableProps:
        d = parent == Dest::Body ? Dest::Body : Dest::Skip;
        m_g.nestProps = true;
        break;
    case RtfWord::Upr:
        d = parent == Dest::Body ? Dest::Upr : Dest::Skip;
        break;
    case RtfWord::Ud:
        d = (parent == Dest::Upr || parent == Dest::Body) ? Dest::Body : Dest::Skip;
        break;
    default:
        d = Dest::Skip;
        break;
    }
    m_g.dest = d;
    m_g.role = 1;
}

// ---------------------------------------------------------------- properties

void RtfDocumentBuilder::charProperty(RtfWord id, const RtfToken &t)
{
    CharState &c = m_g.chr;
    const CharState before = c;
    switch (id) {
    case RtfWord::Plain: {
        const int field = c.field; // the field result a run sits in is not a character property
        c = CharState();
        c.field = field;
        m_g.runType = Loch;
        break;
    }
    case RtfWord::F:
        if (m_g.runType == Dbch)
            c.dbchFont = paramOr(t, 0);
        else
            c.font = paramOr(t, 0);
        break;
    case RtfWord::Af:
        if (m_g.rtlch)
            break;
        if (m_g.runType == Dbch)
            c.dbchFont = paramOr(t, 0);
        else
            c.font = paramOr(t, 0);
        break;
    case RtfWord::Afs:
        if (!m_g.rtlch && m_g.runType == Dbch) {
            const int hp = paramOr(t, 24);
            c.dbchSize = hp > 0 ? std::min(hp, 3276) * 500 : -1;
        }
        break;
    case RtfWord::Ab:
        if (!m_g.rtlch && m_g.runType == Dbch)
            c.dbchBold = toggleValue(t);
        break;
    case RtfWord::Ai:
        if (!m_g.rtlch && m_g.runType == Dbch)
            c.dbchItalic = toggleValue(t);
        break;
    case RtfWord::Loch: m_g.runType = Loch; m_g.rtlch = false; break;
    case RtfWord::Hich: m_g.runType = Hich; m_g.rtlch = false; break;
    case RtfWord::Dbch: m_g.runType = Dbch; m_g.rtlch = false; break;
    case RtfWord::RtlCh: m_g.rtlch = true; break;
    case RtfWord::LtrCh: m_g.rtlch = false; break;
    case RtfWord::Fs: {
        const int hp = paramOr(t, 24);
        c.sizeMilli = hp > 0 ? std::min(hp, 3276) * 500 : 12000;
        break;
    }
    case RtfWord::FsMilli: {
        const int m = paramOr(t, 12000);
        if (m > 0 && m <= 1638000)
            c.sizeMilli = m;
        break;
    }
    case RtfWord::B: c.bold = toggleValue(t); break;
    case RtfWord::I: c.italic = toggleValue(t); break;
    case RtfWord::UlNone: c.underline = 0; break;
    case RtfWord::Ul: case RtfWord::Uld: case RtfWord::UlDash: case RtfWord::UlDashD: case RtfWord::UlDashDD:
    case RtfWord::UlDb: case RtfWord::UlTh: case RtfWord::UlThD: case RtfWord::UlThDash: case RtfWord::UlThDashD:
    case RtfWord::UlThDashDD: case RtfWord::UlLDash: case RtfWord::UlThLDash: case RtfWord::UlW:
    case RtfWord::UlWave: case RtfWord::UlHWave: case RtfWord::UlUlDbWave:
        c.underline = toggleValue(t) ? underlineIndex(id) : 0;
        break;
    case RtfWord::UlC: c.ulColor = paramOr(t, 0); break;
    case RtfWord::Strike: c.strike = toggleValue(t); break;
    case RtfWord::StrikeD: c.dstrike = toggleValue(t); break;
    case RtfWord::Cf: c.fg = paramOr(t, 0); break;
    case RtfWord::Cb:
    case RtfWord::ChCbPat:
        c.bg = paramOr(t, 0);
        c.highlight = 0;
        break;
    case RtfWord::Highlight:
        c.bg = paramOr(t, 0);
        c.highlight = c.bg > 0 ? 1 : 0;
        break;
    case RtfWord::Super: c.vert = 1; break;
    case RtfWord::Sub: c.vert = 2; break;
    case RtfWord::NoSuperSub: c.vert = 0; c.raise = 0; break;
    case RtfWord::Up: c.raise = std::clamp(paramOr(t, 6), -3276, 3276); break;
    case RtfWord::Dn: c.raise = -std::clamp(paramOr(t, 6), -3276, 3276); break;
    case RtfWord::Expnd: c.expndTw = RtfLimits::clampMeasure(paramOr(t, 0)) * 5; break;
    case RtfWord::ExpndTw: c.expndTw = RtfLimits::clampMeasure(paramOr(t, 0)); break;
    case RtfWord::Outl: c.outline = toggleValue(t); break;
    case RtfWord::StrokeWidth: c.strokeWidth = paramOr(t, 0) > 0 ? 1 : 0; break;
    case RtfWord::Shad: c.shadow = toggleValue(t); break;
    case RtfWord::Caps: c.caps = toggleValue(t); break;
    case RtfWord::SCaps: c.scaps = toggleValue(t); break;
    case RtfWord::Hidden: c.hidden = toggleValue(t); break;
    case RtfWord::Embo: c.emboss = toggleValue(t); break;
    case RtfWord::Impr: c.engrave = toggleValue(t); break;
    case RtfWord::CharScaleX: c.scale = std::clamp(paramOr(t, 100), 1, 4000); break;
    case RtfWord::S:
        if (m_g.dest == Dest::StyleSheet) {
            m_styleBeingDefined = styleNumber(t);
            m_styleIsChar = false;
        }
        break;
    default:
        break;
    }
    if (!(before == c)) {
        flushBytes();
        m_formatDirty = true;
        // flushBytes decoded pending bytes with the old state; the new one starts now.
    }
}

bool RtfDocumentBuilder::paraProperty(RtfWord id, const RtfToken &t)
{
    ParaState &p = m_g.para;
    switch (id) {
    case RtfWord::Pard:
        p = ParaState();
        m_pendingTabKind = 0;
        return true;
    case RtfWord::Ql: p.align = 0; return true;
    case RtfWord::Qr: p.align = 1; return true;
    case RtfWord::Qc: p.align = 2; return true;
    case RtfWord::Qj: p.align = 3; return true;
    case RtfWord::Qd: p.align = 4; return true;
    case RtfWord::Li: case RtfWord::Lin: p.li = RtfLimits::clampMeasure(paramOr(t, 0)); return true;
    case RtfWord::Ri: case RtfWord::Rin: p.ri = RtfLimits::clampMeasure(paramOr(t, 0)); return true;
    case RtfWord::Fi: p.fi = RtfLimits::clampMeasure(paramOr(t, 0)); return true;
    case RtfWord::Sb: p.sb = std::max(0, RtfLimits::clampMeasure(paramOr(t, 0))); return true;
    case RtfWord::Sa: p.sa = std::max(0, RtfLimits::clampMeasure(paramOr(t, 0))); return true;
    case RtfWord::Sl: p.sl = RtfLimits::clampMeasure(paramOr(t, 0)); return true;
    case RtfWord::SlMult: p.slmult = paramOr(t, 0) ? 1 : 0; return true;
    case RtfWord::Keep: p.keep = toggleValue(t); return true;
    case RtfWord::KeepN: p.keepn = toggleValue(t); return true;
    case RtfWord::PageBB: p.pagebb = toggleValue(t); return true;
    case RtfWord::InTbl: p.intbl = 1; return true;
    case RtfWord::Itap:
        p.itap = std::clamp(paramOr(t, 1), 0, RtfLimits::maxTableNesting);
        if (p.itap == 0)
            p.intbl = 0;
        else
            p.intbl = 1;
        return true;
    case RtfWord::CbPat: p.shading = paramOr(t, 0); return true;
    case RtfWord::RtlPar: p.rtl = 1; return true;
    case RtfWord::LtrPar: p.rtl = 0; return true;
    case RtfWord::OutlineLevel: p.outlineLevel = std::clamp(paramOr(t, 0), -1, 9); return true;
    case RtfWord::Tb: case RtfWord::Tqr: case RtfWord::Tqc: case RtfWord::TqDec:
        m_pendingTabKind = id == RtfWord::Tqr ? 1 : id == RtfWord::Tqc ? 2 : id == RtfWord::TqDec ? 3 : 4;
        if (id != RtfWord::Tb)
            return true;
        [[fallthrough]];
    case RtfWord::Tx: {
        const int pos = RtfLimits::clampMeasure(paramOr(t, 0));
        std::vector<std::pair<int, int>> tabs;
        if (p.tabs >= 0)
            tabs = m_tabSets[size_t(p.tabs)];
        if (tabs.size() < 64)
            tabs.emplace_back(pos, m_pendingTabKind == 4 ? 0 : m_pendingTabKind);
        m_pendingTabKind = 0;
        QByteArray key(reinterpret_cast<const char *>(tabs.data()), int(tabs.size() * sizeof(tabs[0])));
        auto it = m_tabSetIndex.constFind(key);
        if (it != m_tabSetIndex.constEnd()) {
            p.tabs = it.value();
        } else if (m_tabSets.size() < size_t(RtfLimits::maxTableEntries)) {
            m_tabSets.push_back(tabs);
            p.tabs = int(m_tabSets.size()) - 1;
            m_tabSetIndex.insert(key, p.tabs);
        }
        return true;
    }
    case RtfWord::S:
        if (m_g.dest == Dest::StyleSheet)
            return false; // the entry's own number: a character-property path sets it
        {
            auto it = m_styles.constFind(styleNumber(t));
            if (it == m_styles.constEnd()) {
                p.style = -1;
                return true;
            }
            const ParaState keep = p;
            p = it->para;
            p.intbl = keep.intbl;
            p.itap = keep.itap;
            if (p.ls == 0) {
                p.ls = keep.ls;
                p.ilvl = keep.ilvl;
            }
            p.style = styleNumber(t);
            if (!(m_g.chr == it->chr)) {
                flushBytes();
                const int field = m_g.chr.field;
                m_g.chr = it->chr;
                m_g.chr.field = field;
                m_formatDirty = true;
            }
        }
        return true;
    default:
        return false;
    }
}

bool RtfDocumentBuilder::listProperty(RtfWord id, const RtfToken &t)
{
    switch (id) {
    case RtfWord::Ls:
        m_g.para.ls = paramOr(t, 0);
        if (m_g.dest == Dest::ListOverride)
            m_overrideLs = paramOr(t, 0);
        return true;
    case RtfWord::Ilvl: m_g.para.ilvl = std::clamp(paramOr(t, 0), 0, 8); return true;
    case RtfWord::ListId:
        if (m_g.dest == Dest::List)
            m_listIdBeingDefined = paramOr(t, 0);
        else if (m_g.dest == Dest::ListOverride)
            m_overrideListId = paramOr(t, 0);
        return true;
    case RtfWord::LevelNfc:
    case RtfWord::LevelNfcN:
        if (m_g.dest == Dest::ListLevel)
            m_levelBeingDefined.nfc = paramOr(t, 0);
        return true;
    case RtfWord::LevelStartAt:
        if (m_g.dest == Dest::ListLevel)
            m_levelBeingDefined.start = std::clamp(paramOr(t, 1), 0, 1000000);
        return true;
    case RtfWord::PnLvl: m_g.para.pnLevel = std::clamp(paramOr(t, 1), 1, 9); if (!m_g.para.pnKind) m_g.para.pnKind = 1; return true;
    case RtfWord::PnLvlBlt: m_g.para.pnKind = 6; m_g.para.pnBullet = 1; return true;
    case RtfWord::PnLvlBody: if (!m_g.para.pnKind) m_g.para.pnKind = 1; return true;
    case RtfWord::PnLvlCont: return true;
    case RtfWord::PnDec: m_g.para.pnKind = 1; return true;
    case RtfWord::PnUcLtr: m_g.para.pnKind = 2; return true;
    case RtfWord::PnLcLtr: m_g.para.pnKind = 3; return true;
    case RtfWord::PnUcRm: m_g.para.pnKind = 4; return true;
    case RtfWord::PnLcRm: m_g.para.pnKind = 5; return true;
    case RtfWord::PnStart: m_g.para.pnStart = std::clamp(paramOr(t, 1), 0, 1000000); return true;
    default:
        return false;
    }
}

RtfBorder *RtfDocumentBuilder::currentBorder()
{
    if (m_borderTarget < 0 || m_borderTarget > 3)
        return nullptr;
    return &m_cellDef.borders[m_borderTarget];
}

bool RtfDocumentBuilder::tableProperty(RtfWord id, const RtfToken &t)
{
    RtfRowDef &row = m_rowDefs[size_t(std::clamp(m_defLevel, 1, RtfLimits::maxTableNesting))];
    auto color = [&](int idx) -> QColor {
        if (idx > 0 && size_t(idx) < m_colors.size())
            return m_colors[size_t(idx)];
        return QColor();
    };
    switch (id) {
    case RtfWord::TRowD: {
        int level = 1;
        if (m_g.nestProps)
            level = std::clamp(std::max(2, m_g.para.itap), 2, RtfLimits::maxTableNesting);
        m_defLevel = level;
        m_rowDefs[size_t(level)] = RtfRowDef();
        m_cellDef = RtfCellDef();
        m_borderTarget = -1;
        return true;
    }
    case RtfWord::CellX:
        m_cellDef.right = RtfLimits::clampMeasure(paramOr(t, 0));
        if (row.cells.size() < size_t(RtfLimits::maxTableColumns))
            row.cells.push_back(m_cellDef);
        m_cellDef = RtfCellDef();
        m_borderTarget = -1;
        return true;
    case RtfWord::ClMgf: m_cellDef.hMergeFirst = true; return true;
    case RtfWord::ClMrg: m_cellDef.hMergeNext = true; return true;
    case RtfWord::ClVmgf: m_cellDef.vMergeFirst = true; return true;
    case RtfWord::ClVmrg: m_cellDef.vMergeNext = true; return true;
    case RtfWord::ClCbPat: m_cellDef.shading = color(paramOr(t, 0)); return true;
    case RtfWord::ClVertAlT: m_cellDef.vAlign = 0; return true;
    case RtfWord::ClVertAlC: m_cellDef.vAlign = 1; return true;
    case RtfWord::ClVertAlB: m_cellDef.vAlign = 2; return true;
    case RtfWord::ClBrdrT: m_borderTarget = 0; return true;
    case RtfWord::ClBrdrL: m_borderTarget = 1; return true;
    case RtfWord::ClBrdrB: m_borderTarget = 2; return true;
    case RtfWord::ClBrdrR: m_borderTarget = 3; return true;
    case RtfWord::TrBrdrT: case RtfWord::TrBrdrL: case RtfWord::TrBrdrB: case RtfWord::TrBrdrR:
    case RtfWord::TrBrdrH: case RtfWord::TrBrdrV: case RtfWord::BrdrT: case RtfWord::BrdrL:
    case RtfWord::BrdrB: case RtfWord::BrdrR: case RtfWord::Box:
        m_borderTarget = -1;
        return true;
    case RtfWord::BrdrS: case RtfWord::BrdrTh: case RtfWord::BrdrDb: case RtfWord::BrdrDot:
    case RtfWord::BrdrDash: {
        if (RtfBorder *b = currentBorder()) {
            b->style = id == RtfWord::BrdrDb ? QTextFrameFormat::BorderStyle_Double
                     : id == RtfWord::BrdrDot ? QTextFrameFormat::BorderStyle_Dotted
                     : id == RtfWord::BrdrDash ? QTextFrameFormat::BorderStyle_Dashed
                                              : QTextFrameFormat::BorderStyle_Solid;
            if (b->width == 0)
                b->width = 15;
        }
        return true;
    }
    case RtfWord::BrdrNone: case RtfWord::BrdrNil:
        if (RtfBorder *b = currentBorder())
            *b = RtfBorder();
        return true;
    case RtfWord::BrdrW:
        if (RtfBorder *b = currentBorder()) {
            b->width = std::clamp(paramOr(t, 0), 0, 1440);
            if (b->style == 0)
                b->style = QTextFrameFormat::BorderStyle_Solid;
        }
        return true;
    case RtfWord::BrdrCf:
        if (RtfBorder *b = currentBorder())
            b->color = color(paramOr(t, 0));
        return true;
    case RtfWord::TrGaph: row.gap = std::clamp(paramOr(t, 0), 0, 14400); return true;
    case RtfWord::TrLeft: row.left = RtfLimits::clampMeasure(paramOr(t, 0)); return true;
    case RtfWord::TrQl: row.align = 0; return true;
    case RtfWord::TrQc: row.align = 1; return true;
    case RtfWord::TrQr: row.align = 2; return true;
    case RtfWord::TrHdr: row.header = toggleValue(t); return true;
    default:
        return false;
    }
}

bool RtfDocumentBuilder::pictProperty(RtfWord id, const RtfToken &t)
{
    Picture &p = m_pict;
    switch (id) {
    case RtfWord::PngBlip: p.kind = Picture::Png; return true;
    case RtfWord::JpegBlip: p.kind = Picture::Jpeg; return true;
    case RtfWord::EmfBlip: p.kind = Picture::Emf; return true;
    case RtfWord::WMetafile: p.kind = Picture::Wmf; p.wmfMode = paramOr(t, 1); return true;
    case RtfWord::MacPict: p.kind = Picture::MacPict; return true;
    case RtfWord::DiBitmap: p.kind = Picture::Dib; p.bitmapMode = paramOr(t, 0); return true;
    case RtfWord::WBitmap: p.kind = Picture::Bitmap; p.bitmapMode = paramOr(t, 0); return true;
    case RtfWord::PmMetafile: p.kind = Picture::Os2; p.bitmapMode = paramOr(t, 0); return true;
    case RtfWord::PicW: p.picw = std::clamp(paramOr(t, 0), 0, 10000000); return true;
    case RtfWord::PicH: p.pich = std::clamp(paramOr(t, 0), 0, 10000000); return true;
    case RtfWord::PicWGoal: p.goalw = std::clamp(paramOr(t, 0), 0, RtfLimits::maxMeasure); return true;
    case RtfWord::PicHGoal: p.pichgoal = std::clamp(paramOr(t, 0), 0, RtfLimits::maxMeasure); return true;
    case RtfWord::PicScaleX: p.scalex = std::clamp(paramOr(t, 100), 1, 1000); return true;
    case RtfWord::PicScaleY: p.scaley = std::clamp(paramOr(t, 100), 1, 1000); return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- text

int RtfDocumentBuilder::currentDecodeCodePage() const
{
    int font;
    if (m_g.dest == Dest::FontTable)
        font = m_fontBeingDefined;
    else if (m_g.runType == Dbch && m_g.chr.dbchFont >= 0)
        font = m_g.chr.dbchFont;
    else
        font = m_g.chr.font >= 0 ? m_g.chr.font : m_defaultFont;
    auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd() && it->codePage != 0)
        return it->codePage;
    return m_ansiCodePage;
}

void RtfDocumentBuilder::addBytes(const char *data, int length)
{
    if (length <= 0 || m_g.dest == Dest::Skip)
        return;
    if (m_pendingBytes.isEmpty()) {
        // Plain ASCII with nothing pending reads the same in every code page.
        bool ascii = true;
        for (int i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(data[i]) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            if (m_g.dest == Dest::Body && !m_g.dropText && m_pendingHighSurrogate < 0) {
                for (int i = 0; i < length; ++i)
                    appendBodyChar(char16_t(static_cast<unsigned char>(data[i])));
            } else {
                appendText(QString::fromLatin1(data, length));
            }
            return;
        }
    }
    const int cp = currentDecodeCodePage();
    if (!m_pendingBytes.isEmpty() && cp != m_pendingCodePage)
        flushBytes();
    m_pendingCodePage = cp;
    m_pendingBytes.append(data, length);
}

void RtfDocumentBuilder::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const QString s = m_codePages.decode(m_pendingCodePage, m_pendingBytes.constData(), int(m_pendingBytes.size()));
    m_pendingBytes.clear();
    appendText(s);
}

void RtfDocumentBuilder::addUnicode(int code)
{
    if (code < 0)
        code += 65536;
    if (code < 0 || code > 0xFFFF) {
        appendChar(0xFFFD);
        return;
    }
    const char16_t c = char16_t(code);
    if (QChar::isHighSurrogate(c)) {
        if (m_pendingHighSurrogate >= 0)
            appendChar(0xFFFD);
        m_pendingHighSurrogate = c;
        return;
    }
    if (QChar::isLowSurrogate(c)) {
        if (m_pendingHighSurrogate >= 0) {
            const char16_t pair[2] = { char16_t(m_pendingHighSurrogate), c };
            m_pendingHighSurrogate = -1;
            appendText(QStringView(pair, 2));
        } else {
            appendChar(0xFFFD);
        }
        return;
    }
    appendChar(c);
}

void RtfDocumentBuilder::appendChar(char16_t c)
{
    appendText(QStringView(&c, 1));
}

void RtfDocumentBuilder::appendText(QStringView s)
{
    if (s.isEmpty())
        return;
    if (m_pendingHighSurrogate >= 0) {
        // A high surrogate not followed by its low half.
        const bool pairs = s.size() >= 1 && QChar::isLowSurrogate(s.at(0).unicode());
        if (!pairs) {
            m_pendingHighSurrogate = -1;
            appendText(u"\uFFFD");
        }
    }
    switch (m_g.dest) {
    case Dest::Body:
        if (!m_g.dropText)
            appendBody(s);
        break;
    case Dest::FontTable:
        if (m_fontBeingDefined >= 0) {
            Font &f = m_fonts[m_fontBeingDefined];
            if (f.nameDone)
                break;
            for (QChar ch : s) {
                if (ch == QLatin1Char(';')) {
                    f.name = m_textAccumulator.trimmed();
                    f.nameDone = true;
                    m_textAccumulator.clear();
                    break;
                }
                if (m_textAccumulator.size() < RtfLimits::maxNameLength)
                    m_textAccumulator.append(ch);
            }
        }
        break;
    case Dest::ColorTable:
        for (QChar ch : s) {
            if (ch == QLatin1Char(';')) {
                if (m_colors.size() < size_t(RtfLimits::maxTableEntries))
                    m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_colorSet = false;
                m_red = m_green = m_blue = 0;
            }
        }
        break;
    case Dest::StyleSheet:
    case Dest::LevelText:
    case Dest::ShapeName:
    case Dest::NeXTGraphic:
    case Dest::PnTxtA:
    case Dest::PnTxtB:
        if (m_textAccumulator.size() + s.size() <= RtfLimits::maxNameLength)
            m_textAccumulator.append(s);
        break;
    case Dest::FieldInst:
        if (m_g.fieldIdx >= 0 && size_t(m_g.fieldIdx) < m_fields.size()) {
            QString &instr = m_fields[size_t(m_g.fieldIdx)].instruction;
            if (instr.size() + s.size() <= RtfLimits::maxNameLength)
                instr.append(s);
        }
        break;
    case Dest::ListText:
        if (m_listText.size() + s.size() <= RtfLimits::maxNameLength)
            m_listText.append(s);
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::appendBody(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        appendBodyChar(s.at(i).unicode());
}

int RtfDocumentBuilder::effectiveFont(bool cjk) const
{
    if (cjk && m_g.chr.dbchFont >= 0)
        return m_g.chr.dbchFont;
    return m_g.chr.font >= 0 ? m_g.chr.font : m_defaultFont;
}

int RtfDocumentBuilder::formatIndex(bool cjk)
{
    if (m_formatDirty) {
        const CharState &c = m_g.chr;
        CharState key = c;
        key.dbchFont = key.dbchSize = key.dbchBold = key.dbchItalic = -1;
        key.font = effectiveFont(false);
        m_fmtLatin = charFormatFor(key);
        CharState cjk = key;
        cjk.font = effectiveFont(true);
        if (c.dbchSize >= 0)
            cjk.sizeMilli = c.dbchSize;
        if (c.dbchBold >= 0)
            cjk.bold = c.dbchBold;
        if (c.dbchItalic >= 0)
            cjk.italic = c.dbchItalic;
        m_splitCjk = !(cjk == key);
        if (m_splitCjk) {
            m_fmtCjk = charFormatFor(cjk);
        } else {
            m_fmtCjk = m_fmtLatin;
        }
        m_formatDirty = false;
    }
    return cjk ? m_fmtCjk : m_fmtLatin;
}

void RtfDocumentBuilder::appendBodyChar(char16_t c)
{
    if (c < 0x20) {
        if (c != '\t')
            return;
    } else if (c == 0x2029) {
        c = 0x2028;
    } else if (c == 0xFFFC || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF) {
        c = 0xFFFD;
    }
    if (m_havePendingPlaceholder) {
        m_havePendingPlaceholder = false;
        appendObject(m_pendingPlaceholder);
    }
    m_lastShpPictUsable = false;
    int f = formatIndex(false);
    if (m_splitCjk) {
        if (QChar::isLowSurrogate(c)) {
            if (!m_para->spans.empty())
                f = m_para->spans.back().format;
        } else if (isCjk(c)) {
            f = m_fmtCjk;
        }
    }
    RtfParagraphItem &p = *m_para;
    if (p.spans.empty() || p.spans.back().format != f)
        p.spans.push_back(RtfSpan{ int(p.text.size()), 0, f });
    p.text.append(QChar(c));
    ++p.spans.back().length;
}

void RtfDocumentBuilder::appendObject(const QTextCharFormat &f)
{
    if (m_havePendingPlaceholder) {
        m_havePendingPlaceholder = false;
        const QTextImageFormat pending = m_pendingPlaceholder;
        appendObject(pending);
    }
    m_formats.charFormats.push_back(f);
    RtfParagraphItem &p = *m_para;
    p.spans.push_back(RtfSpan{ int(p.text.size()), 1, int(m_formats.charFormats.size()) - 1 });
    p.text.append(QChar::ObjectReplacementCharacter);
}

int RtfDocumentBuilder::charFormatFor(const CharState &s)
{
    auto it = m_charFormatCache.find(s);
    if (it != m_charFormatCache.end())
        return it->second;
    QTextCharFormat f;
    auto fit = m_fonts.constFind(s.font);
    if (fit != m_fonts.constEnd() && !fit->name.isEmpty())
        f.setFontFamilies(QStringList{ fit->name });
    f.setFontPointSize(s.sizeMilli / 1000.0);
    if (s.bold)
        f.setFontWeight(QFont::Bold);
    if (s.italic)
        f.setFontItalic(true);
    if (s.underline > 0 && s.underline < int(sizeof(kUnderlines) / sizeof(kUnderlines[0]))) {
        const UnderlineKind &u = kUnderlines[s.underline];
        f.setUnderlineStyle(u.qt);
        if (!u.exact)
            f.setProperty(RtfProperty::UnderlineKind, QString::fromLatin1(u.word));
    }
    auto color = [&](int idx) -> QColor {
        if (idx > 0 && size_t(idx) < m_colors.size())
            return m_colors[size_t(idx)];
        return QColor();
    };
    const QColor ulc = color(s.ulColor);
    if (s.underline > 0 && ulc.isValid())
        f.setUnderlineColor(ulc);
    if (s.strike || s.dstrike)
        f.setFontStrikeOut(true);
    if (s.dstrike)
        f.setProperty(RtfProperty::DoubleStrike, true);
    const QColor fg = color(s.fg);
    if (fg.isValid())
        f.setForeground(fg);
    const QColor bg = color(s.bg);
    if (bg.isValid()) {
        f.setBackground(bg);
        if (s.highlight)
            f.setProperty(RtfProperty::Highlight, true);
    }
    if (s.vert == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.vert == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (s.raise != 0)
        f.setProperty(RtfProperty::RaiseHalfPoints, s.raise);
    if (s.expndTw != 0) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(s.expndTw / 20.0);
    }
    if (s.outline || s.strokeWidth) {
        f.setProperty(RtfProperty::Outline, true);
        f.setTextOutline(QPen(fg.isValid() ? fg : QColor(Qt::black), 0.5));
    }
    if (s.shadow)
        f.setProperty(RtfProperty::Shadow, true);
    if (s.emboss)
        f.setProperty(RtfProperty::Emboss, true);
    if (s.engrave)
        f.setProperty(RtfProperty::Engrave, true);
    if (s.hidden)
        f.setProperty(RtfProperty::Hidden, true);
    if (s.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (s.scaps)
        f.setFontCapitalization(QFont::SmallCaps);
    if (s.scale != 100)
        f.setFontStretch(s.scale);
    if (s.field >= 0 && size_t(s.field) < m_fields.size()) {
        const Field &fd = m_fields[size_t(s.field)];
        if (fd.hyperlink) {
            f.setAnchor(true);
            f.setAnchorHref(fd.href);
        } else if (fd.keepInstruction) {
            f.setProperty(RtfProperty::FieldInstruction, fd.instruction);
        }
    }
    m_formats.charFormats.push_back(f);
    const int idx = int(m_formats.charFormats.size()) - 1;
    m_charFormatCache.emplace(s, idx);
    return idx;
}

int RtfDocumentBuilder::blockFormatFor(const ParaState &p)
{
    auto it = m_blockFormatCache.find(p);
    if (it != m_blockFormatCache.end())
        return it->second;
    QTextBlockFormat f;
    switch (p.align) {
    case 1: f.setAlignment(Qt::AlignRight); break;
    case 2: f.setAlignment(Qt::AlignHCenter); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    case 4:
        f.setAlignment(Qt::AlignJustify);
        f.setProperty(RtfProperty::Distributed, true);
        break;
    default: f.setAlignment(Qt::AlignLeft); break;
    }
    if (p.listIndent > 0) {
        // Qt puts the number in the list's own indent; what remains of \li is the margin.
        f.setProperty(RtfProperty::ListLeftIndent, p.li);
        f.setProperty(RtfProperty::ListFirstIndent, p.fi);
        const double margin = p.li / 15.0 - p.listIndent * m_doc->indentWidth();
        if (margin > 0)
            f.setLeftMargin(margin);
    } else {
        if (p.li)
            f.setLeftMargin(p.li / 15.0);
        if (p.fi)
            f.setTextIndent(p.fi / 15.0);
    }
    if (p.ri)
        f.setRightMargin(p.ri / 15.0);
    if (p.sb)
        f.setTopMargin(p.sb / 15.0);
    if (p.sa)
        f.setBottomMargin(p.sa / 15.0);
    if (p.sl != 0) {
        if (p.slmult)
            f.setLineHeight(std::abs(p.sl) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl > 0)
            f.setLineHeight(p.sl / 15.0, QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(-p.sl / 15.0, QTextBlockFormat::FixedHeight);
    }
    if (p.keep)
        f.setNonBreakableLines(true);
    if (p.keepn)
        f.setProperty(RtfProperty::KeepWithNext, true);
    if (p.pagebb || p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.tabs >= 0 && size_t(p.tabs) < m_tabSets.size()) {
        QList<QTextOption::Tab> tabs;
        for (const auto &[pos, kind] : m_tabSets[size_t(p.tabs)]) {
            QTextOption::Tab tab;
            tab.position = pos / 15.0;
            tab.type = kind == 1 ? QTextOption::RightTab : kind == 2 ? QTextOption::CenterTab
                     : kind == 3 ? QTextOption::DelimiterTab : QTextOption::LeftTab;
            if (kind == 3)
                tab.delimiter = QLatin1Char('.');
            tabs.append(tab);
        }
        f.setTabPositions(tabs);
    }
    if (p.shading > 0 && size_t(p.shading) < m_colors.size() && m_colors[size_t(p.shading)].isValid())
        f.setBackground(m_colors[size_t(p.shading)]);
    if (p.rtl)
        f.setLayoutDirection(Qt::RightToLeft);
    int heading = 0;
    if (p.style >= 0) {
        auto sit = m_styles.constFind(p.style);
        if (sit != m_styles.constEnd()) {
            heading = sit->headingLevel;
            if (!sit->name.isEmpty())
                f.setProperty(RtfProperty::StyleName, sit->name);
        }
    }
    if (!heading && p.outlineLevel >= 0 && p.outlineLevel < 6)
        heading = p.outlineLevel + 1;
    if (heading)
        f.setHeadingLevel(heading);
    m_formats.blockFormats.push_back(f);
    const int idx = int(m_formats.blockFormats.size()) - 1;
    m_blockFormatCache.emplace(p, idx);
    return idx;
}

// ---------------------------------------------------------------- lists

void RtfDocumentBuilder::finishListLevelText()
{
    QString text = m_textAccumulator;
    m_textAccumulator.clear();
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    m_levelBeingDefined.text = text.left(64);
}

void RtfDocumentBuilder::resolveList(RtfParagraphItem &item, const ParaState &p)
{
    auto listFormatIndex = [&](QTextListFormat::Style style, int indent, const QString &prefix,
                               const QString &suffix, int start) {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(int(style)).arg(indent).arg(prefix, suffix).arg(start);
        auto it = m_listFormatIndex.constFind(key);
        if (it != m_listFormatIndex.constEnd())
            return it.value();
        QTextListFormat lf;
        lf.setStyle(style);
        lf.setIndent(indent);
        if (!prefix.isEmpty())
            lf.setNumberPrefix(prefix);
        if (!suffix.isEmpty() || style < QTextListFormat::ListDisc)
            lf.setNumberSuffix(suffix);
        if (start != 1)
            lf.setProperty(RtfProperty::ListStart, start);
        m_formats.listFormats.push_back(lf);
        const int idx = int(m_formats.listFormats.size()) - 1;
        m_listFormatIndex.insert(key, idx);
        return idx;
    };
    auto styleForNfc = [](int nfc, const QString &text) {
        switch (nfc) {
        case 1: return QTextListFormat::ListUpperRoman;
        case 2: return QTextListFormat::ListLowerRoman;
        case 3: return QTextListFormat::ListUpperAlpha;
        case 4: return QTextListFormat::ListLowerAlpha;
        case 23: case 255: {
            for (QChar c : text) {
                const char16_t u = c.unicode();
                if (u < 0x20)
                    continue;
                if (u == 0x25E6 || u == u'o' || u == 0x25CB || u == 0xF06F)
                    return QTextListFormat::ListCircle;
                if (u == 0x25AA || u == 0x25A0 || u == 0xF0A7 || u == 0xF06E || u == 0x25FE)
                    return QTextListFormat::ListSquare;
                break;
            }
            return QTextListFormat::ListDisc;
        }
        default: return QTextListFormat::ListDecimal;
        }
    };

    if (p.ls > 0) {
        auto ov = m_overrides.constFind(p.ls);
        if (ov != m_overrides.constEnd()) {
            auto li = m_lists.constFind(ov.value());
            if (li != m_lists.constEnd()) {
                const int level = std::clamp(p.ilvl, 0, 8);
                ListLevelDef def;
                if (size_t(level) < li->levels.size())
                    def = li->levels[size_t(level)];
                else if (!li->levels.empty())
                    def = li->levels.back();
                const QTextListFormat::Style style = styleForNfc(def.nfc, def.text);
                QString prefix, suffix;
                {
                    // Level text: first character is the length; characters below 10 are level placeholders.
                    const QString body = def.text.mid(1);
                    int first = -1, last = -1;
                    for (int i = 0; i < body.size(); ++i) {
                        if (body.at(i).unicode() < 10) {
                            if (first < 0)
                                first = i;
                            last = i;
                        }
                    }
                    if (style < QTextListFormat::ListDisc) {
                        if (first >= 0) {
                            prefix = body.left(first);
                            suffix = body.mid(last + 1);
                        } else {
                            suffix = QStringLiteral(".");
                        }
                    }
                }
                auto clean = [](QString s) {
                    s.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")));
                    return s;
                };
                const int fmt = listFormatIndex(style, level + 1, clean(prefix), clean(suffix), def.start);
                // A paragraph at one level restarts the levels below it.
                auto &gens = m_listGenerations;
                for (int l = level + 1; l < 9; ++l) {
                    const qint64 k = qint64(quint64(quint32(p.ls)) << 8) | l;
                    gens[k] = gens.value(k) + 1;
                }
                const qint64 key = qint64(quint64(quint32(p.ls)) << 8) | level;
                const qint64 inst = qint64(quint64(key) | (quint64(quint32(gens.value(key))) << 40));
                auto it = m_listInstances.constFind(inst);
                int id;
                if (it != m_listInstances.constEnd()) {
                    id = it.value();
                } else {
                    id = m_nextListInstance++;
                    m_listInstances.insert(inst, id);
                }
                item.listInstance = id;
                item.listFormat = fmt;
                m_lastParaHadPn = false;
                return;
            }
        }
    }
    if (p.pnKind > 0) {
        QTextListFormat::Style style = QTextListFormat::ListDecimal;
        switch (p.pnKind) {
        case 2: style = QTextListFormat::ListUpperAlpha; break;
        case 3: style = QTextListFormat::ListLowerAlpha; break;
        case 4: style = QTextListFormat::ListUpperRoman; break;
        case 5: style = QTextListFormat::ListLowerRoman; break;
        case 6: style = QTextListFormat::ListDisc; break;
        default: break;
        }
        QString prefix, suffix;
        if (p.pnText >= 0 && size_t(p.pnText) < m_pnTexts.size()) {
            prefix = m_pnTexts[size_t(p.pnText)].second;
            suffix = m_pnTexts[size_t(p.pnText)].first;
        }
        if (style == QTextListFormat::ListDisc) {
            prefix.clear();
            suffix.clear();
        }
        const int level = std::max(1, p.pnLevel);
        const int fmt = listFormatIndex(style, level, prefix, suffix, p.pnStart);
        const qint64 inst = qint64((quint64(quint32(fmt)) << 8) | quint64(quint32(level)));
        if (!m_lastParaHadPn)
            m_pnInstances.clear(); // a run of \pn paragraphs is one list; a paragraph without one ends it
        auto it = m_pnInstances.constFind(inst);
        int id;
        if (it != m_pnInstances.constEnd()) {
            id = it.value();
        } else {
            id = m_nextListInstance++;
            m_pnInstances.insert(inst, id);
        }
        item.listInstance = id;
        item.listFormat = fmt;
        m_lastParaHadPn = true;
        return;
    }
    m_lastParaHadPn = false;
}

// ---------------------------------------------------------------- paragraphs and tables

void RtfDocumentBuilder::endParagraph(ParEnd how)
{
    if (m_pendingHighSurrogate >= 0) {
        m_pendingHighSurrogate = -1;
        appendBodyChar(0xFFFD);
    }
    if (m_havePendingPlaceholder) {
        m_havePendingPlaceholder = false;
        appendObject(m_pendingPlaceholder);
    }
    std::unique_ptr<RtfParagraphItem> item = std::move(m_para);
    m_para = std::make_unique<RtfParagraphItem>();
    ParaState p = m_g.para;
    p.pageBreakBefore = m_pendingPageBreak ? 1 : 0;
    m_pendingPageBreak = false;
    resolveList(*item, p);
    if (!m_listText.isEmpty()) {
        if (item->listInstance < 0) {
            // The list is not understood: its number stays as text.
            QString lt;
            for (QChar c : std::as_const(m_listText))
                if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
                    lt.append(c);
            if (!lt.isEmpty()) {
                const int f = item->spans.empty() ? formatIndex(false) : item->spans.front().format;
                for (RtfSpan &s : item->spans)
                    s.start += int(lt.size());
                item->spans.insert(item->spans.begin(), RtfSpan{ 0, int(lt.size()), f });
                item->text.prepend(lt);
            }
        }
        m_listText.clear();
    }
    p.pnText = -1; // the list texts are resolved; keep the block format cache small
    p.pnKind = p.pnLevel = p.pnBullet = 0;
    p.pnStart = 1;
    p.ls = p.ilvl = 0;
    p.intbl = p.itap = 0;
    if (item->listFormat >= 0)
        p.listIndent = m_formats.listFormats[size_t(item->listFormat)].indent();
    item->blockFormat = blockFormatFor(p);
    item->blockCharFormat = formatIndex(false);

    int level = 0;
    const ParaState &orig = m_g.para;
    switch (how) {
    case ParEnd::Par: level = orig.intbl ? std::clamp(orig.itap, 1, RtfLimits::maxTableNesting) : 0; break;
    case ParEnd::Cell: level = 1; break;
    case ParEnd::NestCell: level = std::clamp(std::max(2, orig.itap), 2, RtfLimits::maxTableNesting); break;
    }
    addToContainer(level, std::move(item));
    if (how != ParEnd::Par && level >= 1 && size_t(level) <= m_tables.size()) {
        TableLevel &t = m_tables[size_t(level - 1)];
        if (t.rowCells.size() < size_t(RtfLimits::maxTableColumns) * 4)
            t.rowCells.push_back(std::move(t.cell));
        t.cell = RtfCellContent();
    }
}

void RtfDocumentBuilder::addToContainer(int level, std::unique_ptr<RtfParagraphItem> p)
{
    ensureTableDepth(level);
    if (level == 0) {
        m_emitter->paragraph(m_cursor, m_fresh, *p);
        return;
    }
    RtfContentItem ci;
    ci.paragraph = std::move(p);
    m_tables[size_t(level - 1)].cell.items.push_back(std::move(ci));
}

void RtfDocumentBuilder::addTableToContainer(std::unique_ptr<RtfTableItem> t)
{
    if (m_defaultsPending) {
        // An empty paragraph's formats, with the document's default font (known by now).
        m_defaultsPending = false;
        CharState c;
        c.font = m_defaultFont;
        m_emitter->setDefaults(blockFormatFor(ParaState()), charFormatFor(c));
    }
    if (m_tables.empty()) {
        m_emitter->table(m_cursor, m_fresh, *t);
        return;
    }
    RtfContentItem ci;
    ci.table = std::move(t);
    m_tables.back().cell.items.push_back(std::move(ci));
}

void RtfDocumentBuilder::ensureTableDepth(int level)
{
    level = std::clamp(level, 0, RtfLimits::maxTableNesting);
    while (int(m_tables.size()) > level)
        closeTopTable();
    while (int(m_tables.size()) < level)
        m_tables.emplace_back();
}

void RtfDocumentBuilder::finishRow(TableLevel &lvl, int level)
{
    RtfRowItem row;
    row.def = m_rowDefs[size_t(std::clamp(level, 1, RtfLimits::maxTableNesting))];
    row.cells = std::move(lvl.rowCells);
    lvl.rowCells.clear();
    if (lvl.cellCount + qint64(row.cells.size()) > RtfLimits::maxTableCells)
        return;
    lvl.cellCount += qint64(row.cells.size());
    lvl.table->rows.push_back(std::move(row));
}

void RtfDocumentBuilder::closeTopTable()
{
    TableLevel lvl = std::move(m_tables.back());
    m_tables.pop_back();
    const int level = int(m_tables.size()) + 1;
    if (!lvl.cell.items.empty()) {
        lvl.rowCells.push_back(std::move(lvl.cell));
        lvl.cell = RtfCellContent();
    }
    if (!lvl.rowCells.empty())
        finishRow(lvl, level);
    if (lvl.table->rows.empty())
        return;
    addTableToContainer(std::move(lvl.table));
}

void RtfDocumentBuilder::endRow(int level)
{
    level = std::clamp(level, 1, RtfLimits::maxTableNesting);
    if (!m_para->text.isEmpty())
        endParagraph(level == 1 ? ParEnd::Cell : ParEnd::NestCell);
    if (int(m_tables.size()) < level)
        return;
    while (int(m_tables.size()) > level)
        closeTopTable();
    TableLevel &t = m_tables[size_t(level - 1)];
    if (!t.cell.items.empty()) {
        t.rowCells.push_back(std::move(t.cell));
        t.cell = RtfCellContent();
    }
    if (t.rowCells.empty())
        return;
    finishRow(t, level);
}

void RtfDocumentBuilder::finishDocument()
{
    flushBytes();
    if (m_pendingHighSurrogate >= 0) {
        m_pendingHighSurrogate = -1;
        m_g.dest = Dest::Body;
        appendBodyChar(0xFFFD);
    }
    if (!m_para->text.isEmpty() || m_havePendingPlaceholder)
        endParagraph(ParEnd::Par);
    ensureTableDepth(0);
}

// ---------------------------------------------------------------- pictures, fields

void RtfDocumentBuilder::finishPicture(bool)
{
    Picture p = std::move(m_pict);
    m_pict = Picture();
    if (m_g.dest != Dest::Body)
        return;
    QTextImageFormat f;
    bool usable = false;
    QSize natural;
    if ((p.kind == Picture::Png || p.kind == Picture::Jpeg) && !p.tooBig && !p.data.isEmpty()) {
        QBuffer buf(&p.data);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf, p.kind == Picture::Png ? "png" : "jpeg");
        natural = reader.size();
        if (natural.isValid() && RtfLimits::imageSizeAllowed(natural.width(), natural.height()) && reader.canRead())
            usable = true;
    }
    auto twipsSize = [&](int goal, int scale, int fallbackPx) -> double {
        if (goal > 0)
            return std::llround(double(goal) * scale / 100.0) / 15.0;
        return std::llround(double(fallbackPx) * scale / 100.0);
    };
    if (usable) {
        // Named by content: the same picture read twice gets the same name and one resource.
        const QString name = QStringLiteral("rtf-image-%1.%2")
                                 .arg(QString::fromLatin1(QCryptographicHash::hash(p.data, QCryptographicHash::Sha1).toHex().left(16)),
                                      p.kind == Picture::Png ? QStringLiteral("png") : QStringLiteral("jpg"));
        m_doc->addResource(QTextDocument::ImageResource, QUrl(name), p.data);
        f.setName(name);
        f.setWidth(twipsSize(p.goalw, p.scalex, natural.width()));
        f.setHeight(twipsSize(p.pichgoal, p.scaley, natural.height()));
    } else {
        // A picture we cannot show: a sized placeholder that keeps the original bytes.
        double w, h;
        const bool metric = p.kind == Picture::Emf || p.kind == Picture::Wmf;
        if (p.goalw > 0)
            w = twipsSize(p.goalw, p.scalex, 0);
        else if (p.picw > 0)
            w = metric ? std::llround(p.picw * 96.0 / 2540.0) : p.picw;
        else
            w = 96;
        if (p.pichgoal > 0)
            h = twipsSize(p.pichgoal, p.scaley, 0);
        else if (p.pich > 0)
            h = metric ? std::llround(p.pich * 96.0 / 2540.0) : p.pich;
        else
            h = 96;
        w = std::clamp(w, 1.0, double(RtfLimits::maxPlaceholderDimension));
        h = std::clamp(h, 1.0, double(RtfLimits::maxPlaceholderDimension));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(p.data);
        hash.addData(QByteArray::number(p.kind) + ':' + QByteArray::number(w) + 'x' + QByteArray::number(h));
        const QString name = QStringLiteral("rtf-picture-%1.png").arg(QString::fromLatin1(hash.result().toHex().left(16)));
        m_doc->addResource(QTextDocument::ImageResource, QUrl(name), placeholderImage(int(w), int(h)));
        f.setName(name);
        f.setWidth(w);
        f.setHeight(h);
        QString kind;
        switch (p.kind) {
        case Picture::Png: kind = QStringLiteral("pngblip"); break;
        case Picture::Jpeg: kind = QStringLiteral("jpegblip"); break;
        case Picture::Emf: kind = QStringLiteral("emfblip"); break;
        case Picture::Wmf: kind = QStringLiteral("wmetafile%1").arg(p.wmfMode); break;
        case Picture::MacPict: kind = QStringLiteral("macpict"); break;
        case Picture::Dib: kind = QStringLiteral("dibitmap%1").arg(p.bitmapMode); break;
        case Picture::Bitmap: kind = QStringLiteral("wbitmap%1").arg(p.bitmapMode); break;
        case Picture::Os2: kind = QStringLiteral("pmmetafile%1").arg(p.bitmapMode); break;
        case Picture::None: break;
        }
        if (!kind.isEmpty() && !p.tooBig && !p.data.isEmpty()) {
            f.setProperty(RtfProperty::PictureKind, kind);
            f.setProperty(RtfProperty::PictureData, p.data);
            f.setProperty(RtfProperty::PictureWidth, p.picw);
            f.setProperty(RtfProperty::PictureHeight, p.pich);
        }
    }
    const int ctx = m_g.pictContext;
    if (ctx == 1) {
        m_lastShpPictUsable = usable;
        if (usable)
            m_shapePictureShown = true;
        if (usable) {
            appendObject(f);
        } else {
            if (m_havePendingPlaceholder) {
                m_havePendingPlaceholder = false;
                appendObject(m_pendingPlaceholder);
            }
            m_havePendingPlaceholder = true;
            m_pendingPlaceholder = f;
        }
        return;
    }
    if (ctx == 2 && m_havePendingPlaceholder) {
        if (usable) {
            m_havePendingPlaceholder = false;
            appendObject(f);
        } else {
            m_havePendingPlaceholder = false;
            appendObject(m_pendingPlaceholder);
        }
        return;
    }
    appendObject(f);
}

void RtfDocumentBuilder::finishNeXTGraphic(const QString &name)
{
    if (m_baseDir.isEmpty() || name.isEmpty())
        return;
    QString why;
    const QString path = RtfAttachmentPath::resolve(m_baseDir, name, &why);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.size() > RtfLimits::maxAttachmentBytes || !file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.read(RtfLimits::maxAttachmentBytes);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QSize natural = reader.size();
    const QByteArray format = reader.format();
    if (!natural.isValid() || !RtfLimits::imageSizeAllowed(natural.width(), natural.height()) || !reader.canRead())
        return;
    QVariant resource;
    if (format == "png" || format == "jpeg" || format == "jpg") {
        resource = bytes;
    } else {
        QImage img = reader.read();
        if (img.isNull())
            return;
        resource = img;
    }
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), resource);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(m_nextWidth > 0 ? m_nextWidth / 15.0 : natural.width());
    f.setHeight(m_nextHeight > 0 ? m_nextHeight / 15.0 : natural.height());
    // The graphic's group sits in its own group with the attachment character.
    appendObject(f);
}

void RtfDocumentBuilder::finishFieldInstruction(const QString &instr)
{
    const int idx = m_g.fieldIdx;
    if (idx < 0 || size_t(idx) >= m_fields.size())
        return;
    Field &f = m_fields[size_t(idx)];
    const QString s = instr.trimmed();
    f.instruction = s;
    // Split into words, keeping quoted arguments whole.
    QStringList words;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted) {
                words << cur;
                cur.clear();
            }
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.isSpace()) {
            if (!cur.isEmpty()) {
                words << cur;
                cur.clear();
            }
            continue;
        }
        cur.append(c);
    }
    if (!cur.isEmpty())
        words << cur;
    if (words.isEmpty())
        return;
    const QString kind = words.first().toUpper();
    if (kind == QLatin1String("HYPERLINK")) {
        QString url, anchor;
        for (int i = 1; i < words.size(); ++i) {
            const QString &w = words.at(i);
            if (w.startsWith(QLatin1Char('\\')) && w.size() == 2) {
                if (w.at(1).toLower() == QLatin1Char('l') && i + 1 < words.size())
                    anchor = words.at(++i);
                else if (w.at(1).toLower() == QLatin1Char('o') || w.at(1).toLower() == QLatin1Char('t'))
                    ++i;
                continue;
            }
            if (url.isEmpty())
                url = w;
        }
        if (!anchor.isEmpty())
            url += QLatin1Char('#') + anchor;
        f.hyperlink = !url.isEmpty();
        f.href = url;
        return;
    }
    // Instructions that would fetch another file are never followed, nor kept.
    static const char *const refused[] = { "INCLUDEPICTURE", "INCLUDETEXT", "INCLUDE", "IMPORT", "LINK",
                                           "DDE", "DDEAUTO", "RD", "DATABASE", "AUTOTEXT", "GLOSSARY" };
    for (const char *r : refused)
        if (kind == QLatin1String(r))
            return;
    f.keepInstruction = true;
}
