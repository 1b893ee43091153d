#include "platform/formats/HtmlWriter.h"

#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

QString num(qreal v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString px(qreal v)
{
    return v == 0 ? QStringLiteral("0") : num(v) + QLatin1String("px");
}

// Characters XML and HTML forbid in text (controls, lone surrogates,
// noncharacters) are dropped; the rest is escaped.
void appendEscaped(QString& out, QStringView s, bool attribute)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        const char16_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += ch;
            out += s[++i];
            continue;
        }
        if (ch.isSurrogate() || (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F
            || (c >= 0x80 && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE
            || c == 0xFFFF)
            continue;
        switch (c) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\'':
            out += attribute ? QLatin1String("&#39;") : QLatin1String("'");
            break;
        case '\n':
            out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        default: out += ch;
        }
    }
}

QString escaped(QStringView s, bool attribute = true)
{
    QString out;
    appendEscaped(out, s, attribute);
    return out;
}

// A CSS string literal. Everything that could end the string, the rule or
// the style element (quotes, backslashes, line breaks, '<') is written as a
// CSS escape.
QString cssString(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&'
            || ch.isSurrogate())
            out += QStringLiteral("\\%1 ").arg(int(ch.isSurrogate() ? 0xFFFD : c), 0, 16);
        else
            out += ch;
    }
    out += u'"';
    return out;
}

QString cssColor(const QColor& c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(num(c.alphaF()));
}

