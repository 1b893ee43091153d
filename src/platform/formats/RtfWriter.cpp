#include "RtfWriter.h"
#include "RtfCodePages.h"
#include "RtfFormatProperties.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kDefaultTableWidthTwips = 9638; // A4 with 2 cm margins

bool isJapaneseChar(char16_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xF900 && c <= 0xFAFF);
}

bool isJapaneseFontName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() >= 0x3000)
            return true;
    static const QRegularExpression re(
        QStringLiteral("CJK ?JP|\\bJP\\b|Gothic|Mincho|Meiryo|Hiragino|IPA|Takao|\\bVL |Yu Gothic|Yu Mincho|"
                       "Osaka|Kochi|Sawarabi|M\\+|BIZ UD|UD Digi|Source Han|Kozuka|Ricty|Migu|Ume|MS P?Gothic|"
                       "MS P?Mincho|MS UI Gothic|Klee|Tsukushi|Toppan|Kyokasho"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

inline void appendInt(QByteArray &out, qint64 v)
{
    char buf[24];
    int n = 0;
    const bool neg = v < 0;
    quint64 u = neg ? quint64(-(v + 1)) + 1 : quint64(v);
    do {
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (neg)
        out.append('-');
    while (n)
        out.append(buf[--n]);
}

inline void word(QByteArray &out, const char *w)
{
    out.append('\\');
    out.append(w);
}

inline void word(QByteArray &out, const char *w, qint64 v)
{
    out.append('\\');
    out.append(w);
    appendInt(out, v);
}

inline int twips(double px) { return int(std::lround(px * 15.0)); }

class Writer
{
public:
    Writer(const QTextDocument *doc, const RtfWriter::Options &opt)
        : m_doc(doc), m_opt(opt)
    {
        m_from = std::max(0, opt.from);
        m_to = opt.to < 0 ? doc->characterCount() : opt.to;
    }

    QByteArray run();

private:
    void writeFrame(QTextFrame *frame, int depth);
    void writeTable(QTextTable *table, int depth);
    void writeBlock(const QTextBlock &block, int depth, const char *terminator, bool cellStart = false);
    void writeParagraphProps(const QTextBlockFormat &bf, int listIndent);
    void writeCharProps(const QTextCharFormat &f, QByteArray &out);
    void writeText(QStringView s, QByteArray &out);
    void writeImage(const QTextImageFormat &f, QByteArray &out);
    void writeListText(const QTextBlock &block);
    int fontIndex(const QString &family);
    int colorIndex(const QColor &c);
    int listIndex(QTextList *list);
    int styleIndex(const QString &name, int heading);
    QString family(const QTextCharFormat &f) const;
    bool inRange(int pos, int len) const { return pos + len > m_from && pos < m_to; }

    const QTextDocument *m_doc;
    RtfWriter::Options m_opt;
    int m_from = 0, m_to = 0;
    int m_codePage = 1252;
    std::unique_ptr<RtfCodePageEncoder> m_encoder;
    std::vector<quint32> m_fallback; // per BMP char: 0 unknown, else (len << 16) | bytes
    QByteArray m_body;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    bool m_runWithoutFont = false;
    std::vector<QColor> m_colors;
    QHash<QRgb, int> m_colorIndex;
    std::vector<QTextList *> m_lists;
    QHash<QTextList *, int> m_listIndex;
    struct StyleDef { QString name; int heading; };
    std::vector<StyleDef> m_styles;
    int m_imageCounter = 0;
};

QString Writer::family(const QTextCharFormat &f) const
{
    const QVariant fam = f.property(QTextFormat::FontFamilies);
    if (fam.isValid()) {
        const QStringList l = fam.toStringList();
        if (!l.isEmpty() && !l.first().isEmpty())
            return l.first();
    }
    const QString single = f.stringProperty(QTextFormat::FontFamily);
    return single;
}

int Writer::fontIndex(const QString &family)
{
    auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return it.value();
    const int idx = int(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, idx);
    return idx;
}

int Writer::colorIndex(const QColor &c)
{
    const QRgb key = c.rgb();
    auto it = m_colorIndex.constFind(key);
    if (it != m_colorIndex.constEnd())
        return it.value();
    m_colors.push_back(QColor(key));
    const int idx = int(m_colors.size()); // 0 is the automatic colour
    m_colorIndex.insert(key, idx);
    return idx;
}

int Writer::listIndex(QTextList *list)
{
    auto it = m_listIndex.constFind(list);
    if (it != m_listIndex.constEnd())
        return it.value();
    m_lists.push_back(list);
    const int idx = int(m_lists.size());
    m_listIndex.insert(list, idx);
    return idx;
}

int Writer::styleIndex(const QString &name, int heading)
{
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i].name == name && m_styles[i].heading == heading)
            return int(i) + 1;
    m_styles.push_back(StyleDef{ name, heading });
    return int(m_styles.size());
}

void Writer::writeText(QStringView s, QByteArray &out)
{
    int uc = 1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < 0x80) {
            switch (c) {
            case '\\': out.append("\\\\"); break;
            case '{': out.append("\\{"); break;
            case '}': out.append("\\}"); break;
            case '\t': out.append("\\tab "); break;
            case '\n': case '\r': out.append("\\line "); break;
            default:
                if (c >= 0x20)
                    out.append(char(c));
                break;
            }
            continue;
        }
        switch (c) {
        case 0x2028: out.append("\\line "); continue;
        case 0x00A0: out.append("\\~"); continue;
        case 0x00AD: out.append("\\-"); continue;
        case 0x2011: out.append("\\_"); continue;
        case 0xFFFC: continue; // an object without its format: nothing to write
        default: break;
        }
        quint32 fb = m_fallback[c];
        if (fb == 0) {
            QByteArray b;
            if (!QChar::isSurrogate(c))
                b = m_encoder->encode(c);
            if (b.isEmpty() || b.size() > 2)
                b = "?";
            fb = (quint32(b.size()) << 16) | (quint32(quint8(b[0])) << 8) | (b.size() > 1 ? quint8(b[1]) : 0);
            m_fallback[c] = fb;
        }
        const int len = int(fb >> 16);
        if (len != uc) {
            word(out, "uc", len);
            uc = len;
        }
        word(out, "u", c > 32767 ? int(c) - 65536 : int(c));
        static const char hex[] = "0123456789abcdef";
        const quint8 b0 = quint8(fb >> 8), b1 = quint8(fb);
        out.append("\\'");
        out.append(hex[b0 >> 4]);
        out.append(hex[b0 & 15]);
        if (len == 2) {
            out.append("\\'");
            out.append(hex[b1 >> 4]);
            out.append(hex[b1 & 15]);
        }
    }
    if (uc != 1)
        out.append("\\uc1 ");
}

