#include "FakeDialogs.h"

#include "app/GlobalModule.h"
#include "document/DocumentCommands.h"
#include "document/DocumentSaver.h"
#include "document/FileTypes1.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "document/PropatieWindow.h"
#include "menus/RecentFilesMenu.h"
#include "platform/formats/RtfReader.h"
#include "platform/textview/TextView.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
// A window holding styled Japanese text, marked as changed.
MainWindow* windowWithText(const QString& text = u"日本語の本文です。"_s)
{
    auto* w = new MainWindow;
    w->setTitle(u"報告書"_s);
    QTextCursor c(w->textView()->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(text, bold);
    w->show();
    return w;
}
QString filterOf(const FileType& t) { return t.nameFilter(); }
}

class TestWorkflows : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        GlobalModule::ResetToInitialValues();
        FileOpenRecentClear();
    }

    void fileTypesTable()
    {
        QCOMPARE(FileTypes1::members().size(), 13);
        QCOMPARE(FileTypes1::All(),
                 u"application/rtfd;text/plain;application/pdf;application/rtf;audio/mp3;image/jpeg;image/png;"
                 "special/any;video/mpeg;video/quicktime;text/html;application/Josn;application/xml"_s);
        QCOMPARE(FileTypes1::Pdf().typeCode, u"PDF "_s);
        QCOMPARE(FileTypes1::Josn().mimeType, u"application/json"_s);
        QCOMPARE(FileTypes1::Text().extensions.size(), 17);
        QCOMPARE(FileTypes1::fromNameFilter(FileTypes1::Html().nameFilter()), &FileTypes1::Html());
    }

    void saveWritesTheFormatOfTheEnding_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("kind");
        QTest::newRow("upper-case .RTF") << u"notes.RTF"_s << filterOf(FileTypes1::RTFD()) << u"notes.RTF"_s << u"rtf"_s;
        QTest::newRow("rtfd package") << u"letter.rtfd"_s << filterOf(FileTypes1::Rtf()) << u"letter.rtfd"_s << u"rtfd"_s;
        QTest::newRow("html") << u"page.html"_s << filterOf(FileTypes1::Rtf()) << u"page.html"_s << u"html"_s;
        QTest::newRow("text") << u"memo.txt"_s << filterOf(FileTypes1::Rtf()) << u"memo.txt"_s << u"txt"_s;
        QTest::newRow("pdf") << u"print.pdf"_s << filterOf(FileTypes1::Rtf()) << u"print.pdf"_s << u"pdf"_s;
        // No known ending: the chosen filter decides and its ending is added.
        QTest::newRow("bare name, Rtf filter") << u"report"_s << filterOf(FileTypes1::Rtf()) << u"report.rtf"_s << u"rtf"_s;
        QTest::newRow("bare name, RTFD filter") << u"pack"_s << filterOf(FileTypes1::RTFD()) << u"pack.rtfd"_s << u"rtfd"_s;
        QTest::newRow(".htm keeps its name") << u"old.htm"_s << filterOf(FileTypes1::Html()) << u"old.htm"_s << u"html"_s;
        QTest::newRow(".json with Text filter") << u"data.json"_s << filterOf(FileTypes1::Text()) << u"data.json.txt"_s << u"txt"_s;
        QTest::newRow("xml filter writes text") << u"tree.xml"_s << filterOf(FileTypes1::Xml()) << u"tree.xml"_s << u"txt"_s;
    }
    void saveWritesTheFormatOfTheEnding()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QString, kind);
        FakeDialogs dialogs;
        dialogs.fileChoices.enqueue({path(chosen), filter});
        QPointer<MainWindow> w = windowWithText();
        w->textChangFlag = true;
        QCOMPARE(DocumentSaver::SaveFile(w), DocumentSaver::Result::Saved);
        QCOMPARE(dialogs.files.size(), 1);
        QCOMPARE(dialogs.files[0].suggestedName, u"報告書"_s);
        QVERIFY(dialogs.files[0].sheet);
        QCOMPARE(dialogs.files[0].filters.size(), 6);
        QVERIFY(dialogs.messages.isEmpty());

        const QString out = path(written);
        if (kind == u"rtfd"_s) {
            QVERIFY(QFileInfo(out).isDir());
            QVERIFY(QFileInfo::exists(out + u"/TXT.rtf"_s));
        } else {
            const QByteArray bytes = readAll(out);
            QVERIFY2(!bytes.isEmpty(), qPrintable(out));
            if (kind == u"rtf"_s) {
                QVERIFY(bytes.startsWith("{\\rtf"));
                QTextDocument back;
                QVERIFY(RtfReader::read(bytes, &back));
                QCOMPARE(back.toPlainText(), u"日本語の本文です。"_s);
            } else if (kind == u"txt"_s) {
                QCOMPARE(bytes, u"日本語の本文です。"_s.toUtf8());
            } else if (kind == u"html"_s) {
                QVERIFY(bytes.contains("日本語の本文です。"));
                QVERIFY(bytes.toLower().contains("<!doctype html>"));
            } else if (kind == u"pdf"_s) {
                QVERIFY(bytes.startsWith("%PDF"));
            }
        }
        // Recorded, remembered, closed.
        QCOMPARE(GlobalModule::RecentOpenFile.value(0), QDir::toNativeSeparators(out));
        QCOMPARE(GlobalModule::RecentOpenTitle.value(0), QFileInfo(out).fileName().section(u'.', 0, 0));
        QCOMPARE(GlobalModule::initialFolderItem, QFileInfo(out).absolutePath());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void failedSaveKeepsEverything_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << u"no/such/folder/a.rtf"_s;
        QTest::newRow("a folder of that name") << u"taken.txt"_s;
        QTest::newRow("below a plain file") << u"plain/a.html"_s;
        QTest::newRow("rtfd below a plain file") << u"plain/a.rtfd"_s;
    }
    void failedSaveKeepsEverything()
    {
        QFETCH(QString, target);
        QDir().mkpath(path(u"taken.txt"_s));
        writeFile(path(u"plain"_s), "x");
        FakeDialogs dialogs;
        dialogs.fileChoices.enqueue({path(target), filterOf(FileTypes1::Rtf())});
        QPointer<MainWindow> w = windowWithText();
        w->textChangFlag = true;
        QCOMPARE(DocumentSaver::SaveFile(w), DocumentSaver::Result::Failed);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.contains(u"保存できませんでした"_s));
        QVERIFY(!dialogs.messages[0].informativeText.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.isNull());
        QVERIFY(w->textChangFlag);
        QCOMPARE(w->MainTextArea->text(), u"日本語の本文です。"_s);
        QVERIFY(GlobalModule::RecentOpenFile.isEmpty());
        delete w;
    }

    void closeSheetSaveThatFailsKeepsTheWindow()
    {
        FakeDialogs dialogs;
        dialogs.answers.enqueue(Dialogs::Answer::Action);  // 保存
        dialogs.fileChoices.enqueue({path(u"no/such/dir/x.rtf"_s), filterOf(FileTypes1::Rtf())});
        QPointer<MainWindow> w = windowWithText();
        w->textChangFlag = true;
        QVERIFY(!w->close());
        QVERIFY(!w.isNull());
        // Then a good name: the sheet's save closes the window once, the file holds the text.
        dialogs.answers.enqueue(Dialogs::Answer::Action);
        dialogs.fileChoices.enqueue({path(u"closing.txt"_s), filterOf(FileTypes1::Text())});
        QVERIFY(w->close());
        QCOMPARE(readAll(path(u"closing.txt"_s)), u"日本語の本文です。"_s.toUtf8());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void emptyOrCancelledSaveDoesNothing()
    {
        FakeDialogs dialogs;
        MainWindow empty;
        empty.textChangFlag = true;
        QCOMPARE(DocumentSaver::SaveFile(&empty), DocumentSaver::Result::NothingToSave);
        QVERIFY(dialogs.files.isEmpty());
        MainWindow* w = windowWithText();
        QCOMPARE(DocumentSaver::SaveFile(w), DocumentSaver::Result::Cancelled);
        QVERIFY(w->isVisible());
        delete w;
    }

    void plainTextExportLeavesTheWindow()
    {
        FakeDialogs dialogs;
        dialogs.fileChoices.enqueue({path(u"export.rtf"_s), QString()});
        MainWindow* w = windowWithText(u"一行目\n二行目"_s);
        w->textChangFlag = true;
        QCOMPARE(DocumentSaver::SaveText(w), DocumentSaver::Result::Saved);
        QCOMPARE(dialogs.files[0].suggestedName, u"報告書.txt"_s);
        // Plain text whatever the name ends in.
        QCOMPARE(readAll(path(u"export.rtf"_s)), u"一行目\n二行目"_s.toUtf8());
        QVERIFY(w->isVisible());
        QVERIFY(w->textChangFlag);
        QVERIFY(GlobalModule::RecentOpenFile.isEmpty());
        QCOMPARE(GlobalModule::initialFolderItem, m_dir.path());
        delete w;
    }

    void pdfExportReportsFailures()
    {
        FakeDialogs dialogs;
        MainWindow* w = windowWithText(QString(u"長い文章。"_s).repeated(400));
        writeFile(path(u"big.pdf"_s), QByteArray(2'000'000, 'x'));
        dialogs.fileChoices.enqueue({path(u"big.pdf"_s), QString()});
        QCOMPARE(DocumentSaver::SavePDF(w), DocumentSaver::Result::Saved);
        const QByteArray pdf = readAll(path(u"big.pdf"_s));
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.size() < 2'000'000);  // the old, larger file is gone, not overwritten in part
        dialogs.fileChoices.enqueue({path(u"missing/x.pdf"_s), QString()});
        QCOMPARE(DocumentSaver::SavePDF(w), DocumentSaver::Result::Failed);
        QCOMPARE(dialogs.messages.size(), 1);
        delete w;
    }

    void dropLoadsTheFile()
    {
        writeFile(path(u"report.final.txt"_s), u"落とされた文書"_s.toUtf8());
        MainWindow* w = windowWithText();
        w->textChangFlag = true;  // a drop replaces even changed text without asking
        DocumentCommands::Event_DropObject(w, path(u"report.final.txt"_s));
        QCOMPARE(w->title(), u"report"_s);
        QCOMPARE(w->MainTextArea->text(), u"落とされた文書"_s);
        QCOMPARE(w->currentDocument, path(u"report.final.txt"_s));
        QVERIFY(!w->textChangFlag);
        QCOMPARE(w->textCount, 7);
        QCOMPARE(GlobalModule::RecentOpenTitle.value(0), u"report"_s);
        delete w;
    }

    void filesDroppedOnTheWindowOrItsTextLoad()
    {
        writeFile(path(u"dropped.txt"_s), "一つ目");
        writeFile(path(u"second.txt"_s), "二つ目");
        MainWindow* w = windowWithText();
        auto dropOn = [](QWidget* target, const QList<QUrl>& urls, const QString& text = QString()) {
            QMimeData mime;
            mime.setUrls(urls);
            if (!text.isEmpty())
                mime.setText(text);
            // As a real drag arrives: it enters the widget, which becomes the drop target.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
        };
        dropOn(w, {QUrl::fromLocalFile(path(u"dropped.txt"_s))});
        QCOMPARE(w->title(), u"dropped"_s);
        QCOMPARE(w->MainTextArea->text(), u"一つ目"_s);
        // Onto the text itself: the first file of the drag, never its path as text.
        dropOn(w->textView()->viewport(), {QUrl::fromLocalFile(path(u"second.txt"_s)), QUrl::fromLocalFile(path(u"dropped.txt"_s))});
        QCOMPARE(w->title(), u"second"_s);
        QCOMPARE(w->MainTextArea->text(), u"二つ目"_s);
        // A drag without a file is not the window's business.
        dropOn(w, {QUrl(u"https://example.org/"_s)});
        QCOMPARE(w->title(), u"second"_s);
        delete w;
    }

    void htmlOpensAsRawText()
    {
        writeFile(path(u"page.html"_s), "<html><body><b>太字</b></body></html>");
        FakeDialogs dialogs;
        dialogs.fileChoices.enqueue({path(u"page.html"_s), QString()});
        MainWindow* w = windowWithText();
        w->currentDocument = u"/earlier.rtf"_s;
        w->textChangFlag = false;
        DocumentCommands::OpenHtmlAsText(w);
        QCOMPARE(dialogs.files[0].caption, u"Select a Text file"_s);
        QCOMPARE(dialogs.files[0].filters.size(), 4);
        QCOMPARE(w->MainTextArea->text(), u"<html><body><b>太字</b></body></html>"_s);
        QCOMPARE(w->title(), u"報告書"_s);
        QCOMPARE(w->currentDocument, u"/earlier.rtf"_s);
        QVERIFY(!w->textChangFlag);
        delete w;
    }

    void revert()
    {
        writeFile(path(u"saved.txt"_s), "saved text");
        FakeDialogs dialogs;
        MainWindow* w = windowWithText(u"edited"_s);
        w->currentDocument = path(u"saved.txt"_s);
        w->textChangFlag = false;
        DocumentCommands::FileReturn_Action(w);
        QVERIFY(dialogs.messages.isEmpty());  // unchanged: nothing to revert

        w->textChangFlag = true;
        dialogs.answers.enqueue(Dialogs::Answer::Alternate);  // 復帰しない
        DocumentCommands::FileReturn_Action(w);
        QCOMPARE(dialogs.messages.size(), 1);
        const Dialogs::Message& m = dialogs.messages[0];
        QCOMPARE(m.text, u"変更したファイルを元に戻しますか？"_s);
        QCOMPARE(m.informativeText, u"この操作は取り消せません。 "_s);
        QCOMPARE(m.actionButton, u"復帰"_s);
        QCOMPARE(m.alternateButton, u"復帰しない"_s);
        QVERIFY(m.alternateIsDefault);
        QCOMPARE(w->MainTextArea->text(), u"edited"_s);

        dialogs.answers.enqueue(Dialogs::Answer::Action);  // 復帰
        DocumentCommands::FileReturn_Action(w);
        QCOMPARE(w->MainTextArea->text(), u"saved text"_s);
        QVERIFY(w->textChangFlag);  // still asks before closing
        delete w;
    }

    void duplicate()
    {
        MainWindow* s = windowWithText(u"複製する本文"_s);
        MainWindow* d = DocumentCommands::FileDaving_Action(s);
        QCOMPARE(d->title(), u"報告書コピー"_s);
        QCOMPARE(d->MainTextArea->text(), u"複製する本文"_s);
        QTextCursor probe(d->textView()->document());
        probe.setPosition(2);
        QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));  // styled copy
        QVERIFY(!d->textChangFlag);
        QCOMPARE(d->textCount, 0);
        QVERIFY(d->currentDocument.isEmpty());
        QVERIFY(d->itemIndex > 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"複製する本文"_s);
        QCOMPARE(s->textView()->selectedLength(), 0);
        delete d;
        delete s;
    }

    void propertiesSheetStartsEmpty()
    {
        MainWindow* w = windowWithText();
        PropatieWindow* p = PropatieWindow::showOn(w);
        QCOMPARE(p->windowModality(), Qt::WindowModal);
        QCOMPARE(p->size(), QSize(370, 290));
        QTest::keyClicks(p->TF[0], u"owner"_s);
        QTest::keyClick(p->TF[0], Qt::Key_Return);  // Return closes from a field
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(PropatieWindow::current() == nullptr);
        PropatieWindow* again = PropatieWindow::showOn(w);
        QVERIFY(again->TF[0]->text().isEmpty());
        QCOMPARE(again->PB->text(), u"閉じる"_s);
        QCOMPARE(w->MainTextArea->text(), u"日本語の本文です。"_s);
        again->PB_Action();
        delete w;
    }
};

QTEST_MAIN(TestWorkflows)
#include "test_workflows.moc"