// The generic family a browser should fall back to when the named font is
// not installed (documents often name macOS or Windows fonts).
QString genericFamily(const QString& family)
{
    const QString f = family.toLower();
    auto any = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (f.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    if (any({"mono", "courier", "consolas", "menlo", "monaco", "typewriter"}))
        return QStringLiteral("monospace");
    if (f.contains(QLatin1String("sans")))
        return QStringLiteral("sans-serif");
    if (any({"serif", "mincho", "明朝", "times", "georgia", "garamond", "palatino", "cambria", "century"}))
        return QStringLiteral("serif");
    if (any({"gothic", "ゴシック", "角ゴ", "丸ゴ", "arial", "helvetica", "verdana", "meiryo", "メイリオ",
             "segoe", "tahoma", "calibri", "osaka"}))
        return QStringLiteral("sans-serif");
    return QString();
}

QString fontFamilyList(const QStringList& families)
{
    QStringList parts;
    QString generic;
    for (const QString& family : families) {
        if (family.trimmed().isEmpty())
            continue;
        parts << cssString(family);
        if (generic.isEmpty())
            generic = genericFamily(family);
    }
    if (!generic.isEmpty())
        parts << generic;
    return parts.join(QLatin1String(", "));
}

QStringList familiesOf(const QTextCharFormat& f)
{
    QStringList families = f.fontFamilies().toStringList();
    if (families.isEmpty() && f.hasProperty(QTextFormat::FontFamily)) // the older single-name form
        families << f.stringProperty(QTextFormat::FontFamily);
    return families;
}

QString lengthCss(const QTextLength& l)
{
    switch (l.type()) {
    case QTextLength::FixedLength: return px(l.rawValue());
    case QTextLength::PercentageLength: return num(l.rawValue()) + u'%';
    case QTextLength::VariableLength: break;
    }
    return QString();
}

QString borderStyleCss(QTextFrameFormat::BorderStyle s)
{
    switch (s) {
    case QTextFrameFormat::BorderStyle_None: return QStringLiteral("none");
    case QTextFrameFormat::BorderStyle_Dotted: return QStringLiteral("dotted");
    case QTextFrameFormat::BorderStyle_Dashed:
    case QTextFrameFormat::BorderStyle_DotDash:
    case QTextFrameFormat::BorderStyle_DotDotDash: return QStringLiteral("dashed");
    case QTextFrameFormat::BorderStyle_Double: return QStringLiteral("double");
    case QTextFrameFormat::BorderStyle_Groove: return QStringLiteral("groove");
    case QTextFrameFormat::BorderStyle_Ridge: return QStringLiteral("ridge");
    case QTextFrameFormat::BorderStyle_Inset: return QStringLiteral("inset");
    case QTextFrameFormat::BorderStyle_Outset: return QStringLiteral("outset");
    case QTextFrameFormat::BorderStyle_Solid: break;
    }
    return QStringLiteral("solid");
}

QString brushColor(const QBrush& b)
{
    return b.style() == Qt::NoBrush ? QString() : cssColor(b.color());
}

// One rule per distinct set of declarations, so a long document with few
// styles stays small and readable.
class StyleRules
{
public:
    QString classFor(const QString& prefix, const QStringList& declarations)
    {
        if (declarations.isEmpty())
            return QString();
        const QString body = declarations.join(QLatin1String("; "));
        const QString key = prefix + u'|' + body;
        auto it = m_classes.constFind(key);
        if (it != m_classes.constEnd())
            return *it;
        const QString name = prefix + QString::number(++m_counts[prefix]);
        m_classes.insert(key, name);
        m_rules << QStringLiteral(".%1 { %2; }").arg(name, body);
        return name;
    }
    QString text() const { return m_rules.join(u'\n'); }

private:
    QHash<QString, QString> m_classes;
    QHash<QString, int> m_counts;
    QStringList m_rules;
};

QString classAttr(const QString& cls)
{
    return cls.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(cls);
}

struct OpenList
{
    QTextList* list;
    int indent;
    bool itemOpen;
};

class HtmlBuilder
{
public:
    explicit HtmlBuilder(const QTextDocument* doc)
        : m_doc(doc), m_defaultFont(doc->defaultFont())
    {
    }

    QString body()
    {
        writeFrame(m_doc->rootFrame());
        return m_out;
    }
    QString rules() const { return m_rules.text(); }

private:
    void writeFrame(const QTextFrame* frame) { writeFlow(frame->begin()); }

    // Blocks, tables and frames in document order; consecutive list blocks
    // are gathered into (nested) list elements.
    void writeFlow(QTextFrame::iterator it)
    {
        QList<OpenList> lists;
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                closeLists(lists);
                if (auto* table = qobject_cast<QTextTable*>(child))
                    writeTable(table);
                else
                    writeSubFrame(child);
                continue;
            }
            const QTextBlock block = it.currentBlock();
            if (!block.isValid())
                continue;
            QTextList* list = block.textList();
            if (!list) {
                closeLists(lists);
                writeBlock(block, nullptr);
                continue;
            }
            const int indent = qMax(1, list->format().indent());
            while (!lists.isEmpty()
                   && (lists.last().indent > indent
                       || (lists.last().indent == indent && lists.last().list != list))) {
                closeLast(lists);
            }
            if (lists.isEmpty() || lists.last().list != list) {
                openList(list, block);
                lists.append({list, indent, false});
            } else if (lists.last().itemOpen) {
                m_out += QLatin1String("</li>\n");
            }
            lists.last().itemOpen = true;
            writeBlock(block, list);
        }
        closeLists(lists);
    }

    void closeLast(QList<OpenList>& lists)
    {
        const OpenList top = lists.takeLast();
        if (top.itemOpen)
            m_out += QLatin1String("</li>\n");
        m_out += isOrdered(top.list) ? QLatin1String("</ol>\n") : QLatin1String("</ul>\n");
    }

    void closeLists(QList<OpenList>& lists)
    {
        while (!lists.isEmpty())
            closeLast(lists);
    }

    static bool isOrdered(const QTextList* list)
    {
        switch (list->format().style()) {
        case QTextListFormat::ListDecimal:
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha:
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman: return true;
        default: return false;
        }
    }

    void openList(QTextList* list, const QTextBlock& first)
    {
        QString type;
        switch (list->format().style()) {
        case QTextListFormat::ListCircle: type = QStringLiteral("circle"); break;
        case QTextListFormat::ListSquare: type = QStringLiteral("square"); break;
        case QTextListFormat::ListDecimal: type = QStringLiteral("decimal"); break;
        case QTextListFormat::ListLowerAlpha: type = QStringLiteral("lower-alpha"); break;
        case QTextListFormat::ListUpperAlpha: type = QStringLiteral("upper-alpha"); break;
        case QTextListFormat::ListLowerRoman: type = QStringLiteral("lower-roman"); break;
        case QTextListFormat::ListUpperRoman: type = QStringLiteral("upper-roman"); break;
        default: type = QStringLiteral("disc"); break;
        }
        const QString cls = m_rules.classFor(QStringLiteral("l"), {QLatin1String("list-style-type: ") + type});
        if (isOrdered(list)) {
            // A list interrupted by other paragraphs goes on counting.
            const int number = list->itemNumber(first) + 1;
            m_out += QLatin1String("<ol") + classAttr(cls);
            if (number > 1)
                m_out += QStringLiteral(" start=\"%1\"").arg(number);
            m_out += QLatin1String(">\n");
        } else {
            m_out += QLatin1String("<ul") + classAttr(cls) + QLatin1String(">\n");
        }
    }

    QStringList blockDeclarations(const QTextBlockFormat& f, bool inList) const
    {
        QStringList d;
        if (f.hasProperty(QTextFormat::BlockAlignment)) {
            const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
            if (a & Qt::AlignJustify)
                d << QStringLiteral("text-align: justify");
            else if (a & Qt::AlignHCenter)
                d << QStringLiteral("text-align: center");
            else if (a & Qt::AlignRight)
                d << QStringLiteral("text-align: right");
            else if (a & Qt::AlignLeft && a & Qt::AlignAbsolute)
                d << QStringLiteral("text-align: left");
        }
        if (f.layoutDirection() == Qt::RightToLeft)
            d << QStringLiteral("direction: rtl");
        if (f.topMargin() != 0)
            d << QLatin1String("margin-top: ") + px(f.topMargin());
        if (f.bottomMargin() != 0)
            d << QLatin1String("margin-bottom: ") + px(f.bottomMargin());
        qreal left = f.leftMargin() + (inList ? 0 : f.indent() * m_doc->indentWidth());
        qreal firstLine = f.textIndent();
        // A browser keeps a list marker where the item's box starts, so a
        // hanging first line would run over it: the item starts where its
        // first line does instead.
        if (inList && firstLine < 0) {
            left += firstLine;
            firstLine = 0;
        }
        if (left != 0)
            d << QLatin1String("margin-left: ") + px(left);
        if (f.rightMargin() != 0)
            d << QLatin1String("margin-right: ") + px(f.rightMargin());
        if (firstLine != 0)
            d << QLatin1String("text-indent: ") + px(firstLine);
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (f.lineHeight() > 0 && f.lineHeight() != 100)
                d << QLatin1String("line-height: ") + num(f.lineHeight() / 100.0);
            break;
        case QTextBlockFormat::FixedHeight:
        case QTextBlockFormat::MinimumHeight:
            if (f.lineHeight() > 0)
                d << QLatin1String("line-height: ") + px(f.lineHeight());
            break;
        default: break;
        }
        if (const QString bg = brushColor(f.background()); !bg.isEmpty())
            d << QLatin1String("background-color: ") + bg;
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            d << QStringLiteral("break-before: page");
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
            d << QStringLiteral("break-after: page");
        if (f.nonBreakableLines())
            d << QStringLiteral("white-space: pre");
        return d;
    }

    QStringList charDeclarations(const QTextCharFormat& f) const
    {
        QStringList d;
        const QStringList families = familiesOf(f);
        if (!families.isEmpty() && families != QStringList{m_defaultFont.family()}) {
            if (const QString list = fontFamilyList(families); !list.isEmpty())
                d << QLatin1String("font-family: ") + list;
        }
        qreal size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0;
        if (size > 0 && size != m_defaultFont.pointSizeF())
            d << QLatin1String("font-size: ") + num(size) + QLatin1String("pt");
        else if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
            d << QLatin1String("font-size: ") + px(f.intProperty(QTextFormat::FontPixelSize));
        else if (const int adjust = f.intProperty(QTextFormat::FontSizeAdjustment); adjust != 0 && size <= 0) {
            // Headings from HTML scale the base size by the steps Qt uses.
            static const qreal factors[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
            d << QLatin1String("font-size: ") + num(factors[qBound(-2, adjust, 4) + 2]) + QLatin1String("em");
        }
        if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() != QFont::Normal)
            d << QLatin1String("font-weight: ") + QString::number(f.fontWeight());
        if (f.fontItalic())
            d << QStringLiteral("font-style: italic");
        if (f.hasProperty(QTextFormat::FontStretch) && f.fontStretch() > 0 && f.fontStretch() != 100)
            d << QLatin1String("font-stretch: ") + QString::number(f.fontStretch()) + u'%';
        switch (f.fontCapitalization()) {
        case QFont::SmallCaps: d << QStringLiteral("font-variant: small-caps"); break;
        case QFont::AllUppercase: d << QStringLiteral("text-transform: uppercase"); break;
        case QFont::AllLowercase: d << QStringLiteral("text-transform: lowercase"); break;
        case QFont::Capitalize: d << QStringLiteral("text-transform: capitalize"); break;
        default: break;
        }

        QStringList lines;
        const auto underline = f.underlineStyle();
        if (underline != QTextCharFormat::NoUnderline && underline != QTextCharFormat::SpellCheckUnderline)
            lines << QStringLiteral("underline");
        if (f.fontOverline())
            lines << QStringLiteral("overline");
        if (f.fontStrikeOut())
            lines << QStringLiteral("line-through");
        if (!lines.isEmpty()) {
            d << QLatin1String("text-decoration-line: ") + lines.join(u' ');
            switch (underline) {
            case QTextCharFormat::DotLine: d << QStringLiteral("text-decoration-style: dotted"); break;
            case QTextCharFormat::DashUnderline:
            case QTextCharFormat::DashDotLine:
            case QTextCharFormat::DashDotDotLine:
                d << QStringLiteral("text-decoration-style: dashed");
                break;
            case QTextCharFormat::WaveUnderline: d << QStringLiteral("text-decoration-style: wavy"); break;
            default: break;
            }
            if (f.hasProperty(QTextFormat::TextUnderlineColor) && f.underlineColor().isValid())
                d << QLatin1String("text-decoration-color: ") + cssColor(f.underlineColor());
        }

        const QString fg = f.hasProperty(QTextFormat::ForegroundBrush) ? brushColor(f.foreground()) : QString();
        const QPen outline = f.textOutline();
        if (f.hasProperty(QTextFormat::TextOutline) && outline.style() != Qt::NoPen) {
            // Outlined letters are hollow: the stroke in the text colour.
            d << QLatin1String("-webkit-text-stroke: ") + px(qMax<qreal>(1, outline.widthF())) + u' '
                    + cssColor(outline.color());
            d << QStringLiteral("color: transparent");
        } else if (!fg.isEmpty()) {
            d << QLatin1String("color: ") + fg;
        }
        if (f.hasProperty(QTextFormat::BackgroundBrush))
            if (const QString bg = brushColor(f.background()); !bg.isEmpty())
                d << QLatin1String("background-color: ") + bg;

        switch (f.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            d << QStringLiteral("vertical-align: super");
            if (size <= 0)
                d << QStringLiteral("font-size: smaller");
            break;
        case QTextCharFormat::AlignSubScript:
            d << QStringLiteral("vertical-align: sub");
            if (size <= 0)
                d << QStringLiteral("font-size: smaller");
            break;
        default: break;
        }
        if (f.hasProperty(QTextFormat::FontLetterSpacing)) {
            const qreal s = f.fontLetterSpacing();
            if (f.fontLetterSpacingType() == QFont::AbsoluteSpacing && s != 0)
                d << QLatin1String("letter-spacing: ") + px(s);
            else if (f.fontLetterSpacingType() == QFont::PercentageSpacing && s != 0 && s != 100)
                d << QLatin1String("letter-spacing: ") + num((s - 100) / 100) + QLatin1String("em");
        }
        if (f.hasProperty(QTextFormat::FontWordSpacing) && f.fontWordSpacing() != 0)
            d << QLatin1String("word-spacing: ") + px(f.fontWordSpacing());
        return d;
    }

    void writeBlock(const QTextBlock& block, const QTextList* list)
    {
        const QTextBlockFormat bf = block.blockFormat();
        QString tag = QStringLiteral("p");
        if (list)
            tag = QStringLiteral("li");
        else if (bf.headingLevel() >= 1 && bf.headingLevel() <= 6)
            tag = QStringLiteral("h") + QString::number(bf.headingLevel());

        // Formats are shared by index in the document, so each is turned
        // into CSS once.
        const quint64 key = (quint64(uint(block.blockFormatIndex())) << 1) | (list ? 1 : 0);
        auto cached = m_blockClasses.constFind(key);
        if (cached == m_blockClasses.constEnd())
            cached = m_blockClasses.insert(key, m_rules.classFor(QStringLiteral("p"), blockDeclarations(bf, list)));
        const QString cls = *cached;
        m_out += u'<' + tag + classAttr(cls) + u'>';
        const int before = m_out.size();
        writeInline(block);
        if (m_out.size() == before || m_out.endsWith(QLatin1String("<br />")))
            m_out += QLatin1String("<br />"); // an empty paragraph still takes a line
        if (!list)
            m_out += QLatin1String("</") + tag + QLatin1String(">\n");
        if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            m_out += QLatin1String("<hr />\n");
    }

    void writeInline(const QTextBlock& block)
    {
        QString openHref;
        bool linkOpen = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();

            const QString href = f.isAnchor() ? safeHrefOf(f) : QString();
            if (linkOpen && href != openHref) {
                m_out += QLatin1String("</a>");
                linkOpen = false;
            }
            for (const QString& name : f.anchorNames())
                if (!name.isEmpty())
                    m_out += QLatin1String("<span id=\"") + escaped(name) + QLatin1String("\"></span>");
            if (!href.isEmpty() && !linkOpen) {
                m_out += QLatin1String("<a href=\"") + escaped(href) + QLatin1String("\">");
                linkOpen = true;
                openHref = href;
            }

            if (f.isImageFormat()) {
                for (QChar c : fragment.text())
                    if (c == QChar::ObjectReplacementCharacter)
                        writeImage(f.toImageFormat());
                continue;
            }
            auto cached = m_charClasses.constFind(fragment.charFormatIndex());
            if (cached == m_charClasses.constEnd())
                cached = m_charClasses.insert(fragment.charFormatIndex(),
                                              m_rules.classFor(QStringLiteral("c"), charDeclarations(f)));
            const QString cls = *cached;
            if (!cls.isEmpty())
                m_out += QLatin1String("<span") + classAttr(cls) + u'>';
            writeText(fragment.text());
            if (!cls.isEmpty())
                m_out += QLatin1String("</span>");
        }
        if (linkOpen)
            m_out += QLatin1String("</a>");
    }

    static QString safeHrefOf(const QTextCharFormat& f)
    {
        const QString href = f.anchorHref();
        return href.isEmpty() ? QString() : HtmlWriter::safeHref(href);
    }

    void writeText(const QString& text)
    {
        QString plain;
        for (QChar c : text) {
            if (c == QChar::LineSeparator || c == u'\n' || c == u'\r') {
                appendEscaped(m_out, plain, false);
                plain.clear();
                m_out += QLatin1String("<br />");
            } else if (c == QChar::ObjectReplacementCharacter || c == QChar::ParagraphSeparator) {
                continue; // an object without an image has nothing to show
            } else {
                plain += c;
            }
        }
        appendEscaped(m_out, plain, false);
    }

    void writeImage(const QTextImageFormat& f)
    {
        const QString src = imageDataUri(f.name());
        if (src.isEmpty())
            return;
        m_out += QLatin1String("<img src=\"") + src + QLatin1String("\" alt=\"\"");
        if (f.width() > 0)
            m_out += QStringLiteral(" width=\"%1\"").arg(qRound(f.width()));
        if (f.height() > 0)
            m_out += QStringLiteral(" height=\"%1\"").arg(qRound(f.height()));
        m_out += QLatin1String(" />");
    }

    // Picture bytes a browser shows as they are go in unchanged; anything
    // else the document holds as an image is written as PNG.
    QString imageDataUri(const QString& name)
    {
        if (auto it = m_imageUris.constFind(name); it != m_imageUris.constEnd())
            return *it;
        const QVariant v = m_doc->resource(QTextDocument::ImageResource, QUrl(name));
        QByteArray data;
        QByteArray mime;
        QImage image;
        if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray raw = v.toByteArray();
            if (raw.startsWith("\x89PNG\r\n\x1a\n"))
                mime = "image/png";
            else if (raw.startsWith("\xFF\xD8\xFF"))
                mime = "image/jpeg";
            else if (raw.startsWith("GIF87a") || raw.startsWith("GIF89a"))
                mime = "image/gif";
            if (!mime.isEmpty())
                data = raw;
            else
                image = QImage::fromData(raw);
        } else if (v.typeId() == QMetaType::QImage) {
            image = v.value<QImage>();
        } else if (v.typeId() == QMetaType::QPixmap) {
            image = v.value<QPixmap>().toImage();
        }
        if (data.isEmpty() && !image.isNull()) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            if (image.save(&buffer, "PNG"))
                mime = "image/png";
            else
                data.clear();
        }
        QString uri;
        if (!data.isEmpty())
            uri = QLatin1String("data:") + QLatin1String(mime) + QLatin1String(";base64,")
                  + QLatin1String(data.toBase64());
        m_imageUris.insert(name, uri);
        return uri;
    }

    void writeSubFrame(const QTextFrame* frame)
    {
        const QTextFrameFormat f = frame->frameFormat();
        QStringList d;
        if (f.border() > 0)
            d << QStringLiteral("border: %1 %2 %3").arg(px(f.border()), borderStyleCss(f.borderStyle()),
                                                        brushColor(f.borderBrush()).isEmpty() ? QStringLiteral("currentColor") : brushColor(f.borderBrush()));
        if (f.padding() > 0)
            d << QLatin1String("padding: ") + px(f.padding());
        if (f.margin() > 0)
            d << QLatin1String("margin: ") + px(f.margin());
        if (const QString bg = brushColor(f.background()); !bg.isEmpty())
            d << QLatin1String("background-color: ") + bg;
        if (const QString w = lengthCss(f.width()); !w.isEmpty())
            d << QLatin1String("width: ") + w;
        m_out += QLatin1String("<div") + classAttr(m_rules.classFor(QStringLiteral("f"), d)) + QLatin1String(">\n");
        writeFrame(frame);
        m_out += QLatin1String("</div>\n");
    }

    void writeTable(const QTextTable* table)
    {
        const QTextTableFormat tf = table->format();
        QStringList d;
        const QString borderColor = brushColor(tf.borderBrush()).isEmpty() ? QStringLiteral("#808080")
                                                                            : brushColor(tf.borderBrush());
        const QString cellBorder = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None
                                       ? QStringLiteral("%1 %2 %3").arg(px(tf.border()), borderStyleCss(tf.borderStyle()), borderColor)
                                       : QString();
        if (!cellBorder.isEmpty())
            d << QLatin1String("border: ") + cellBorder;
        if (tf.borderCollapse())
            d << QStringLiteral("border-collapse: collapse");
        else
            d << QLatin1String("border-spacing: ") + px(tf.cellSpacing());
        if (const QString w = lengthCss(tf.width()); !w.isEmpty())
            d << QLatin1String("width: ") + w;
        const Qt::Alignment a = tf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            d << QStringLiteral("margin-left: auto") << QStringLiteral("margin-right: auto");
        else if (a & Qt::AlignRight)
            d << QStringLiteral("margin-left: auto");
        if (tf.leftMargin() > 0 && !(a & (Qt::AlignHCenter | Qt::AlignRight)))
            d << QLatin1String("margin-left: ") + px(tf.leftMargin());
        if (tf.topMargin() > 0)
            d << QLatin1String("margin-top: ") + px(tf.topMargin());
        if (tf.bottomMargin() > 0)
            d << QLatin1String("margin-bottom: ") + px(tf.bottomMargin());
        if (const QString bg = brushColor(tf.background()); !bg.isEmpty())
            d << QLatin1String("background-color: ") + bg;
        m_out += QLatin1String("<table") + classAttr(m_rules.classFor(QStringLiteral("t"), d)) + QLatin1String(">\n");

        const QList<QTextLength> widths = tf.columnWidthConstraints();
        bool anyWidth = false;
        for (const QTextLength& w : widths)
            anyWidth |= !lengthCss(w).isEmpty();
        if (anyWidth) {
            m_out += QLatin1String("<colgroup>");
            for (const QTextLength& w : widths) {
                const QString css = lengthCss(w);
                m_out += QLatin1String("<col")
                         + classAttr(css.isEmpty() ? QString() : m_rules.classFor(QStringLiteral("w"), {QLatin1String("width: ") + css}))
                         + QLatin1String(" />");
            }
            m_out += QLatin1String("</colgroup>\n");
        }

        for (int r = 0; r < table->rows(); ++r) {
            m_out += QLatin1String("<tr>");
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.row() != r || cell.column() != c)
                    continue; // covered by a merged cell
                writeCell(cell, table->formatIndex(), tf, cellBorder);
            }
            m_out += QLatin1String("</tr>\n");
        }
        m_out += QLatin1String("</table>\n");
    }

    void writeCell(const QTextTableCell& cell, int tableFormatIndex, const QTextTableFormat& tf,
                   const QString& tableBorder)
    {
        const quint64 key = (quint64(uint(cell.tableCellFormatIndex())) << 32) | uint(tableFormatIndex);
        auto cached = m_cellClasses.constFind(key);
        if (cached == m_cellClasses.constEnd())
            cached = m_cellClasses.insert(key, cellClass(cell.format().toTableCellFormat(), tf, tableBorder));
        m_out += QLatin1String("<td") + classAttr(*cached);
        if (cell.rowSpan() > 1)
            m_out += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan());
        if (cell.columnSpan() > 1)
            m_out += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan());
        m_out += QLatin1String(">\n");
        writeFlow(cell.begin());
        m_out += QLatin1String("</td>");
    }

    QString cellClass(const QTextTableCellFormat& cf, const QTextTableFormat& tf, const QString& tableBorder)
    {
        QStringList d;
        auto padding = [&](QTextFormat::Property p, const char* side) {
            const qreal v = cf.hasProperty(p) ? cf.doubleProperty(p) : tf.cellPadding();
            if (v > 0)
                d << QLatin1String("padding-") + QLatin1String(side) + QLatin1String(": ") + px(v);
        };
        padding(QTextFormat::TableCellTopPadding, "top");
        padding(QTextFormat::TableCellRightPadding, "right");
        padding(QTextFormat::TableCellBottomPadding, "bottom");
        padding(QTextFormat::TableCellLeftPadding, "left");

        struct Side
        {
            QTextFormat::Property width, style, brush;
            const char* name;
        };
        static const Side sides[] = {
            {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush, "top"},
            {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush, "right"},
            {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush, "bottom"},
            {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush, "left"},
        };
        bool ownBorders = false;
        for (const Side& s : sides)
            ownBorders |= cf.hasProperty(s.width);
        if (ownBorders) {
            for (const Side& s : sides) {
                const qreal w = cf.doubleProperty(s.width);
                const auto style = cf.hasProperty(s.style)
                                       ? QTextFrameFormat::BorderStyle(cf.intProperty(s.style))
                                       : QTextFrameFormat::BorderStyle_Solid;
                QString color = cf.hasProperty(s.brush) ? brushColor(cf.brushProperty(s.brush)) : QString();
                if (color.isEmpty())
                    color = QStringLiteral("#000000");
                d << QLatin1String("border-") + QLatin1String(s.name) + QLatin1String(": ")
                         + (w > 0 && style != QTextFrameFormat::BorderStyle_None
                                ? QStringLiteral("%1 %2 %3").arg(px(w), borderStyleCss(style), color)
                                : QStringLiteral("none"));
            }
        } else if (!tableBorder.isEmpty()) {
            d << QLatin1String("border: ") + tableBorder;
        }
        if (const QString bg = brushColor(cf.background()); !bg.isEmpty())
            d << QLatin1String("background-color: ") + bg;
        switch (cf.verticalAlignment()) {
        case QTextCharFormat::AlignMiddle: d << QStringLiteral("vertical-align: middle"); break;
        case QTextCharFormat::AlignBottom: d << QStringLiteral("vertical-align: bottom"); break;
        default: break;
        }
        return m_rules.classFor(QStringLiteral("d"), d);
    }

    const QTextDocument* m_doc;
    QFont m_defaultFont;
    StyleRules m_rules;
    QHash<QString, QString> m_imageUris;
    QHash<quint64, QString> m_blockClasses;
    QHash<int, QString> m_charClasses;
    QHash<quint64, QString> m_cellClasses;
    QString m_out;
};

} // namespace

