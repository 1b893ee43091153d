#pragma once
// The one seam through which the program asks the user anything: message sheets, open and
// save dialogs, the colour chooser. Tests install a Responder and answer without a person.
#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

class Dialogs {
public:
    enum class Answer { Action, Alternate, Cancel };

    struct Message;
    // A question as a sheet on a window: caution icon, action, alternate and cancel buttons.
    static Message caution(QWidget* window, const QString& text, const QString& informative,
                           const QString& action, const QString& alternate);

    struct Message {
        QWidget* parent = nullptr;      // non-null and sheet: window-modal on that window
        bool sheet = false;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QString text;
        QString informativeText;
        QString actionButton = QStringLiteral("OK");  // default button
        QString alternateButton;                       // empty: none
        bool alternateIsDefault = false;               // Return presses the alternate button
        bool cancelButton = false;                     // standard caption
    };

    struct File {
        QWidget* parent = nullptr;
        bool sheet = false;
        bool save = false;
        QString caption;
        QString folder;            // starting folder
        QString suggestedName;     // save dialogs
        QStringList filters;       // "名前 (*.rtf *.rtfd)"
        QString selectedFilter;
        bool chooseDirectories = false;  // open: packages (folders) are files too
    };
    struct FileChoice {
        QString path;              // empty: cancelled
        QString filter;            // the filter the user had chosen
    };

    struct Color {
        QWidget* parent = nullptr;
        QString title;
        QColor initial;
    };

    class Responder {
    public:
        virtual ~Responder() = default;
        virtual Answer message(const Message& m) = 0;
        virtual FileChoice file(const File& f) = 0;
        virtual std::optional<QColor> color(const Color& c) = 0;
    };

    static Answer message(const Message& m);
    static FileChoice file(const File& f);
    static std::optional<QColor> color(const Color& c);

    // A plain message with one OK button.
    static void inform(QWidget* parent, const QString& text, const QString& informative = QString(),
                       QMessageBox::Icon icon = QMessageBox::Warning);

    // nullptr restores the real dialogs. The responder is not owned.
    static void setResponder(Responder* r);
    static Responder* responder();
};
