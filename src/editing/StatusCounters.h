#pragma once
// The counters at the top right of a document window: line count and character count,
// refreshed every second and right after a file is loaded. The same tick marks the document
// as changed once its text has grown by more than 100 characters since it was loaded.
#include <QString>

class DocumentCounts;
class MainWindow;

class StatusCounters {
public:
    // Creates the window's six BarText labels beside its title and starts counting its text.
    static void install(MainWindow* w);

    // Writes the line count into BarText(5) and the character count into BarText(3).
    static void RefreshStatusCounters(MainWindow* w);
    // One tick of TextCountTimer: the refresh, then the growth watch.
    static void TextCountTimer_Action(MainWindow* w);

    static DocumentCounts* countsOf(const MainWindow* w);

    // Initial texts of BarText(0) … BarText(5).
    static QString initialText(int index);
};
