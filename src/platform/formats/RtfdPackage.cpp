#include "RtfdPackage.h"
#include "RtfAttachmentPath.h"
#include "RtfLimits.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTextDocument>
#include <QUuid>

static bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool RtfdPackage::isPackage(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isDir() && (QFileInfo(QDir(path).filePath(QStringLiteral("TXT.rtf"))).isFile()
                          || path.endsWith(QLatin1String(".rtfd"), Qt::CaseInsensitive));
}

bool RtfdPackage::read(const QString &packagePath, QTextDocument *doc, QString *error)
{
    const QFileInfo pkg(packagePath);
    if (!pkg.isDir())
        return fail(error, QStringLiteral("%1 is not an RTFD package (not a folder).").arg(packagePath));
    QString rtfPath = QDir(packagePath).filePath(QStringLiteral("TXT.rtf"));
    if (!QFileInfo(rtfPath).isFile()) {
        // Some writers name it differently; take the only .rtf inside.
        const QStringList rtfs = QDir(packagePath).entryList({ QStringLiteral("*.rtf") }, QDir::Files);
        if (rtfs.size() != 1)
            return fail(error, QStringLiteral("%1 holds no TXT.rtf.").arg(packagePath));
        rtfPath = QDir(packagePath).filePath(rtfs.first());
    }
    // TXT.rtf itself must not lead outside the package either.
    QString why;
    const QString confined = RtfAttachmentPath::resolve(packagePath, QFileInfo(rtfPath).fileName(), &why);
    if (confined.isEmpty())
        return fail(error, why);
    QFile f(confined);
    if (f.size() > RtfLimits::maxRtfFileBytes)
        return fail(error, QStringLiteral("%1 is too large to read.").arg(rtfPath));
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Cannot open %1: %2").arg(rtfPath, f.errorString()));
    return RtfReader::read(f.readAll(), doc, error, pkg.absoluteFilePath());
}

bool RtfdPackage::write(const QString &packagePath, const QTextDocument *doc, QString *error)
{
    if (!doc)
        return fail(error, QStringLiteral("No document to write."));
    QFileInfo target(packagePath);
    const QString finalPath = target.absoluteFilePath();
    const QDir parent = target.absoluteDir();
    if (!parent.exists())
        return fail(error, QStringLiteral("The folder %1 does not exist.").arg(parent.path()));
    if (target.exists() && !target.isDir())
        return fail(error, QStringLiteral("%1 exists and is not a folder.").arg(finalPath));
    const QString base = target.fileName();
    const QString tmpPath = parent.filePath(QStringLiteral(".%1.tmp-%2").arg(base, QUuid::createUuid().toString(QUuid::Id128)));
    if (!parent.mkdir(QFileInfo(tmpPath).fileName()))
        return fail(error, QStringLiteral("Cannot create a folder beside %1.").arg(finalPath));
    QDir tmp(tmpPath);
    auto cleanup = [&]() { QDir(tmpPath).removeRecursively(); };

    // Attachments: each distinct picture once, under a safe unique name.
    QHash<QByteArray, QString> written; // content hash -> name
    QSet<QString> used;
    bool attachOk = true;
    QString attachError;
    RtfWriter::Options opt;
    opt.attachment = [&](const QByteArray &data, const QString &suggested) -> QString {
        const QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
        auto it = written.constFind(hash);
        if (it != written.constEnd())
            return it.value();
        QString name = QFileInfo(suggested).fileName();
        const QString ext = data.startsWith("\xFF\xD8") ? QStringLiteral("jpg") : QStringLiteral("png");
        if (!RtfAttachmentPath::isSafeFileName(name))
            name = QStringLiteral("image.%1").arg(ext);
        QString candidate = name;
        for (int n = 2; used.contains(candidate.toLower()); ++n) {
            const QFileInfo fi(name);
            candidate = QStringLiteral("%1-%2.%3").arg(fi.completeBaseName()).arg(n).arg(fi.suffix().isEmpty() ? ext : fi.suffix());
        }
        QSaveFile f(tmp.filePath(candidate));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
            attachOk = false;
            attachError = QStringLiteral("Cannot write %1: %2").arg(candidate, f.errorString());
            return QString();
        }
        used.insert(candidate.toLower());
        written.insert(hash, candidate);
        return candidate;
    };
    const QByteArray rtf = RtfWriter::write(doc, opt);
    if (!attachOk) {
        cleanup();
        return fail(error, attachError);
    }
    {
        QSaveFile f(tmp.filePath(QStringLiteral("TXT.rtf")));
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size() || !f.commit()) {
            const QString why = f.errorString();
            cleanup();
            return fail(error, QStringLiteral("Cannot write TXT.rtf: %1").arg(why));
        }
    }
    // Swap: the old package steps aside, the new one takes its name, then the old one goes.
    QString oldPath;
    if (target.exists()) {
        oldPath = parent.filePath(QStringLiteral(".%1.old-%2").arg(base, QUuid::createUuid().toString(QUuid::Id128)));
        if (!QDir().rename(finalPath, oldPath)) {
            cleanup();
            return fail(error, QStringLiteral("Cannot replace %1.").arg(finalPath));
        }
    }
    if (!QDir().rename(tmpPath, finalPath)) {
        if (!oldPath.isEmpty())
            QDir().rename(oldPath, finalPath);
        cleanup();
        return fail(error, QStringLiteral("Cannot move the new package to %1.").arg(finalPath));
    }
    if (!oldPath.isEmpty())
        QDir(oldPath).removeRecursively();
    return true;
}
