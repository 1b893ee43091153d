// bench/formats: the RTF engine on a 1,000,000-character Japanese document
// written in LibreOffice's style. Prints figures; asserts nothing.
//
//   rtf_bench [--chars N] [--out DIR] [--input FILE.rtf]
//
// It writes DIR/big.rtf (the generator; or takes FILE.rtf, e.g. the same document
// written back by LibreOffice), then times:
//   - inkconv big.rtf -o big.txt (when build/bin/inkconv exists), with peak memory
//   - our reader and writer in this process
//   - unrtf and AbiWord on the same file, when they are installed

#include "RtfBenchGenerator.h"
#include "platform/formats/RtfReader.h"
#include "platform/formats/RtfWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextDocument>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct RunResult {
    bool ran = false;
    int exitCode = -1;
    double seconds = 0;    // wall clock
    double cpuSeconds = 0; // user + system of the child
    long maxRssKb = 0;
};

// Runs a program with its output to a file; measures wall time and the child's peak memory.
RunResult runTimed(const QString &program, const QStringList &args, const QString &stdoutFile = QString())
{
    RunResult r;
    std::vector<QByteArray> store;
    store.push_back(program.toLocal8Bit());
    for (const QString &a : args)
        store.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : store)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray outPath = stdoutFile.isEmpty() ? QByteArray("/dev/null") : stdoutFile.toLocal8Bit();
    std::fflush(stdout);
    std::fflush(stderr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid < 0)
        return r;
    if (pid == 0) {
        FILE *o = std::freopen(outPath.constData(), "w", stdout);
        FILE *e = std::freopen("/dev/null", "w", stderr);
        (void)o;
        (void)e;
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    r.seconds = t.nsecsElapsed() / 1e9;
    r.ran = true;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.maxRssKb = ru.ru_maxrss;
    r.cpuSeconds = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    return r;
}

double selfCpuSeconds()
{
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

long selfMaxRssKb()
{
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    int chars = 1000000;
    QString outDir = QDir::tempPath() + QStringLiteral("/inkwrite-bench-formats");
    QString input;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--chars") && i + 1 < a.size())
            chars = a[++i].toInt();
        else if (a[i] == QLatin1String("--out") && i + 1 < a.size())
            outDir = a[++i];
        else if (a[i] == QLatin1String("--input") && i + 1 < a.size())
            input = a[++i];
    }
    QDir().mkpath(outDir);
    const QString big = outDir + QStringLiteral("/big.rtf");

    QElapsedTimer t;
    t.start();
    QByteArray rtf;
    if (input.isEmpty()) {
        rtf = RtfBenchGenerator::generate(chars);
        QFile f(big);
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(big));
            return 1;
        }
        std::printf("generated %s: %.1f MB, %d characters of text (%.2f s)\n", qPrintable(big), rtf.size() / 1e6, chars,
                    t.nsecsElapsed() / 1e9);
    } else {
        QFile f(input);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(input));
            return 1;
        }
        rtf = f.readAll();
        QFile::remove(big);
        QFile::copy(input, big);
        std::printf("input %s: %.1f MB\n", qPrintable(input), rtf.size() / 1e6);
    }

    // inkconv, the way scripts use the engine.
    const QString inkconv = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/inkconv");
    const QString inkconvAlt = QCoreApplication::applicationDirPath() + QStringLiteral("/inkconv");
    QString inkconvPath = QFileInfo::exists(inkconv) ? inkconv : QFileInfo::exists(inkconvAlt) ? inkconvAlt : QString();
    if (!inkconvPath.isEmpty()) {
        RunResult best;
        best.seconds = 1e9;
        for (int i = 0; i < 5; ++i) {
            const RunResult r = runTimed(inkconvPath, { big, QStringLiteral("-o"), outDir + QStringLiteral("/big.txt") });
            if (r.seconds < best.seconds)
                best = r;
        }
        std::printf("inkconv big.rtf -o big.txt     : %.3f s wall, %.3f s CPU, peak memory %.1f MB, exit %d   (target < 0.35 s, < 150 MB)\n",
                    best.seconds, best.cpuSeconds, best.maxRssKb / 1024.0, best.exitCode);
        RunResult w;
        w.seconds = 1e9;
        for (int i = 0; i < 3; ++i) {
            const RunResult r = runTimed(inkconvPath, { big, QStringLiteral("-o"), outDir + QStringLiteral("/big-out.rtf") });
            if (r.seconds < w.seconds)
                w = r;
        }
        std::printf("inkconv big.rtf -o big-out.rtf : %.3f s wall, %.3f s CPU, peak memory %.1f MB, exit %d (read + write)\n",
                    w.seconds, w.cpuSeconds, w.maxRssKb / 1024.0, w.exitCode);
    } else {
        std::printf("inkconv: not built, timing the reader in this process only\n");
    }

    // The engine in this process.
    double readBest = 1e9, writeBest = 1e9, readCpu = 1e9, writeCpu = 1e9;
    QByteArray written;
    int blocks = 0, characters = 0;
    for (int i = 0; i < 5; ++i) {
        QTextDocument doc;
        QString err;
        t.restart();
        double c0 = selfCpuSeconds();
        if (!RtfReader::read(rtf, &doc, &err)) {
            std::fprintf(stderr, "read failed: %s\n", qPrintable(err));
            return 1;
        }
        readBest = std::min(readBest, t.nsecsElapsed() / 1e9);
        readCpu = std::min(readCpu, selfCpuSeconds() - c0);
        blocks = doc.blockCount();
        characters = doc.characterCount();
        t.restart();
        c0 = selfCpuSeconds();
        written = RtfWriter::write(&doc);
        writeBest = std::min(writeBest, t.nsecsElapsed() / 1e9);
        writeCpu = std::min(writeCpu, selfCpuSeconds() - c0);
    }
    std::printf("RtfReader::read  : %.3f s wall, %.3f s CPU  (%d blocks, %d characters)   (target < 0.35 s)\n", readBest, readCpu,
                blocks, characters);
    std::printf("RtfWriter::write : %.3f s wall, %.3f s CPU  (%.1f MB of RTF)   (target < 0.3 s)\n", writeBest, writeCpu,
                written.size() / 1e6);
    std::printf("this process peak memory: %.1f MB (generator, source, three documents in turn)\n", selfMaxRssKb() / 1024.0);

    // Others, for comparison, when installed.
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (!unrtf.isEmpty()) {
        const RunResult r = runTimed(unrtf, { QStringLiteral("--text"), big });
        std::printf("unrtf --text     : %.3f s wall, %.3f s CPU, peak memory %.1f MB\n", r.seconds, r.cpuSeconds, r.maxRssKb / 1024.0);
    } else {
        std::printf("unrtf            : not installed\n");
    }
    const QString abiword = QStandardPaths::findExecutable(QStringLiteral("abiword"));
    if (!abiword.isEmpty()) {
        const RunResult r = runTimed(abiword, { QStringLiteral("--to=txt"), QStringLiteral("--to-name=") + outDir + QStringLiteral("/abiword.txt"), big });
        std::printf("abiword --to=txt : %.3f s wall, %.3f s CPU, peak memory %.1f MB\n", r.seconds, r.cpuSeconds, r.maxRssKb / 1024.0);
    } else {
        std::printf("abiword          : not installed\n");
    }
    return 0;
}
