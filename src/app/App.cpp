#include "app/App.h"

#include "app/GlobalModule.h"
#include "app/NativeHelpers.h"
#include "app/PreferencesFile.h"
#include "editing/FontMenu.h"
#include "document/FileLoading.h"
#include "document/FileTitle.h"
#include "document/FileTypes1.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "menus/RecentFilesMenu.h"
#include "menus/WindowMenu.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/TerminationSignal.h"
#include "platform/textview/FontSubstitution.h"
#include "platform/textview/TextView.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTranslator>

#include <exception>

using namespace Qt::StringLiterals;

App::App(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_preferencesPath(PreferencesFile::defaultPath())
{
    setApplicationName(u"Inkwrite"_s);
    setApplicationDisplayName(u"Inkwrite"_s);
    setApplicationVersion(QStringLiteral(INK_VERSION));
    setDesktopFileName(u"inkwrite"_s);
    // Closing the last document window keeps the program and its menus running.
    setQuitOnLastWindowClosed(false);

    // Standard buttons and dialogs of Qt in Japanese.
    auto* qtJa = new QTranslator(this);
    if (qtJa->load(u"qtbase_ja"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtJa);

    FontSubstitution::install();

    // The desktop session is ending: every changed window asks, as at quit.
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& sm) {
        if (!requestQuit())
            sm.cancel();
    });
    auto* term = new TerminationSignal(this);
    connect(term, &TerminationSignal::requested, this, [this] { requestQuit(); });
    Constructor();
}

App::~App() = default;

App* App::instance() { return qobject_cast<App*>(QCoreApplication::instance()); }

void App::LoadPreferences()
{
    const PreferencesFile::LoadResult r = PreferencesFile::load(m_preferencesPath);
    if (r.damaged) {
        QString info = u"読めた設定だけを使い、ほかは初期値に戻しました。"_s;
        if (!r.keptCopy.isEmpty())
            info += u"\n元のファイルは次の場所に残してあります: "_s + r.keptCopy;
        Dialogs::inform(nullptr, u"環境設定ファイルの一部を読み込めませんでした（"_s + r.problem + u"）。"_s, info);
    }
}

void App::SavePreferences()
{
    QString error;
    if (!PreferencesFile::save(m_preferencesPath, &error))
        Dialogs::inform(nullptr, u"環境設定を保存できませんでした。"_s, error);
}

void App::Event_Open()
{
    LoadPreferences();
    FileOpenRecentMenu();
    FontMenu::fill();
    KeyScript(1);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    GlobalModule::initialFolderItem = QDir(desktop).exists() ? desktop : QDir::homePath();
    GlobalModule::filepath = QDir::toNativeSeparators(GlobalModule::initialFolderItem);
}

void App::Event_Close()
{
    SavePreferences();
}

bool App::Event_CancelClose()
{
    return false;
}

QString App::untitledTitle(int openWindowCount)
{
    return u"名称未設定"_s + QString::number(openWindowCount - 1);
}

MainWindow* App::createDocumentWindow()
{
    auto* w = new MainWindow;
    m_windows.prepend(w);
    connect(w, &MainWindow::activated, this, [this](MainWindow* win) { bringToFront(win); });
    connect(w, &MainWindow::closed, this, [this](MainWindow* win) {
        m_windows.removeAll(win);
        m_windows.removeAll(nullptr);
    });
    emit windowCreated(w);
    return w;
}

void App::bringToFront(MainWindow* w)
{
    m_windows.removeAll(w);
    m_windows.prepend(w);
}

QList<MainWindow*> App::windows() const
{
    QList<MainWindow*> out;
    for (const QPointer<MainWindow>& w : m_windows)
        if (w)
            out << w.data();
    return out;
}

MainWindow* App::frontWindow() const
{
    for (MainWindow* w : windows())
        if (w->isVisible())
            return w;
    return nullptr;
}

void App::Event_NewDocument()
{
    if (!GlobalModule::OpenNewWindowFlag)
        return;
    MainWindow* w = createDocumentWindow();
    w->setTitle(untitledTitle(windows().size()));
    w->itemIndex = WindowMenuAdd(w->title(), w);
    w->show();
    w->MainTextArea->setFocus();
}

