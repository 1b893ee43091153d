#pragma once
// The save, plain-text export, PDF export and print commands of a document window.
#include <QString>

class MainWindow;
class QPageLayout;

class DocumentSaver {
public:
    enum class Result { Saved, NothingToSave, Cancelled, Failed };

    // Asks for a name and writes the format its ending (or the chosen filter) names; on success
    // records the file, clears the changed flag and closes the window. A failure says why and
    // leaves the window, its text and its flag as they were.
    static Result SaveFile(MainWindow* w);
    // Writes the plain text under a chosen name; the window stays as it is.
    static Result SaveText(MainWindow* w);
    // Exports a one-page PDF of the text.
    static Result SavePDF(MainWindow* w);
    // The print dialog for a non-empty text.
    static bool Print(MainWindow* w);

    // The format for a chosen name: ".rtf", ".txt", ".pdf", ".rtfd", ".html", or empty.
    static QString formatForName(const QString& path);
    // The format to write for a chosen name and dialog filter. A name without one of the five
    // endings takes the filter's format, and its ending unless it already has one of the type's.
    static QString formatFor(QString* path, const QString& nameFilter);

    // Page layout chosen in page setup, kept for the run and used by printing.
    static QPageLayout& pageLayout();
};
