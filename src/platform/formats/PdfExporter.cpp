#include "platform/formats/PdfExporter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace {

constexpr int layoutDpi = 96;

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// The character a glyph should stand for in extracted text.
char16_t textCharacter(char16_t c)
{
    if (c >= 0x09 && c <= 0x0D)
        return 0x20; // controls share the space glyph in many fonts
    if ((c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x2F00 && c <= 0x2FDF)) {
        const QString n = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
        if (n.size() == 1)
            return n[0].unicode();
    }
    return c;
}

QByteArray fixedHex(QByteArrayView hex)
{
    if (hex.size() != 4)
        return hex.toByteArray();
    bool ok = false;
    const uint v = hex.toByteArray().toUInt(&ok, 16);
    if (!ok)
        return hex.toByteArray();
    const char16_t fixed = textCharacter(char16_t(v));
    if (fixed == v)
        return hex.toByteArray();
    return QByteArray::number(uint(fixed), 16).rightJustified(4, '0').toUpper();
}

// Rewrites the destinations of "beginbfrange" and "beginbfchar" entries.
QByteArray fixCMap(const QByteArray& cmap)
{
    static const QRegularExpression rangeLine(
        QStringLiteral("^<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(.*)$"));
    static const QRegularExpression charLine(QStringLiteral("^<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*$"));
    static const QRegularExpression hexToken(QStringLiteral("<([0-9A-Fa-f]+)>"));

    QList<QByteArray> lines = cmap.split('\n');
    enum { None, Range, Char } section = None;
    bool changed = false;
    for (QByteArray& line : lines) {
        const QByteArray t = line.trimmed();
        if (t.endsWith("beginbfrange")) {
            section = Range;
            continue;
        }
        if (t.endsWith("beginbfchar")) {
            section = Char;
            continue;
        }
        if (t == "endbfrange" || t == "endbfchar") {
            section = None;
            continue;
        }
        if (section == None)
            continue;
        const QString s = QString::fromLatin1(t);
        if (section == Char) {
            const auto m = charLine.match(s);
            if (!m.hasMatch())
                continue;
            const QByteArray dst = fixedHex(m.captured(2).toLatin1());
            if (dst != m.captured(2).toLatin1()) {
                line = '<' + m.captured(1).toLatin1() + "> <" + dst + '>';
                changed = true;
            }
            continue;
        }
        const auto m = rangeLine.match(s);
        if (!m.hasMatch())
            continue;
        const QString dest = m.captured(3).trimmed();
        QByteArray newDest;
        if (dest.startsWith(u'[')) {
            QString out = dest;
            qsizetype shift = 0;
            auto it = hexToken.globalMatch(dest);
            while (it.hasNext()) {
                const auto tok = it.next();
                const QByteArray fixed = fixedHex(tok.captured(1).toLatin1());
                if (fixed == tok.captured(1).toLatin1())
                    continue;
                out.replace(tok.capturedStart(1) + shift, tok.capturedLength(1), QString::fromLatin1(fixed));
                shift += fixed.size() - tok.capturedLength(1);
            }
            if (out != dest)
                newDest = out.toLatin1();
        } else {
            // "<lo> <hi> <first>": consecutive glyphs, consecutive characters.
            // If any of them needs fixing the range becomes an explicit list.
            const auto first = hexToken.match(dest);
            bool ok1 = false, ok2 = false, ok3 = false;
            const uint lo = m.captured(1).toUInt(&ok1, 16);
            const uint hi = m.captured(2).toUInt(&ok2, 16);
            const uint start = first.hasMatch() && first.captured(1).size() == 4
                                   ? first.captured(1).toUInt(&ok3, 16)
                                   : 0;
            if (!ok1 || !ok2 || !ok3 || hi < lo || hi - lo > 0xFFFF || start + (hi - lo) > 0xFFFF)
                continue;
            bool needs = false;
            for (uint i = 0; i <= hi - lo && !needs; ++i)
                needs = textCharacter(char16_t(start + i)) != start + i;
            if (!needs)
                continue;
            newDest = "[";
            for (uint i = 0; i <= hi - lo; ++i) {
                newDest += '<' + QByteArray::number(uint(textCharacter(char16_t(start + i))), 16).rightJustified(4, '0').toUpper() + '>';
                newDest += i == hi - lo ? "]" : " ";
            }
        }
        if (!newDest.isEmpty()) {
            line = '<' + m.captured(1).toLatin1() + "> <" + m.captured(2).toLatin1() + "> " + newDest;
            changed = true;
        }
    }
    return changed ? lines.join('\n') : cmap;
}

