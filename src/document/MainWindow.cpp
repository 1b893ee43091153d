#include "document/MainWindow.h"

#include "app/GlobalModule.h"
#include "app/NativeHelpers.h"
#include "document/DocumentCommands.h"
#include "document/DocumentSaver.h"
#include "document/MainTextArea.h"
#include "document/WindowCommands.h"
#include "editing/ClipboardHistory.h"
#include "editing/StatusCounters.h"
#include "menus/MainMenuBar.h"
#include "menus/MenuDispatcher.h"
#include "menus/WindowMenu.h"
#include "platform/textview/TextView.h"
#include "platform/desktop/Dialogs.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QHash<QString, MainWindow::Operation>& openSteps()
{
    static QHash<QString, MainWindow::Operation> steps;
    return steps;
}
constexpr int kTitleStripHeight = 35;
}

void MainWindow::addOpenStep(const QString& name, Operation op) { openSteps().insert(name, std::move(op)); }

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Inkwrite"_s);
    resize(909, 700);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget(central);
    strip->setObjectName(u"TitleStrip"_s);
    strip->setFixedHeight(kTitleStripHeight);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 0, 8, 0);
    TabLeftCanvas = new QWidget(strip);
    TabLeftCanvas->setObjectName(u"TabLeftCanvas"_s);
    TabLeftCanvas->setAccessibleName(u"ツール"_s);
    TabRightCanvas = new QWidget(strip);
    TabRightCanvas->setObjectName(u"TabRightCanvas"_s);
    auto* right = new QHBoxLayout(TabRightCanvas);
    right->setContentsMargins(0, 0, 0, 0);
    windowTitle = new QLabel(u"名称未設定"_s, TabRightCanvas);
    windowTitle->setObjectName(u"windowTitle"_s);
    windowTitle->setAccessibleDescription(u"書類名"_s);
    right->addWidget(windowTitle);
    row->addWidget(TabLeftCanvas);
    row->addStretch(1);
    row->addWidget(TabRightCanvas);
    column->addWidget(strip);

    MainTextArea = new class MainTextArea(central);
    column->addWidget(MainTextArea, 1);
    setCentralWidget(central);

    OpenTimer = new QTimer(this);
    OpenTimer->setInterval(2000);
    OpenTimer->setSingleShot(true);
    ClipBordTimer = new QTimer(this);
    ClipBordTimer->setInterval(1000);
    TextCountTimer = new QTimer(this);
    TextCountTimer->setInterval(1000);
    connect(ClipBordTimer, &QTimer::timeout, this, [this] { emit clipboardPollDue(this); });
    connect(this, &MainWindow::clipboardPollDue, this, [] { ClipboardHistory::ClipBordTimer_Action(); });
    // The tick refreshes and watches growth; countersDue (sent by the openers) only refreshes.
    connect(TextCountTimer, &QTimer::timeout, this, [this] { StatusCounters::TextCountTimer_Action(this); });
    connect(this, &MainWindow::countersDue, this, &MainWindow::RefreshStatusCounters);
    StatusCounters::install(this);

    TextView* view = textView();
    connect(view, &TextView::textChanged, this, &MainWindow::MainTextArea_TextChange);
    connect(view, &TextView::keyPressed, this, [this](QKeyEvent*) { MainTextArea_KeyDown(); });
    connect(view, &TextView::selectionChanged, this, &MainWindow::MainTextArea_SelChange);
    connect(view, &TextView::filesDropped, this, [this](const QStringList& paths) {
        // One file per drop: the first one the drag carries.
        DocumentCommands::Event_DropObject(this, paths.first());
    });

    MainMenuBar::instance()->attachTo(this);
    MainTextArea_Open();
    Event_Open();
    WindowCommands::registerFor(this);
    TextCountTimer->start();
}

MainWindow::~MainWindow()
{
    if (!m_closed)
        emit closed(this);
}

TextView* MainWindow::textView() const { return MainTextArea->documentView(); }

void MainWindow::setTitle(const QString& title)
{
    setWindowTitle(title);
    windowTitle->setText(title);
}

void MainWindow::MainTextArea_Open()
{
    using namespace GlobalModule;
    MainTextArea->applyTextSettings(sysFontName, sysFontSize, sysFontColor);
    textCount = textView()->characterCount();
}