QString HtmlWriter::safeHref(const QString& href)
{
    // Browsers ignore tabs and line breaks inside a URL and leading blanks
    // or controls, so the scheme is judged on what they would see.
    QString cleaned;
    for (QChar c : href)
        if (c != u'\t' && c != u'\n' && c != u'\r')
            cleaned += c;
    qsizetype start = 0;
    while (start < cleaned.size() && cleaned[start].unicode() <= 0x20)
        ++start;
    cleaned = cleaned.mid(start).trimmed();
    if (cleaned.isEmpty())
        return QString();

    qsizetype colon = cleaned.indexOf(u':');
    const qsizetype firstDelimiter = [&] {
        qsizetype d = cleaned.size();
        for (QChar c : {u'/', u'?', u'#'}) {
            const qsizetype i = cleaned.indexOf(c);
            if (i >= 0 && i < d)
                d = i;
        }
        return d;
    }();
    if (colon < 0 || colon > firstDelimiter)
        return cleaned; // relative: no scheme at all

    const QString scheme = cleaned.left(colon).toLower();
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("mailto"), QStringLiteral("file")};
    return allowed.contains(scheme) ? cleaned : QString();
}

QByteArray HtmlWriter::write(const QTextDocument* doc, const QString& title)
{
    HtmlBuilder builder(doc);
    const QString body = builder.body();

    QString name = title;
    if (name.trimmed().isEmpty())
        name = doc->metaInformation(QTextDocument::DocumentTitle);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Untitled");

    const QFont font = doc->defaultFont();
    QStringList bodyCss;
    if (const QString families = fontFamilyList({font.family()}); !families.isEmpty())
        bodyCss << QLatin1String("font-family: ") + families;
    if (font.pointSizeF() > 0)
        bodyCss << QLatin1String("font-size: ") + num(font.pointSizeF()) + QLatin1String("pt");
    bodyCss << QLatin1String("margin: ") + px(qMax<qreal>(doc->documentMargin(), 8));

    QString html;
    html += QLatin1String("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\" />\n");
    html += QLatin1String("<meta name=\"generator\" content=\"Inkwrite\" />\n");
    html += QLatin1String("<title>") + escaped(name, false) + QLatin1String("</title>\n");
    html += QLatin1String("<style>\n");
    html += QLatin1String("body { ") + bodyCss.join(QLatin1String("; ")) + QLatin1String("; }\n");
    // The editor gives paragraphs no extra space and keeps runs of blanks
    // and tabs as typed; browsers would do otherwise by default.
    html += QLatin1String("p, li, h1, h2, h3, h4, h5, h6 { margin: 0; white-space: pre-wrap; }\n"
                          "h1, h2, h3, h4, h5, h6 { font-size: inherit; font-weight: inherit; }\n"
                          "ul, ol { margin: 0; padding-left: ")
            + px(doc->indentWidth()) + QLatin1String("; }\n"
                                                     "td { vertical-align: top; }\n");
    const QString rules = builder.rules();
    if (!rules.isEmpty())
        html += rules + u'\n';
    html += QLatin1String("</style>\n</head>\n<body>\n");
    html += body;
    html += QLatin1String("</body>\n</html>\n");
    return html.toUtf8();
}
