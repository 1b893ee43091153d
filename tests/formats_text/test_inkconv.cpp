// Runs the inkconv binary on small fixtures, as scripts use it.

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString japanese = QStringLiteral("日本語のテキスト、かな漢字。\n二行目：カタカナとＡＢＣ 123\n");

QString fixture(const QString& name)
{
    return QStringLiteral(INK_FIXTURES "/") + name;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Run
{
    int exitCode = -1;
    QString err;
};

// No display and no platform chosen: inkconv must pick one itself.
Run inkconv(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(INKCONV), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("crashed or hung: ") + QString::fromLocal8Bit(p.readAllStandardError())};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString htmlBodyText(const QByteArray& html)
{
    QDomDocument dom;
    if (!dom.setContent(html))
        return QStringLiteral("<not well-formed>");
    return dom.elementsByTagName(QStringLiteral("body")).item(0).toElement().text();
}

} // namespace

class InkconvTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString out(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void convertsTextFiles_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("utf-16be without mark to txt") << "ja-utf16be.txt" << "a.txt";
        QTest::newRow("euc-jp to html") << "ja-euc-jp.txt" << "b.html";
        QTest::newRow("utf-16 to htm") << "ja-utf16le-bom.txt" << "c.htm";
        QTest::newRow("iso-2022-jp to pdf") << "ja-iso-2022-jp.txt" << "d.pdf";
    }

    void convertsTextFiles()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        const Run run = inkconv({fixture(input), QStringLiteral("-o"), out(output)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QByteArray bytes = readAll(out(output));
        if (output.endsWith(QLatin1String(".txt")))
            QCOMPARE(QString::fromUtf8(bytes), japanese);
        else if (output.endsWith(QLatin1String(".pdf")))
            QVERIFY2(pdfText(out(output)).contains(QStringLiteral("日本語のテキスト、かな漢字。")), qPrintable(pdfText(out(output))));
        else
            QCOMPARE(htmlBodyText(bytes).remove(u'\n'), QString(japanese).remove(u'\n'));
    }

    // A Japanese RTF as LibreOffice writes it (\\dbch runs, \\uN text, list
    // tables, a bordered table, a hyperlink field) comes out as HTML with
    // the same structure.
    void libreOfficeRtfToHtml()
    {
        const QString html = out(QStringLiteral("lo.html"));
        const Run run = inkconv({fixture(QStringLiteral("libreoffice-ja.rtf")), QStringLiteral("-o"), html});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QDomDocument dom;
        QVERIFY(dom.setContent(readAll(html)));
        auto elements = [&](const char* tag) { return dom.elementsByTagName(QLatin1String(tag)); };
        QCOMPARE(elements("title").item(0).toElement().text(), QStringLiteral("lo"));
        QCOMPARE(elements("h1").item(0).toElement().text(), QStringLiteral("吾輩は猫である"));
        const QString body = elements("body").item(0).toElement().text();
        QVERIFY(body.contains(QStringLiteral("何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。")));
        QCOMPARE(elements("ul").size(), 1);
        QCOMPARE(elements("ol").size(), 1);
        QCOMPARE(elements("li").size(), 4);
        QCOMPARE(elements("li").item(3).toElement().text(), QStringLiteral("番号付き二"));
        QCOMPARE(elements("table").size(), 1);
        QCOMPARE(elements("tr").size(), 2);
        QCOMPARE(elements("td").item(3).toElement().text().trimmed(), QStringLiteral("１４００万人"));
        QCOMPARE(elements("a").item(0).toElement().attribute(QStringLiteral("href")), QStringLiteral("https://www.example.jp/"));
        QCOMPARE(elements("a").item(0).toElement().text(), QStringLiteral("例のサイト"));
        const QByteArray bytes = readAll(html);
        QVERIFY(bytes.contains("font-family: \"Noto Serif CJK JP\", serif"));
        QVERIFY(bytes.contains("color: #c00000"));
    }

    void rtfToTextPdfAndBack()
    {
        const QString rtf = fixture(QStringLiteral("libreoffice-ja.rtf"));
        QCOMPARE(inkconv({rtf, QStringLiteral("-o"), out(QStringLiteral("lo.txt"))}).exitCode, 0);
        const QString text = QString::fromUtf8(readAll(out(QStringLiteral("lo.txt"))));
        QVERIFY(text.startsWith(QStringLiteral("吾輩は猫である\n吾輩は猫である。名前はまだ無い。")));
        QVERIFY(text.contains(QStringLiteral("\n中央揃えの段落（全角括弧）〜波ダッシュ〜\n右揃え ABC 123\n")));

        // Our own RTF, read back, gives the same text.
        QCOMPARE(inkconv({rtf, QStringLiteral("-o"), out(QStringLiteral("again.rtf"))}).exitCode, 0);
        QCOMPARE(inkconv({out(QStringLiteral("again.rtf")), QStringLiteral("-o"), out(QStringLiteral("again.txt"))}).exitCode, 0);
        QCOMPARE(QString::fromUtf8(readAll(out(QStringLiteral("again.txt")))), text);

        const QString pdf = out(QStringLiteral("lo.pdf"));
        const Run run = inkconv({rtf, QStringLiteral("-o"), pdf, QStringLiteral("--width"), QStringLiteral("420")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString extracted = pdfText(pdf);
        QVERIFY2(extracted.contains(QStringLiteral("吾輩は猫である。名前はまだ無い。")), qPrintable(extracted));
        QVERIFY(extracted.contains(QStringLiteral("例のサイト")));
    }

    void rtfdPackagesKeepPictures()
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString rtf = out(QStringLiteral("pic.rtf"));
        QFile f(rtf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 \\u21069?{\\pict\\pngblip\\picw4\\pich3 "
                + png.toHex() + "}\\u24460?\\par}");
        f.close();

        const QString package = out(QStringLiteral("pkg.rtfd"));
        Run run = inkconv({rtf, QStringLiteral("-o"), package});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(QFile::exists(package + QStringLiteral("/TXT.rtf")));
        QCOMPARE(QDir(package).entryList(QDir::Files).size(), 2); // the text and the picture

        run = inkconv({package + u'/', QStringLiteral("-o"), out(QStringLiteral("pkg.html"))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QDomDocument dom;
        QVERIFY(dom.setContent(readAll(out(QStringLiteral("pkg.html")))));
        QCOMPARE(dom.elementsByTagName(QStringLiteral("p")).item(0).toElement().text(), QStringLiteral("前後"));
        const QString src = dom.elementsByTagName(QStringLiteral("img")).item(0).toElement().attribute(QStringLiteral("src"));
        const QImage back = QImage::fromData(QByteArray::fromBase64(src.section(u',', 1).toLatin1()));
        QCOMPARE(back.size(), QSize(4, 3));
        QCOMPARE(back.pixelColor(2, 1), QColor(10, 200, 30));

        QCOMPARE(inkconv({package, QStringLiteral("-o"), out(QStringLiteral("pkg.txt"))}).exitCode, 0);
        QCOMPARE(readAll(out(QStringLiteral("pkg.txt"))), QStringLiteral("前後").toUtf8());
    }

    void lineEndsBecomeParagraphs()
    {
        const QString in = out(QStringLiteral("crlf.txt"));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("one\r\ntwo\rthree\n");
        f.close();
        QCOMPARE(inkconv({in, QStringLiteral("-o"), out(QStringLiteral("crlf.html"))}).exitCode, 0);
        QDomDocument dom;
        QVERIFY(dom.setContent(readAll(out(QStringLiteral("crlf.html")))));
        QCOMPARE(dom.elementsByTagName(QStringLiteral("p")).size(), 4); // the last one empty
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString ja = fixture(QStringLiteral("ja-utf8.txt"));
        const QString o = QStringLiteral("-o");
        QTest::newRow("nothing") << QStringList() << 2 << "no input";
        QTest::newRow("no output") << QStringList{ja} << 2 << "no output";
        QTest::newRow("dangling -o") << QStringList{ja, o} << 2 << "-o needs a value";
        QTest::newRow("two inputs") << QStringList{ja, ja, o, QStringLiteral("x.txt")} << 2 << "only one input";
        QTest::newRow("unknown option") << QStringList{ja, QStringLiteral("--fast"), o, QStringLiteral("x.txt")} << 2 << "unknown option";
        QTest::newRow("bad width") << QStringList{ja, o, QStringLiteral("x.pdf"), QStringLiteral("--width"), QStringLiteral("wide")} << 2 << "--width";
        QTest::newRow("unknown input ending") << QStringList{QStringLiteral("letter.doc"), o, QStringLiteral("x.txt")} << 2 << "unknown file type";
        QTest::newRow("unknown output ending") << QStringList{ja, o, QStringLiteral("x.docx")} << 2 << "unknown file type";
        QTest::newRow("missing input") << QStringList{QStringLiteral("/nonexistent/a.txt"), o, QStringLiteral("x.txt")} << 1 << "Cannot open /nonexistent/a.txt";
        QTest::newRow("input is a folder") << QStringList{QStringLiteral("@dir.txt"), o, QStringLiteral("x.html")} << 1 << "is a folder";
        QTest::newRow("binary input") << QStringList{QStringLiteral("@png.txt"), o, QStringLiteral("x.html")} << 1 << "not text";
        QTest::newRow("unwritable output") << QStringList{ja, o, QStringLiteral("/nonexistent/dir/x.txt")} << 1 << "Cannot write";
        QTest::newRow("not rtf") << QStringList{QStringLiteral("@plain.rtf"), o, QStringLiteral("x.txt")} << 1 << "plain.rtf";
        QTest::newRow("missing package") << QStringList{QStringLiteral("@none.rtfd"), o, QStringLiteral("x.txt")} << 1 << "none.rtfd";
        QTest::newRow("unwritable pdf") << QStringList{ja, o, QStringLiteral("/nonexistent/dir/x.pdf")} << 1 << "Cannot write";
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Relative names land in the scratch folder; "@name" is a file made there.
        QFile png(out(QStringLiteral("png.txt")));
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));
        png.close();
        QDir(m_dir.path()).mkpath(QStringLiteral("dir.txt"));
        QFile plain(out(QStringLiteral("plain.rtf")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("just some text, no RTF here\n");
        plain.close();
        for (QString& a : args) {
            if (a.startsWith(u'@'))
                a = out(a.mid(1));
            else if (a.startsWith(QLatin1String("x.")))
                a = out(a);
        }
        const Run run = inkconv(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        for (const QString& name : {QStringLiteral("x.txt"), QStringLiteral("x.html"), QStringLiteral("x.pdf"), QStringLiteral("x.docx")})
            QVERIFY(!QFile::exists(out(name)));
    }

    void failedConversionLeavesOldOutput()
    {
        const QString target = out(QStringLiteral("keep.html"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old content");
        f.close();
        const QString bad = out(QStringLiteral("nul.txt"));
        QFile b(bad);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(QByteArray("text\0with\0nuls\0\x01", 16));
        b.close();
        QCOMPARE(inkconv({bad, QStringLiteral("-o"), target}).exitCode, 1);
        QCOMPARE(readAll(target), QByteArray("old content"));
    }
};

QTEST_GUILESS_MAIN(InkconvTest)
#include "test_inkconv.moc"