void Writer::writeCharProps(const QTextCharFormat &f, QByteArray &out)
{
    const QString fam = family(f);
    if (!fam.isEmpty()) {
        const int fi = fontIndex(fam);
        word(out, "f", fi);
        // A Japanese font is also the run's East Asian font (\dbch\af), as Word and LibreOffice expect.
        if (isJapaneseFontName(fam)) {
            word(out, "dbch");
            word(out, "af", fi);
            word(out, "langfe", 1041);
            word(out, "loch");
        }
    } else {
        m_runWithoutFont = true;
    }
    const double pt = f.fontPointSize();
    if (pt > 0) {
        const double half = pt * 2.0;
        word(out, "fs", std::lround(half));
        if (std::abs(half - std::round(half)) > 1e-6)
            word(out, "fsmilli", std::lround(pt * 1000.0));
    }
    if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold)
        word(out, "b");
    if (f.fontItalic())
        word(out, "i");
    const QString ulKind = f.stringProperty(RtfProperty::UnderlineKind);
    const QTextCharFormat::UnderlineStyle us = f.underlineStyle();
    if (!ulKind.isEmpty() && us != QTextCharFormat::NoUnderline) {
        out.append('\\');
        out.append(ulKind.toLatin1());
    } else {
        switch (us) {
        case QTextCharFormat::SingleUnderline: word(out, "ul"); break;
        case QTextCharFormat::DashUnderline: word(out, "uldash"); break;
        case QTextCharFormat::DotLine: word(out, "uld"); break;
        case QTextCharFormat::DashDotLine: word(out, "uldashd"); break;
        case QTextCharFormat::DashDotDotLine: word(out, "uldashdd"); break;
        case QTextCharFormat::WaveUnderline:
        case QTextCharFormat::SpellCheckUnderline: word(out, "ulwave"); break;
        default: break;
        }
    }
    if (us != QTextCharFormat::NoUnderline && f.hasProperty(QTextFormat::TextUnderlineColor)) {
        const QColor uc = f.underlineColor();
        if (uc.isValid())
            word(out, "ulc", colorIndex(uc));
    }
    if (f.boolProperty(RtfProperty::DoubleStrike))
        word(out, "striked", 1);
    else if (f.fontStrikeOut())
        word(out, "strike");
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QBrush b = f.foreground();
        if (b.style() != Qt::NoBrush)
            word(out, "cf", colorIndex(b.color()));
    }
    if (f.hasProperty(QTextFormat::BackgroundBrush)) {
        const QBrush b = f.background();
        if (b.style() != Qt::NoBrush) {
            const int ci = colorIndex(b.color());
            if (f.boolProperty(RtfProperty::Highlight)) {
                word(out, "highlight", ci);
            } else {
                word(out, "chcbpat", ci);
                word(out, "cb", ci);
            }
        }
    }
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript: word(out, "super"); break;
    case QTextCharFormat::AlignSubScript: word(out, "sub"); break;
    default: break;
    }
    const int raise = f.intProperty(RtfProperty::RaiseHalfPoints);
    if (raise > 0)
        word(out, "up", raise);
    else if (raise < 0)
        word(out, "dn", -raise);
    if (f.hasProperty(QTextFormat::FontLetterSpacing) && f.fontLetterSpacingType() == QFont::AbsoluteSpacing) {
        const int tw = int(std::lround(f.fontLetterSpacing() * 20.0));
        if (tw != 0) {
            word(out, "expnd", tw / 5);
            word(out, "expndtw", tw);
        }
    }
    if (f.boolProperty(RtfProperty::Outline))
        word(out, "outl");
    if (f.boolProperty(RtfProperty::Shadow))
        word(out, "shad");
    if (f.boolProperty(RtfProperty::Emboss))
        word(out, "embo");
    if (f.boolProperty(RtfProperty::Engrave))
        word(out, "impr");
    if (f.boolProperty(RtfProperty::Hidden))
        word(out, "v");
    if (f.hasProperty(QTextFormat::FontCapitalization)) {
        if (f.fontCapitalization() == QFont::AllUppercase)
            word(out, "caps");
        else if (f.fontCapitalization() == QFont::SmallCaps)
            word(out, "scaps");
    }
    if (f.hasProperty(QTextFormat::FontStretch)) {
        const int st = f.fontStretch();
        if (st > 0 && st != 100)
            word(out, "charscalex", st);
    }
    out.append(' ');
}

