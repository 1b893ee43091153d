// Robustness: every file of the third-party crash corpus (../shared/corpus/rtf-crash)
// is read without a crash or a hang: pass/ files load, fail/ files may be refused.
// Also every fixture, hostile inputs made here, and many mutations of the fixtures.
// This test is built twice: normally, and with AddressSanitizer and UBSan.

#include "platform/formats/RtfReader.h"
#include "platform/formats/RtfWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QtTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Reads, and writes the result back out and reads that too.
bool readAndWrite(const QByteArray &rtf, QString *error = nullptr)
{
    QTextDocument doc;
    const bool ok = RtfReader::read(rtf, &doc, error);
    if (ok) {
        const QByteArray out = RtfWriter::write(&doc);
        QTextDocument again;
        if (!RtfReader::read(out, &again))
            return false;
    }
    return ok;
}

} // namespace

class TestRtfCorpus : public QObject
{
    Q_OBJECT
private slots:
    void corpus_data();
    void corpus();
    void fixtures();
    void hostile_data();
    void hostile();
    void mutations();
};

void TestRtfCorpus::corpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mustLoad");
    const QDir dir(QStringLiteral(INK_RTF_CORPUS));
    if (!dir.exists())
        QSKIP("../shared/corpus/rtf-crash is not present beside the repository");
    int n = 0;
    for (const QString &sub : { QStringLiteral("pass"), QStringLiteral("fail") }) {
        const QDir d(dir.filePath(sub));
        for (const QString &f : d.entryList(QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(sub + QLatin1Char('/') + f)) << d.filePath(f) << (sub == QLatin1String("pass"));
            ++n;
        }
    }
    QVERIFY(n > 0);
}

void TestRtfCorpus::corpus()
{
    QFETCH(QString, path);
    QFETCH(bool, mustLoad);
    const QByteArray data = readFile(path);
    QElapsedTimer t;
    t.start();
    QString err;
    const bool ok = readAndWrite(data, &err);
    if (mustLoad)
        QVERIFY2(ok, qPrintable(err));
    QVERIFY2(t.elapsed() < 20000, "took too long: a hang?");
}

void TestRtfCorpus::fixtures()
{
    QDirIterator it(QStringLiteral(INK_RTF_FIXTURES), { QStringLiteral("*.rtf") }, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (it.hasNext()) {
        const QString p = it.next();
        QVERIFY2(readAndWrite(readFile(p)), qPrintable(p));
        ++n;
    }
    QVERIFY(n >= 10);
}

void TestRtfCorpus::hostile_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("10000-letter control word") << (QByteArray("{\\rtf1 \\") + QByteArray(10000, 'x') + "123 a}");
    QTest::newRow("long digits") << (QByteArray("{\\rtf1 \\fs") + QByteArray(5000, '9') + " a}");
    QTest::newRow("deep groups") << (QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + QByteArray(200000, '}') + "}");
    QTest::newRow("deep unclosed") << (QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + "x");
    QTest::newRow("many closes") << (QByteArray("{\\rtf1 a") + QByteArray(100000, '}'));
    QTest::newRow("many paragraphs") << (QByteArray("{\\rtf1 ") + QByteArray("\\par ").repeated(50000) + "}");
    QTest::newRow("many cells") << (QByteArray("{\\rtf1 \\intbl") + QByteArray("a\\cell ").repeated(20000) + "\\row}");
    QTest::newRow("many cellx") << (QByteArray("{\\rtf1 \\trowd") + QByteArray("\\cellx5").repeated(20000) + "\\intbl a\\cell\\row}");
    QTest::newRow("deep itap") << QByteArray("{\\rtf1 \\intbl\\itap2147483647 a\\nestcell\\nestrow\\itap-5 b\\cell\\row}");
    QTest::newRow("many rows") << (QByteArray("{\\rtf1 ") + QByteArray("\\trowd\\cellx100\\intbl a\\cell\\row ").repeated(3000) + "}");
    QTest::newRow("nested tables deep") << (QByteArray("{\\rtf1 ") + QByteArray("\\intbl\\itap40 x\\nestcell").repeated(10) + "}");
    QTest::newRow("bin past end") << QByteArray("{\\rtf1 {\\pict\\pngblip\\bin2000000000 ab");
    QTest::newRow("bin negative") << QByteArray("{\\rtf1 {\\pict\\bin-2147483648 ab}}");
    QTest::newRow("huge picture dims") << QByteArray("{\\rtf1 {\\pict\\wmetafile8\\picw2147483647\\pich2147483647\\picwgoal2147483647\\pichgoal-2147483647\\picscalex2147483647 0011}}");
    QTest::newRow("odd hex picture") << QByteArray("{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a0}}");
    QTest::newRow("garbage png") << QByteArray("{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a0000000d4948445200000004}}");
    QTest::newRow("garbage jpeg") << QByteArray("{\\rtf1 {\\pict\\jpegblip ffd8ffe000104a464946}}");
    QTest::newRow("u extremes") << QByteArray("{\\rtf1 \\u-2147483648?\\u2147483647?\\u-32768?\\u55296\\u56320}");
    QTest::newRow("uc extremes") << QByteArray("{\\rtf1 \\uc2147483647\\u65 abc\\uc-2147483648\\u66 d}");
    QTest::newRow("surrogates only") << (QByteArray("{\\rtf1\\uc0 ") + QByteArray("\\u-10179 ").repeated(1000) + "}");
    QTest::newRow("font ids") << QByteArray("{\\rtf1{\\fonttbl{\\f-2147483648 a;}{\\f2147483647\\fcharset-1\\cpg-1 b;}}\\f2147483647 x\\f-2147483648 y\\af-1\\dbch\\af2147483647 z}");
    QTest::newRow("colour ids") << QByteArray("{\\rtf1{\\colortbl;}\\cf2147483647\\cb-2147483648\\highlight-1\\ulc99\\ul x}");
    QTest::newRow("style ids") << QByteArray("{\\rtf1{\\stylesheet{\\s-1\\sbasedon-1 a;}{\\s2147483647\\sbasedon2147483647 b;}}\\s-1 x\\s2147483647 y\\cs-5 z\\cs2147483647 w}");
    QTest::newRow("character style ids") << QByteArray("{\\rtf1{\\stylesheet{\\*\\cs2147483647\\sbasedon2147483647 a;}{\\*\\cs-2147483648 b;}}\\cs2147483647 x\\ls-2147483648 y\\par}");
    QTest::newRow("list ids") << QByteArray("{\\rtf1{\\*\\listtable{\\list\\listid-1{\\listlevel\\levelnfc-5\\levelstartat-2147483648{\\leveltext\\'ff;}}}}{\\*\\listoverridetable{\\listoverride\\listid-1\\ls-1}}\\ls-1\\ilvl2147483647 x\\par}");
    QTest::newRow("many fonts") << (QByteArray("{\\rtf1{\\fonttbl") + QByteArray("{\\f1 a;}").repeated(50000) + "}x}");
    QTest::newRow("many styles") << (QByteArray("{\\rtf1{\\stylesheet") + QByteArray("{\\s1\\sbasedon1 a;}").repeated(20000) + "}\\s1 x}");
    QTest::newRow("many fields") << (QByteArray("{\\rtf1 ") + QByteArray("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt y}}").repeated(50000) + "}");
    QTest::newRow("tab sets") << (QByteArray("{\\rtf1 ") + QByteArray("\\tx1\\tx2\\tx3\\tqr").repeated(20000) + "a\\par}");
    QTest::newRow("star chains") << (QByteArray("{\\rtf1 ") + QByteArray("{\\*").repeated(10000) + "}");
    QTest::newRow("nul and controls") << QByteArray("{\\rtf1 \0\1\2\x1b\x7f\xff\xfe}", sizeof("{\\rtf1 \0\1\2\x1b\x7f\xff\xfe}") - 1);
    QTest::newRow("only opens") << QByteArray(100000, '{').prepend("{\\rtf1");
    QTest::newRow("listtext flood") << (QByteArray("{\\rtf1 ") + QByteArray("{\\listtext ").repeated(1000) + QByteArray("x}").repeated(1000) + "}");
    QTest::newRow("pn flood") << (QByteArray("{\\rtf1 ") + QByteArray("{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par ").repeated(5000) + "}");
    QTest::newRow("nextgraphic without package") << QByteArray("{\\rtf1 {{\\NeXTGraphic ../../../../etc/passwd \\width-1 \\height2147483647}\\'ac}}");
}

