#include "platform/formats/PdfExporter.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// poppler-utils read the PDF the way a viewer does.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), p.readAllStandardError().constData());
        return QStringLiteral("<failed>");
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QSizeF pageSize(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

int pageCount(const QString& pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Viewers quietly rebuild a broken cross-reference table, so extracting text
// would not notice offsets that the ToUnicode repair shifted wrongly.
int badXrefOffsets(const QByteArray& d)
{
    const qsizetype sx = d.lastIndexOf("startxref");
    const qint64 xref = d.mid(sx + 9, 30).simplified().split(' ').value(0).toLongLong();
    if (sx < 0 || !d.mid(xref).startsWith("xref\n0 "))
        return -1;
    const QList<QByteArray> lines = d.mid(xref).split('\n');
    const int count = lines.value(1).split(' ').value(1).toInt();
    int bad = 0;
    for (int i = 1; i < count; ++i) {
        const qint64 offset = lines.value(2 + i).left(10).toLongLong();
        if (!d.mid(offset).startsWith(QByteArray::number(i) + " 0 obj"))
            ++bad;
    }
    return count > 1 ? bad : -1;
}

int badXrefOffsets(const QString& pdf)
{
    QFile f(pdf);
    return f.open(QIODevice::ReadOnly) ? badXrefOffsets(f.readAll()) : -1;
}

// A small PDF laid out the way Qt writes one, with the given ToUnicode map.
QByteArray pdfWithCMap(const QByteArray& cmap)
{
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream",
        "<< /Type /Font /Subtype /Type0 /ToUnicode 3 0 R >>",
        "<< /Producer (test) >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 6 /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

class PdfExporterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void longJapaneseTextIsOneTallPageOfRealText()
    {
        QTextDocument doc;
        QFont font(QStringLiteral("Noto Sans CJK JP"));
        font.setPointSize(12);
        doc.setDefaultFont(font);
        QTextCursor c(&doc);
        for (int i = 1; i <= 150; ++i) {
            if (i > 1)
                c.insertBlock();
            c.insertText(QStringLiteral("第%1段落：日本語のテキストと English words.").arg(i));
        }
        QTextCharFormat red;
        red.setForeground(Qt::red);
        red.setFontFamilies({QStringLiteral("Noto Serif CJK JP")});
        c.insertBlock();
        c.insertText(QStringLiteral("最後の行は明朝体"), red);

        const QString pdf = path(QStringLiteral("long.pdf"));
        QString error;
        QVERIFY2(PdfExporter::write(&doc, 400, pdf, &error), qPrintable(error));
        QCOMPARE(pageCount(pdf), 1);
        const QSizeF size = pageSize(pdf);
        QCOMPARE(qRound(size.width()), 400);
        // 151 lines of 12 pt text: far taller than any paper page.
        QVERIFY2(size.height() > 151 * 12, qPrintable(QString::number(size.height())));

        const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // 日 must come back as itself, not as the Kangxi radical sharing its glyph.
        QVERIFY2(text.contains(QStringLiteral("第1段落：日本語のテキストと English words.")), qPrintable(text.left(200)));
        QVERIFY(text.contains(QStringLiteral("第150段落")));
        QVERIFY(text.contains(QStringLiteral("最後の行は明朝体")));
        QVERIFY(!text.contains(QChar(0x2F47)));
        QCOMPARE(badXrefOffsets(pdf), 0);

        const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.contains(QLatin1String("NotoSansCJK")));
        QVERIFY(fonts.contains(QLatin1String("NotoSerifCJK")));
        const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!rows.isEmpty());
        for (const QString& row : rows) {
            // Columns end in: emb sub uni object ID.
            const QStringList cols = row.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(cols.value(cols.size() - 5) == QLatin1String("yes"), qPrintable(row));
        }
    }

    // Qt writes arrays, but a range "<lo> <hi> <first>" that covers a radical
    // must become an array, which changes the stream's length and so every
    // offset after it.
    void textMappingRepairKeepsTheFileConsistent()
    {
        const QByteArray cmap = "/CIDInit /ProcSet findresource begin\n2 beginbfrange\n"
                                "<0001> <0003> <2F46>\n<0004> <0005> [<2F00> <0041>]\nendbfrange\n"
                                "1 beginbfchar\n<0006> <0009>\nendbfchar\nendcmap\n";
        const QByteArray before = pdfWithCMap(cmap);
        QCOMPARE(badXrefOffsets(before), 0);
        const QByteArray after = PdfExporter::fixTextMapping(before);
        QVERIFY(after.size() > before.size());
        QVERIFY(after.contains("<0001> <0003> [<65E0> <65E5> <66F0>]\n"));
        QVERIFY(after.contains("<0004> <0005> [<4E00> <0041>]\n"));
        QVERIFY(after.contains("<0006> <0020>\n"));
        QCOMPARE(badXrefOffsets(after), 0);
        const qsizetype start = after.indexOf("stream\n") + 7;
        const int length = after.mid(after.indexOf("/Length ") + 8, 10).split(' ').first().toInt();
        QCOMPARE(after.mid(start + length, 10), QByteArray("\nendstream"));
        // A file with nothing to repair comes back unchanged.
        QCOMPARE(PdfExporter::fixTextMapping(pdfWithCMap("1 beginbfchar\n<0001> <65E5>\nendbfchar\n")),
                 pdfWithCMap("1 beginbfchar\n<0001> <65E5>\nendbfchar\n"));
    }

    void picturesAndShortTextKeepTheirSize()
    {
        QTextDocument doc;
        QImage image(96, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), image);
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("short "));
        QTextImageFormat f;
        f.setName(QStringLiteral("pic"));
        c.insertImage(f);
        const QString pdf = path(QStringLiteral("picture.pdf"));
        QVERIFY(PdfExporter::write(&doc, 600, pdf));
        // A page wider than tall: width as asked, height of the one line.
        const QSizeF size = pageSize(pdf);
        QCOMPARE(qRound(size.width()), 600);
        QVERIFY2(size.height() >= 36 && size.height() < 80, qPrintable(QString::number(size.height())));
        const QString images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY2(images.contains(QRegularExpression(QStringLiteral("\\n\\s*1\\s+\\d+\\s+image\\s+96\\s+48 "))), qPrintable(images));
    }

    void emptyDocumentStillMakesAPage()
    {
        QTextDocument doc;
        const QString pdf = path(QStringLiteral("empty.pdf"));
        QVERIFY(PdfExporter::write(&doc, 300, pdf));
        QCOMPARE(pageCount(pdf), 1);
    }

    void replacesLargerFileCompletely()
    {
        const QString pdf = path(QStringLiteral("existing.pdf"));
        {
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(4 * 1024 * 1024, 'x'));
        }
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("new"));
        QVERIFY(PdfExporter::write(&doc, 300, pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.size() < 1024 * 1024);
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        QVERIFY(runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QLatin1String("new")));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<qreal>("width");
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/x.pdf") << qreal(300);
        QTest::newRow("target is a folder") << QString() << qreal(300);
        QTest::newRow("zero width") << QStringLiteral("zero.pdf") << qreal(0);
        QTest::newRow("nan width") << QStringLiteral("nan.pdf") << qreal(qQNaN());
    }

    void failuresAreReported()
    {
        QFETCH(QString, target);
        QFETCH(qreal, width);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("text"));
        const QString full = target.isEmpty() ? m_dir.path() : path(target);
        QString error;
        QVERIFY(!PdfExporter::write(&doc, width, full, &error));
        QVERIFY(!error.isEmpty());
        if (!target.isEmpty())
            QVERIFY(!QFile::exists(full));
    }
};

QTEST_MAIN(PdfExporterTest)
#include "test_pdfexporter.moc"