void MainWindow::Event_Open()
{
    TextView* view = textView();
    setTitleWithFilename();
    ShowRoler();
    ShowFind();
    view->setRichText(true);
    view->setImportsGraphics(true);
    view->setUsesFontPanel(true);
    view->setAutomaticTextReplacementEnabled(true);
    view->setAutomaticSpellingCorrectionEnabled(true);
    SetSmart();
    SetAuto();
    view->setAllowsUndo(true);
    view->setSelectedRange(0, 0);
    SetFont();
    setAcceptDrops(true);
    zoom(GlobalModule::zoomValue);
    view->setAllowsDocumentBackgroundColorChange(true);
    KeyScript(1);
}

void MainWindow::MainTextArea_TextChange()
{
    // Any change of the content counts: a short paste or note must not be closed without a question.
    textChangFlag = true;
}

void MainWindow::MainTextArea_KeyDown()
{
    if (KeyDownCount > 10)
        textChangFlag = true;
    KeyDownCount += 1;
}

void MainWindow::MainTextArea_SelChange()
{
    // Deliberately nothing: recolouring the selection here would destroy the user's colours,
    // and selecting text is no change of the document.
}

void MainWindow::Event_Activate()
{
    WindowMenuCheck(this);
    emit activated(this);
    KeyScript(1);
    ClipBordTimer->start();
}

void MainWindow::Event_Deactivate()
{
    ClipBordTimer->stop();
    emit deactivated(this);
}

bool MainWindow::Event_CancelClose(bool)
{
    if (!textChangFlag)
        return false;
    const Dialogs::Message m = Dialogs::caution(this, u"アプリを閉じる前に、変更した書類を保存しますか？"_s,
                                                u"保存しない場合は、変更した部分は破棄されます。 "_s, u"保存"_s,
                                                u"保存しない"_s);
    switch (Dialogs::message(m)) {
    case Dialogs::Answer::Action:
        // A cancelled or failed save keeps the window and its text.
        if (!SaveFile())
            return true;
        textChangFlag = false;
        return false;
    case Dialogs::Answer::Alternate:
        return false;
    case Dialogs::Answer::Cancel:
        return true;
    }
    return true;
}

void MainWindow::Event_Close()
{
    m_closed = true;
    ClipBordTimer->stop();
    TextCountTimer->stop();
    WindowMenuDelete(this);
    MenuDispatcher::instance()->removeWindow(this);
    emit closed(this);
}

void MainWindow::setTitleWithFilename()
{
    setWindowFilePath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

bool MainWindow::FileClose_Action()
{
    close();
    return true;
}

bool MainWindow::SaveFile()
{
    const DocumentSaver::Result r = DocumentSaver::SaveFile(this);
    return r == DocumentSaver::Result::Saved || r == DocumentSaver::Result::NothingToSave;
}

void MainWindow::runStep(const QString& name)
{
    const auto it = openSteps().constFind(name);
    if (it != openSteps().constEnd() && *it)
        (*it)(this);
}

void MainWindow::ShowRoler() { runStep(u"ShowRoler"_s); }
void MainWindow::ShowFind() { runStep(u"ShowFind"_s); }
void MainWindow::SetFont()
{
    // Nothing per window: the font list is built once at start-up (FontMenu) in the one menu
    // bar all windows share; a copy per window would pile up repeats below it.
}

void MainWindow::RefreshStatusCounters() { StatusCounters::RefreshStatusCounters(this); }

void MainWindow::SetSmart()
{
    // Toggles the substitution group; from its initial "on" state the first call turns it off.
    SmartFlag = !SmartFlag;
    textView()->setAutomaticTextReplacementEnabled(SmartFlag);
    runStep(u"SetSmart"_s);
}

void MainWindow::SetAuto()
{
    AutoFlag = !AutoFlag;
    textView()->setAutomaticSpellingCorrectionEnabled(AutoFlag);
    runStep(u"SetAuto"_s);
}

void MainWindow::zoom(double value)
{
    textView()->setMagnification(value);
    runStep(u"zoom"_s);
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    m_closing = true;
    const bool cancel = Event_CancelClose(false);
    m_closing = false;
    if (cancel) {
        e->ignore();
        return;
    }
    e->accept();
    Event_Close();
}

bool MainWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        Event_Activate();
        break;
    case QEvent::WindowDeactivate:
        Event_Deactivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

namespace {
QString firstLocalFile(const QMimeData* mime)
{
    if (mime && mime->hasUrls())
        for (const QUrl& u : mime->urls())
            if (u.isLocalFile())
                return u.toLocalFile();
    return {};
}
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e)
{
    if (!firstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e)
{
    const QString path = firstLocalFile(e->mimeData());
    if (path.isEmpty())
        return;  // text, pictures and other data without a file are not the window's
    e->acceptProposedAction();
    DocumentCommands::Event_DropObject(this, path);
}
