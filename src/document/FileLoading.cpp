#include "document/FileLoading.h"

#if __has_include("platform/formats/RtfReader.h") && __has_include("platform/formats/PlainTextCodec.h")
#define INK_HAVE_FORMATS 1
#include "platform/formats/PlainTextCodec.h"
#include "platform/formats/RtfReader.h"
#include "platform/formats/RtfdPackage.h"
#endif
#include "platform/textview/TextView.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextCursor>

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
#ifndef INK_HAVE_FORMATS
    QFile plain(path);
    if (info.isDir() || !plain.open(QIODevice::ReadOnly))
        return fail(u"読み込めません。"_s);
    view->setPlainText(QString::fromUtf8(plain.readAll()));
    return true;
#else
    if (info.isDir()) {
        QTextDocument loaded;
        QString why;
        if (!RtfdPackage::read(path, &loaded, &why))
            return fail(why);
        doc->setHtml(QString());
        doc->clear();
        QTextCursor(doc).insertFragment(QTextDocumentFragment(&loaded));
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
#endif
}
