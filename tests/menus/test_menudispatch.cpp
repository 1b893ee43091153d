// Choosing items, the menu update and key dispatch, with real windows and key events.
#include "app/GlobalModule.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuBarView.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuRules.h"
#include "menus/RecentFilesMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

namespace {
MenuItem* item(const char* name, qint64 index = MenuItem::NoIndex)
{
    MainMenuBar* bar = MainMenuBar::instance();
    const QString n = QString::fromUtf8(name);
    return index == MenuItem::NoIndex ? bar->find(n) : bar->find(n, index);
}

// A control with its own find interface, like the program's text view.
class FindableView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool canFind = true;
    QList<std::pair<QString, int>> performed;
    QList<QKeyCombination> keys;
    Q_INVOKABLE bool validateAction(const QString& action) const
    {
        return action == QLatin1String("performFindPanelAction") && canFind;
    }
    Q_INVOKABLE bool performAction(const QString& action, int tag)
    {
        performed.append({action, tag});
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift)  // QTest presses those too
            keys.append(e->keyCombination());
    }
};

// A document window as the dispatcher sees it: handlers that log, rules from a state.
struct TestWindow {
    QWidget widget;
    FindableView* view;
    QLineEdit* field;
    WindowMenuState state;
    QMap<QString, bool> forced;  // items a rule switches exactly
    QStringList* log;

    explicit TestWindow(QStringList* l, const QStringList& names) : log(l)
    {
        auto* layout = new QVBoxLayout(&widget);
        view = new FindableView(&widget);
        view->setFocusPolicy(Qt::StrongFocus);
        field = new QLineEdit(&widget);
        layout->addWidget(view);
        layout->addWidget(field);
        for (const QString& name : names)
            MenuDispatcher::instance()->addWindowHandler(&widget, name, [this, name](int index) {
                log->append(QStringLiteral("window:%1:%2").arg(name).arg(index));
                return true;
            });
        MenuDispatcher::instance()->setWindowRules(&widget, [this] {
            MenuRules::applyWindowRules(state);
            for (auto it = forced.cbegin(); it != forced.cend(); ++it)
                MainMenuBar::instance()->find(it.key(), 0)->setEnabled(it.value());
        });
    }
    bool activate()
    {
        widget.show();
        widget.activateWindow();
        view->setFocus();
        return QTest::qWaitForWindowActive(&widget);
    }
};

const QStringList kWindowItems{"FileSave", "FileSaveAs", "FileText", "FileReturn", "SpeachOn", "SpeachOff", "Speachfile",
                               "SpeachCrip", "SpeachCripfile", "EditUndo", "EditRedo", "TextStyle", "TextSize",
                               "WindowToDock", "EditFind", "FileClose", "Help"};
const QStringList kAppItems{"FileNew", "FileOpen", "Voice", "OpenRecentClear", "Help", "FileVoice"};
}  // namespace

class TestDispatch : public QObject {
    Q_OBJECT
    QStringList log;
private slots:
    void initTestCase();
    void init();
    void chooseOrder();
    void updateDisablesWhatCannotRun();
    void windowRules_data();
    void windowRules();
    void voiceCheckMarks_data();
    void voiceCheckMarks();
    void clearRecentFollowsEntries();
    void findAndEditingGoToTheFocusedControl();
    void sharedShortcuts_data();
    void sharedShortcuts();
    void keysOutsideDocumentWindows();
    void handlerClosingItsWindow();
    void menuClicks();
};

void TestDispatch::initTestCase()
{
    for (const QString& name : kAppItems)
        MenuDispatcher::instance()->addAppHandler(name, [this, name](int index) {
            log.append(QStringLiteral("app:%1:%2").arg(name).arg(index));
            return true;
        });
}

void TestDispatch::init()
{
    log.clear();
    GlobalModule::selectVoice.clear();
    FileOpenRecentClear();
    QGuiApplication::clipboard()->clear();
}

