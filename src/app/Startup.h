#pragma once
// What happens between creating the application object and the first document window.
#include <QStringList>

class App;

class Startup {
public:
    // Prepares the program and queues the first events: Event_Open, then one Event_OpenDocument
    // per file argument, or Event_NewDocument when there is none.
    static void begin(App& app, const QStringList& files);
    // Absolute paths of the files named on the command line.
    static QStringList fileArguments(const QStringList& args);
    // The commands that work without a document window, bound to their menu items.
    static void registerApplicationHandlers(App& app);
};