void Writer::writeParagraphProps(const QTextBlockFormat &bf, int listIndent)
{
    QByteArray &out = m_body;
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (bf.boolProperty(RtfProperty::Distributed))
        word(out, "qd");
    else if (a & Qt::AlignRight)
        word(out, "qr");
    else if (a & Qt::AlignHCenter)
        word(out, "qc");
    else if (a & Qt::AlignJustify)
        word(out, "qj");
    else
        word(out, "ql");
    if (listIndent > 0) {
        // A list item: Qt's list indent plus the block's margin make \li; the number hangs in \fi.
        const int li = bf.hasProperty(RtfProperty::ListLeftIndent)
            ? bf.intProperty(RtfProperty::ListLeftIndent)
            : twips(bf.leftMargin() + listIndent * m_doc->indentWidth());
        const int fi = bf.hasProperty(RtfProperty::ListFirstIndent) ? bf.intProperty(RtfProperty::ListFirstIndent) : -360;
        if (fi)
            word(out, "fi", fi);
        if (li)
            word(out, "li", li);
    } else {
        if (bf.hasProperty(QTextFormat::BlockLeftMargin) && twips(bf.leftMargin()))
            word(out, "li", twips(bf.leftMargin()));
        if (bf.hasProperty(QTextFormat::TextIndent) && twips(bf.textIndent()))
            word(out, "fi", twips(bf.textIndent()));
    }
    if (bf.hasProperty(QTextFormat::BlockRightMargin) && twips(bf.rightMargin()))
        word(out, "ri", twips(bf.rightMargin()));
    if (bf.hasProperty(QTextFormat::BlockTopMargin) && twips(bf.topMargin()))
        word(out, "sb", twips(bf.topMargin()));
    if (bf.hasProperty(QTextFormat::BlockBottomMargin) && twips(bf.bottomMargin()))
        word(out, "sa", twips(bf.bottomMargin()));
    if (bf.hasProperty(QTextFormat::LineHeightType)) {
        const double h = bf.lineHeight();
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (std::lround(h * 240.0 / 100.0) != 0) {
                word(out, "sl", std::lround(h * 240.0 / 100.0));
                word(out, "slmult", 1);
            }
            break;
        case QTextBlockFormat::MinimumHeight:
        case QTextBlockFormat::LineDistanceHeight:
            if (twips(h)) {
                word(out, "sl", twips(h));
                word(out, "slmult", 0);
            }
            break;
        case QTextBlockFormat::FixedHeight:
            if (twips(h)) {
                word(out, "sl", -twips(h));
                word(out, "slmult", 0);
            }
            break;
        default:
            break;
        }
    }
    if (bf.nonBreakableLines())
        word(out, "keep");
    if (bf.boolProperty(RtfProperty::KeepWithNext))
        word(out, "keepn");
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        word(out, "pagebb");
    for (const QTextOption::Tab &t : bf.tabPositions()) {
        switch (t.type) {
        case QTextOption::RightTab: word(out, "tqr"); break;
        case QTextOption::CenterTab: word(out, "tqc"); break;
        case QTextOption::DelimiterTab: word(out, "tqdec"); break;
        default: break;
        }
        word(out, "tx", twips(t.position));
    }
    if (bf.hasProperty(QTextFormat::BackgroundBrush) && bf.background().style() != Qt::NoBrush)
        word(out, "cbpat", colorIndex(bf.background().color()));
    if (bf.hasProperty(QTextFormat::LayoutDirection) && bf.layoutDirection() == Qt::RightToLeft)
        word(out, "rtlpar");
}

