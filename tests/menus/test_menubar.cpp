// The built menu bar against the menu tables (menu_tree.tsv, one row per item in menu order:
// depth, name, index, caption, shortcut, auto-enabled, class, icon), the shortcut mapping,
// the tree operations and the QMenuBar view.
#include "menus/MainMenuBar.h"
#include "menus/MenuBarView.h"
#include "menus/ShortcutNotation.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

namespace {
struct Row {
    int depth;
    QString name;
    qint64 index;
    QString caption, shortcut;
    bool autoEnabled;
    QString itemClass, icon;
};

QList<Row> loadRows()
{
    QFile f(QStringLiteral(MENU_FIXTURE_DIR "/menu_tree.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Row> rows;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QStringList c = QString::fromUtf8(line).split(u'\t');  // captions keep their spaces
        if (c.size() != 8)
            return {};
        rows.append({c[0].toInt(), c[1], c[2].toLongLong(), c[3], c[4], c[5] == u"1", c[6], c[7]});
    }
    return rows;
}

void walk(const MenuItem* parent, int depth, QList<std::pair<int, const MenuItem*>>& out)
{
    for (int i = 0; i < parent->count(); ++i) {
        out.append({depth, parent->itemAt(i)});
        walk(parent->itemAt(i), depth + 1, out);
    }
}
}  // namespace

class TestMenuBar : public QObject {
    Q_OBJECT
private slots:
    void treeMatchesTables();
    void shortcutNotation_data();
    void shortcutNotation();
    void pressedKeysMatch_data();
    void pressedKeysMatch();
    void onlyTheTwoSharedShortcuts();
    void lookups();
    void treeOperationsStayInBounds();
    void viewMirrorsModel();
    void oneModelManyWindows();
};

void TestMenuBar::treeMatchesTables()
{
    const QList<Row> rows = loadRows();
    QCOMPARE(rows.size(), 232);
    QList<std::pair<int, const MenuItem*>> items;
    walk(MainMenuBar::instance(), 0, items);
    QCOMPARE(items.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const auto [depth, item] = items[i];
        const QByteArray where = QByteArray::number(i) + " " + r.name.toUtf8();
        QVERIFY2(depth == r.depth, where);
        QVERIFY2(item->name() == r.name, where);
        QVERIFY2(item->index() == r.index, where);
        QVERIFY2(item->caption() == r.caption, where + " caption " + item->caption().toUtf8());
        QVERIFY2(item->shortcut() == r.shortcut, where);
        QVERIFY2(item->keySequence().isEmpty() == r.shortcut.isEmpty(), where);
        QVERIFY2(item->autoEnabled() == r.autoEnabled, where);
        QVERIFY2(item->enabled() == r.autoEnabled, where);
        QVERIFY2(!item->checked() && item->visible(), where);
        QVERIFY2(item->className() == r.itemClass, where + " class " + item->className().toUtf8());
        QVERIFY2(item->iconName() == r.icon, where);
        QVERIFY2(item->isSeparator() == (r.caption == u"-"), where);
    }
    // Exact spellings that handlers bind to or that people see.
    const MenuItem* bar = MainMenuBar::instance();
    QCOMPARE(bar->itemAt(6)->caption(), QStringLiteral(" 翻訳/辞典"));
    QCOMPARE(bar->find(QStringLiteral("EditYank"))->caption(), QStringLiteral("キル\u3000^ K\u3000\u3000\u3000  ヤンク"));
    QCOMPARE(bar->find(QStringLiteral("TextSize"), 0)->caption(), QStringLiteral("9\u3000ポイント"));
    QVERIFY(bar->find(QStringLiteral("Voice\u00F8verOnOff")));
    const MenuItem* heading = bar->find(QStringLiteral("FontMenu"))->itemAt(3);
    QCOMPARE(heading->name(), QStringLiteral("Separator1"));
    QVERIFY(!heading->isSeparator());
    // Icons are the program's pictures, one per colour.
    QSet<QByteArray> images;
    bar->forEach([&](MenuItem* item) {
        if (!item->iconName().isEmpty()) {
            const QImage image = item->icon().pixmap(QSize(32, 32)).toImage();
            if (image.isNull())
                QTest::qFail(qPrintable("no picture for " + item->iconName()), __FILE__, __LINE__);
            images.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
        return true;
    });
    QCOMPARE(images.size(), 23);
    const MenuItem* clip = bar->child(QStringLiteral("ClipbordMenu"));
    QVERIFY(clip->isMenu());
    QCOMPARE(clip->count(), 0);
}

void TestMenuBar::shortcutNotation_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Cmd") << "Cmd+N" << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Cmd+Shift") << "Cmd+Shift+S" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QTest::newRow("Option") << "Cmd+Option+P" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P);
    QTest::newRow("Control+V is not paste") << "Control+V" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
    QTest::newRow("Control") << "Control+Y" << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("Shift+Control") << "Shift+Control+N" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    QTest::newRow("esc") << "Option+esc" << QKeySequence(Qt::ALT | Qt::Key_Escape);
    QTest::newRow("F5") << "Cmd+F5" << QKeySequence(Qt::CTRL | Qt::Key_F5);
    QTest::newRow("plus key") << "Cmd++" << QKeySequence(Qt::CTRL | Qt::Key_Plus);
    QTest::newRow("minus key") << "Cmd+-" << QKeySequence(Qt::CTRL | Qt::Key_Minus);
    QTest::newRow("comma") << "Cmd+," << QKeySequence(Qt::CTRL | Qt::Key_Comma);
    QTest::newRow("shift period") << "Cmd+Shift+." << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Period);
    QTest::newRow("hyphen joined") << "Cmd-3" << QKeySequence(Qt::CTRL | Qt::Key_3);
    QTest::newRow("empty") << "" << QKeySequence();
    QTest::newRow("no key") << "Cmd+" << QKeySequence();
    QTest::newRow("modifier only") << "Cmd+Shift" << QKeySequence();
    QTest::newRow("unknown word") << "Hyper+K" << QKeySequence();
    QTest::newRow("bad function key") << "Cmd+F99" << QKeySequence();
}