void TestDispatch::chooseOrder()
{
    TestWindow w(&log, kWindowItems);
    QVERIFY(w.activate());
    QCOMPARE(MenuDispatcher::instance()->frontWindow(), &w.widget);

    // The front window's handler, with the member's index; the application's otherwise.
    QVERIFY(MenuDispatcher::instance()->choose(item("TextSize", 3)));
    QVERIFY(MenuDispatcher::instance()->choose(item("Help")));
    QVERIFY(MenuDispatcher::instance()->choose(item("Voice", 17)));
    QCOMPARE(log, QStringList({"window:TextSize:3", "window:Help:-1", "app:Voice:17"}));

    // An item's own action comes first; when it does not handle the command, the handlers run.
    struct Probe : MenuItem {
        bool handles = true;
        int runs = 0;
        Probe() : MenuItem(QStringLiteral("FileSave"), QStringLiteral("probe")) {}
        bool hasAction() const override { return true; }
        bool action() override { return ++runs, handles; }
    };
    MenuItem* clip = MainMenuBar::instance()->child(QStringLiteral("ClipbordMenu"));
    auto* probe = static_cast<Probe*>(clip->append(std::make_unique<Probe>()));
    log.clear();
    QVERIFY(MenuDispatcher::instance()->choose(probe));
    QVERIFY(log.isEmpty());
    probe->handles = false;
    QVERIFY(MenuDispatcher::instance()->choose(probe));
    QCOMPARE(probe->runs, 2);
    QCOMPARE(log, QStringList{"window:FileSave:-1"});
    clip->clear();

    // A submenu only opens, even with a handler under its name.
    log.clear();
    QVERIFY(!MenuDispatcher::instance()->choose(item("FileVoice")));
    QVERIFY(log.isEmpty());

    // Without a document window in front, the window's handlers are out of reach.
    w.widget.hide();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!MenuDispatcher::instance()->frontWindow());
    QVERIFY(!MenuDispatcher::instance()->choose(item("FileSave")));
    QVERIFY(MenuDispatcher::instance()->choose(item("Help")));
    QCOMPARE(log, QStringList{"app:Help:-1"});
}

void TestDispatch::updateDisablesWhatCannotRun()
{
    // No document window: only the application's commands, the item classes' own actions
    // and the submenus can do something.
    QWidget aux;
    aux.show();
    aux.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&aux));
    MenuDispatcher::instance()->updateMenus();
    struct Case { const char* name; qint64 index; bool enabled; };
    const Case cases[] = {
        {"FileNew", -1, true}, {"FileOpen", -1, true}, {"Voice", 4, true},   // application
        {"FileQuit", -1, true},                                               // own action
        {"FileVoice", -1, true}, {"FileMenu", -1, true}, {"ClipbordMenu", -1, true},  // menus
        {"FileSave", -1, false}, {"TextSize", 2, false}, {"FileClose", -1, false},    // window only
        {"EditSpell", -1, false}, {"ShowEncode", 3, false}, {"VoiceøverOnOff", -1, false},  // nothing
        {"About", -1, false},  // not registered in this test
        {"EditCopy", -1, false},  // no control to copy from
    };
    for (const Case& c : cases)
        QVERIFY2(item(c.name, c.index)->enabled() == c.enabled, c.name);
    QVERIFY(!MainMenuBar::instance()->find(QStringLiteral("FontMenu"))->itemAt(3)->enabled());  // the heading
}

void TestDispatch::windowRules_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("hasDocument");
    QTest::addColumn<bool>("textEmpty");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("untitled with typing")
        << true << false << false << "" << true
        << QStringList{"FileSave", "FileText", "SpeachOn", "SpeachOff", "Speachfile", "EditUndo"}
        << QStringList{"FileSaveAs", "FileReturn", "SpeachCripfile", "EditRedo"};
    QTest::newRow("file without changes")
        << false << true << false << "clip" << false
        << QStringList{"FileSaveAs", "FileReturn", "SpeachCripfile"}
        << QStringList{"FileSave", "FileText", "EditUndo", "EditRedo"};
    QTest::newRow("empty text")
        << false << false << true << "" << false
        << QStringList{"SpeachCrip"}
        << QStringList{"SpeachOn", "SpeachOff", "Speachfile", "SpeachCripfile"};
}