void Writer::writeImage(const QTextImageFormat &f, QByteArray &out)
{
    const QString kind = f.stringProperty(RtfProperty::PictureKind);
    const QByteArray original = f.property(RtfProperty::PictureData).toByteArray();
    QByteArray data;
    QByteArray blip;
    QSize natural;
    if (!kind.isEmpty() && !original.isEmpty()) {
        data = original;
        blip = kind.toLatin1();
        natural = QSize(f.intProperty(RtfProperty::PictureWidth), f.intProperty(RtfProperty::PictureHeight));
    } else {
        const QVariant res = m_doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
        if (res.userType() == QMetaType::QByteArray) {
            data = res.toByteArray();
        } else if (res.userType() == QMetaType::QImage || res.userType() == QMetaType::QPixmap) {
            QImage img = res.userType() == QMetaType::QImage ? res.value<QImage>() : res.value<QPixmap>().toImage();
            QBuffer buf(&data);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
        }
        if (data.startsWith("\x89PNG")) {
            blip = "pngblip";
        } else if (data.startsWith("\xFF\xD8")) {
            blip = "jpegblip";
        } else if (!data.isEmpty()) {
            // Another format Qt reads: write it as PNG.
            QImage img = QImage::fromData(data);
            data.clear();
            if (!img.isNull()) {
                QBuffer buf(&data);
                buf.open(QIODevice::WriteOnly);
                img.save(&buf, "PNG");
                blip = "pngblip";
            }
        }
        if (data.isEmpty())
            return;
        QBuffer b(&data);
        b.open(QIODevice::ReadOnly);
        natural = QImageReader(&b).size();
    }
    const double w = f.width() > 0 ? f.width() : natural.width();
    const double h = f.height() > 0 ? f.height() : natural.height();
    if (m_opt.attachment && kind.isEmpty()) {
        const QString suggested = f.name().isEmpty() ? QStringLiteral("image%1.%2").arg(++m_imageCounter).arg(blip == "jpegblip" ? "jpg" : "png")
                                                     : f.name();
        const QString name = m_opt.attachment(data, suggested);
        if (!name.isEmpty()) {
            out.append("{{\\NeXTGraphic ");
            writeText(name, out);
            out.append(" \\width");
            appendInt(out, twips(w));
            out.append(" \\height");
            appendInt(out, twips(h));
            out.append("}\\'ac}");
            return;
        }
    }
    out.append("{\\pict\\");
    out.append(blip);
    word(out, "picw", natural.width());
    word(out, "pich", natural.height());
    word(out, "picwgoal", twips(w));
    word(out, "pichgoal", twips(h));
    out.append('\n');
    static const char hex[] = "0123456789abcdef";
    const int n = int(data.size());
    out.reserve(out.size() + n * 2 + n / 64 + 8);
    for (int i = 0; i < n; ++i) {
        const quint8 b = quint8(data[i]);
        out.append(hex[b >> 4]);
        out.append(hex[b & 15]);
        if ((i & 63) == 63)
            out.append('\n');
    }
    out.append('}');
}