struct XrefEntry
{
    qint64 offset;
    QByteArray rest; // generation and type, e.g. "00000 n"
};

} // namespace

QByteArray PdfExporter::fixTextMapping(const QByteArray& pdf)
{
    // Qt writes one classic cross-reference table at the end and the
    // ToUnicode streams uncompressed with a direct /Length; anything else is
    // left as it is.
    const qsizetype startxrefPos = pdf.lastIndexOf("startxref");
    if (startxrefPos < 0)
        return pdf;
    bool ok = false;
    const qint64 xrefPos = pdf.mid(startxrefPos + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xrefPos <= 0 || xrefPos >= startxrefPos || !pdf.mid(xrefPos).startsWith("xref"))
        return pdf;
    const qsizetype trailerPos = pdf.indexOf("trailer", xrefPos);
    if (trailerPos < 0)
        return pdf;
    const QList<QByteArray> xrefLines = pdf.mid(xrefPos, trailerPos - xrefPos).split('\n');
    if (xrefLines.size() < 2)
        return pdf;
    const QList<QByteArray> header = xrefLines[1].trimmed().split(' ');
    if (header.size() != 2 || header[0] != "0")
        return pdf;
    const int count = header[1].toInt(&ok);
    if (!ok || count <= 0 || xrefLines.size() < count + 2)
        return pdf;
    QList<XrefEntry> entries;
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = xrefLines[i + 2].trimmed();
        const qint64 offset = entry.left(10).toLongLong(&ok);
        if (!ok)
            return pdf;
        entries.append({offset, entry.mid(11)});
    }

    // Collect the ToUnicode objects and the edits to make, in file order.
    static const QRegularExpression toUnicodeRef(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    QList<int> objects;
    auto refs = toUnicodeRef.globalMatch(QString::fromLatin1(pdf.left(xrefPos)));
    while (refs.hasNext()) {
        const int obj = refs.next().captured(1).toInt();
        if (obj > 0 && obj < count && !objects.contains(obj))
            objects.append(obj);
    }
    struct Edit
    {
        qint64 pos;
        qint64 length;
        QByteArray replacement;
    };
    QList<Edit> edits;
    static const QRegularExpression lengthKey(QStringLiteral("/Length\\s+(\\d+)\\s*>>"));
    for (int obj : objects) {
        const qint64 start = entries[obj].offset;
        if (start <= 0 || start >= xrefPos)
            continue;
        const qsizetype streamKw = pdf.indexOf("stream", start);
        if (streamKw < 0 || streamKw >= xrefPos)
            continue;
        const QByteArray dict = pdf.mid(start, streamKw - start);
        if (dict.contains("/Filter") || !dict.startsWith(QByteArray::number(obj) + " 0 obj"))
            continue;
        const auto lm = lengthKey.match(QString::fromLatin1(dict));
        if (!lm.hasMatch())
            continue;
        const qint64 length = lm.captured(1).toLongLong();
        qint64 dataStart = streamKw + 6;
        if (pdf.mid(dataStart, 2) == "\r\n")
            dataStart += 2;
        else if (pdf.at(dataStart) == '\n')
            dataStart += 1;
        else
            continue;
        if (dataStart + length > xrefPos)
            continue;
        const QByteArray cmap = pdf.mid(dataStart, length);
        const QByteArray fixed = fixCMap(cmap);
        if (fixed == cmap)
            continue;
        const qint64 lengthPos = start + lm.capturedStart(1);
        // One edit from the length number to the end of the stream data.
        QByteArray replacement = QByteArray::number(fixed.size());
        replacement += pdf.mid(lengthPos + lm.capturedLength(1), dataStart - (lengthPos + lm.capturedLength(1)));
        replacement += fixed;
        edits.append({lengthPos, dataStart + length - lengthPos, replacement});
    }
    if (edits.isEmpty())
        return pdf;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.pos < b.pos; });

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qint64 cursor = 0;
    for (const Edit& e : edits) {
        if (e.pos < cursor)
            return pdf; // overlapping: not a file we understand
        out += pdf.mid(cursor, e.pos - cursor);
        out += e.replacement;
        cursor = e.pos + e.length;
    }
    out += pdf.mid(cursor, xrefPos - cursor);

    auto shifted = [&](qint64 offset) {
        qint64 delta = 0;
        for (const Edit& e : edits)
            if (offset > e.pos)
                delta += e.replacement.size() - e.length;
        return offset + delta;
    };
    const qint64 newXrefPos = out.size();
    out += "xref\n0 " + QByteArray::number(count) + "\n";
    for (int i = 0; i < count; ++i) {
        const XrefEntry& e = entries[i];
        const qint64 offset = e.rest.endsWith('n') ? shifted(e.offset) : e.offset;
        out += QByteArray::number(offset).rightJustified(10, '0') + ' ' + e.rest + " \n";
    }
    out += pdf.mid(trailerPos, startxrefPos - trailerPos);
    out += "startxref\n" + QByteArray::number(newXrefPos) + "\n%%EOF\n";
    return out;
}

