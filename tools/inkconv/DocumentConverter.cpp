#include "DocumentConverter.h"

#include "platform/formats/HtmlWriter.h"
#include "platform/formats/PdfExporter.h"
#include "platform/formats/PlainTextCodec.h"
#include "platform/formats/RtfReader.h"
#include "platform/formats/RtfWriter.h"
#include "platform/formats/RtfdPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

namespace {

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// A package given as "name.rtfd/" is still an .rtfd.
QString ending(const QString& path)
{
    QString p = QDir::fromNativeSeparators(path);
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const QString name = p.mid(p.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot).toLower();
}

// The plain-text endings the editor's open and save dialogs know, and the
// markup files it opens as their raw text.
bool isTextEnding(const QString& e)
{
    static const QStringList endings = {
        QStringLiteral(".txt"),  QStringLiteral(".text"), QStringLiteral(".asc"), QStringLiteral(".ascii"),
        QStringLiteral(".bas"),  QStringLiteral(".c"),    QStringLiteral(".class"), QStringLiteral(".cp"),
        QStringLiteral(".cpp"),  QStringLiteral(".h"),    QStringLiteral(".hp"),  QStringLiteral(".hpp"),
        QStringLiteral(".i3"),   QStringLiteral(".java"), QStringLiteral(".m2"),  QStringLiteral(".m3"),
        QStringLiteral(".mak"),
    };
    return endings.contains(e);
}

bool readFile(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        setError(error, QStringLiteral("%1 is a folder, not a file.").arg(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace

DocumentConverter::Format DocumentConverter::inputFormat(const QString& path)
{
    const QString e = ending(path);
    if (e == QLatin1String(".rtf"))
        return Format::Rtf;
    if (e == QLatin1String(".rtfd"))
        return Format::Rtfd;
    if (isTextEnding(e) || e == QLatin1String(".html") || e == QLatin1String(".htm")
        || e == QLatin1String(".xml") || e == QLatin1String(".json"))
        return Format::Text;
    return Format::Unknown;
}

DocumentConverter::Format DocumentConverter::outputFormat(const QString& path)
{
    const QString e = ending(path);
    if (e == QLatin1String(".rtf"))
        return Format::Rtf;
    if (e == QLatin1String(".rtfd"))
        return Format::Rtfd;
    if (e == QLatin1String(".html") || e == QLatin1String(".htm"))
        return Format::Html;
    if (e == QLatin1String(".pdf"))
        return Format::Pdf;
    if (isTextEnding(e))
        return Format::Text;
    return Format::Unknown;
}

bool DocumentConverter::load(const QString& path, QTextDocument* doc, QString* error)
{
    switch (inputFormat(path)) {
    case Format::Rtfd: {
        QString why;
        if (!RtfdPackage::read(path, doc, &why)) {
            setError(error, QStringLiteral("Cannot read %1: %2").arg(path, why));
            return false;
        }
        return true;
    }
    case Format::Rtf: {
        QByteArray bytes;
        if (!readFile(path, &bytes, error))
            return false;
        QString why;
        if (!RtfReader::read(bytes, doc, &why, QFileInfo(path).absolutePath())) {
            setError(error, QStringLiteral("Cannot read %1: %2").arg(path, why));
            return false;
        }
        return true;
    }
    case Format::Text: {
        QByteArray bytes;
        if (!readFile(path, &bytes, error))
            return false;
        QString text;
        QString why;
        if (!PlainTextCodec::decode(bytes, &text, &why)) {
            setError(error, QStringLiteral("Cannot read %1: %2").arg(path, why));
            return false;
        }
        // Windows and old Mac line ends become paragraphs like Unix ones.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
        doc->setPlainText(text);
        return true;
    }
    default: break;
    }
    setError(error, QStringLiteral("Cannot read %1: unknown file type (use .rtf, .rtfd or a text "
                                   "file such as .txt).").arg(path));
    return false;
}

QString DocumentConverter::plainText(const QTextDocument* doc)
{
    QString text = doc->toRawText();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0xFDD0: // start and end of a frame (table cells)
        case 0xFDD1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator: out += u'\n'; break;
        case QChar::ObjectReplacementCharacter: break;
        default: out += c;
        }
    }
    return out;
}

bool DocumentConverter::save(const QTextDocument* doc, const QString& path, qreal pdfWidthPoints,
                             QString* error)
{
    switch (outputFormat(path)) {
    case Format::Rtf: return writeFile(path, RtfWriter::write(doc), error);
    case Format::Rtfd: {
        QString why;
        if (!RtfdPackage::write(path, doc, &why)) {
            setError(error, QStringLiteral("Cannot write %1: %2").arg(path, why));
            return false;
        }
        return true;
    }
    case Format::Text: return writeFile(path, PlainTextCodec::encode(plainText(doc)), error);
    case Format::Html: {
        QString title = QFileInfo(path).completeBaseName();
        return writeFile(path, HtmlWriter::write(doc, title), error);
    }
    case Format::Pdf: return PdfExporter::write(doc, pdfWidthPoints, path, error);
    case Format::Unknown: break;
    }
    setError(error, QStringLiteral("Cannot write %1: unknown file type (use .rtf, .rtfd, .txt, "
                                   ".html, .htm or .pdf).").arg(path));
    return false;
}