void Writer::writeListText(const QTextBlock &block)
{
    QTextList *list = block.textList();
    if (!list)
        return;
    QString text = list->itemText(block);
    const QTextListFormat::Style st = list->format().style();
    if (st == QTextListFormat::ListDisc)
        text = QStringLiteral("\u2022");
    else if (st == QTextListFormat::ListCircle)
        text = QStringLiteral("\u25e6");
    else if (st == QTextListFormat::ListSquare)
        text = QStringLiteral("\u25aa");
    m_body.append("{\\listtext\\pard\\plain ");
    writeText(text, m_body);
    m_body.append("\\tab}");
}

void Writer::writeBlock(const QTextBlock &block, int depth, const char *terminator, bool cellStart)
{
    QByteArray &out = m_body;
    const QTextBlockFormat bf = block.blockFormat();
    out.append("\\pard\\plain ");
    const QString styleName = bf.stringProperty(RtfProperty::StyleName);
    const int heading = bf.headingLevel();
    if (!styleName.isEmpty())
        word(out, "s", styleIndex(styleName, heading));
    if (depth > 0) {
        word(out, "intbl");
        word(out, "itap", depth);
    }
    if (QTextList *list = block.textList()) {
        word(out, "ls", listIndex(list));
        word(out, "ilvl", std::clamp(list->format().indent() - 1, 0, 8));
    }
    if (heading > 0)
        word(out, "outlinelevel", heading - 1);
    writeParagraphProps(bf, block.textList() ? std::max(1, block.textList()->format().indent()) : 0);
    // A cell's first block shares its mark format with the cell (Qt keeps both in one place).
    if (!cellStart)
        writeCharProps(block.charFormat(), out);
    else
        out.append(' ');
    writeListText(block);

    QString pendingHref;
    bool inLink = false;
    QString pendingField;
    bool inField = false;
    auto closeLink = [&]() {
        if (inLink || inField)
            out.append("}}");
        inLink = inField = false;
    };
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        int pos = frag.position();
        int len = frag.length();
        if (!inRange(pos, len))
            continue;
        const int a = std::max(pos, m_from), b = std::min(pos + len, m_to);
        const QTextCharFormat f = frag.charFormat();
        const QString href = f.isAnchor() ? f.anchorHref() : QString();
        const QString instr = f.stringProperty(RtfProperty::FieldInstruction);
        if ((inLink && href != pendingHref) || (inField && instr != pendingField) || (inLink && href.isEmpty())
            || (inField && instr.isEmpty()))
            closeLink();
        if (!inLink && !href.isEmpty()) {
            out.append("{\\field{\\*\\fldinst HYPERLINK ");
            QString target = href;
            if (target.startsWith(QLatin1Char('#'))) {
                out.append("\\\\l ");
                target = target.mid(1);
            }
            out.append('"');
            writeText(QString(target).replace(QLatin1Char('"'), QLatin1String("%22")), out);
            out.append("\"}{\\fldrslt ");
            inLink = true;
            pendingHref = href;
        } else if (!inField && href.isEmpty() && !instr.isEmpty()) {
            out.append("{\\field{\\*\\fldinst ");
            writeText(instr, out);
            out.append("}{\\fldrslt ");
            inField = true;
            pendingField = instr;
        }
        const QString text = frag.text().mid(a - pos, b - a);
        if (f.isImageFormat()) {
            const QTextImageFormat imf = f.toImageFormat();
            for (QChar c : text)
                if (c == QChar::ObjectReplacementCharacter)
                    writeImage(imf, out);
            continue;
        }
        out.append("{\\plain");
        writeCharProps(f, out);
        writeText(text, out);
        out.append('}');
    }
    closeLink();
    out.append(terminator);
    out.append('\n');
}