void TestMenuBar::shortcutNotation()
{
    QFETCH(QString, notation);
    QFETCH(QKeySequence, keys);
    QCOMPARE(ShortcutNotation::toKeySequence(notation), keys);
}

void TestMenuBar::pressedKeysMatch_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("match");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("shifted period arrives as >") << "Cmd+Shift+." << (ctrl | shift) << int(Qt::Key_Greater) << true;
    QTest::newRow("shifted comma arrives as <") << "Cmd+Shift+," << (ctrl | shift) << int(Qt::Key_Less) << true;
    QTest::newRow("plus typed with shift") << "Cmd++" << (ctrl | shift) << int(Qt::Key_Plus) << true;
    QTest::newRow("plus key's own cap") << "Cmd++" << ctrl << int(Qt::Key_Equal) << true;
    QTest::newRow("keypad minus") << "Cmd+-" << (ctrl | int(Qt::KeypadModifier)) << int(Qt::Key_Minus) << true;
    QTest::newRow("extra shift on a letter") << "Cmd+S" << (ctrl | shift) << int(Qt::Key_S) << false;
    QTest::newRow("missing shift") << "Cmd+Shift+S" << ctrl << int(Qt::Key_S) << false;
    QTest::newRow("shifted digit is not the digit") << "Cmd-1" << (ctrl | shift) << int(Qt::Key_Exclam) << false;
    QTest::newRow("Ctrl+V is not Control+V") << "Control+V" << ctrl << int(Qt::Key_V) << false;
}

