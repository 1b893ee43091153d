#pragma once
// The recent-files submenu ("最近使ったファイルを開く", FileOpenRecent): the files of
// GlobalModule::RecentOpenFile / RecentOpenTitle, newest first, at most 20, above the
// separator and "履歴削除". The menu and the two lists always change together.

#include <QString>

// Builds the entries from the lists (at start-up, after the preferences are loaded). Lists
// of unequal length, which old preference files can hold, are cut to the shorter one; more
// than 20 entries are cut to the newest 20.
void FileOpenRecentMenu();
// Records a file as the newest entry. An older entry with the same title (ASCII case
// ignored) goes away; otherwise the oldest goes once there are more than 20.
void FileOpenRecentAdd(const QString& path, const QString& title);
// Removes every entry.
void FileOpenRecentClear();

constexpr int RecentFilesLimit = 20;
