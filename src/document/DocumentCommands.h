#pragma once
// Whole-document commands of a window: drop a file in, open HTML as text, revert, duplicate,
// and the document properties sheet.
#include <QString>

class MainWindow;

class DocumentCommands {
public:
    // Loads the file into the window, replacing its text: title, file, recent files, folder.
    static void Event_DropObject(MainWindow* w, const QString& path);
    // Puts the raw text of a chosen HTML, XML, JSON or text file into the window.
    static void OpenHtmlAsText(MainWindow* w);
    // After a confirmation, reloads the window's file.
    static bool FileReturn_Action(MainWindow* w);
    // Opens a styled copy of the text in a new window; answers the new window.
    static MainWindow* FileDaving_Action(MainWindow* w);
    static bool FilePropatie_Action(MainWindow* w);
};
