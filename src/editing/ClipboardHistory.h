#pragma once
// The clipboard history: the last ten distinct texts seen on the clipboard while a document
// window was active, newest first, listed in the "コピー履歴" menu (ClipbordMenu) with the
// shortcuts Ctrl+0 … Ctrl+9. Kept in GlobalModule::ClipBordTexts, which the preferences file
// saves at quit.
#include <QString>

class ClipboardHistory {
public:
    static constexpr int kLimit = 10;

    // One poll of the active window's ClipBordTimer: records a new clipboard text at the front
    // of the history, then rebuilds the menu.
    static void ClipBordTimer_Action();
    // Normalises ClipBordTexts (drops repeats of the newest entry, trims one entry beyond ten)
    // and rebuilds ClipbordMenu from it. An empty history leaves the menu as it is.
    static void ClipBordMenuMake();

    // Caption of a history entry: its first 15 characters, with "..." after more than 13.
    static QString caption(const QString& entry);
};
