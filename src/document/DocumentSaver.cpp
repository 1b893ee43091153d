#include "document/DocumentSaver.h"

#include "app/GlobalModule.h"
#include "document/DocumentWriters.h"
#include "document/FileTitle.h"
#include "document/FileTypes1.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "menus/RecentFilesMenu.h"
#include "platform/desktop/Dialogs.h"
#include "platform/textview/TextView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The save dialog as a sheet on the window, starting in the folder of the last file.
Dialogs::FileChoice askSaveName(MainWindow* w, const QString& caption, const QString& suggestedName,
                                const QStringList& filters)
{
    Dialogs::File f;
    f.parent = w;
    f.sheet = true;
    f.save = true;
    f.caption = caption;
    f.folder = GlobalModule::initialFolderItem;
    f.suggestedName = suggestedName;
    f.filters = filters;
    f.selectedFilter = filters.value(0);
    return Dialogs::file(f);
}

void rememberFolder(const QString& path)
{
    GlobalModule::filepath = QDir::toNativeSeparators(path);
    GlobalModule::initialFolderItem = QFileInfo(path).absolutePath();
}

void reportFailure(MainWindow* w, const QString& path, const QString& why)
{
    Dialogs::inform(w, u"書類を保存できませんでした。"_s,
                    QDir::toNativeSeparators(path) + u"\n"_s + why + u"\n書類はそのまま開いています。"_s);
}

}  // namespace

QPageLayout& DocumentSaver::pageLayout()
{
    static QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                              QPageLayout::Millimeter);
    return layout;
}

QString DocumentSaver::formatForName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (const QString& ending : {u".rtf"_s, u".txt"_s, u".pdf"_s, u".rtfd"_s, u".html"_s})
        if (name.endsWith(ending, Qt::CaseInsensitive))
            return ending;
    return {};
}

QString DocumentSaver::formatFor(QString* path, const QString& nameFilter)
{
    const QString byName = formatForName(*path);
    if (!byName.isEmpty())
        return byName;
    // None of the five endings: the filter the user picked decides, so nothing goes unwritten.
    const FileType* t = FileTypes1::fromNameFilter(nameFilter);
    if (!t)
        t = &FileTypes1::Rtf();
    QString format = u".txt"_s;  // Text and Xml are written as plain text
    QString ending = t == &FileTypes1::Text() ? u".txt"_s : t->preferredExtension();
    if (t == &FileTypes1::RTFD()) format = u".rtfd"_s;
    else if (t == &FileTypes1::Rtf()) format = u".rtf"_s;
    else if (t == &FileTypes1::Html()) format = u".html"_s;
    else if (t == &FileTypes1::Pdf()) format = u".pdf"_s;
    bool hasOwnEnding = false;
    for (const QString& e : t->extensions)
        hasOwnEnding = hasOwnEnding || path->endsWith(e, Qt::CaseInsensitive);
    if (!hasOwnEnding)
        *path += ending;
    return format;
}

DocumentSaver::Result DocumentSaver::SaveFile(MainWindow* s)
{
    // The dialog attaches to, and the save closes, the window whose text is saved: never another.
    MainWindow* w = s;
    if (s->textView()->document()->isEmpty())
        return Result::NothingToSave;

    const Dialogs::FileChoice choice = askSaveName(
        w, u"保存"_s, s->title(),
        FileTypes1::nameFilters({&FileTypes1::RTFD(), &FileTypes1::Rtf(), &FileTypes1::Text(), &FileTypes1::Html(),
                                 &FileTypes1::Xml(), &FileTypes1::Pdf()}));
    if (choice.path.isEmpty())
        return Result::Cancelled;

    QString path = choice.path;
    const QString format = formatFor(&path, choice.filter);

    QString why;
    bool ok = false;
    MainTextArea* area = s->MainTextArea;
    if (format == u".rtf"_s) ok = SaveRTF(area, path, &why);
    else if (format == u".pdf"_s) ok = SavePDFG(area, path, &why);
    else if (format == u".rtfd"_s) ok = SaveRTFD(area, path, &why);
    else if (format == u".html"_s) ok = SaveHTML(area, path, &why);
    else ok = SaveTXT(area, path, &why);
    if (!ok) {
        reportFailure(w, path, why);
        return Result::Failed;
    }

    rememberFolder(path);
    FileOpenRecentAdd(QDir::toNativeSeparators(path), FileTitle(path));
    s->textChangFlag = false;
    if (!s->isClosing())
        s->close();
    return Result::Saved;
}

DocumentSaver::Result DocumentSaver::SaveText(MainWindow* s)
{
    const Dialogs::FileChoice choice =
        askSaveName(s, u"簡易テキストで書き出す"_s, s->title() + u".txt"_s, FileTypes1::allNameFilters());
    if (choice.path.isEmpty())
        return Result::Cancelled;
    rememberFolder(choice.path);
    QString why;
    if (!SaveTXT(s->MainTextArea, choice.path, &why)) {
        reportFailure(s, choice.path, why);
        return Result::Failed;
    }
    return Result::Saved;
}

DocumentSaver::Result DocumentSaver::SavePDF(MainWindow* s)
{
    const Dialogs::FileChoice choice =
        askSaveName(s, u"PDFとして書き出す"_s, s->title(), FileTypes1::nameFilters({&FileTypes1::Pdf()}));
    if (choice.path.isEmpty())
        return Result::Cancelled;
    rememberFolder(choice.path);
    QString why;
    if (!ExportTextAreaAsPDF(s->MainTextArea, choice.path, &why)) {
        Dialogs::inform(s, u"PDF を書き出せませんでした。"_s, QDir::toNativeSeparators(choice.path) + u"\n"_s + why);
        return Result::Failed;
    }
    return Result::Saved;
}

bool DocumentSaver::Print(MainWindow* s)
{
    QTextDocument* doc = s->textView()->document();
    if (doc->isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setDocName(s->title());
    QPrintDialog dialog(&printer, s);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    doc->print(&printer);
    return true;
}
