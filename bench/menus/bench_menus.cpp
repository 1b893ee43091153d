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
    int items = 0;
    bar->forEach([&](MenuItem*) { return ++items, true; });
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

    // Bringing a view in line with the whole model, and with the clipboard history alone,
    // which is rebuilt every second while a document window is active.
    t.restart();
    for (int i = 0; i < 20; ++i)
        bar->syncViews();
    const double syncMs = t.nsecsElapsed() / 1e6 / 20;
    MenuItem* clip = bar->find(QStringLiteral("ClipbordMenu"));
    t.restart();
    for (int round = 0; round < 20; ++round) {
        clip->clear();
        for (int j = 0; j < 10; ++j)
            clip->append(std::make_unique<MenuItem>(QString(), QStringLiteral("entry %1").arg(j)));
        QApplication::processEvents();
    }
    const double clipMs = t.nsecsElapsed() / 1e6 / 20;

    std::printf("menu bar build: %.2f ms\n", buildMs);
    std::printf("items with %d fonts: %d\n", fonts, items);
    std::printf("menu update: %.3f ms\n", updateMs);
    std::printf("shortcut lookup with update (Ctrl+T): %.3f ms\n", keyMs);
    std::printf("key filter on a typed letter: %.4f ms\n", typingMs);
    std::printf("attach a window's menu bar view: %.2f ms\n", attachMs);
    std::printf("whole view refresh: %.2f ms per window\n", syncMs);
    std::printf("clipboard history rebuilt (10 entries) and shown: %.3f ms\n", clipMs);
    return 0;
}
