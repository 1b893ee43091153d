#pragma once
// Helpers of the RTF tests: reading fixtures, and a textual dump of a whole
// QTextDocument (blocks, fragments, formats, lists, tables, images) so two
// documents compare with a readable difference.

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace RtfTest {

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(INK_RTF_FIXTURES "/") + name;
}

inline QByteArray fixture(const QString &name)
{
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

inline QString variantText(const QVariant &v)
{
    QString s;
    QDebug d(&s);
    d.nospace() << v;
    return s;
}

inline QString formatText(const QTextFormat &f)
{
    QStringList parts;
    const QMap<int, QVariant> props = f.properties();
    for (auto it = props.constBegin(); it != props.constEnd(); ++it) {
        if (it.key() == QTextFormat::ObjectIndex)
            continue;
        parts << QStringLiteral("%1=%2").arg(it.key(), 0, 16).arg(variantText(it.value()));
    }
    return parts.join(QLatin1Char(' '));
}

inline QString resourceHash(const QTextDocument &doc, const QString &name)
{
    const QVariant r = doc.resource(QTextDocument::ImageResource, QUrl(name));
    QByteArray bytes;
    if (r.userType() == QMetaType::QByteArray)
        bytes = r.toByteArray();
    else if (r.userType() == QMetaType::QImage) {
        const QImage img = r.value<QImage>().convertToFormat(QImage::Format_ARGB32);
        bytes = QByteArray(reinterpret_cast<const char *>(img.constBits()), int(img.sizeInBytes()));
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12));
}

class Dumper
{
public:
    explicit Dumper(const QTextDocument &doc) : m_doc(doc) {}
    QString run()
    {
        frame(m_doc.rootFrame(), 0);
        return m_out;
    }

private:
    void line(int depth, const QString &s) { m_out += QString(depth * 2, QLatin1Char(' ')) + s + QLatin1Char('\n'); }
    void block(const QTextBlock &b, int depth)
    {
        QString list;
        if (QTextList *l = b.textList()) {
            if (!m_lists.contains(l))
                m_lists.insert(l, int(m_lists.size()));
            list = QStringLiteral(" list#%1{%2}").arg(m_lists.value(l)).arg(formatText(l->format()));
        }
        line(depth, QStringLiteral("BLOCK {%1}%2 mark{%3}").arg(formatText(b.blockFormat()), list, formatText(b.charFormat())));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            QString extra;
            if (cf.isImageFormat())
                extra = QStringLiteral(" image=%1").arg(resourceHash(m_doc, cf.toImageFormat().name()));
            line(depth + 1, QStringLiteral("\"%1\" {%2}%3").arg(f.text(), formatText(cf), extra));
        }
    }
    void table(QTextTable *t, int depth)
    {
        line(depth, QStringLiteral("TABLE %1x%2 {%3}").arg(t->rows()).arg(t->columns()).arg(formatText(t->format())));
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue;
                line(depth + 1, QStringLiteral("CELL %1,%2 span %3x%4 {%5}").arg(r).arg(c).arg(cell.rowSpan())
                                    .arg(cell.columnSpan()).arg(formatText(cell.format())));
                for (auto ci = cell.begin(); !ci.atEnd(); ++ci) {
                    if (QTextTable *nested = qobject_cast<QTextTable *>(ci.currentFrame()))
                        table(nested, depth + 2);
                    else if (!ci.currentFrame())
                        block(ci.currentBlock(), depth + 2);
                }
            }
        }
    }
    void frame(QTextFrame *fr, int depth)
    {
        for (auto it = fr->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                if (QTextTable *t = qobject_cast<QTextTable *>(child))
                    table(t, depth);
                else
                    frame(child, depth + 1);
            } else {
                block(it.currentBlock(), depth);
            }
        }
    }

    const QTextDocument &m_doc;
    QString m_out;
    QHash<QTextList *, int> m_lists;
};

inline QString dump(const QTextDocument &doc)
{
    return Dumper(doc).run();
}

} // namespace RtfTest
