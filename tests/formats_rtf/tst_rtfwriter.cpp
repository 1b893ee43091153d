// The RTF writer: every fixture makes the round trip RTF -> document -> RTF ->
// document to an equal document, and the writer's output has the shape other
// readers expect (code page, font charsets, \uN with \'hh fallbacks).

#include "RtfTestSupport.h"
#include "platform/formats/RtfFormatProperties.h"
#include "platform/formats/RtfReader.h"
#include "platform/formats/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

std::unique_ptr<QTextDocument> readRtf(const QByteArray &rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    QString err;
    if (!RtfReader::read(rtf, doc.get(), &err))
        qWarning() << "read failed:" << err;
    return doc;
}

// Everything the reader understands, in one document.
const char *kAllProperties =
    "{\\rtf1\\ansi\\ansicpg932\\deff0"
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}{\\f2\\fnil\\fcharset0 Noto Sans CJK JP;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;\\red10\\green20\\blue30;}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}{\\s2\\outlinelevel1 Title Two;}}"
    "\\pard\\plain\\s1 \\f0\\fs32\\b Heading\\par"
    "\\pard\\plain\\s2 Second level\\par"
    "\\pard\\plain\\qj\\li720\\ri360\\fi-360\\sb120\\sa240\\sl-300\\slmult0\\keep\\keepn\\tx720\\tqr\\tx2880\\tqc\\tx4000\\tqdec\\tx5000\\cbpat3 "
    "{\\b b}{\\i i}{\\ul u}{\\uld d}{\\uldash da}{\\uldashd dd}{\\uldashdd ddd}{\\uldb db}{\\ulth th}{\\ulw w}{\\ulwave wv}{\\ulhwave hw}"
    "{\\ul\\ulc2 uc}{\\strike s}{\\striked1 ds}{\\cf1 red}{\\cb3 bg}{\\highlight3 hl}{\\super sup}{\\sub sb}{\\up6 up}{\\dn4 dn}"
    "{\\expnd4 ex}{\\expndtw-10 ext}{\\outl ol}{\\shad sh}{\\caps cp}{\\scaps sc}{\\v hid}{\\embo em}{\\impr im}{\\charscalex150 sx}"
    "{\\fs21 half}{\\fs24\\fsmilli12500 milli}{\\f1 \\'93\\'fa\\'96\\'7b}{\\f2 \\u12354?}\\tab after tab\\line next\\~\\-\\_\\par"
    "\\pard\\plain\\qc centred\\par\\pard\\plain\\qr right\\par\\pard\\plain\\qd distributed\\par"
    "\\pard\\plain\\sl360\\slmult1 proportional\\par\\pard\\plain\\sl360\\slmult0 at least\\par"
    "\\pard\\plain\\pagebb new page\\par\\pard\\plain\\rtlpar rtl\\par"
    "\\pard\\plain\\page after page\\par"
    "\\pard\\plain {\\field{\\*\\fldinst HYPERLINK \"https://example.com/?a=1&b={x}\"}{\\fldrslt {\\cf2\\ul link}}} and "
    "{\\field{\\*\\fldinst HYPERLINK \\\\l \"anchor\"}{\\fldrslt local}} and {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\par"
    "\\pard\\plain Escapes \\{ \\} \\\\ done\\par"
    "\\pard\\plain\\par"
    "}";

} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void japaneseHeader();
    void latinHeader();
    void unicodeFallbacks();
    void sevenBit();
    void escapes();
    void writeRange();
    void qtBuiltDocument();
    void emptyDocument();
    void placeholderKeepsOriginal();
};

void TestRtfWriter::roundTrip_data()
{
    QTest::addColumn<QByteArray>("rtf");
    const QDir dir(QStringLiteral(INK_RTF_FIXTURES));
    const QStringList files = dir.entryList({ QStringLiteral("*.rtf") }, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 10);
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << RtfTest::fixture(f);
    QTest::newRow("rtfd TXT.rtf") << RtfTest::fixture(QStringLiteral("attachment.rtfd/TXT.rtf"));
    QTest::newRow("all properties") << QByteArray(kAllProperties);
    QTest::newRow("table first") << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row}");
    QTest::newRow("table last with text after") << QByteArray("{\\rtf1 x\\par\\trowd\\cellx1000\\intbl a\\cell\\row\\pard y}");
    QTest::newRow("empty cells") << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl\\cell\\cell\\row}");
    QTest::newRow("nested table first in cell") << QByteArray(
        "{\\rtf1\\trowd\\cellx3000\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
        "\\pard\\intbl\\itap1\\cell\\row}");
}