void Writer::writeTable(QTextTable *table, int depth)
{
    QByteArray &out = m_body;
    const QTextTableFormat tf = table->format();
    const int rows = table->rows(), cols = table->columns();
    if (rows <= 0 || cols <= 0)
        return;
    // Column boundaries in twips.
    const QList<QTextLength> cons = tf.columnWidthConstraints();
    const int left = tf.intProperty(RtfProperty::TableLeft);
    std::vector<int> bound(size_t(cols) + 1, left);
    for (int c = 0; c < cols; ++c) {
        int w = kDefaultTableWidthTwips / cols;
        if (c < cons.size()) {
            const QTextLength &l = cons.at(c);
            if (l.type() == QTextLength::FixedLength)
                w = twips(l.rawValue());
            else if (l.type() == QTextLength::PercentageLength)
                w = int(std::lround(kDefaultTableWidthTwips * l.rawValue() / 100.0));
        }
        bound[size_t(c) + 1] = bound[size_t(c)] + std::max(1, w);
    }
    const int gap = twips(tf.cellPadding());
    const int headerRows = tf.headerRowCount();

    auto rowDef = [&](int r) {
        word(out, "trowd");
        word(out, "trgaph", gap);
        word(out, "trleft", left);
        const Qt::Alignment a = tf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            word(out, "trqc");
        else if (a & Qt::AlignRight)
            word(out, "trqr");
        if (r < headerRows)
            word(out, "trhdr");
        for (int c = 0; c < cols;) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid()) {
                ++c;
                continue;
            }
            const int span = std::max(1, cell.columnSpan());
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (cell.row() != r)
                word(out, "clvmrg");
            else if (cell.rowSpan() > 1)
                word(out, "clvmgf");
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                word(out, "clvertalc");
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                word(out, "clvertalb");
            struct Side { const char *w; int width; int style; int brush; };
            const Side sides[4] = {
                { "clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush },
                { "clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush },
                { "clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush },
                { "clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush },
            };
            for (const Side &s : sides) {
                if (!cf.hasProperty(s.width))
                    continue;
                const int w = twips(cf.doubleProperty(s.width));
                if (w <= 0)
                    continue;
                word(out, s.w);
                switch (cf.intProperty(s.style)) {
                case QTextFrameFormat::BorderStyle_Double: word(out, "brdrdb"); break;
                case QTextFrameFormat::BorderStyle_Dotted: word(out, "brdrdot"); break;
                case QTextFrameFormat::BorderStyle_Dashed: word(out, "brdrdash"); break;
                default: word(out, "brdrs"); break;
                }
                word(out, "brdrw", w);
                const QBrush br = cf.brushProperty(s.brush);
                if (br.style() != Qt::NoBrush)
                    word(out, "brdrcf", colorIndex(br.color()));
            }
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                word(out, "clcbpat", colorIndex(cf.background().color()));
            word(out, "cellx", bound[size_t(std::min(cols, cell.column() + span))]);
            c = cell.column() + span;
        }
        out.append('\n');
    };

    for (int r = 0; r < rows; ++r) {
        if (depth == 1)
            rowDef(r);
        for (int c = 0; c < cols;) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid()) {
                ++c;
                continue;
            }
            const int span = std::max(1, cell.columnSpan());
            const char *term = depth == 1 ? "\\cell" : "\\nestcell";
            if (cell.row() != r) {
                out.append("\\pard\\plain ");
                word(out, "intbl");
                word(out, "itap", depth);
                out.append(term);
                out.append('\n');
            } else {
                // The cell's content: blocks and nested tables; the last block ends the cell.
                std::vector<std::pair<QTextBlock, QTextTable *>> items;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextFrame *child = it.currentFrame()) {
                        if (QTextTable *t = qobject_cast<QTextTable *>(child))
                            items.emplace_back(QTextBlock(), t);
                    } else if (it.currentBlock().isValid()) {
                        items.emplace_back(it.currentBlock(), nullptr);
                    }
                }
                for (size_t i = 0; i < items.size(); ++i) {
                    if (items[i].second)
                        writeTable(items[i].second, depth + 1);
                    else
                        writeBlock(items[i].first, depth, i + 1 == items.size() ? term : "\\par", i == 0);
                }
                if (items.empty() || items.back().second) {
                    out.append("\\pard\\plain ");
                    word(out, "intbl");
                    word(out, "itap", depth);
                    out.append(term);
                    out.append('\n');
                }
            }
            c = cell.column() + span;
        }
        if (depth == 1) {
            word(out, "row");
            out.append('\n');
        } else {
            out.append("{\\*\\nesttableprops");
            rowDef(r);
            out.append("\\nestrow}{\\nonesttables\\par}\n");
        }
    }
}

