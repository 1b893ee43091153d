#include "app/App.h"
#include "app/Startup.h"
#include "platform/desktop/SingleInstance.h"

int main(int argc, char** argv)
{
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    App app(argc, argv);
    const QStringList files = Startup::fileArguments(app.arguments().mid(1));
    // A second launch hands its files to the editor already running and ends.
    auto* instance = new SingleInstance(&app);
    if (!instance->claim(files))
        return 0;
    QObject::connect(instance, &SingleInstance::openRequested, &app, [&app](const QStringList& paths) {
        app.openRequested(paths);
    });
    Startup::begin(app, files);
    return app.exec();
}
