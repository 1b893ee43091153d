// The window menu: entries, numbers and check marks as windows open, activate and close.
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"
#include "menus/WindowMenu.h"
#include "menus/WindowMenuItem.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {
MenuItem* windowMenu() { return MainMenuBar::instance()->find(QStringLiteral("WindowMenu")); }

// The entries below the fixed items as "caption#number*" (* = checked).
QStringList entries()
{
    QStringList out;
    MenuItem* m = windowMenu();
    for (int i = 3; i < m->count(); ++i) {
        MenuItem* e = m->itemAt(i);
        out << e->caption() + u'#' + QString::number(e->index()) + (e->checked() ? QStringLiteral("*") : QString());
    }
    return out;
}

struct Doc {
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    qint64 itemIndex = 0;
    explicit Doc(const QString& title)
    {
        w->setWindowTitle(title);
        itemIndex = WindowMenuAdd(title, w.get());  // right after creation, before showing
        w->show();
    }
    void close()
    {
        WindowMenuDelete(w.get());
        w.reset();
    }
};
}  // namespace

class TestWindowMenu : public QObject {
    Q_OBJECT
private slots:
    void fixedItemsFirst();
    void entriesFollowWindows();
    void repeatedNumbersRemoveTheRightEntry();
    void auxiliaryWindowsCount();
    void entryGoesWithItsWindow();
};

void TestWindowMenu::fixedItemsFirst()
{
    QStringList names;
    for (int i = 0; i < windowMenu()->count(); ++i)
        names << windowMenu()->itemAt(i)->name();
    QCOMPARE(names, QStringList({"WindowLS", "WindowToDock", "Separator0"}));
}

void TestWindowMenu::entriesFollowWindows()
{
    Doc first(QStringLiteral("一"));
    QCOMPARE(first.itemIndex, 3);
    QCOMPARE(entries(), QStringList{"一#3*"});
    Doc second(QStringLiteral("二"));
    QCOMPARE(entries(), QStringList({"一#3", "二#4*"}));

    // Choosing the first entry brings its window forward and moves the check mark.
    MenuItem* firstEntry = windowMenu()->itemAt(3);
    QCOMPARE(firstEntry->className(), QStringLiteral("WindowMenuItem"));
    QVERIFY(!MenuDispatcher::instance()->choose(firstEntry));  // answers false by design
    QVERIFY(QTest::qWaitForWindowActive(first.w.get()));
    QCOMPARE(entries(), QStringList({"一#3*", "二#4"}));

    // Activation checks the window's own entry only.
    WindowMenuCheck(second.w.get());
    QCOMPARE(entries(), QStringList({"一#3", "二#4*"}));
    WindowMenuRename(second.w.get(), QStringLiteral("report"));
    QCOMPARE(entries(), QStringList({"一#3", "report#4*"}));

    // The first closes: the remaining entry moves up and still brings its window.
    first.close();
    QCOMPARE(entries().size(), 1);
    QCOMPARE(windowMenu()->itemAt(3)->index(), 4);
    second.w->showMinimized();
    QVERIFY(!MenuDispatcher::instance()->choose(windowMenu()->itemAt(3)));
    QVERIFY(QTest::qWaitForWindowActive(second.w.get()));
    QVERIFY(!second.w->isMinimized());
    QCOMPARE(entries(), QStringList{"report#4*"});

    second.close();
    QCOMPARE(windowMenu()->count(), 3);
}

void TestWindowMenu::repeatedNumbersRemoveTheRightEntry()
{
    Doc a(QStringLiteral("a"));
    Doc b(QStringLiteral("b"));
    a.close();
    Doc c(QStringLiteral("c"));
    QCOMPARE(b.itemIndex, c.itemIndex);  // the numbers repeat once a window has closed
    c.close();
    QCOMPARE(entries().size(), 1);
    QVERIFY(entries()[0].startsWith(u"b#"));
    QCOMPARE(static_cast<WindowMenuItem*>(windowMenu()->itemAt(3))->mWindow.data(), b.w.get());
    b.close();
    QCOMPARE(windowMenu()->count(), 3);
}

void TestWindowMenu::auxiliaryWindowsCount()
{
    QWidget aux;
    aux.show();
    Doc d(QStringLiteral("d"));
    QCOMPARE(d.itemIndex, 4);  // one higher than its position
    QCOMPARE(windowMenu()->indexOf(WindowMenuEntry(d.w.get())), 3);
    d.close();
}

void TestWindowMenu::entryGoesWithItsWindow()
{
    Doc d(QStringLiteral("d"));
    Doc e(QStringLiteral("e"));
    d.w.reset();  // destroyed without its close step
    QCOMPARE(entries(), QStringList{"e#4*"});
    // Unknown or null windows change nothing.
    WindowMenuDelete(nullptr);
    WindowMenuCheck(nullptr);
    QCOMPARE(WindowMenuAdd(QStringLiteral("x"), nullptr), 0);
    QCOMPARE(entries(), QStringList{"e#4*"});
    e.close();
    QCOMPARE(windowMenu()->count(), 3);
}

QTEST_MAIN(TestWindowMenu)
#include "test_windowmenu.moc"