void Writer::writeFrame(QTextFrame *frame, int depth)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (child->lastPosition() < m_from || child->firstPosition() > m_to)
                continue;
            if (QTextTable *t = qobject_cast<QTextTable *>(child))
                writeTable(t, depth + 1);
            else
                writeFrame(child, depth);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        if (block.position() + block.length() <= m_from || block.position() > m_to)
            continue;
        if (block.position() >= m_to && m_to < m_doc->characterCount() - 1)
            continue;
        writeBlock(block, depth, "\\par");
    }
}

QByteArray Writer::run()
{
    // The document's code page: Japanese text makes it cp932.
    const QString plain = m_doc->toRawText();
    for (QChar c : plain) {
        if (isJapaneseChar(c.unicode())) {
            m_codePage = 932;
            break;
        }
    }
    m_encoder = std::make_unique<RtfCodePageEncoder>(m_codePage);
    m_fallback.assign(65536, 0);
    m_body.reserve(plain.size() * 12 + 4096);

    writeFrame(m_doc->rootFrame(), 0);

    QByteArray out;
    out.reserve(m_body.size() + 4096);
    out.append("{\\rtf1\\ansi");
    word(out, "ansicpg", m_codePage);
    if (!m_runWithoutFont && !m_fonts.isEmpty())
        word(out, "deff", 0);
    out.append("\\uc1\n");
    if (!m_fonts.isEmpty()) {
        out.append("{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i) {
            const QString &name = m_fonts.at(i);
            const bool jp = isJapaneseFontName(name);
            out.append("{\\f");
            appendInt(out, i);
            out.append("\\fnil");
            word(out, "fcharset", jp ? 128 : 0);
            out.append(' ');
            // The name in its own charset, \uN where it has no bytes for a character.
            RtfCodePageEncoder enc(jp ? 932 : 1252);
            for (QChar c : name) {
                const char16_t u = c.unicode();
                if (u < 0x80) {
                    if (u == '\\' || u == '{' || u == '}')
                        out.append('\\');
                    if (u == ';' || u < 0x20)
                        continue;
                    out.append(char(u));
                    continue;
                }
                const QByteArray b = enc.encode(u);
                if (b.isEmpty()) {
                    word(out, "u", u > 32767 ? int(u) - 65536 : int(u));
                    out.append('?');
                } else {
                    static const char hex[] = "0123456789abcdef";
                    for (char ch : b) {
                        out.append("\\'");
                        out.append(hex[quint8(ch) >> 4]);
                        out.append(hex[quint8(ch) & 15]);
                    }
                }
            }
            out.append(";}");
        }
        out.append("}\n");
    }
    if (!m_colors.empty()) {
        out.append("{\\colortbl;");
        for (const QColor &c : m_colors) {
            word(out, "red", c.red());
            word(out, "green", c.green());
            word(out, "blue", c.blue());
            out.append(';');
        }
        out.append("}\n");
    }
    if (!m_styles.empty()) {
        out.append("{\\stylesheet{\\s0 Normal;}");
        for (size_t i = 0; i < m_styles.size(); ++i) {
            out.append("{\\s");
            appendInt(out, qint64(i) + 1);
            if (m_styles[i].heading > 0)
                word(out, "outlinelevel", m_styles[i].heading - 1);
            out.append(' ');
            writeText(m_styles[i].name, out);
            out.append(";}");
        }
        out.append("}\n");
    }
    if (!m_lists.empty()) {
        QByteArray lt = "{\\*\\listtable";
        QByteArray lo = "{\\*\\listoverridetable";
        for (size_t i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat lf = m_lists[i]->format();
            const int id = 1000 + int(i) + 1;
            int nfc = 0;
            QString marker;
            switch (lf.style()) {
            case QTextListFormat::ListDisc: nfc = 23; marker = QStringLiteral("\u2022"); break;
            case QTextListFormat::ListCircle: nfc = 23; marker = QStringLiteral("\u25e6"); break;
            case QTextListFormat::ListSquare: nfc = 23; marker = QStringLiteral("\u25aa"); break;
            case QTextListFormat::ListLowerAlpha: nfc = 4; break;
            case QTextListFormat::ListUpperAlpha: nfc = 3; break;
            case QTextListFormat::ListLowerRoman: nfc = 2; break;
            case QTextListFormat::ListUpperRoman: nfc = 1; break;
            default: nfc = 0; break;
            }
            const int start = lf.hasProperty(RtfProperty::ListStart) ? lf.intProperty(RtfProperty::ListStart) : 1;
            lt.append("{\\list\\listtemplateid");
            appendInt(lt, id);
            for (int level = 0; level < 9; ++level) {
                lt.append("{\\listlevel");
                word(lt, "levelnfc", nfc);
                word(lt, "levelnfcn", nfc);
                lt.append("\\leveljc0\\leveljcn0\\levelfollow0");
                word(lt, "levelstartat", start);
                lt.append("{\\leveltext");
                static const char hex[] = "0123456789abcdef";
                auto lenByte = [&](int n) {
                    n = std::clamp(n, 0, 255);
                    lt.append("\\'");
                    lt.append(hex[n >> 4]);
                    lt.append(hex[n & 15]);
                };
                if (nfc == 23) {
                    lenByte(1);
                    writeText(marker, lt);
                    lt.append(";}{\\levelnumbers;}");
                } else {
                    const QString prefix = lf.numberPrefix();
                    const QString suffix = lf.numberSuffix();
                    lenByte(int(prefix.size() + 1 + suffix.size()));
                    writeText(prefix, lt);
                    lenByte(level);
                    writeText(suffix, lt);
                    lt.append(";}{\\levelnumbers");
                    lenByte(int(prefix.size()) + 1);
                    lt.append(";}");
                }
                word(lt, "fi", -360);
                word(lt, "li", 720 * (level + 1));
                lt.append('}');
            }
            word(lt, "listid", id);
            lt.append("}\n");
            lo.append("{\\listoverride");
            word(lo, "listid", id);
            lo.append("\\listoverridecount0");
            word(lo, "ls", qint64(i) + 1);
            lo.append('}');
        }
        lt.append("}\n");
        lo.append("}\n");
        out.append(lt);
        out.append(lo);
    }
    out.append("{\\*\\generator Inkwrite;}\\viewkind4\n");
    out.append(m_body);
    out.append("}\n");
    return out;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument *doc)
{
    return write(doc, Options());
}

QByteArray RtfWriter::writeRange(const QTextDocument *doc, int from, int to)
{
    Options o;
    o.from = from;
    o.to = to;
    return write(doc, o);
}

QByteArray RtfWriter::write(const QTextDocument *doc, const Options &options)
{
    if (!doc)
        return QByteArray();
    Writer w(doc, options);
    return w.run();
}
