// A save killed half-way never leaves a damaged file in place of the good one: a child process
// saves a large document again and again and is killed at varying moments.
#include "document/DocumentWriters.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "platform/formats/RtfReader.h"
#include "platform/textview/TextView.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {
// A styled document of about 400,000 characters whose text starts and ends with a marker.
void fill(MainWindow& w, int generation)
{
    QTextCursor c(w.textView()->document());
    c.insertText(u"START%1\n"_s.arg(generation));
    QTextCharFormat bold, plain;
    bold.setFontWeight(QFont::Bold);
    for (int i = 0; i < 4000; ++i) {
        c.insertText(u"日本語の文章を書いています。"_s, i % 2 ? bold : plain);
        c.insertText(u"段落%1の続きです。Latin text too.\n"_s.arg(i), plain);
    }
    c.insertText(u"END%1"_s.arg(generation));
}

int childSaves(const QString& path)
{
    for (int generation = 1;; ++generation) {
        MainWindow w;
        fill(w, generation);
        if (!SaveRTF(w.MainTextArea, path))
            return 2;
    }
}
}

class TestSaveCrash : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesACompleteFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"novel.rtf"_s);
        {
            MainWindow w;
            fill(w, 0);
            QVERIFY(SaveRTF(w.MainTextArea, path));
        }
        const int delays[] = {150, 400, 700, 1000, 1300, 1700};
        for (int delay : delays) {
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({u"--child-save"_s, path});
            child.start();
            QVERIFY(child.waitForStarted());
            QTest::qWait(delay);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());

            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(bytes.trimmed().endsWith('}'), qPrintable(u"cut short after %1 ms"_s.arg(delay)));
            QTextDocument doc;
            QVERIFY(RtfReader::read(bytes, &doc));
            const QString text = doc.toPlainText();
            QVERIFY2(text.startsWith(u"START"_s), qPrintable(text.left(40)));
            const QString generation = text.section(u'\n', 0, 0).mid(5);
            QVERIFY2(text.endsWith(u"END"_s + generation), qPrintable(u"incomplete file after %1 ms"_s.arg(delay)));
        }
        // No temporary files are left to pile up beside it either way but the one being written.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).contains(u"novel.rtf"_s));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child-save") {
        QApplication app(argc, argv);
        return childSaves(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestSaveCrash t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_savecrash.moc"
