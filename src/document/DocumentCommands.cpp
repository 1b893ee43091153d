#include "document/DocumentCommands.h"

#include "app/App.h"
#include "app/GlobalModule.h"
#include "document/FileLoading.h"
#include "document/FileTitle.h"
#include "document/FileTypes1.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "document/PropatieWindow.h"
#include "menus/RecentFilesMenu.h"
#include "menus/WindowMenu.h"
#include "platform/desktop/Dialogs.h"
#include "platform/formats/PlainTextCodec.h"
#include "platform/textview/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMaxTextFile = 256LL * 1024 * 1024;

void reportUnreadable(MainWindow* w, const QString& path, const QString& why)
{
    Dialogs::inform(w, u"ファイルを読み込めませんでした。"_s, QDir::toNativeSeparators(path) + u"\n"_s + why);
}
}

void DocumentCommands::Event_DropObject(MainWindow* w, const QString& path)
{
    if (path.isEmpty())
        return;
    const QString title = FileTitle(path);
    w->setTitle(title);
    QString why;
    if (!ReadRTFDFromFile(w->textView(), path, &why))
        reportUnreadable(w, path, why);
    w->currentDocument = path;
    WindowMenuRename(w, title);
    FileOpenRecentAdd(QDir::toNativeSeparators(path), title);
    w->MainTextArea->setFocus();
    w->textChangFlag = false;
    w->textCount = w->textView()->characterCount();
    GlobalModule::filepath = QDir::toNativeSeparators(path);
    GlobalModule::initialFolderItem = QFileInfo(path).absolutePath();
    emit w->countersDue(w);
}

void DocumentCommands::OpenHtmlAsText(MainWindow* w)
{
    Dialogs::File f;
    f.caption = u"Select a Text file"_s;
    f.filters = FileTypes1::nameFilters({&FileTypes1::Text(), &FileTypes1::Html(), &FileTypes1::Xml(),
                                         &FileTypes1::Josn()});
    const Dialogs::FileChoice choice = Dialogs::file(f);
    if (choice.path.isEmpty())
        return;
    QFile file(choice.path);
    if (QFileInfo(choice.path).size() > kMaxTextFile)
        return reportUnreadable(w, choice.path, u"ファイルが大きすぎます。"_s);
    if (!file.open(QIODevice::ReadOnly))
        return reportUnreadable(w, choice.path, file.errorString());
    QString text, why;
    if (!PlainTextCodec::decode(file.readAll(), &text, &why))
        return reportUnreadable(w, choice.path, why);
    const bool changed = w->textChangFlag;
    w->textView()->setPlainText(text);
    w->textChangFlag = changed;  // the command itself leaves the flag as it was
}

bool DocumentCommands::FileReturn_Action(MainWindow* w)
{
    if (!w->textChangFlag)
        return true;
    Dialogs::Message m = Dialogs::caution(w, u"変更したファイルを元に戻しますか？"_s, u"この操作は取り消せません。 "_s,
                                          u"復帰"_s, u"復帰しない"_s);
    m.alternateIsDefault = true;
    if (Dialogs::message(m) != Dialogs::Answer::Action || w->currentDocument.isEmpty())
        return true;
    QString why;
    if (!ReadRTFDFromFile(w->textView(), w->currentDocument, &why))
        reportUnreadable(w, w->currentDocument, why);
    w->textChangFlag = true;  // a reverted window still asks before it closes
    return true;
}

MainWindow* DocumentCommands::FileDaving_Action(MainWindow* s)
{
    TextView* view = s->textView();
    QTextCursor all(view->document());
    all.select(QTextCursor::Document);
    view->setTextCursor(all);
    view->copy();
    view->setSelectedRange(0, 0);

    MainWindow* d = App::instance() ? App::instance()->createDocumentWindow() : new MainWindow;
    d->setTitle(s->title() + u"コピー"_s);
    d->show();
    d->textView()->paste();
    d->textChangFlag = false;
    d->textCount = 0;
    d->itemIndex = WindowMenuAdd(d->title(), d);
    return d;
}

bool DocumentCommands::FilePropatie_Action(MainWindow* w)
{
    PropatieWindow::showOn(w);
    return true;
}
