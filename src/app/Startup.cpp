#include "app/Startup.h"

#include "app/App.h"
#include "document/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

void Startup::begin(App& app, const QStringList& files)
{
    QObject::connect(&app, &App::windowCreated, &app, [&app](MainWindow* w) {
        auto* quit = new QAction(QStringLiteral("終了"), w);
        quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        quit->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(quit, &QAction::triggered, &app, [&app] { app.requestQuit(); });
        w->addAction(quit);
    });

    QStringList paths;
    for (const QString& f : files)
        if (!f.startsWith(QLatin1Char('-')))
            paths << QFileInfo(f).absoluteFilePath();

    QTimer::singleShot(0, &app, [&app, paths] {
        app.Event_Open();
        if (paths.isEmpty())
            app.Event_NewDocument();
        for (const QString& p : paths)
            app.Event_OpenDocument(p);
    });
}