void TestRtfWriter::roundTrip()
{
    QFETCH(QByteArray, rtf);
    auto doc1 = readRtf(rtf);
    const QByteArray out1 = RtfWriter::write(doc1.get());
    auto doc2 = readRtf(out1);
    const QString d1 = RtfTest::dump(*doc1), d2 = RtfTest::dump(*doc2);
    if (d1 != d2) {
        const QStringList a = d1.split(QLatin1Char('\n')), b = d2.split(QLatin1Char('\n'));
        for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i)) {
                qWarning().noquote() << "first difference at line" << i << "\n  first: " << a.value(i) << "\n  second:" << b.value(i);
                break;
            }
        }
        qWarning().noquote() << out1.left(4000);
    }
    QCOMPARE(d2, d1);
    QCOMPARE(doc2->toRawText(), doc1->toRawText());
    // The writer is stable: the second document writes the same bytes.
    QCOMPARE(RtfWriter::write(doc2.get()), out1);
}

void TestRtfWriter::japaneseHeader()
{
    auto doc = readRtf(RtfTest::fixture(QStringLiteral("libreoffice-ja.rtf")));
    const QByteArray out = RtfWriter::write(doc.get());
    QVERIFY(out.startsWith("{\\rtf1\\ansi\\ansicpg932"));
    // Japanese fonts as \fcharset128, Latin ones as \fcharset0.
    QVERIFY(out.contains("\\fcharset128 Noto Sans CJK JP;"));
    QVERIFY(out.contains("\\fcharset0 Liberation Serif;"));
    // A Japanese font name is written in its own charset.
    auto mincho = readRtf("{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\\f0 \\u12354?}");
    const QByteArray m = RtfWriter::write(mincho.get());
    QVERIFY2(m.contains("\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;"), m.constData());
}

void TestRtfWriter::latinHeader()
{
    auto doc = readRtf("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 plain \\'e9\\par}");
    const QByteArray out = RtfWriter::write(doc.get());
    QVERIFY(out.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QVERIFY(out.contains("\\u233\\'e9"));
}

void TestRtfWriter::unicodeFallbacks()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("あ〜～①é한😀"));
    const QByteArray out = RtfWriter::write(&doc);
    QVERIFY(out.contains("\\ansicpg932"));
    // Double-byte fallbacks in cp932 under \uc2; characters cp932 lacks fall back to '?'.
    QVERIFY2(out.contains("\\uc2\\u12354\\'82\\'a0"), out.constData());
    QVERIFY(out.contains("\\u-162\\'81\\'60"));   // U+FF5E FULLWIDTH TILDE is cp932's 0x8160
    QVERIFY(out.contains("\\u9312\\'87\\'40"));   // ① from the NEC row
    QVERIFY(out.contains("\\u-10179\\'3f\\u-8704\\'3f")); // a surrogate pair, each half with '?'
    auto back = readRtf(out);
    QCOMPARE(back->toPlainText(), QStringLiteral("あ〜～①é한😀"));
}

void TestRtfWriter::sevenBit()
{
    auto doc = readRtf(RtfTest::fixture(QStringLiteral("codepages.rtf")));
    const QByteArray out = RtfWriter::write(doc.get());
    for (char ch : out)
        QVERIFY(static_cast<unsigned char>(ch) < 0x80);
}

void TestRtfWriter::escapes()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("a{b}c\\d\te"));
    const QByteArray out = RtfWriter::write(&doc);
    QVERIFY(out.contains("a\\{b\\}c\\\\d\\tab e"));
    QCOMPARE(readRtf(out)->toPlainText(), doc.toPlainText());
}

