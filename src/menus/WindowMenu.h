#pragma once
// The window menu ("ウインドウ"): below its three fixed items, one entry per open document
// window in the order the windows were opened, the active window's entry checked.
//
// Entries are found through the window they stand for, never through their numbers (which
// repeat once windows have closed), so a closing window always removes its own entry. An
// entry whose window is destroyed without WindowMenuDelete goes away with it.
#include <QString>
#include <QtGlobal>

class QWidget;
class WindowMenuItem;

// Adds the window's entry with the caption, checks it and answers the entry number: the
// count of open windows (this one included) plus 2, which the window keeps as itemIndex.
// A window that already has an entry keeps it (renamed, checked).
qint64 WindowMenuAdd(const QString& caption, QWidget* window);
// Removes the window's entry; the active document window's entry is checked afterwards.
void WindowMenuDelete(QWidget* window);
// Checks the window's entry and no other (on activation).
void WindowMenuCheck(QWidget* window);
// Gives the window's entry another caption (the window got another title).
void WindowMenuRename(QWidget* window, const QString& caption);
WindowMenuItem* WindowMenuEntry(const QWidget* window);
