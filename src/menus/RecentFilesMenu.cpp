#include "menus/RecentFilesMenu.h"

#include "app/GlobalModule.h"
#include "menus/MainMenuBar.h"
#include "menus/RecentMenuItem.h"
#include "menus/TextMatch.h"

namespace {

MenuItem* recentMenu() { return MainMenuBar::instance()->find(QStringLiteral("FileOpenRecent")); }

// The entries are the items above the separator.
int entryCount(const MenuItem* menu)
{
    int n = 0;
    while (n < menu->count() && dynamic_cast<const RecentMenuItem*>(menu->itemAt(n)))
        ++n;
    return n;
}

void removeEntries(MenuItem* menu)
{
    for (int n = entryCount(menu); n > 0; --n)
        menu->remove(0);
}

// A path or title with a comma once split one list but not the other; pairs beyond the
// shorter list have lost their partner.
void evenOutLists()
{
    using namespace GlobalModule;
    const qsizetype n = qMin(RecentOpenFile.size(), RecentOpenTitle.size());
    RecentOpenFile.resize(n);
    RecentOpenTitle.resize(n);
}

}  // namespace

// The entries are rebuilt from the lists after every change, so the menu cannot drift
// from them whatever state the lists were in.
static void rebuildEntries(MenuItem* menu)
{
    using namespace GlobalModule;
    removeEntries(menu);
    for (qsizetype n = RecentOpenFile.size() - 1; n >= 0; --n)
        menu->insert(0, std::make_unique<RecentMenuItem>(RecentOpenTitle[n], RecentOpenFile[n]));
}

void FileOpenRecentMenu()
{
    using namespace GlobalModule;
    MenuItem* menu = recentMenu();
    if (!menu)
        return;
    evenOutLists();
    if (RecentOpenFile.size() > RecentFilesLimit) {
        RecentOpenFile.resize(RecentFilesLimit);
        RecentOpenTitle.resize(RecentFilesLimit);
    }
    rebuildEntries(menu);
}

void FileOpenRecentAdd(const QString& path, const QString& title)
{
    using namespace GlobalModule;
    MenuItem* menu = recentMenu();
    if (!menu)
        return;
    evenOutLists();
    RecentOpenFile.insert(0, path);
    RecentOpenTitle.insert(0, title);
    bool replaced = false;
    for (qsizetype i = 1; i < RecentOpenTitle.size() && !replaced; ++i) {
        if (TextMatch::equalIgnoringAsciiCase(RecentOpenTitle[i], RecentOpenTitle[0])) {
            RecentOpenFile.removeAt(i);
            RecentOpenTitle.removeAt(i);
            replaced = true;
        }
    }
    while (RecentOpenFile.size() > RecentFilesLimit) {
        RecentOpenFile.removeLast();
        RecentOpenTitle.removeLast();
    }
    rebuildEntries(menu);
}

void FileOpenRecentClear()
{
    using namespace GlobalModule;
    if (MenuItem* menu = recentMenu())
        removeEntries(menu);
    RecentOpenFile.clear();
    RecentOpenTitle.clear();
}