void TestRtfCorpus::hostile()
{
    QFETCH(QByteArray, rtf);
    QElapsedTimer t;
    t.start();
    readAndWrite(rtf);
    QVERIFY2(t.elapsed() < 30000, "took too long: a hang?");
}

void TestRtfCorpus::mutations()
{
    // Deterministic mutations of every fixture and corpus file: flipped bytes,
    // deleted and duplicated spans, inserted tokens.
    QList<QByteArray> seeds;
    QDirIterator it(QStringLiteral(INK_RTF_FIXTURES), { QStringLiteral("*.rtf") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        seeds << readFile(it.next());
    QDirIterator ct(QStringLiteral(INK_RTF_CORPUS), { QStringLiteral("*.rtf") }, QDir::Files, QDirIterator::Subdirectories);
    while (ct.hasNext())
        seeds << readFile(ct.next());
    QVERIFY(!seeds.isEmpty());
    static const char *const tokens[] = { "{", "}", "\\", "\\'", "\\u", "\\uc3", "\\bin5 ", "\\cell", "\\row", "\\intbl",
                                          "\\itap3", "\\nestcell", "\\trowd", "\\cellx", "\\pict", "\\par", "\\*", "\\f",
                                          "\\ls1", "\\field", "\\fldrslt", "\\'82", "\\pard", "\\plain", "\\clvmrg", "\\listtext" };
    QRandomGenerator rng(20240601);
#ifdef INK_SANITIZED
    const int rounds = 8;
#else
    const int rounds = 20;
#endif
    int done = 0;
    for (const QByteArray &seed : std::as_const(seeds)) {
        if (seed.isEmpty())
            continue;
        for (int r = 0; r < rounds; ++r) {
            QByteArray m = seed;
            const int edits = 1 + int(rng.bounded(8));
            for (int e = 0; e < edits && !m.isEmpty(); ++e) {
                const int pos = int(rng.bounded(quint32(m.size())));
                switch (rng.bounded(4)) {
                case 0: m[pos] = char(rng.bounded(256)); break;
                case 1: m.remove(pos, int(rng.bounded(64))); break;
                case 2: m.insert(pos, m.mid(int(rng.bounded(quint32(m.size()))), int(rng.bounded(128)))); break;
                default: m.insert(pos, tokens[rng.bounded(int(sizeof(tokens) / sizeof(tokens[0])))]); break;
                }
            }
            readAndWrite(m);
            ++done;
        }
    }
    QVERIFY(done > 100);
}

QTEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
