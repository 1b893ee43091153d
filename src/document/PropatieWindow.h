#pragma once
// The document properties sheet: six fields and a close button. What is typed is not kept.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class PropatieWindow : public QDialog {
    Q_OBJECT
public:
    explicit PropatieWindow(QWidget* parent);

    // The one shared sheet, created when needed, shown on the window; discarded on close.
    static PropatieWindow* showOn(QWidget* documentWindow);
    static PropatieWindow* current();

    QLabel* TextLabel[6];
    QLineEdit* TF[5];          // owner … subject
    QPlainTextEdit* comment;   // TF index 5
    QPushButton* PB;

    void PB_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
