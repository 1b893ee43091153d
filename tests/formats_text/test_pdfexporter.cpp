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
