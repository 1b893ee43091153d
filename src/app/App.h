#pragma once
// The application object: program-wide events, the list of document windows, and the
// commands that work without any document window.
#include <QApplication>
#include <QList>
#include <QPointer>

class MainWindow;

class App : public QApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    static App* instance();

    // --- events ---
    void Event_Open();
    void Event_Close();
    bool Event_CancelClose();
    bool Event_HandleAppleEvent() { return false; }
    void Event_NewDocument();
    void Event_OpenDocument(const QString& path);
    void Event_Activate() {}
    void Event_Deactivate() {}

    void LoadPreferences();
    void SavePreferences();
    void Constructor() {}

    // --- commands without a document ---
    bool FileNew_Action();
    bool FileOpen_Action();

    // Another launch of the program asked for these files, or for a new window.
    void openRequested(const QStringList& paths);

    // Quits after every changed window has had its say; false when the user cancelled.
    bool requestQuit();
    bool isQuitting() const { return m_quitting; }

    // Document windows, front to back.
    QList<MainWindow*> windows() const;
    MainWindow* frontWindow() const;
    // A new document window, registered and shown.
    MainWindow* createDocumentWindow();
    static QString untitledTitle(int openWindowCount);
    void openIntoNewWindow(const QString& path);
    void loadIntoWindow(MainWindow* w, const QString& path);
    // The bookkeeping after a file is opened into a window: recent files, focus, counts.
    void finishOpening(MainWindow* w, const QString& path);
    // The recent-files entry's opener; answers whether the file could be read.
    bool openFromRecent(const QString& path);

    // Where the preferences live; tests point it elsewhere.
    QString preferencesPath() const { return m_preferencesPath; }
    void setPreferencesPath(const QString& p) { m_preferencesPath = p; }

    bool notify(QObject* receiver, QEvent* event) override;

signals:
    void windowCreated(MainWindow* w);

private:
    void bringToFront(MainWindow* w);
    void reportError(const QString& what);

    QList<QPointer<MainWindow>> m_windows;  // front first
    QString m_preferencesPath;
    bool m_quitting = false;
    bool m_inErrorReport = false;
};
