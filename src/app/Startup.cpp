#include "app/Startup.h"

#include "app/App.h"
#include "app/ToolCommands.h"
#include "document/FileTypes1.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"
#include "menus/QuitMenuItem.h"
#include "menus/RecentFilesMenu.h"
#include "menus/RecentMenuItem.h"

#include <QFileInfo>
#include <QTimer>

void Startup::registerApplicationHandlers(App& app)
{
    MenuDispatcher* d = MenuDispatcher::instance();
    auto add = [d](const char* name, std::function<bool(int)> h) { d->addAppHandler(QString::fromLatin1(name), std::move(h)); };
    add("FileNew", [&app](int) { return app.FileNew_Action(); });
    add("About", [](int) { return ToolCommands::About_Action(); });
    add("Help", [](int) { return ToolCommands::Help_Action(); });
    add("FileOpen", [&app](int) { return app.FileOpen_Action(); });
    add("ColorMeter", [](int) { return ToolCommands::ColorMeter_Action(); });
    add("iBooks", [](int) { return ToolCommands::iBooks_Action(); });
    add("MacDictionary", [](int) { return ToolCommands::MacDictionary_Action(); });
    add("Preview", [](int) { return ToolCommands::Preview_Action(); });
    add("FilePageSetup", [](int) { return ToolCommands::FilePageSetup_Action(); });
    add("FontBook", [](int) { return ToolCommands::FontBook_Action(); });
    add("Caluculator", [](int) { return ToolCommands::Caluculator_Action(); });
    add("OpenRecentClear", [](int) { FileOpenRecentClear(); return true; });
    add("VoiceOverUtility", [](int) { return ToolCommands::VoiceOverUtility_Action(); });
    add("Acssebility", [](int) { return ToolCommands::Acssebility_Action(); });
    QuitMenuItem::setQuitSequence([&app] { app.requestQuit(); });
    RecentMenuItem::setOpener([&app](const QString& path) { return app.openFromRecent(path); });
    ToolCommands::registerOperations();
}

QStringList Startup::fileArguments(const QStringList& args)
{
    QStringList paths;
    for (const QString& f : args)
        if (!f.startsWith(QLatin1Char('-')))
            paths << QFileInfo(f).absoluteFilePath();
    return paths;
}

void Startup::begin(App& app, const QStringList& files)
{
    FileTypes1::Initialize();
    MainMenuBar::instance();
    registerApplicationHandlers(app);

    const QStringList paths = files;
    QTimer::singleShot(0, &app, [&app, paths] {
        app.Event_Open();
        if (paths.isEmpty())
            app.Event_NewDocument();
        for (const QString& p : paths)
            app.Event_OpenDocument(p);
    });
}
