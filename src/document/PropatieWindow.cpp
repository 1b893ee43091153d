#include "document/PropatieWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
QPointer<PropatieWindow> g_shared;
}

PropatieWindow::PropatieWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"スペルと文法チェック"_s);
    setFixedSize(370, 290);

    struct Row { int label; const char* text; QRect labelRect; QRect fieldRect; const char* accessible; };
    const Row rows[6] = {
        {0, "所有者：", {39, 28, 54, 19}, {97, 30, 240, 20}, "所有者"},
        {1, "所属：", {39, 55, 54, 19}, {98, 55, 240, 20}, "所属"},
        {2, "コピーライト：", {7, 79, 86, 22}, {98, 79, 240, 20}, "コピーライト"},
        {3, "タイトル：", {32, 103, 54, 19}, {98, 102, 240, 20}, "タイトル"},
        {5, "主題：", {38, 124, 54, 19}, {98, 125, 240, 20}, "主題"},
        {4, "コメント：", {18, 145, 73, 21}, {97, 148, 243, 97}, "コメント"},
    };
    QWidget* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        const Row& r = rows[i];
        auto* label = new QLabel(QString::fromUtf8(r.text), this);
        label->setGeometry(r.labelRect);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        TextLabel[r.label] = label;
        QWidget* field;
        if (i < 5) {
            auto* line = new QLineEdit(this);
            TF[i] = line;
            field = line;
        } else {
            comment = new QPlainTextEdit(this);
            comment->setTabChangesFocus(true);
            comment->installEventFilter(this);
            field = comment;
        }
        field->setGeometry(r.fieldRect);
        field->setAccessibleName(QString::fromUtf8(r.accessible));
        label->setBuddy(field);
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
    PB = new QPushButton(u"閉じる"_s, this);
    PB->setGeometry(270, 257, 80, 20);
    PB->setDefault(true);
    PB->setAutoDefault(true);
    PB->setAccessibleName(u"閉じる"_s);
    setTabOrder(previous, PB);
    connect(PB, &QPushButton::clicked, this, &PropatieWindow::PB_Action);
}

PropatieWindow* PropatieWindow::showOn(QWidget* documentWindow)
{
    if (!g_shared)
        g_shared = new PropatieWindow(documentWindow);
    g_shared->setWindowModality(Qt::WindowModal);
    g_shared->show();
    g_shared->TF[0]->setFocus();
    return g_shared;
}

PropatieWindow* PropatieWindow::current() { return g_shared; }

void PropatieWindow::PB_Action() { close(); }

bool PropatieWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Return closes the sheet from every field, the comment field included.
    if (watched == comment && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PB_Action();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
