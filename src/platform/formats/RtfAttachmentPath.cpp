#include "RtfAttachmentPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

static QString refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return QString();
}

QString RtfAttachmentPath::resolve(const QString &packageDir, const QString &name, QString *why)
{
    if (packageDir.isEmpty())
        return refuse(why, QStringLiteral("no package folder"));
    if (name.isEmpty() || name.size() > 1024)
        return refuse(why, QStringLiteral("empty or overlong attachment name"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(name)
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')) || name.startsWith(QLatin1Char('~')))
        return refuse(why, QStringLiteral("absolute attachment path refused: %1").arg(name));
    if (name.contains(QChar(0)))
        return refuse(why, QStringLiteral("attachment name holds a NUL character"));
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return refuse(why, QStringLiteral("attachment path leaves the package: %1").arg(name));
    }
    const QFileInfo pkg(packageDir);
    const QString pkgCanon = pkg.canonicalFilePath();
    if (pkgCanon.isEmpty())
        return refuse(why, QStringLiteral("package folder does not exist"));
    const QFileInfo fi(QDir(pkgCanon).filePath(name));
    if (!fi.exists())
        return refuse(why, QStringLiteral("attachment not found: %1").arg(name));
    const QString canon = fi.canonicalFilePath();
    if (canon.isEmpty() || !canon.startsWith(pkgCanon + QLatin1Char('/')))
        return refuse(why, QStringLiteral("attachment leads outside the package: %1").arg(name));
    if (!QFileInfo(canon).isFile())
        return refuse(why, QStringLiteral("attachment is not a file: %1").arg(name));
    return canon;
}

bool RtfAttachmentPath::isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > 200 || name == QLatin1String(".") || name == QLatin1String("..")
        || name.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c == QLatin1Char(':')
            || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char(';'))
            return false;
    }
    return name.compare(QLatin1String("TXT.rtf"), Qt::CaseInsensitive) != 0;
}
