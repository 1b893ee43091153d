#include "app/App.h"
#include "app/Startup.h"

int main(int argc, char** argv)
{
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    App app(argc, argv);
    Startup::begin(app, app.arguments().mid(1));
    return app.exec();
}