void TestMenuBar::pressedKeysMatch()
{
    QFETCH(QString, notation);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(bool, match);
    const QKeyCombination pressed{Qt::KeyboardModifiers(modifiers), Qt::Key(key)};
    QCOMPARE(ShortcutNotation::matches(ShortcutNotation::toKeySequence(notation), pressed), match);
}

void TestMenuBar::onlyTheTwoSharedShortcuts()
{
    QMap<QKeySequence, QStringList> owners;
    MainMenuBar::instance()->forEach([&](MenuItem* item) {
        if (!item->keySequence().isEmpty())
            owners[item->keySequence()].append(item->name() + QString::number(item->index()));
        return true;
    });
    QMap<QKeySequence, QStringList> shared;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value().size() > 1)
            shared.insert(it.key(), it.value());
    QMap<QKeySequence, QStringList> expected{
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {"FileSaveAs-1", "SpeachOff-1"}},
        {QKeySequence(Qt::CTRL | Qt::Key_T), {"TextStyle0", "WindowToDock1"}},
    };
    QCOMPARE(shared, expected);
}

void TestMenuBar::lookups()
{
    MainMenuBar* bar = MainMenuBar::instance();
    // The top menu and its submenu share the name StyleMenu: lookups find the top one first,
    // the path from the bar reaches the submenu.
    QCOMPARE(bar->find(QStringLiteral("StyleMenu"))->caption(), QStringLiteral("フォーマット"));
    QCOMPARE(bar->child(QStringLiteral("StyleMenu"))->child(QStringLiteral("StyleMenu"))->caption(),
             QStringLiteral("テキストスタイル"));
    QCOMPARE(bar->find(QStringLiteral("Voice"), 17)->caption(), QStringLiteral("アラビア語(Maged)"));
    QCOMPARE(bar->find(QStringLiteral("Voice"))->index(), 0);
    QVERIFY(!bar->find(QStringLiteral("Voice"), 18));
    QVERIFY(!bar->find(QStringLiteral("NoSuchItem")));
    QVERIFY(!bar->child(QStringLiteral("FileNew")));  // not a direct child of the bar
    // About, preferences and quit stay where the tables put them.
    QCOMPARE(bar->find(QStringLiteral("About"))->parent()->name(), QStringLiteral("HelpMenu"));
    QCOMPARE(bar->find(QStringLiteral("Prefarance"))->parent()->name(), QStringLiteral("HelpMenu"));
    QCOMPARE(bar->find(QStringLiteral("FileQuit"))->parent()->name(), QStringLiteral("FileMenu"));
}

void TestMenuBar::treeOperationsStayInBounds()
{
    MenuItem menu(QStringLiteral("M"));
    QVERIFY(menu.append(std::make_unique<MenuItem>(QStringLiteral("b"))));
    menu.insert(-5, std::make_unique<MenuItem>(QStringLiteral("a")));
    menu.insert(99, std::make_unique<MenuItem>(QStringLiteral("c")));
    QCOMPARE(menu.count(), 3);
    QCOMPARE(menu.itemAt(0)->name(), QStringLiteral("a"));
    QCOMPARE(menu.itemAt(2)->name(), QStringLiteral("c"));
    QVERIFY(!menu.itemAt(3));
    QVERIFY(!menu.itemAt(-1));
    QVERIFY(!menu.remove(3));
    QVERIFY(!menu.insert(0, nullptr));
    // A node has one parent: inserting it elsewhere without taking it out is refused.
    MenuItem other;
    std::unique_ptr<MenuItem> a = menu.take(0);
    MenuItem* raw = a.get();
    QVERIFY(other.append(std::move(a)));
    QCOMPARE(raw->parent(), &other);
    QCOMPARE(menu.count(), 2);
    // Removed items are gone for views too.
    const quint64 serial = menu.itemAt(0)->serial();
    QVERIFY(MenuItem::fromSerial(serial));
    QVERIFY(menu.remove(0));
    QVERIFY(!MenuItem::fromSerial(serial));
    menu.clear();
    QVERIFY(menu.isMenu());  // an emptied menu is still a menu
}