bool App::FileNew_Action()
{
    MainWindow* w = createDocumentWindow();
    w->setTitle(untitledTitle(windows().size()));
    w->MainTextArea->setFocus();
    w->MainTextArea->setText(QString());
    w->textCount = 0;
    w->textChangFlag = false;
    w->itemIndex = WindowMenuAdd(w->title(), w);
    w->show();
    return true;
}

void App::loadIntoWindow(MainWindow* w, const QString& path)
{
    QString error;
    if (!ReadRTFDFromFile(w->textView(), path, &error))
        Dialogs::inform(w, u"ファイルを読み込めませんでした。"_s, QDir::toNativeSeparators(path) + u"\n"_s + error);
    w->currentDocument = path;
    GlobalModule::filepath = QDir::toNativeSeparators(path);
    GlobalModule::initialFolderItem = QFileInfo(path).absolutePath();
    w->setTitle(FileTitle(path));
}

void App::finishOpening(MainWindow* w, const QString& path)
{
    FileOpenRecentAdd(QDir::toNativeSeparators(path), FileTitle(path));
    w->MainTextArea->setFocus();
    w->textChangFlag = false;
    w->textCount = w->textView()->characterCount();
    emit w->countersDue(w);
}

void App::openIntoNewWindow(const QString& path)
{
    MainWindow* w = createDocumentWindow();
    w->setTitle(FileTitle(path));
    w->show();
    loadIntoWindow(w, path);
    w->itemIndex = WindowMenuAdd(w->title(), w);
    finishOpening(w, path);
}

bool App::openFromRecent(const QString& path)
{
    // Keeps the new window's own title and counts the text as changed at once.
    MainWindow* w = createDocumentWindow();
    w->show();
    QString error;
    if (!ReadRTFDFromFile(w->textView(), path, &error))
        return false;
    w->currentDocument = path;
    w->itemIndex = WindowMenuAdd(w->title(), w);
    w->MainTextArea->setFocus();
    w->textChangFlag = true;
    emit w->countersDue(w);
    return true;
}

void App::Event_OpenDocument(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString title = FileTitle(path);
    for (MainWindow* w : windows())
        if (w->title().compare(title, Qt::CaseInsensitive) == 0)
            return;  // already open
    openIntoNewWindow(path);
}

bool App::FileOpen_Action()
{
    MainWindow* target = frontWindow();
    Dialogs::File f;
    f.caption = u"開く"_s;
    f.folder = GlobalModule::initialFolderItem;
    f.filters = FileTypes1::allNameFilters();
    const bool intoTarget = target && !target->textChangFlag;
    f.parent = intoTarget ? target : nullptr;
    f.sheet = intoTarget;
    const Dialogs::FileChoice choice = Dialogs::file(f);
    if (choice.path.isEmpty() || !QFileInfo::exists(choice.path))
        return true;
    if (intoTarget) {
        loadIntoWindow(target, choice.path);
        WindowMenuRename(target, target->title());
        finishOpening(target, choice.path);
        WindowMenuCheck(target);
    } else {
        openIntoNewWindow(choice.path);
    }
    return true;
}

void App::openRequested(const QStringList& paths)
{
    if (m_quitting)
        return;
    if (paths.isEmpty())
        FileNew_Action();
    for (const QString& p : paths)
        Event_OpenDocument(p);
    if (MainWindow* w = frontWindow()) {
        w->raise();
        w->activateWindow();
    }
}

bool App::requestQuit()
{
    if (m_quitting)
        return true;
    if (Event_CancelClose())
        return false;
    m_quitting = true;
    for (MainWindow* w : windows()) {
        if (!w->close()) {
            m_quitting = false;  // the user kept this window: the quit is off
            return false;
        }
    }
    Event_Close();
    quit();
    return true;
}

void App::reportError(const QString& what)
{
    if (m_inErrorReport)
        return;
    m_inErrorReport = true;
    Dialogs::inform(activeWindow(), u"処理中にエラーが発生しました。"_s,
                    u"作業中の書類はそのまま残っています。\n"_s + what, QMessageBox::Critical);
    m_inErrorReport = false;
}

bool App::notify(QObject* receiver, QEvent* event)
{
    // An error escaping a command is reported and the program carries on with its documents.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(u"不明なエラー"_s);
    }
    return false;
}
