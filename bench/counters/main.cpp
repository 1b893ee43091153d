// Times the counter refresh of a document window holding 1,000,000 characters: at rest, right
// after a typed character, and after a change of the window's width; and, for comparison, a
// count that copies the whole text as a naive refresh would. Prints figures; asserts nothing.
#include "app/GlobalModule.h"
#include "document/MainTextArea.h"
#include "document/MainWindow.h"
#include "editing/DocumentCounts.h"
#include "editing/StatusCounters.h"
#include "platform/textview/TextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Japanese prose with some Latin words and emoji; paragraphs of 20 to 119 characters.
QString sampleText(int length)
{
    const QString kana = QStringLiteral("あいうえおかきくけこ日本語の文章を書いていますテキスト");
    QString t;
    t.reserve(length * 2);
    int count = 0;
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    while (count < length) {
        const int paragraph = 20 + int(next() % 100);
        for (int i = 0; i < paragraph && count < length - 1; ++i, ++count) {
            const int r = int(next() % 100);
            if (r == 0)
                t += QStringLiteral("😀");
            else if (r < 5)
                t += QStringLiteral(" ");
            else
                t += kana.at(int(next()) % kana.size());
        }
        t += u'\n';
        ++count;
    }
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

template <typename F>
double timeMs(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    GlobalModule::ResetToInitialValues();
    const int length = 1000000;
    const QString text = sampleText(length);

    MainWindow w;
    w.TextCountTimer->stop();  // every refresh below is the one being timed
    w.resize(909, 700);
    w.show();
    QCoreApplication::processEvents();
    const double load = timeMs([&] { w.MainTextArea->setText(text); });
    QCoreApplication::processEvents();
    QTextDocument* doc = w.textView()->document();

    const double first = timeMs([&] { w.RefreshStatusCounters(); });
    const double deferred = timeMs([&] { QCoreApplication::processEvents(); });

    std::vector<double> rest;
    for (int i = 0; i < 200; ++i)
        rest.push_back(timeMs([&] { w.RefreshStatusCounters(); }));

    // A typed character in the middle, then the refresh (the edit itself is not timed here).
    const qint64 shownBefore = w.BarText[3]->text().toLongLong();
    std::vector<double> afterTyping, typing;
    QTextCursor c(doc);
    for (int i = 0; i < 30; ++i) {
        c.setPosition(length / 2 + i);
        typing.push_back(timeMs([&] { c.insertText(QStringLiteral("字")); }));
        QCoreApplication::processEvents();
        afterTyping.push_back(timeMs([&] { w.RefreshStatusCounters(); }));
    }

    w.resize(700, 700);
    QCoreApplication::processEvents();
    const double afterResize = timeMs([&] { w.RefreshStatusCounters(); });
    QCoreApplication::processEvents();
    w.resize(800, 700);
    QCoreApplication::processEvents();
    DocumentCounts* counts = StatusCounters::countsOf(&w);
    const double linesAfterResize = timeMs([&] { counts->lineCount(); });
    const double charsAfterResize = timeMs([&] { counts->characterCount(); });
    QCoreApplication::processEvents();
    const double afterResizeSettled = timeMs([&] { w.RefreshStatusCounters(); });

    qint64 naiveCount = 0, naiveLines = 0;
    const double naive = timeMs([&] {
        naiveCount = DocumentCounts::countCharacters(doc);
        naiveLines = DocumentCounts::countLines(doc);
    });

    std::printf("document: %lld characters before typing (%d UTF-16 units now), %d paragraphs\n", shownBefore,
                doc->characterCount() - 1, doc->blockCount());
    std::printf("after typing shows    %s lines, %s characters\n", qPrintable(w.BarText[5]->text()),
                qPrintable(w.BarText[3]->text()));
    std::printf("full recount gives    %lld lines, %lld characters\n", naiveLines, naiveCount);
    std::printf("load into window      %8.2f ms\n", load);
    std::printf("first refresh         %8.3f ms (lines summed paragraph by paragraph)\n", first);
    std::printf("(then the next turn of the event loop, %.3f ms: the window's pending work and every paragraph's line count written)\n",
                deferred);
    std::printf("refresh at rest       %8.4f ms median, %8.4f ms max of %zu\n", median(rest), maxOf(rest), rest.size());
    std::printf("refresh after typing  %8.4f ms median, %8.4f ms max of %zu\n", median(afterTyping), maxOf(afterTyping),
                afterTyping.size());
    std::printf("(typing one character %8.2f ms median, the view's own layout)\n", median(typing));
    std::printf("refresh after resize  %8.3f ms (every paragraph laid out again), then %.4f ms\n", afterResize,
                afterResizeSettled);
    std::printf("  of which lines      %8.3f ms, characters %.4f ms (second resize)\n", linesAfterResize,
                charsAfterResize);
    std::printf("naive full recount    %8.2f ms (copy of the text and a walk over every paragraph)\n", naive);
    return 0;
}