void TestMenuBar::viewMirrorsModel()
{
    QWidget window;
    QMenuBar* qbar = MainMenuBar::instance()->attachTo(&window);
    QVERIFY(qbar);
    QCOMPARE(MainMenuBar::instance()->attachTo(&window), qbar);
    MenuBarView* view = MainMenuBar::instance()->viewOf(&window);
    const QList<QAction*> tops = qbar->actions();
    QCOMPARE(tops.size(), 8);
    QCOMPARE(tops[0]->text(), QStringLiteral("ファイル"));
    QCOMPARE(tops[6]->text(), QStringLiteral(" 翻訳/辞典"));
    QVERIFY(tops[4]->menu() && tops[4]->menu()->actions().isEmpty());  // コピー履歴, empty

    MainMenuBar::instance()->forEach([&](MenuItem* item) {
        QAction* a = view->actionFor(item);
        if (!a) {
            QTest::qFail(qPrintable(item->name()), __FILE__, __LINE__);
            return false;
        }
        if (a->isSeparator() != item->isSeparator() || bool(a->menu()) != item->isMenu() ||
            a->shortcut() != item->keySequence() || a->isEnabled() != item->enabled() ||
            (!item->isSeparator() && a->text() != item->caption()) || a->menuRole() != QAction::NoRole) {
            QTest::qFail(qPrintable(item->name()), __FILE__, __LINE__);
            return false;
        }
        return true;
    });
    // Both owners of a shared shortcut show it.
    MenuItem* saveAs = MainMenuBar::instance()->find(QStringLiteral("FileSaveAs"));
    MenuItem* speachOff = MainMenuBar::instance()->find(QStringLiteral("SpeachOff"));
    QCOMPARE(view->actionFor(saveAs)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(view->actionFor(speachOff)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));

    // The view follows the model by itself, also while the menu is open; an "&" in a
    // caption stays text.
    MenuItem* clip = MainMenuBar::instance()->child(QStringLiteral("ClipbordMenu"));
    MenuItem* entry = clip->append(std::make_unique<MenuItem>(QString(), QStringLiteral("R&D")));
    entry->setChecked(true);
    QTRY_VERIFY(view->actionFor(entry));
    QAction* shown = view->actionFor(entry);
    QCOMPARE(shown->text(), QStringLiteral("R&&D"));
    QVERIFY(shown->isChecked());
    QCOMPARE(tops[4]->menu()->actions(), QList<QAction*>{shown});
    clip->clear();
    QTRY_VERIFY(tops[4]->menu()->actions().isEmpty());
    QVERIFY(!view->actionFor(entry));
}

void TestMenuBar::oneModelManyWindows()
{
    auto first = std::make_unique<QWidget>();
    QWidget second;
    QMenuBar* a = MainMenuBar::instance()->attachTo(first.get());
    QMenuBar* b = MainMenuBar::instance()->attachTo(&second);
    QVERIFY(a && b && a != b);
    MenuItem* orientation = MainMenuBar::instance()->find(QStringLiteral("Orientation"));
    orientation->setCaption(QStringLiteral("横書きに変更"));
    QTRY_COMPARE(MainMenuBar::instance()->viewOf(&second)->actionFor(orientation)->text(), QStringLiteral("横書きに変更"));
    QCOMPARE(MainMenuBar::instance()->viewOf(first.get())->actionFor(orientation)->text(), QStringLiteral("横書きに変更"));
    first.reset();  // a closed window's view goes with it
    QVERIFY(!MainMenuBar::instance()->viewOf(nullptr));
    MainMenuBar::instance()->syncViews();
    orientation->setCaption(QStringLiteral("縦書きに変更"));
}

QTEST_MAIN(TestMenuBar)
#include "test_menubar.moc"