bool PdfExporter::render(const QTextDocument* doc, qreal pageWidthPoints, QByteArray* pdf, QString* error)
{
    if (!doc) {
        setError(error, QStringLiteral("No document to write."));
        return false;
    }
    if (!std::isfinite(pageWidthPoints) || pageWidthPoints < 1 || pageWidthPoints > 100000) {
        setError(error, QStringLiteral("The page width %1 pt is out of range.").arg(pageWidthPoints));
        return false;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        setError(error, QStringLiteral("Writing PDF needs fonts, which need a QGuiApplication."));
        return false;
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(layoutDpi);
    writer.setCreator(QStringLiteral("Inkwrite"));
    writer.setTitle(doc->metaInformation(QTextDocument::DocumentTitle));

    // Lay out a copy on the writer itself so fonts are measured for it; the
    // document shown in the editor keeps its own layout.
    std::unique_ptr<QTextDocument> copy(doc->clone());
    copy->documentLayout()->setPaintDevice(&writer);
    const qreal widthPx = pageWidthPoints * layoutDpi / 72.0;
    copy->setPageSize(QSizeF(widthPx, -1));
    copy->setTextWidth(widthPx);
    const qreal heightPx = qMax<qreal>(copy->documentLayout()->documentSize().height(), 1);
    const QSizeF pagePoints(pageWidthPoints, heightPx * 72.0 / layoutDpi);

    const QPageSize pageSize(pagePoints, QPageSize::Point, QString(), QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));

    QPainter painter;
    if (!painter.begin(&writer)) {
        setError(error, QStringLiteral("The PDF writer could not start."));
        return false;
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, widthPx, heightPx);
    // Text without a colour of its own is black on paper, whatever the
    // desktop theme says.
    context.palette.setColor(QPalette::Text, Qt::black);
    copy->documentLayout()->draw(&painter, context);
    painter.end();
    buffer.close();

    *pdf = fixTextMapping(buffer.data());
    return true;
}

bool PdfExporter::write(const QTextDocument* doc, qreal pageWidthPoints, const QString& path, QString* error)
{
    QByteArray pdf;
    if (!render(doc, pageWidthPoints, &pdf, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(pdf) != pdf.size() || !file.commit()) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}
