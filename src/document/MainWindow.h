#pragma once
// The document window: one per open document.
#include <QMainWindow>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <array>
#include <functional>

class MainTextArea;
class QLabel;
class TextView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- per-document state ---
    QString currentDocument;        // file the text was loaded from; empty for none
    bool textChangFlag = false;
    qint64 textCount = 0;
    qint64 KeyDownCount = 0;
    qint64 itemIndex = 0;
    QPixmap WindowBack, WindowMask;
    QColor WindowMaskColor = QColor(0xFF, 0xFF, 0xFF);
    qint64 XX = 0, YY = 0, windowclick = 0;
    bool ShowRolerFlag = false;
    bool InspectorBarFlag = true;
    bool OrientationFlag = false;
    bool AutoFlag = true;
    bool SmartFlag = true;
    qint64 selectFontNo = 0;
    bool TranspearentFlag = false;
    qint64 zoomMenuIndex = 0;
    qint64 ColorMenuIndex = 0;

    // --- controls ---
    class MainTextArea* MainTextArea;
    QLabel* windowTitle;            // repeats the title inside the window
    QWidget* TabLeftCanvas;         // tool icons
    QWidget* TabRightCanvas;        // title label and counters
    // Counters beside the title: 0 "拡大 :", 1 zoom, 2 "語数:", 3 characters, 4 "行数:", 5 lines.
    std::array<QLabel*, 6> BarText{};
    QTimer* OpenTimer;
    QTimer* ClipBordTimer;
    QTimer* TextCountTimer;

    TextView* textView() const;

    // Sets the window title and the title label together.
    void setTitle(const QString& title);
    QString title() const { return windowTitle->text(); }

    // --- events ---
    void MainTextArea_Open();
    void Event_Open();
    void MainTextArea_TextChange();
    void MainTextArea_KeyDown();
    void MainTextArea_SelChange();
    void Event_Activate();
    void Event_Deactivate();
    // True cancels the close.
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();

    // --- operations ---
    void setTitleWithFilename();
    // Shows the line and character counts now (the openers call it after loading).
    void RefreshStatusCounters();
    bool FileClose_Action();
    // Runs the save operation; answers whether the text is safe to close (written, or empty).
    bool SaveFile();
    void ShowRoler();
    void ShowFind();
    void SetSmart();
    void SetAuto();
    void SetFont();
    void zoom(double value);

    // True while the window's close request runs (its save must not close it a second time).
    bool isClosing() const { return m_closing; }

    // Later features plug their steps in here; each runs with the window.
    using Operation = std::function<void(MainWindow*)>;
    static void addOpenStep(const QString& name, Operation op);  // ShowRoler, ShowFind …

signals:
    void activated(MainWindow* w);
    void deactivated(MainWindow* w);
    void closed(MainWindow* w);
    void clipboardPollDue(MainWindow* w);
    void countersDue(MainWindow* w);

protected:
    // Files dropped anywhere on the window (the text view forwards its own file drops).
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void runStep(const QString& name);
    bool m_closed = false;
    bool m_closing = false;
};
