#include "document/DocumentWriters.h"

#include "document/MainTextArea.h"
#include "platform/formats/HtmlWriter.h"
#include "platform/formats/PdfExporter.h"
#include "platform/formats/PlainTextCodec.h"
#include "platform/formats/RtfWriter.h"
#include "platform/formats/RtfdPackage.h"
#include "platform/textview/TextView.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextDocument>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QString describe(const QSaveFile& f)
{
    switch (f.error()) {
    case QFileDevice::PermissionsError: return u"書き込む権限がありません。"_s;
    case QFileDevice::ResourceError: return u"ディスクに空きがないか、書き込めません。"_s;
    case QFileDevice::OpenError: return u"ファイルを作成できません。"_s;
    default: return u"書き込みに失敗しました（"_s + f.errorString() + u"）。"_s;
    }
}
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    if (QFileInfo(path).isDir())
        return failWith(error, u"同じ名前のフォルダがあります。"_s);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failWith(error, describe(f));
    if (f.write(bytes) != bytes.size()) {
        const QString why = describe(f);
        f.cancelWriting();
        return failWith(error, why);
    }
    if (!f.commit())
        return failWith(error, describe(f));
    return true;
}

QByteArray RTFValue(MainTextArea* area)
{
    return RtfWriter::write(area->documentView()->document());
}

bool SaveTXT(MainTextArea* area, const QString& path, QString* error)
{
    return WriteFileAtomically(path, PlainTextCodec::encode(area->documentView()->plainText()), error);
}

bool SaveRTF(MainTextArea* area, const QString& path, QString* error)
{
    return WriteFileAtomically(path, RTFValue(area), error);
}

bool SaveRTFD(MainTextArea* area, const QString& path, QString* error)
{
    QString why;
    if (!RtfdPackage::write(path, area->documentView()->document(), &why))
        return failWith(error, why.isEmpty() ? u"RTFD パッケージを書き込めません。"_s : why);
    return true;
}

bool SaveHTML(MainTextArea* area, const QString& path, QString* error)
{
    const QString title = QFileInfo(path).completeBaseName();
    return WriteFileAtomically(path, HtmlWriter::write(area->documentView()->document(), title), error);
}

bool ExportTextAreaAsPDF(MainTextArea* area, const QString& path, QString* error)
{
    TextView* view = area->documentView();
    if (QFileInfo(path).isDir())
        return failWith(error, u"同じ名前のフォルダがあります。"_s);
    // The page is as wide as the text column on screen.
    const qreal width = view->viewport()->width() / view->magnification();
    QTemporaryFile tmp(QFileInfo(path).absolutePath() + u"/.inkwrite-XXXXXX.pdf"_s);
    if (!tmp.open())
        return failWith(error, u"書き出し先のフォルダに書き込めません。"_s);
    tmp.close();
    QString why;
    if (!PdfExporter::write(view->document(), width, tmp.fileName(), &why))
        return failWith(error, why.isEmpty() ? u"PDF を書き出せません。"_s : why);
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return failWith(error, u"PDF を書き出し先に置けません。"_s);
    tmp.setAutoRemove(false);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return true;
}

bool SavePDFG(MainTextArea* area, const QString& path, QString* error)
{
    if (path.isEmpty())
        return failWith(error, u"書き出し先がありません。"_s);
    return ExportTextAreaAsPDF(area, path, error);
}