void TestDispatch::windowRules()
{
    QFETCH(bool, changed);
    QFETCH(bool, hasDocument);
    QFETCH(bool, textEmpty);
    QFETCH(QString, clipboard);
    QFETCH(bool, canUndo);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    TestWindow w(&log, kWindowItems);
    w.state = {canUndo, false, changed, hasDocument, textEmpty};
    if (!clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(clipboard);
    QVERIFY(w.activate());
    MenuDispatcher::instance()->updateMenus();
    for (const QString& name : enabled)
        QVERIFY2(MainMenuBar::instance()->find(name)->enabled(), qPrintable(name));
    for (const QString& name : disabled)
        QVERIFY2(!MainMenuBar::instance()->find(name)->enabled(), qPrintable(name));
}

void TestDispatch::voiceCheckMarks_data()
{
    QTest::addColumn<QString>("voice");
    QTest::addColumn<int>("checked");
    QTest::newRow("capitals") << "KYOKO" << 1;
    QTest::newRow("as stored") << "Tomas" << 8;
    QTest::newRow("last") << "maged" << 17;
    QTest::newRow("other spelling") << "Thomas" << -1;
    QTest::newRow("full-width letters are not ASCII") << "Ｋｙｏｋｏ" << -1;
    QTest::newRow("none") << "" << -1;
}

void TestDispatch::voiceCheckMarks()
{
    QFETCH(QString, voice);
    QFETCH(int, checked);
    item("Voice", 0)->setChecked(true);  // marks are recomputed, not kept
    GlobalModule::selectVoice = voice;
    MenuDispatcher::instance()->updateMenus();
    for (int i = 0; i < 18; ++i)
        QVERIFY2(item("Voice", i)->checked() == (i == checked), qPrintable(QString::number(i)));
}

void TestDispatch::clearRecentFollowsEntries()
{
    MenuDispatcher::instance()->updateMenus();
    QVERIFY(!item("OpenRecentClear")->enabled());
    FileOpenRecentAdd(QStringLiteral("/tmp/a.rtf"), QStringLiteral("a"));
    MenuDispatcher::instance()->updateMenus();
    QVERIFY(item("OpenRecentClear")->enabled());
}

void TestDispatch::findAndEditingGoToTheFocusedControl()
{
    TestWindow w(&log, kWindowItems);
    QVERIFY(w.activate());
    MenuDispatcher* d = MenuDispatcher::instance();

    // The focused text view shows its find interface; the window's handler does not run.
    d->updateMenus();
    QVERIFY(item("EditFind")->enabled());
    QVERIFY(d->choose(item("EditFind")));
    QCOMPARE(w.view->performed, (QList<std::pair<QString, int>>{{"performFindPanelAction", 1}}));
    QVERIFY(log.isEmpty());
    // No control that can find: the item is disabled.
    w.view->canFind = false;
    d->updateMenus();
    QVERIFY(!item("EditFind")->enabled());
    w.field->setFocus();
    w.view->canFind = true;
    d->updateMenus();
    QVERIFY(!item("EditFind")->enabled());

    // Cut, copy, paste, delete and select all act on the focused field when it can.
    w.field->setText(QStringLiteral("abc"));
    w.field->deselect();
    d->updateMenus();
    QVERIFY(!item("EditCopy")->enabled());
    QVERIFY(!item("EditCut")->enabled());
    QVERIFY(item("EditSelectAll")->enabled());
    QVERIFY(d->choose(item("EditSelectAll")));
    d->updateMenus();
    QVERIFY(item("EditCopy")->enabled());
    QVERIFY(d->choose(item("EditCut")));
    QCOMPARE(w.field->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    d->updateMenus();
    QVERIFY(item("EditPaste")->enabled());
    QVERIFY(d->choose(item("EditPaste")));
    QCOMPARE(w.field->text(), QStringLiteral("abc"));
    w.field->setReadOnly(true);
    d->updateMenus();
    QVERIFY(!item("EditPaste")->enabled());
}

void TestDispatch::sharedShortcuts_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("hasDocument");
    QTest::addColumn<bool>("textEmpty");
    QTest::addColumn<bool>("styleEnabled");
    QTest::addColumn<QString>("ran");
    const QKeySequence saveAs(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    const QKeySequence ctrlT(Qt::CTRL | Qt::Key_T);
    QTest::newRow("S: both enabled, save as is first") << saveAs << true << false << true << "window:FileSaveAs:-1";
    QTest::newRow("S: save as disabled") << saveAs << false << false << true << "window:SpeachOff:-1";
    QTest::newRow("S: both disabled") << saveAs << false << true << true << "";
    QTest::newRow("T: both enabled, regular style is first") << ctrlT << false << true << true << "window:TextStyle:0";
    QTest::newRow("T: style disabled") << ctrlT << false << true << false << "window:WindowToDock:1";
}

void TestDispatch::sharedShortcuts()
{
    QFETCH(QKeySequence, key);
    QFETCH(bool, hasDocument);
    QFETCH(bool, textEmpty);
    QFETCH(bool, styleEnabled);
    QFETCH(QString, ran);
    TestWindow w(&log, kWindowItems);
    w.state.hasDocument = hasDocument;
    w.state.textEmpty = textEmpty;
    w.forced.insert(QStringLiteral("TextStyle"), styleEnabled);
    // A shortcut of some other part of the window must not take a menu key away.
    int stolen = 0;
    auto* rival = new QShortcut(key, &w.widget);
    connect(rival, &QShortcut::activated, this, [&] { ++stolen; });
    QVERIFY(w.activate());
    const QKeyCombination combo = key[0];
    QTest::keyClick(w.view, combo.key(), combo.keyboardModifiers());
    QCOMPARE(log, ran.isEmpty() ? QStringList() : QStringList{ran});
    if (ran.isEmpty()) {
        // A disabled command never runs from its key: the key is an ordinary key again.
        QCOMPARE(w.view->keys.size() + stolen, 1);
    } else {
        QCOMPARE(stolen, 0);
        QVERIFY(w.view->keys.isEmpty());
    }
}

void TestDispatch::keysOutsideDocumentWindows()
{
    // Application commands work from any window of the program.
    QWidget aux;
    auto* field = new QLineEdit(&aux);
    aux.show();
    aux.activateWindow();
    field->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&aux));
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(log, QStringList{"app:FileNew:-1"});
    // A window command has no handler here: Ctrl+S stays an ordinary key.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(log.size(), 1);

    // A sheet on a document window keeps that window's keys, not those of the others.
    TestWindow doc(&log, {});
    QDialog sheet(&doc.widget);
    auto* inSheet = new QLineEdit(&sheet);
    sheet.setWindowModality(Qt::WindowModal);
    doc.widget.show();
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    sheet.activateWindow();
    inSheet->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QTest::keyClick(inSheet, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(log.size(), 1);
    aux.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&aux));
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(log.size(), 2);
    sheet.hide();

    // An application-modal dialog keeps the menus out of reach.
    QDialog dialog(&aux);
    auto* inDialog = new QLineEdit(&dialog);
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    inDialog->setFocus();
    QTest::keyClick(inDialog, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(log.size(), 2);
}