void TestRtfWriter::writeRange()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Hello world"));
    c.insertBlock();
    c.insertText(QStringLiteral("Second line"));
    auto part = readRtf(RtfWriter::writeRange(&doc, 6, 11));
    QCOMPARE(part->toPlainText(), QStringLiteral("world"));
    auto across = readRtf(RtfWriter::writeRange(&doc, 6, 18));
    QCOMPARE(across->toPlainText(), QStringLiteral("world\nSecond"));
    auto all = readRtf(RtfWriter::writeRange(&doc, 0, doc.characterCount()));
    QCOMPARE(all->toPlainText(), doc.toPlainText());
}

void TestRtfWriter::qtBuiltDocument()
{
    // A document as the editor makes it: formats set through a cursor, a table with
    // merged cells, a list, an image held as a QImage resource.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    bold.setFontFamilies({ QStringLiteral("Noto Serif CJK JP") });
    c.insertText(QStringLiteral("太字 bold"), bold);
    c.insertBlock();
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    c.insertList(lf);
    c.insertText(QStringLiteral("first"));
    c.insertBlock();
    c.insertText(QStringLiteral("second"));
    c.insertBlock();
    c.currentList()->remove(c.block());
    QTextBlockFormat plain;
    c.setBlockFormat(plain);
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({ QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 100),
                                   QTextLength(QTextLength::FixedLength, 100) });
    QTextTable *t = c.insertTable(2, 3, tf);
    t->mergeCells(0, 0, 1, 2);
    t->mergeCells(0, 2, 2, 1);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
    t->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("tall"));
    t->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("x"));
    c = QTextCursor(&doc);
    c.movePosition(QTextCursor::End);
    QImage img(10, 5, QImage::Format_RGB32);
    img.fill(Qt::blue);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("blue.png")), img);
    QTextImageFormat imf;
    imf.setName(QStringLiteral("blue.png"));
    c.insertImage(imf);

    auto back = readRtf(RtfWriter::write(&doc));
    QVERIFY(back->toPlainText().contains(QStringLiteral("太字 bold")));
    QTextCursor bc(back.get());
    bc.setPosition(1);
    QCOMPARE(bc.charFormat().fontWeight(), 700);
    QCOMPARE(bc.charFormat().fontPointSize(), 14.0);
    QCOMPARE(bc.charFormat().fontFamilies().toStringList(), QStringList{ QStringLiteral("Noto Serif CJK JP") });
    QTextBlock first = back->findBlock(back->toPlainText().indexOf(QStringLiteral("first")));
    QVERIFY(first.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(first.textList(), first.next().textList());
    QTextTable *bt = QTextCursor(back->findBlock(back->toPlainText().indexOf(QStringLiteral("wide")))).currentTable();
    QVERIFY(bt);
    QCOMPARE(bt->rows(), 2);
    QCOMPARE(bt->columns(), 3);
    QCOMPARE(bt->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(bt->cellAt(0, 2).rowSpan(), 2);
    QCOMPARE(bt->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("x"));
    // The image comes back as PNG bytes of the same size.
    bool found = false;
    for (QTextBlock b = back->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                const QByteArray png = back->resource(QTextDocument::ImageResource, QUrl(f.name())).toByteArray();
                QVERIFY(png.startsWith("\x89PNG"));
                QCOMPARE(QImage::fromData(png).size(), QSize(10, 5));
                QCOMPARE(f.width(), 10.0);
                found = true;
            }
    QVERIFY(found);
}

void TestRtfWriter::emptyDocument()
{
    QTextDocument doc;
    const QByteArray out = RtfWriter::write(&doc);
    QVERIFY(out.startsWith("{\\rtf1"));
    QVERIFY(out.trimmed().endsWith('}'));
    auto back = readRtf(out);
    QCOMPARE(back->toPlainText(), QString());
    QCOMPARE(back->blockCount(), 1);
    QCOMPARE(RtfWriter::write(nullptr), QByteArray());
}

void TestRtfWriter::placeholderKeepsOriginal()
{
    const QByteArray rtf = "{\\rtf1 {\\pict\\emfblip\\picw100\\pich50\\picwgoal1500\\pichgoal750 0102030405}\\par}";
    auto doc = readRtf(rtf);
    const QByteArray out = RtfWriter::write(doc.get());
    QVERIFY2(out.contains("\\emfblip\\picw100\\pich50\\picwgoal1500\\pichgoal750"), out.constData());
    QVERIFY(out.contains("0102030405"));
}

QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
