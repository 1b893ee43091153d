#include "RtfReader.h"
#include "RtfDocumentBuilder.h"
#include "RtfLimits.h"

#include <QFile>
#include <QTextDocument>

bool RtfReader::read(const QByteArray &rtf, QTextDocument *doc, QString *error, const QString &baseDir)
{
    if (!doc) {
        if (error)
            *error = QStringLiteral("No document to read into.");
        return false;
    }
    RtfDocumentBuilder builder(doc, baseDir);
    return builder.build(rtf, error);
}

bool RtfReader::readFile(const QString &path, QTextDocument *doc, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    if (f.size() > RtfLimits::maxRtfFileBytes) {
        if (error)
            *error = QStringLiteral("%1 is too large to read.").arg(path);
        return false;
    }
    return read(f.readAll(), doc, error);
}

bool RtfReader::looksLikeRtf(const QByteArray &data)
{
    int i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}
