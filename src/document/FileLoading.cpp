#include "document/FileLoading.h"

#include "platform/formats/PlainTextCodec.h"
#include "platform/formats/RtfReader.h"
#include "platform/formats/RtfdPackage.h"
#include "platform/textview/TextView.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMaxFileSize = 512LL * 1024 * 1024;
}

bool ReadRTFDFromFile(TextView* view, const QString& path, QString* error)
{
    QTextDocument* doc = view->document();
    const QFileInfo info(path);
    auto fail = [&](const QString& why) {
        doc->clear();
        if (error) *error = why;
        return false;
    };
    if (!info.exists())
        return fail(u"ファイルが見つかりません。"_s);
    if (info.isDir()) {
        QString why;
        if (!RtfdPackage::read(path, doc, &why))
            return fail(why);
        return true;
    }
    if (info.size() > kMaxFileSize)
        return fail(u"ファイルが大きすぎます。"_s);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    const QByteArray bytes = f.readAll();
    f.close();
    if (bytes.startsWith("{\\rtf")) {
        QString why;
        if (!RtfReader::read(bytes, doc, &why, info.absolutePath()))
            return fail(why);
        return true;
    }
    QString text, why;
    if (!PlainTextCodec::decode(bytes, &text, &why))
        return fail(why);
    view->setPlainText(text);
    return true;
}