void TestDispatch::handlerClosingItsWindow()
{
    auto* w = new TestWindow(&log, {});
    MenuDispatcher::instance()->addWindowHandler(&w->widget, QStringLiteral("FileClose"), [&](int) {
        delete w;  // the handler's own window, and with it the handler, goes away
        return true;
    });
    QVERIFY(w->activate());
    QTest::keyClick(w->view, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!MenuDispatcher::instance()->frontWindow());
    MenuDispatcher::instance()->updateMenus();
    QVERIFY(!item("FileClose")->enabled());
}

void TestDispatch::menuClicks()
{
    // Opening a menu runs the update, and a click runs the command of an enabled item only.
    TestWindow w(&log, kWindowItems);
    QMenuBar* bar = MainMenuBar::instance()->attachTo(&w.widget);
    QVERIFY(w.activate());
    QMenu* file = bar->actions().at(0)->menu();
    MenuBarView* view = MainMenuBar::instance()->viewOf(&w.widget);
    QAction* save = view->actionFor(item("FileSave"));
    QAction* close = view->actionFor(item("FileClose"));
    w.state.textChanged = false;
    file->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QVERIFY(!save->isEnabled() && close->isEnabled());
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(save).center());
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(close).center());
    QCOMPARE(log, QStringList{"window:FileClose:-1"});
    QTRY_VERIFY(!file->isVisible());

    log.clear();
    w.state.textChanged = true;
    file->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QVERIFY(save->isEnabled());
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(save).center());
    QCOMPARE(log, QStringList{"window:FileSave:-1"});
}

QTEST_MAIN(TestDispatch)
#include "test_menudispatch.moc"
