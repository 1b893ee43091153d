#pragma once
// The text size window ("フォントサイズ"): a sheet on a document window where any whole point
// size can be typed for the selection. Digits go into the field; other characters are
// swallowed, while Backspace, Delete and the arrow keys still edit it. OK applies the size
// to the sheet's own document window.
#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>

class MainWindow;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class SizeWindow : public QDialog {
    Q_OBJECT
public:
    explicit SizeWindow(MainWindow* window);

    // Shows a fresh window as a sheet of w and returns once it has closed.
    static void showSheet(MainWindow* w);

    // Whether the size field lets the key through.
    static bool fieldAccepts(const QKeyEvent* e);
    // The size the field's text stands for: its leading number; none when it has no digits.
    static std::optional<double> sizeOf(const QString& text);

    QLabel* Label1;
    QLineEdit* TextSize;
    QLabel* Label2;
    std::array<QPushButton*, 2> PB;  // 0 キャンセル, 1 OK

    void PB_Action(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<MainWindow> m_window;
};
