// Prints what the menus cost: building the bar, one menu update and one shortcut dispatch,
// with a font menu as long as on a machine with many fonts.
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QElapsedTimer t;
    t.start();
    MainMenuBar* bar = MainMenuBar::instance();
    const double buildMs = t.nsecsElapsed() / 1e6;

    const int fonts = argc > 1 ? std::atoi(argv[1]) : 2000;
    MenuItem* fontMenu = bar->find(QStringLiteral("FontMenu"));
    for (int i = 1; i < fonts; ++i) {
        auto item = std::make_unique<MenuItem>(QStringLiteral("FontName"), QStringLiteral("Font %1").arg(i));
        item->setIndex(i);
        fontMenu->append(std::move(item));
    }
    QWidget window;
    for (const char* name : {"FontName", "FileSave", "TextStyle", "WindowToDock"})
        MenuDispatcher::instance()->addWindowHandler(&window, QString::fromLatin1(name), [](int) { return true; });
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    const int rounds = 200;
    t.restart();
    for (int i = 0; i < rounds; ++i)
        MenuDispatcher::instance()->updateMenus();
    const double updateMs = t.nsecsElapsed() / 1e6 / rounds;

    t.restart();
    for (int i = 0; i < rounds; ++i)
        MenuDispatcher::instance()->itemForKey(QKeyCombination(Qt::ControlModifier, Qt::Key_T));
    const double keyMs = t.nsecsElapsed() / 1e6 / rounds;

    // Every typed character passes the key filter too.
    t.restart();
    for (int i = 0; i < rounds; ++i)
        MenuDispatcher::instance()->itemForKey(QKeyCombination(Qt::NoModifier, Qt::Key_A));
    const double typingMs = t.nsecsElapsed() / 1e6 / rounds;

    t.restart();
    bar->attachTo(&window);
    const double attachMs = t.nsecsElapsed() / 1e6;

    std::printf("menu bar build: %.2f ms\n", buildMs);
    std::printf("items with %d fonts: %d\n", fonts, [&] { int n = 0; bar->forEach([&](MenuItem*) { return ++n, true; }); return n; }());
    std::printf("menu update: %.3f ms\n", updateMs);
    std::printf("shortcut lookup with update (Ctrl+T): %.3f ms\n", keyMs);
    std::printf("key filter on a typed letter: %.4f ms\n", typingMs);
    std::printf("attach a window's menu bar view: %.2f ms\n", attachMs);
    return 0;
}
