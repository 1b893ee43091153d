#include "platform/desktop/ResourceFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString& overridePath()
{
    static QString folder;
    return folder;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists Qt cannot tell; the kernel can.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

QString ResourceFolder::path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QDir::cleanPath(executableFolder() + QStringLiteral("/../Resources"));
}

QString ResourceFolder::filePath(const QString& name)
{
    // Plain concatenation: QDir::filePath would treat an absolute name as a
    // path of its own and leave the folder.
    return path() + QLatin1Char('/') + name;
}

void ResourceFolder::setPath(const QString& folder)
{
    overridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}
