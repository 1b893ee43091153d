#include "menus/RecentMenuItem.h"

#include "platform/desktop/Dialogs.h"

#include <QFileInfo>

RecentMenuItem::RecentMenuItem(const QString& title, const QString& path) : MenuItem(QString(), title)
{
    setTag(path);
}

QString RecentMenuItem::className() const { return QStringLiteral("RecentMenuItem"); }

RecentMenuItem::Opener& RecentMenuItem::opener()
{
    static Opener o;
    return o;
}

void RecentMenuItem::setOpener(Opener o) { opener() = std::move(o); }
bool RecentMenuItem::hasOpener() { return bool(opener()); }

bool RecentMenuItem::hasAction() const { return hasOpener(); }

QString RecentMenuItem::missingFileMessage() { return QStringLiteral("指定したファイルはありません。"); }

bool RecentMenuItem::action()
{
    const Opener open = opener();  // a copy: opening may replace the opener
    if (!open)
        return false;
    QString path = tag().toString();
    // A link is followed to the file it stands for.
    const QFileInfo info(path);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        path = info.canonicalFilePath();
    if (!open(path))
        Dialogs::inform(nullptr, missingFileMessage());
    return true;
}
