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
        auto* close = new QAction(QStringLiteral("閉じる"), w);
        close->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
        close->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(close, &QAction::triggered, w, [w] { w->FileClose_Action(); });
        w->addAction(close);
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
