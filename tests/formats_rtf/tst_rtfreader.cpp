// The RTF reader, property family by property family, in tables of small inputs.

#include "RtfTestSupport.h"
#include "platform/formats/RtfFormatProperties.h"
#include "platform/formats/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

const QByteArray kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0"
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset128 MS Mincho;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0\\sb240 heading 1;}{\\s2\\sbasedon1\\qc Sub;}"
    "{\\*\\cs5 \\b\\cf1 Strong;}}\n";

std::unique_ptr<QTextDocument> readBody(const QByteArray &body)
{
    auto doc = std::make_unique<QTextDocument>();
    QString err;
    if (!RtfReader::read(kHeader + body + "}", doc.get(), &err))
        qWarning() << "read failed" << err;
    return doc;
}

std::unique_ptr<QTextDocument> readAll(const QByteArray &rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    RtfReader::read(rtf, doc.get());
    return doc;
}

QTextCharFormat formatOf(const QTextDocument &doc, const QString &target)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(target))
                return it.fragment().charFormat();
    // Text inside tables.
    const int pos = doc.toPlainText().indexOf(target);
    if (pos >= 0) {
        QTextCursor c(const_cast<QTextDocument *>(&doc));
        c.setPosition(pos + 1);
        return c.charFormat();
    }
    return QTextCharFormat();
}

QTextBlock blockWith(const QTextDocument &doc, const QString &target)
{
    const int pos = doc.toPlainText().indexOf(target);
    if (pos < 0)
        return QTextBlock();
    return doc.findBlock(pos);
}

QStringList blockTexts(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT
private slots:
    void characterProperties_data();
    void characterProperties();
    void paragraphProperties_data();
    void paragraphProperties();
    void tabStops();
    void backslashNewlineIsPar();
    void codePages_data();
    void codePages();
    void codePageFixture();
    void fontNameInItsCharset();
    void unicodeFixture();
    void unicodeCases_data();
    void unicodeCases();
    void tables();
    void tableMergesAndNesting();
    void listBeforeTableStaysOutside();
    void malformedTables_data();
    void malformedTables();
    void lists();
    void oldStyleLists();
    void libreOfficeFixture();
    void libreOfficeWrittenBack();
    void wordFixture();
    void textEditFixture();
    void pictures();
    void oversizedImageBecomesPlaceholder();
    void links();
    void shapePicture();
    void skippedDestinations();
    void malformed_data();
    void malformed();
};

// ---------------------------------------------------------------- character

void TestRtfReader::characterProperties_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    const QString X = QStringLiteral("X");
    QTest::newRow("bold") << QByteArray("{\\b X}") << X << int(QTextFormat::FontWeight) << QVariant(700);
    QTest::newRow("bold off") << QByteArray("\\b{\\b0 X}") << X << int(QTextFormat::FontWeight) << QVariant();
    QTest::newRow("italic") << QByteArray("{\\i X}") << X << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("underline") << QByteArray("{\\ul X}") << X << int(QTextFormat::TextUnderlineStyle) << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("underline dotted") << QByteArray("{\\uld X}") << X << int(QTextFormat::TextUnderlineStyle) << QVariant(int(QTextCharFormat::DotLine));
    QTest::newRow("underline dash") << QByteArray("{\\uldash X}") << X << int(QTextFormat::TextUnderlineStyle) << QVariant(int(QTextCharFormat::DashUnderline));
    QTest::newRow("underline dash-dot") << QByteArray("{\\uldashd X}") << X << int(QTextFormat::TextUnderlineStyle) << QVariant(int(QTextCharFormat::DashDotLine));
    QTest::newRow("underline wave") << QByteArray("{\\ulwave X}") << X << int(QTextFormat::TextUnderlineStyle) << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("underline double kept") << QByteArray("{\\uldb X}") << X << int(RtfProperty::UnderlineKind) << QVariant(QStringLiteral("uldb"));
    QTest::newRow("underline thick kept") << QByteArray("{\\ulth X}") << X << int(RtfProperty::UnderlineKind) << QVariant(QStringLiteral("ulth"));
    QTest::newRow("underline words kept") << QByteArray("{\\ulw X}") << X << int(RtfProperty::UnderlineKind) << QVariant(QStringLiteral("ulw"));
    QTest::newRow("ulnone") << QByteArray("{\\ul\\ulnone X}") << X << int(QTextFormat::TextUnderlineStyle) << QVariant();
    QTest::newRow("ul0") << QByteArray("{\\ul\\ul0 X}") << X << int(QTextFormat::TextUnderlineStyle) << QVariant();
    QTest::newRow("underline colour") << QByteArray("{\\ul\\ulc2 X}") << X << int(QTextFormat::TextUnderlineColor) << QVariant(QColor(0, 0, 255));
    QTest::newRow("strike") << QByteArray("{\\strike X}") << X << int(QTextFormat::FontStrikeOut) << QVariant(true);
    QTest::newRow("double strike") << QByteArray("{\\striked1 X}") << X << int(RtfProperty::DoubleStrike) << QVariant(true);
    QTest::newRow("colour") << QByteArray("{\\cf1 X}") << X << int(QTextFormat::ForegroundBrush) << QVariant(QBrush(QColor(255, 0, 0)));
    QTest::newRow("cf0 is automatic") << QByteArray("{\\cf1\\cf0 X}") << X << int(QTextFormat::ForegroundBrush) << QVariant();
    QTest::newRow("background cb") << QByteArray("{\\cb3 X}") << X << int(QTextFormat::BackgroundBrush) << QVariant(QBrush(QColor(255, 255, 0)));
    QTest::newRow("background chcbpat") << QByteArray("{\\chcbpat2 X}") << X << int(QTextFormat::BackgroundBrush) << QVariant(QBrush(QColor(0, 0, 255)));
    QTest::newRow("highlight") << QByteArray("{\\highlight3 X}") << X << int(QTextFormat::BackgroundBrush) << QVariant(QBrush(QColor(255, 255, 0)));
    QTest::newRow("highlight kept apart") << QByteArray("{\\highlight3 X}") << X << int(RtfProperty::Highlight) << QVariant(true);
    QTest::newRow("superscript") << QByteArray("{\\super X}") << X << int(QTextFormat::TextVerticalAlignment) << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("subscript") << QByteArray("{\\sub X}") << X << int(QTextFormat::TextVerticalAlignment) << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("nosupersub") << QByteArray("{\\super\\nosupersub X}") << X << int(QTextFormat::TextVerticalAlignment) << QVariant();
    QTest::newRow("up") << QByteArray("{\\up6 X}") << X << int(RtfProperty::RaiseHalfPoints) << QVariant(6);
    QTest::newRow("dn") << QByteArray("{\\dn4 X}") << X << int(RtfProperty::RaiseHalfPoints) << QVariant(-4);
    QTest::newRow("expnd quarter points") << QByteArray("{\\expnd4 X}") << X << int(QTextFormat::FontLetterSpacing) << QVariant(1.0);
    QTest::newRow("expndtw twips") << QByteArray("{\\expndtw-10 X}") << X << int(QTextFormat::FontLetterSpacing) << QVariant(-0.5);
    QTest::newRow("outline") << QByteArray("{\\outl X}") << X << int(RtfProperty::Outline) << QVariant(true);
    QTest::newRow("outl0 strokewidth0 is none") << QByteArray("{\\outl0\\strokewidth0 X}") << X << int(RtfProperty::Outline) << QVariant();
    QTest::newRow("strokewidth outlines") << QByteArray("{\\outl0\\strokewidth40 X}") << X << int(RtfProperty::Outline) << QVariant(true);
    QTest::newRow("shadow kept") << QByteArray("{\\shad X}") << X << int(RtfProperty::Shadow) << QVariant(true);
    QTest::newRow("emboss kept") << QByteArray("{\\embo X}") << X << int(RtfProperty::Emboss) << QVariant(true);
    QTest::newRow("engrave kept") << QByteArray("{\\impr X}") << X << int(RtfProperty::Engrave) << QVariant(true);
    QTest::newRow("hidden kept") << QByteArray("{\\v X}") << X << int(RtfProperty::Hidden) << QVariant(true);
    QTest::newRow("caps") << QByteArray("{\\caps X}") << X << int(QTextFormat::FontCapitalization) << QVariant(int(QFont::AllUppercase));
    QTest::newRow("small caps") << QByteArray("{\\scaps X}") << X << int(QTextFormat::FontCapitalization) << QVariant(int(QFont::SmallCaps));
    QTest::newRow("charscalex") << QByteArray("{\\charscalex150 X}") << X << int(QTextFormat::FontStretch) << QVariant(150);
    QTest::newRow("fs half points") << QByteArray("{\\fs21 X}") << X << int(QTextFormat::FontPointSize) << QVariant(10.5);
    QTest::newRow("fsmilli") << QByteArray("{\\fs24\\fsmilli12500 X}") << X << int(QTextFormat::FontPointSize) << QVariant(12.5);
    QTest::newRow("default size") << QByteArray("X") << X << int(QTextFormat::FontPointSize) << QVariant(12.0);
    QTest::newRow("font") << QByteArray("{\\f1 X}") << X << int(QTextFormat::FontFamilies) << QVariant(QStringList{ "MS Mincho" });
    QTest::newRow("deff") << QByteArray("X") << X << int(QTextFormat::FontFamilies) << QVariant(QStringList{ "Arial" });
    QTest::newRow("plain resets") << QByteArray("{\\b\\i\\plain X}") << X << int(QTextFormat::FontWeight) << QVariant();
    QTest::newRow("group restores") << QByteArray("{\\b A}X") << X << int(QTextFormat::FontWeight) << QVariant();
    QTest::newRow("character style") << QByteArray("{\\cs5 X}") << X << int(QTextFormat::FontWeight) << QVariant(700);
    QTest::newRow("dbch font for Japanese") << QByteArray("{\\loch\\f0\\dbch\\af1 \\u12354?}") << QStringLiteral("\u3042")
                                            << int(QTextFormat::FontFamilies) << QVariant(QStringList{ "MS Mincho" });
    QTest::newRow("dbch keeps Latin font") << QByteArray("{\\loch\\f0\\dbch\\af1 X\\u12354?}") << X
                                           << int(QTextFormat::FontFamilies) << QVariant(QStringList{ "Arial" });
    QTest::newRow("dbch afs size") << QByteArray("{\\fs20\\dbch\\afs28 \\u12354?}") << QStringLiteral("\u3042")
                                   << int(QTextFormat::FontPointSize) << QVariant(14.0);
    QTest::newRow("dbch ab bold") << QByteArray("{\\dbch\\ab\\af1 \\u12354?}") << QStringLiteral("\u3042")
                                  << int(QTextFormat::FontWeight) << QVariant(700);
    QTest::newRow("rtlch af ignored") << QByteArray("{\\f0\\rtlch\\af1 \\ltrch X}") << X << int(QTextFormat::FontFamilies)
                                      << QVariant(QStringList{ "Arial" });
    QTest::newRow("Word loch af") << QByteArray("{\\loch\\af1\\hich\\af1\\dbch\\af0 X}") << X << int(QTextFormat::FontFamilies)
                                  << QVariant(QStringList{ "MS Mincho" });
}

void TestRtfReader::characterProperties()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, target);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    auto doc = readBody(body + "\\par ");
    QVERIFY2(doc->toPlainText().contains(target), qPrintable(doc->toPlainText()));
    const QTextCharFormat f = formatOf(*doc, target);
    const QVariant actual = f.property(property);
    if (!expected.isValid()) {
        QVERIFY2(!actual.isValid() || (property == QTextFormat::FontWeight && actual.toInt() == 400),
                 qPrintable(RtfTest::variantText(actual)));
        return;
    }
    if (expected.userType() == QMetaType::Double)
        QCOMPARE(actual.toDouble(), expected.toDouble());
    else if (expected.userType() == QMetaType::QBrush)
        QCOMPARE(qvariant_cast<QBrush>(actual).color(), qvariant_cast<QBrush>(expected).color());
    else if (expected.userType() == QMetaType::QColor)
        QCOMPARE(qvariant_cast<QColor>(actual), qvariant_cast<QColor>(expected));
    else if (expected.userType() == QMetaType::QStringList)
        QCOMPARE(actual.toStringList(), expected.toStringList());
    else if (expected.userType() == QMetaType::QString)
        QCOMPARE(actual.toString(), expected.toString());
    else if (expected.userType() == QMetaType::Bool)
        QCOMPARE(actual.toBool(), expected.toBool());
    else
        QCOMPARE(actual.toInt(), expected.toInt());
}

// ---------------------------------------------------------------- paragraph

void TestRtfReader::paragraphProperties_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("left") << QByteArray("\\ql X\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignLeft));
    QTest::newRow("centre") << QByteArray("\\qc X\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("right") << QByteArray("\\qr X\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignRight));
    QTest::newRow("justify") << QByteArray("\\qj X\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignJustify));
    QTest::newRow("distributed kept") << QByteArray("\\qd X\\par") << int(RtfProperty::Distributed) << QVariant(true);
    QTest::newRow("left indent") << QByteArray("\\li720 X\\par") << int(QTextFormat::BlockLeftMargin) << QVariant(48.0);
    QTest::newRow("right indent") << QByteArray("\\ri360 X\\par") << int(QTextFormat::BlockRightMargin) << QVariant(24.0);
    QTest::newRow("first line") << QByteArray("\\fi-360 X\\par") << int(QTextFormat::TextIndent) << QVariant(-24.0);
    QTest::newRow("space before") << QByteArray("\\sb240 X\\par") << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    QTest::newRow("space after") << QByteArray("\\sa120 X\\par") << int(QTextFormat::BlockBottomMargin) << QVariant(8.0);
    QTest::newRow("line exact") << QByteArray("\\sl-360\\slmult0 X\\par") << int(QTextFormat::LineHeightType) << QVariant(int(QTextBlockFormat::FixedHeight));
    QTest::newRow("line exact value") << QByteArray("\\sl-360\\slmult0 X\\par") << int(QTextFormat::LineHeight) << QVariant(24.0);
    QTest::newRow("line at least") << QByteArray("\\sl360\\slmult0 X\\par") << int(QTextFormat::LineHeightType) << QVariant(int(QTextBlockFormat::MinimumHeight));
    QTest::newRow("line multiple") << QByteArray("\\sl360\\slmult1 X\\par") << int(QTextFormat::LineHeightType) << QVariant(int(QTextBlockFormat::ProportionalHeight));
    QTest::newRow("line multiple value") << QByteArray("\\sl360\\slmult1 X\\par") << int(QTextFormat::LineHeight) << QVariant(150.0);
    QTest::newRow("keep") << QByteArray("\\keep X\\par") << int(QTextFormat::BlockNonBreakableLines) << QVariant(true);
    QTest::newRow("keep with next") << QByteArray("\\keepn X\\par") << int(RtfProperty::KeepWithNext) << QVariant(true);
    QTest::newRow("page break before") << QByteArray("\\pagebb X\\par") << int(QTextFormat::PageBreakPolicy) << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    QTest::newRow("page") << QByteArray("A\\page X\\par") << int(QTextFormat::PageBreakPolicy) << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    QTest::newRow("shading") << QByteArray("\\cbpat3 X\\par") << int(QTextFormat::BackgroundBrush) << QVariant(QBrush(QColor(255, 255, 0)));
    QTest::newRow("right to left") << QByteArray("\\rtlpar X\\par") << int(QTextFormat::LayoutDirection) << QVariant(int(Qt::RightToLeft));
    QTest::newRow("heading style") << QByteArray("\\s1 X\\par") << int(QTextFormat::HeadingLevel) << QVariant(1);
    QTest::newRow("style name") << QByteArray("\\s1 X\\par") << int(RtfProperty::StyleName) << QVariant(QStringLiteral("heading 1"));
    QTest::newRow("style spacing") << QByteArray("\\s1 X\\par") << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    QTest::newRow("style inherits") << QByteArray("\\s2 X\\par") << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    QTest::newRow("style own") << QByteArray("\\s2 X\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("outline level") << QByteArray("\\outlinelevel1 X\\par") << int(QTextFormat::HeadingLevel) << QVariant(2);
    QTest::newRow("pard resets") << QByteArray("\\qc\\li720\\pard X\\par") << int(QTextFormat::BlockLeftMargin) << QVariant();
    QTest::newRow("group scoped") << QByteArray("{\\qc A\\par}X\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignLeft));
    QTest::newRow("last paragraph without par") << QByteArray("A\\par\\qr X") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignRight));
}

void TestRtfReader::paragraphProperties()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    auto doc = readBody(body);
    const QTextBlock b = blockWith(*doc, QStringLiteral("X"));
    QVERIFY(b.isValid());
    const QVariant actual = b.blockFormat().property(property);
    if (!expected.isValid()) {
        QVERIFY2(!actual.isValid() || actual.toDouble() == 0.0, qPrintable(RtfTest::variantText(actual)));
        return;
    }
    if (expected.userType() == QMetaType::Double)
        QCOMPARE(actual.toDouble(), expected.toDouble());
    else if (expected.userType() == QMetaType::QBrush)
        QCOMPARE(qvariant_cast<QBrush>(actual).color(), qvariant_cast<QBrush>(expected).color());
    else if (expected.userType() == QMetaType::QString)
        QCOMPARE(actual.toString(), expected.toString());
    else if (expected.userType() == QMetaType::Bool)
        QCOMPARE(actual.toBool(), expected.toBool());
    else
        QCOMPARE(actual.toInt() & 0xffff, expected.toInt());
}

void TestRtfReader::tabStops()
{
    auto doc = readBody("\\tx720\\tqr\\tx2880\\tqc\\tx4320\\tqdec\\tx5760 X\\tab Y\\par");
    const QTextBlock b = blockWith(*doc, QStringLiteral("X"));
    const QList<QTextOption::Tab> tabs = b.blockFormat().tabPositions();
    QCOMPARE(tabs.size(), 4);
    QCOMPARE(tabs[0].position, 48.0);
    QCOMPARE(tabs[0].type, QTextOption::LeftTab);
    QCOMPARE(tabs[1].type, QTextOption::RightTab);
    QCOMPARE(tabs[1].position, 192.0);
    QCOMPARE(tabs[2].type, QTextOption::CenterTab);
    QCOMPARE(tabs[3].type, QTextOption::DelimiterTab);
    QCOMPARE(b.text(), QStringLiteral("X\tY"));
}

void TestRtfReader::backslashNewlineIsPar()
{
    auto doc = readBody("A\\\nB\\\r\nC\\par");
    QCOMPARE(blockTexts(*doc), (QStringList{ "A", "B", "C" }));
}

// ---------------------------------------------------------------- code pages

void TestRtfReader::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cp932 escaped") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}") << QStringLiteral("あい");
    QTest::newRow("cp932 wave dash is U+FF5E") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'81\\'60}") << QStringLiteral("\uFF5E");
    QTest::newRow("cp932 NEC row 13") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'87\\'40\\'87\\'90}") << QStringLiteral("\u2460\u2252");
    QTest::newRow("cp932 IBM extension") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'fa\\'40\\'fb\\'fc}") << QStringLiteral("\u2170\u9AD9");
    QTest::newRow("cp932 NEC-selected IBM") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'ed\\'40}") << QStringLiteral("\u7E8A");
    QTest::newRow("cp932 minus and yen-like") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'81\\'7c\\'81\\'91\\'81\\'ca}") << QStringLiteral("\uFF0D\uFFE0\uFFE2");
    QTest::newRow("cp932 lead escaped, trail raw") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82a\\'83\\\\}") << QStringLiteral("\uFF22\u30BD");
    QTest::newRow("cp932 raw bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \x93\xfa\x8c\xea}") << QStringLiteral("日語");
    QTest::newRow("cp932 halfwidth katakana") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'b1\\'b2}") << QStringLiteral("ｱｲ");
    QTest::newRow("fcharset128 in a 1252 document") << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset128 G;}}\\f0 \\'82\\'a0}") << QStringLiteral("あ");
    QTest::newRow("cpg overrides charset") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0\\cpg932 G;}}\\f0 \\'82\\'a0}") << QStringLiteral("あ");
    QTest::newRow("font switch between bytes") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 A;}{\\f1\\fnil\\fcharset128 J;}}\\f0 \\'e9\\f1 \\'82\\'a0}") << QStringLiteral("éあ");
    QTest::newRow("cp936") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}") << QStringLiteral("你好");
    QTest::newRow("cp949") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1}") << QStringLiteral("한");
    QTest::newRow("cp950") << QByteArray("{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4}") << QStringLiteral("中");
    QTest::newRow("cp1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'b3}") << QStringLiteral("Šł");
    QTest::newRow("cp1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}") << QStringLiteral("Аб");
    QTest::newRow("cp1252") << QByteArray("{\\rtf1\\ansi \\'80\\'93\\'e9}") << QStringLiteral("€“é");
    QTest::newRow("cp1253") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'c1}") << QStringLiteral("Α");
    QTest::newRow("cp1254") << QByteArray("{\\rtf1\\ansi\\ansicpg1254 \\'de}") << QStringLiteral("Ş");
    QTest::newRow("cp1255") << QByteArray("{\\rtf1\\ansi\\ansicpg1255 \\'e0}") << QStringLiteral("א");
    QTest::newRow("cp1256") << QByteArray("{\\rtf1\\ansi\\ansicpg1256 \\'c7}") << QStringLiteral("ا");
    QTest::newRow("cp1257") << QByteArray("{\\rtf1\\ansi\\ansicpg1257 \\'e0}") << QStringLiteral("ą");
    QTest::newRow("cp1258") << QByteArray("{\\rtf1\\ansi\\ansicpg1258 \\'d0}") << QStringLiteral("Đ");
    QTest::newRow("mac roman") << QByteArray("{\\rtf1\\mac \\'8a\\'a5}") << QStringLiteral("ä•");
    QTest::newRow("fcharset77 mac") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset77 Geneva;}}\\f0 \\'8e}") << QStringLiteral("é");
    QTest::newRow("pc 437") << QByteArray("{\\rtf1\\pc \\'81\\'e1}") << QStringLiteral("üß");
    QTest::newRow("pca 850") << QByteArray("{\\rtf1\\pca \\'9b}") << QStringLiteral("ø");
    QTest::newRow("unknown ansicpg keeps 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg99999 \\'e9}") << QStringLiteral("é");
}

void TestRtfReader::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    auto doc = readAll(rtf);
    QCOMPARE(doc->toPlainText(), expected);
}

void TestRtfReader::codePageFixture()
{
    auto doc = readAll(RtfTest::fixture("codepages.rtf"));
    QCOMPARE(blockTexts(*doc), (QStringList{ "你好", "한국어", "中文", "Привет", "Łódź Š", "Αθήνα", "Café", "Ωμέγα", "Şğ", "שלום",
                                           "€ “quotes”" }));
    auto wp = readAll(RtfTest::fixture("wordpad-ja.rtf"));
    QCOMPARE(wp->begin().text(), QStringLiteral("日本語の文章\uFF5E Latin"));
}

void TestRtfReader::fontNameInItsCharset()
{
    auto doc = readAll("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\\f0 X}");
    QCOMPARE(formatOf(*doc, "X").fontFamilies().toStringList(), QStringList{ QStringLiteral("ＭＳ 明朝") });
    auto wp = readAll(RtfTest::fixture("wordpad-ja.rtf"));
    QCOMPARE(formatOf(*wp, QStringLiteral("日本")).fontFamilies().toStringList(), QStringList{ QStringLiteral("ＭＳ Ｐゴシック") });
    // TextEdit writes its font table without groups.
    auto te = readAll(RtfTest::fixture("textedit.rtf"));
    QCOMPARE(formatOf(*te, QStringLiteral("Hello")).fontFamilies().toStringList(), QStringList{ QStringLiteral("Helvetica") });
    QCOMPARE(formatOf(*te, QStringLiteral("こんにちは")).fontFamilies().toStringList(), QStringList{ QStringLiteral("HiraginoSans-W3") });
}

// ---------------------------------------------------------------- unicode

void TestRtfReader::unicodeFixture()
{
    auto doc = readAll(RtfTest::fixture("unicode.rtf"));
    QCOMPARE(blockTexts(*doc), (QStringList{ QStringLiteral("あ\uF0B7"), "いう", QStringLiteral("😀pair"), QStringLiteral("😀 pair two"),
                                           QStringLiteral("\uFFFDx lone high"), QStringLiteral("\uFFFD lone low"), "えd", "おyz",
                                           "か", "かきx", QStringLiteral("\uFF22") }));
}

void TestRtfReader::unicodeCases_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("negative") << QByteArray("\\u-3913?") << QStringLiteral("\uF0B7");
    QTest::newRow("uc0 no fallback") << QByteArray("\\uc0\\u20013 A") << QStringLiteral("中A");
    QTest::newRow("uc2 hex fallback") << QByteArray("\\uc2\\u20013\\'92\\'86A") << QStringLiteral("中A");
    QTest::newRow("uc scoped to group") << QByteArray("{\\uc2\\u20013\\'92\\'86}\\u20013?A") << QStringLiteral("中中A");
    QTest::newRow("control word counts as one") << QByteArray("\\uc2\\u20013\\b XA") << QStringLiteral("中A");
    QTest::newRow("brace ends skip") << QByteArray("{\\uc3\\u20013 A}B") << QStringLiteral("中B");
    QTest::newRow("bin counts as one") << QByteArray("\\uc1\\u20013\\bin2 xyA") << QStringLiteral("中A");
    QTest::newRow("surrogate pair") << QByteArray("\\uc1\\u-10179?\\u-8704?") << QStringLiteral("😀");
    QTest::newRow("lone high") << QByteArray("\\uc1\\u-10179?A") << QStringLiteral("\uFFFDA");
    QTest::newRow("lone low") << QByteArray("\\uc1\\u-8704?A") << QStringLiteral("\uFFFDA");
    QTest::newRow("too large") << QByteArray("\\uc1\\u99999?A") << QStringLiteral("\uFFFDA");
    QTest::newRow("upr takes ud") << QByteArray("{\\upr{ansi}{\\*\\ud{\\u20013?}}}") << QStringLiteral("中");
    QTest::newRow("symbols") << QByteArray("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_\\-") << QStringLiteral("—–•‘’“”\u00a0\u2011\u00ad");
    QTest::newRow("line is line separator") << QByteArray("A\\line B") << QStringLiteral("A\u2028B");
    QTest::newRow("escaped braces") << QByteArray("\\{\\}\\\\") << QStringLiteral("{}\\");
    QTest::newRow("frame markers are not text") << QByteArray("\\uc0\\u64976 \\u65532 \\u8233 A") << QStringLiteral("\uFFFD\uFFFD\u2028A");
}

void TestRtfReader::unicodeCases()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    auto doc = readBody(body);
    QCOMPARE(doc->toRawText(), expected);
}

// ---------------------------------------------------------------- tables

void TestRtfReader::tables()
{
    auto doc = readAll(RtfTest::fixture("tables.rtf"));
    QList<QTextTable *> tables;
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            tables << t;
    QCOMPARE(tables.size(), 2);
    QTextTable *t = tables[0];
    QCOMPARE(t->rows(), 3);
    QCOMPARE(t->columns(), 3);
    QCOMPARE(t->format().headerRowCount(), 1);
    QCOMPARE(t->format().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    QCOMPARE(widths[0].rawValue(), 200.0);
    // Text outside the table stays outside.
    QVERIFY(!QTextCursor(doc->begin()).currentTable());
    QCOMPARE(doc->begin().text(), QStringLiteral("Before the table"));
    QCOMPARE(blockWith(*doc, "Between tables").blockFormat().hasProperty(QTextFormat::ObjectIndex), false);
    QVERIFY(!QTextCursor(blockWith(*doc, "Between tables")).currentTable());
    QVERIFY(!QTextCursor(blockWith(*doc, "After the tables")).currentTable());
}

void TestRtfReader::tableMergesAndNesting()
{
    auto doc = readAll(RtfTest::fixture("tables.rtf"));
    QTextTable *t = QTextCursor(blockWith(*doc, "Head 1")).currentTable();
    QVERIFY(t);
    // Vertical merge: "Tall" spans two rows.
    QCOMPARE(t->cellAt(0, 1).rowSpan(), 2);
    QCOMPARE(t->cellAt(1, 1).row(), 0);
    // Horizontal merge by a wider cell: "wide merged cell" spans two columns.
    QTextTableCell wide = t->cellAt(2, 0);
    QCOMPARE(wide.columnSpan(), 2);
    QCOMPARE(QTextCursor(wide.firstCursorPosition()).block().text(), QStringLiteral("wide merged cell"));
    // Two paragraphs in one cell.
    QTextTableCell a = t->cellAt(1, 0);
    QCOMPARE(a.firstCursorPosition().block().text(), QStringLiteral("a"));
    QCOMPARE(a.lastCursorPosition().block().text(), QStringLiteral("second paragraph"));
    // Cell formats: shading, borders, vertical alignment.
    const QTextTableCellFormat f = t->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(f.background().color(), QColor(200, 200, 255));
    QCOMPARE(f.topBorder(), 1.0);
    QCOMPARE(f.topBorderBrush().color(), QColor(255, 0, 0));
    QCOMPARE(f.bottomBorder(), 2.0);
    QCOMPARE(f.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    QCOMPARE(t->cellAt(0, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(t->cellAt(0, 2).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Nesting: the inner table sits in the first cell of the outer table.
    QTextTable *inner = QTextCursor(blockWith(*doc, "Inner 1")).currentTable();
    QVERIFY(inner);
    QTextTable *outer = QTextCursor(blockWith(*doc, "Outer A")).currentTable();
    QVERIFY(outer);
    QVERIFY(inner != outer);
    QCOMPARE(inner->parentFrame(), static_cast<QTextFrame *>(outer));
    QCOMPARE(inner->rows(), 1);
    QCOMPARE(inner->columns(), 2);
    QCOMPARE(inner->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("Inner 2"));
    QCOMPARE(outer->rows(), 1);
    QCOMPARE(outer->columns(), 2);
    QCOMPARE(QTextCursor(blockWith(*doc, "after inner")).currentTable(), outer);
    QCOMPARE(outer->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("Outer B"));
}

void TestRtfReader::listBeforeTableStaysOutside()
{
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
        "{\\listtext 1.\\tab}\\pard\\ls1\\ilvl0 item\\par"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl cell one\\cell cell two\\cell\\row"
        "\\pard after\\par}";
    auto doc = readAll(rtf);
    QTextBlock item = blockWith(*doc, "item");
    QVERIFY(item.textList());
    QTextBlock cell = blockWith(*doc, "cell one");
    QVERIFY(QTextCursor(cell).currentTable());
    QVERIFY(!cell.textList());
    QVERIFY(!QTextCursor(item).currentTable());
    QCOMPARE(item.text(), QStringLiteral("item"));
    QVERIFY(!blockWith(*doc, "after").textList());
}

void TestRtfReader::malformedTables_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("mustContain");
    QTest::newRow("cell without table") << QByteArray("A\\cell B\\row C\\par") << QStringLiteral("C");
    QTest::newRow("row without cells") << QByteArray("\\row X\\par") << QStringLiteral("X");
    QTest::newRow("intbl never closed") << QByteArray("\\intbl A\\cell B") << QStringLiteral("B");
    QTest::newRow("nestrow alone") << QByteArray("\\nestrow\\nestcell X\\par") << QStringLiteral("X");
    QTest::newRow("itap deep") << QByteArray("\\intbl\\itap99 X\\nestcell\\nestrow\\pard Y\\par") << QStringLiteral("Y");
    QTest::newRow("more cells than cellx") << QByteArray("\\trowd\\cellx100\\intbl a\\cell b\\cell c\\cell\\row") << QStringLiteral("c");
    QTest::newRow("decreasing cellx") << QByteArray("\\trowd\\cellx3000\\cellx1000\\cellx-50\\intbl a\\cell b\\cell c\\cell\\row") << QStringLiteral("b");
    QTest::newRow("many columns") << QByteArray("\\trowd" + QByteArray("\\cellx1").repeated(2000) + "\\intbl a\\cell\\row") << QStringLiteral("a");
    QTest::newRow("vmerge without start") << QByteArray("\\trowd\\clvmrg\\cellx1000\\intbl a\\cell\\row") << QStringLiteral("a");
    QTest::newRow("forcepoint-like") << QByteArray("\\clvertalt \\chpgn \\clvertalb \\cell \\pard\\intbl \\cellx X\\par") << QStringLiteral("X");
}

void TestRtfReader::malformedTables()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, mustContain);
    auto doc = readBody(body);
    QVERIFY2(doc->toPlainText().contains(mustContain), qPrintable(doc->toPlainText()));
}

// ---------------------------------------------------------------- lists

void TestRtfReader::lists()
{
    auto doc = readAll(RtfTest::fixture("lists.rtf"));
    const QTextBlock one = blockWith(*doc, "one"), oneA = blockWith(*doc, "one-a"), oneB = blockWith(*doc, "one-b"),
                     deep = blockWith(*doc, "deep"), two = blockWith(*doc, "two"), twoA = blockWith(*doc, "two-a"),
                     three = blockWith(*doc, "three"), bullet = blockWith(*doc, "bullet"), five = blockWith(*doc, "letter five"),
                     unknown = blockWith(*doc, "unknown list");
    QVERIFY(one.textList() && oneA.textList() && deep.textList() && bullet.textList() && five.textList());
    QCOMPARE(one.textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(one.textList()->format().numberSuffix(), QStringLiteral("."));
    QCOMPARE(one.textList()->format().indent(), 1);
    // The list's indent holds the number; the paragraph's own \li and \fi are kept.
    QCOMPARE(one.blockFormat().intProperty(RtfProperty::ListLeftIndent), 720);
    QCOMPARE(one.blockFormat().intProperty(RtfProperty::ListFirstIndent), -360);
    QCOMPARE(one.blockFormat().leftMargin(), 720 / 15.0 - doc->indentWidth());
    QCOMPARE(one.blockFormat().textIndent(), 0.0);
    QCOMPARE(oneA.textList()->format().style(), QTextListFormat::ListLowerAlpha);
    QCOMPARE(oneA.textList()->format().numberSuffix(), QStringLiteral(")"));
    QCOMPARE(oneA.textList()->format().indent(), 2);
    QCOMPARE(oneA.textList(), oneB.textList());
    QCOMPARE(deep.textList()->format().style(), QTextListFormat::ListLowerRoman);
    QCOMPARE(deep.textList()->format().numberPrefix(), QStringLiteral("("));
    QCOMPARE(deep.textList()->format().indent(), 3);
    // Numbering continues over nested levels and over the paragraph between.
    QCOMPARE(two.textList(), one.textList());
    QCOMPARE(three.textList(), one.textList());
    QCOMPARE(one.textList()->itemNumber(three), 2);
    QCOMPARE(one.textList()->itemText(three), QStringLiteral("3."));
    // A new item at level 1 restarts level 2.
    QVERIFY(twoA.textList() != oneA.textList());
    QCOMPARE(twoA.textList()->itemNumber(twoA), 0);
    QCOMPARE(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(five.textList()->format().style(), QTextListFormat::ListUpperAlpha);
    QCOMPARE(five.textList()->format().numberPrefix(), QStringLiteral("["));
    QCOMPARE(five.textList()->format().numberSuffix(), QStringLiteral("]"));
    QCOMPARE(five.textList()->format().intProperty(RtfProperty::ListStart), 5);
    // \listtext is not text when the list is understood...
    QCOMPARE(one.text(), QStringLiteral("one"));
    QCOMPARE(bullet.text(), QStringLiteral("bullet"));
    QVERIFY(!doc->toPlainText().contains(QStringLiteral("1.\t")));
    // ...and stays when it is not.
    QVERIFY(!unknown.textList());
    QCOMPARE(unknown.text(), QStringLiteral("9.\tunknown list keeps its number"));
    QVERIFY(!blockWith(*doc, "Middle").textList());
}

void TestRtfReader::oldStyleLists()
{
    auto doc = readAll(RtfTest::fixture("wordpad-ja.rtf"));
    const QTextBlock first = blockWith(*doc, "First"), second = blockWith(*doc, "Second");
    QVERIFY(first.textList());
    QCOMPARE(first.textList(), second.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(first.textList()->format().numberSuffix(), QStringLiteral("."));
    QCOMPARE(first.text(), QStringLiteral("First"));
    QCOMPARE(second.text(), QStringLiteral("Second"));
    QVERIFY(!blockWith(*doc, "bold").textList());
    QCOMPARE(formatOf(*doc, "bold").fontWeight(), 700);
    QCOMPARE(formatOf(*doc, "italic").fontItalic(), true);
    QCOMPARE(formatOf(*doc, "under").underlineStyle(), QTextCharFormat::SingleUnderline);
}

// ---------------------------------------------------------------- producers

void TestRtfReader::libreOfficeFixture()
{
    auto doc = readAll(RtfTest::fixture("libreoffice-ja.rtf"));
    const QTextBlock title = doc->begin();
    QCOMPARE(title.text(), QStringLiteral("吾輩は猫である"));
    QCOMPARE(title.blockFormat().headingLevel(), 1);
    QCOMPARE(formatOf(*doc, "吾輩").fontFamilies().toStringList(), QStringList{ "Noto Sans CJK JP" });
    QCOMPARE(formatOf(*doc, "吾輩").fontPointSize(), 18.0);
    QCOMPARE(formatOf(*doc, "吾輩").fontWeight(), 700);
    // Body: size from \dbch\afs22, bold from \ab, colour, italic.
    QCOMPARE(formatOf(*doc, "何でも").fontPointSize(), 11.0);
    QCOMPARE(formatOf(*doc, "何でも").fontFamilies().toStringList(), QStringList{ "Noto Sans CJK JP" });
    QCOMPARE(formatOf(*doc, "薄暗い").fontWeight(), 700);
    QCOMPARE(formatOf(*doc, "ニャー").fontItalic(), true);
    QCOMPARE(formatOf(*doc, "記憶").foreground().color(), QColor(192, 0, 0));
    QCOMPARE(formatOf(*doc, "注").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // Latin run: the style chain's Latin font (Normal: \f3).
    QCOMPARE(formatOf(*doc, "ABC").fontFamilies().toStringList(), QStringList{ "Liberation Serif" });
    const QTextBlock body = blockWith(*doc, "何でも");
    QCOMPARE(body.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(body.blockFormat().lineHeight(), 115.0);
    QCOMPARE(body.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // Lists.
    QCOMPARE(blockWith(*doc, "箇条書き").textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(blockWith(*doc, "nested").textList()->format().style(), QTextListFormat::ListCircle);
    QCOMPARE(blockWith(*doc, "numbered").textList()->format().intProperty(RtfProperty::ListStart), 3);
    QCOMPARE(blockWith(*doc, "箇条書き").text(), QStringLiteral("箇条書き"));
    // Table and link.
    QTextTable *t = QTextCursor(blockWith(*doc, "B2")).currentTable();
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->cellAt(0, 0).format().background().color(), QColor(192, 0, 0));
    const QTextCharFormat link = formatOf(*doc, "例のサイト");
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), QStringLiteral("https://www.example.jp/"));
    QVERIFY(!QTextCursor(blockWith(*doc, "例のサイト")).currentTable());
}

void TestRtfReader::libreOfficeWrittenBack()
{
    // libreoffice-written-ja.rtf is libreoffice-ja.rtf read by us, written by us, read by
    // LibreOffice 7.4 and written by it: the same document must come back.
    auto ours = readAll(RtfTest::fixture("libreoffice-ja.rtf"));
    auto lo = readAll(RtfTest::fixture("libreoffice-written-ja.rtf"));
    QCOMPARE(blockTexts(*lo), blockTexts(*ours));
    for (const char *t : { "吾輩", "何でも", "薄暗い", "ニャー", "記憶", "ABC", "注", "例のサイト", "nested" }) {
        const QString s = QString::fromUtf8(t);
        const QTextCharFormat a = formatOf(*ours, s), b = formatOf(*lo, s);
        QCOMPARE(b.fontWeight(), a.fontWeight());
        QCOMPARE(b.fontItalic(), a.fontItalic());
        QCOMPARE(b.fontPointSize(), a.fontPointSize());
        QCOMPARE(b.fontFamilies().toStringList(), a.fontFamilies().toStringList());
        QCOMPARE(b.foreground().color(), a.foreground().color());
        QCOMPARE(b.verticalAlignment(), a.verticalAlignment());
        QCOMPARE(b.anchorHref(), a.anchorHref());
    }
    for (const char *t : { "箇条書き", "nested", "numbered" }) {
        const QTextBlock a = blockWith(*ours, QString::fromUtf8(t)), b = blockWith(*lo, QString::fromUtf8(t));
        QVERIFY(b.textList());
        QCOMPARE(b.textList()->format().style(), a.textList()->format().style());
        QCOMPARE(b.textList()->format().indent(), a.textList()->format().indent());
    }
    QCOMPARE(blockWith(*lo, "numbered").textList()->format().intProperty(RtfProperty::ListStart), 3);
    QTextTable *t = QTextCursor(blockWith(*lo, "B2")).currentTable();
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(t->cellAt(0, 0).format().background().color(), QColor(192, 0, 0));
    QCOMPARE(blockWith(*lo, "何でも").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    QCOMPARE(lo->begin().blockFormat().headingLevel(), 1);
}

void TestRtfReader::wordFixture()
{
    auto doc = readAll(RtfTest::fixture("word-ja.rtf"));
    QCOMPARE(doc->begin().text(), QStringLiteral("Heading 見出し"));
    QCOMPARE(doc->begin().blockFormat().headingLevel(), 1);
    // \uc2 with double-byte fallbacks.
    QCOMPARE(formatOf(*doc, "太字").fontWeight(), 700);
    QCOMPARE(formatOf(*doc, "見出し").fontFamilies().toStringList(), QStringList{ "Yu Mincho" });
    QCOMPARE(formatOf(*doc, "Heading").fontFamilies().toStringList(), QStringList{ "Century" });
    QCOMPARE(formatOf(*doc, "red").foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(*doc, "link").anchorHref(), QStringLiteral("https://www.example.com/word"));
    QVERIFY(blockWith(*doc, "one").textList());
    QCOMPARE(blockWith(*doc, "one").textList(), blockWith(*doc, "two").textList());
    QCOMPARE(blockWith(*doc, "sub").textList()->format().style(), QTextListFormat::ListLowerAlpha);
    QCOMPARE(blockWith(*doc, "sub").textList()->format().numberPrefix(), QStringLiteral("("));
    QCOMPARE(blockWith(*doc, "sub").text(), QStringLiteral("sub"));
    // The row properties repeated in a group before \row.
    QTextTable *t = QTextCursor(blockWith(*doc, "A1")).currentTable();
    QVERIFY(t);
    QCOMPARE(t->rows(), 1);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(t->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("B1"));
    QVERIFY(!QTextCursor(blockWith(*doc, "after")).currentTable());
    QVERIFY(!doc->toPlainText().contains(QStringLiteral("someone")));
}

void TestRtfReader::textEditFixture()
{
    auto doc = readAll(RtfTest::fixture("textedit.rtf"));
    QCOMPARE(doc->begin().text(), QStringLiteral("Hello こんにちは red plain"));
    QCOMPARE(formatOf(*doc, "red").foreground().color(), QColor(255, 0, 0));
    QVERIFY(!formatOf(*doc, "plain").hasProperty(RtfProperty::Outline));
    QCOMPARE(formatOf(*doc, "big").fontPointSize(), 12.5);
    QCOMPARE(formatOf(*doc, "shadow").boolProperty(RtfProperty::Shadow), true);
    QCOMPARE(blockWith(*doc, "shadow").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(formatOf(*doc, "outlined").boolProperty(RtfProperty::Outline), true);
    QVERIFY(doc->toRawText().contains(QStringLiteral("\u2028after")));
}

// ---------------------------------------------------------------- pictures

void TestRtfReader::pictures()
{
    auto doc = readAll(RtfTest::fixture("pictures.rtf"));
    struct Img { QTextImageFormat f; QVariant res; QString block; };
    QList<Img> imgs;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                for (int i = 0; i < it.fragment().length(); ++i)
                    imgs.append({ f, doc->resource(QTextDocument::ImageResource, QUrl(f.name())), b.text() });
            }
    QCOMPARE(imgs.size(), 6);
    // PNG: goal size in twips, 1/15 of a twip per pixel.
    QCOMPARE(imgs[0].f.width(), 40.0);
    QCOMPARE(imgs[0].f.height(), 30.0);
    QVERIFY(imgs[0].res.toByteArray().startsWith("\x89PNG"));
    // JPEG at 50 %.
    QCOMPARE(imgs[1].f.width(), 40.0);
    QVERIFY(imgs[1].res.toByteArray().startsWith("\xFF\xD8"));
    // \shppict wins over \nonshppict: one picture only.
    QVERIFY(imgs[2].block.startsWith("Shape"));
    QCOMPARE(imgs[2].block.count(QChar::ObjectReplacementCharacter), 1);
    QCOMPARE(imgs[2].f.width(), 20.0);
    // EMF in \shppict: the PNG of \nonshppict is used instead.
    QVERIFY(imgs[3].block.startsWith("EMF"));
    QCOMPARE(imgs[3].block.count(QChar::ObjectReplacementCharacter), 1);
    QVERIFY(imgs[3].res.toByteArray().startsWith("\x89PNG"));
    QVERIFY(!imgs[3].f.hasProperty(RtfProperty::PictureKind));
    // WMF only: a sized placeholder that keeps the picture.
    QVERIFY(imgs[4].block.startsWith("WMF"));
    QCOMPARE(imgs[4].f.width(), 96.0);
    QCOMPARE(imgs[4].f.height(), 48.0);
    QCOMPARE(imgs[4].f.stringProperty(RtfProperty::PictureKind), QStringLiteral("wmetafile8"));
    QCOMPARE(imgs[4].f.property(RtfProperty::PictureData).toByteArray().size(), 20);
    QVERIFY(!imgs[4].res.value<QImage>().isNull());
    // \bin data.
    QVERIFY(imgs[5].res.toByteArray().startsWith("\x89PNG"));
}

void TestRtfReader::oversizedImageBecomesPlaceholder()
{
    // A PNG whose header claims 100000 x 100000 pixels.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a00806000000");
    png += QByteArray(64, '\0');
    const QByteArray rtf = "{\\rtf1 {\\pict\\pngblip\\picwgoal300\\pichgoal300 " + png.toHex() + "}}";
    auto doc = readAll(rtf);
    const QTextCharFormat f = formatOf(*doc, QString(QChar::ObjectReplacementCharacter));
    QVERIFY(f.isImageFormat());
    QCOMPARE(f.toImageFormat().width(), 20.0);
    const QVariant res = doc->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
    QVERIFY(res.userType() == QMetaType::QImage);
    QVERIFY(res.value<QImage>().width() <= 256);
}

void TestRtfReader::links()
{
    auto doc = readAll(RtfTest::fixture("links.rtf"));
    const QTextCharFormat ex = formatOf(*doc, "example");
    QVERIFY(ex.isAnchor());
    QCOMPARE(ex.anchorHref(), QStringLiteral("https://example.org/a?b=1&c=2"));
    QCOMPARE(ex.underlineStyle(), QTextCharFormat::SingleUnderline);
    QVERIFY(!formatOf(*doc, "Go to").isAnchor());
    QVERIFY(!formatOf(*doc, " now").isAnchor());
    QCOMPARE(formatOf(*doc, "here").anchorHref(), QStringLiteral("#section2"));
    QCOMPARE(formatOf(*doc, "1").stringProperty(RtfProperty::FieldInstruction), QStringLiteral("PAGE \\* MERGEFORMAT"));
    // Fields that include other files are never followed: their result stays, nothing is loaded.
    QVERIFY(doc->toPlainText().contains(QStringLiteral("kept result")));
    QVERIFY(!formatOf(*doc, "kept result").hasProperty(RtfProperty::FieldInstruction));
    QVERIFY(!formatOf(*doc, "picture").isImageFormat());
    QVERIFY(!doc->toPlainText().contains(QStringLiteral("root:")));
}

void TestRtfReader::shapePicture()
{
    // Word's shapes: the picture of "pib" is shown, the \shprslt fallback is not.
    const QByteArray png = RtfTest::fixture(QStringLiteral("attachment.rtfd/red dot.png")).toHex();
    auto doc = readBody("A{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal300\\pichgoal150 "
                        + png + "}}}}{\\shprslt{\\*\\do\\dobxcolumn{\\pict\\wmetafile8\\picwgoal300 0100}}}}B\\par");
    QCOMPARE(doc->toPlainText(), QStringLiteral("A\uFFFCB"));
    const QTextCharFormat f = formatOf(*doc, QString(QChar::ObjectReplacementCharacter));
    QVERIFY(f.isImageFormat());
    QCOMPARE(f.toImageFormat().width(), 20.0);
    QVERIFY(!f.hasProperty(RtfProperty::PictureKind));
    // A text box's text is text.
    auto box = readBody("{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}{\\shptxt boxed}}}\\par");
    QCOMPARE(box->toPlainText(), QStringLiteral("boxed"));
}

void TestRtfReader::skippedDestinations()
{
    auto doc = readBody("{\\info{\\title T}}{\\header H}{\\footer F}{\\*\\unknowndest U}{\\*\\generator G}"
                        "{\\footnote N}{\\*\\bkmkstart B}{\\*\\themedata 0123}{\\*\\datastore 0123}A\\par");
    QCOMPARE(doc->toPlainText(), QStringLiteral("A"));
    auto obj = readBody("{\\object\\objemb{\\*\\objclass Word}{\\*\\objdata 0102}{\\result R}}\\par");
    QCOMPARE(obj->toPlainText(), QStringLiteral("R"));
    auto shp = readBody("{\\shp{\\*\\shpinst{\\sp{\\sn a}{\\sv b}}}{\\shprslt S}}\\par");
    QCOMPARE(shp->toPlainText(), QStringLiteral("S"));
}

// ---------------------------------------------------------------- malformed

void TestRtfReader::malformed_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("mustContain");
    QTest::newRow("not rtf") << QByteArray("Hello, world") << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("html") << QByteArray("<html><body>x</body></html>") << false << QString();
    QTest::newRow("header only") << QByteArray("{\\rtf") << true << QString();
    QTest::newRow("leading white space") << QByteArray("\r\n  {\\rtf1 A}") << true << QStringLiteral("A");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF{\\rtf1 A}") << true << QStringLiteral("A");
    QTest::newRow("unclosed") << QByteArray("{\\rtf1 abc {\\b def") << true << QStringLiteral("abc def");
    QTest::newRow("too many closes") << QByteArray("{\\rtf1 abc}}}} more") << true << QStringLiteral("abc");
    QTest::newRow("long control word") << (QByteArray("{\\rtf1 \\") + QByteArray(10000, 'A') + " tail}") << true << QStringLiteral("tail");
    QTest::newRow("long parameter") << QByteArray("{\\rtf1 \\fs99999999999999999999999 x\\li-99999999999999 y}") << true << QStringLiteral("xy");
    QTest::newRow("deep nesting") << (QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "y}") << true << QStringLiteral("y");
    QTest::newRow("huge bin") << QByteArray("{\\rtf1 {\\pict\\pngblip\\bin999999999 abc}z}") << true << QString();
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 {\\pict\\bin-5 ab}z}") << true << QStringLiteral("z");
    QTest::newRow("broken hex") << QByteArray("{\\rtf1 \\'zz\\'4 a\\'}") << true << QStringLiteral("a");
    QTest::newRow("huge uc") << QByteArray("{\\rtf1 \\uc2147483647\\u65 abcdef}") << true << QStringLiteral("A");
    QTest::newRow("negative uc") << QByteArray("{\\rtf1 \\uc-5\\u65 b}") << true << QStringLiteral("Ab");
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b\\'00c}", sizeof("{\\rtf1 a\0b\\'00c}") - 1) << true << QStringLiteral("abc");
    QTest::newRow("unknown star") << QByteArray("{\\rtf1 {\\*\\zzz hidden}shown}") << true << QStringLiteral("shown");
    QTest::newRow("lone star") << QByteArray("{\\rtf1 \\*x}") << true << QString();
    QTest::newRow("font table garbage") << QByteArray("{\\rtf1{\\fonttbl{\\f-1\\fcharset999 ;}{\\f99999999;}\\f0;;;}\\f-1 x}") << true << QStringLiteral("x");
    QTest::newRow("colour table garbage") << QByteArray("{\\rtf1{\\colortbl\\red999\\green-1;;;}\\cf999999\\cb-3 x}") << true << QStringLiteral("x");
    QTest::newRow("list table garbage") << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext}}}}\\ls1\\ilvl99 x\\par}") << true << QStringLiteral("x");
    QTest::newRow("style cycle") << QByteArray("{\\rtf1{\\stylesheet{\\s1\\sbasedon2 A;}{\\s2\\sbasedon1 B;}}\\s1 x}") << true << QStringLiteral("x");
    QTest::newRow("field without result") << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK}}x}") << true << QStringLiteral("x");
    QTest::newRow("nested fields") << QByteArray("{\\rtf1{\\field{\\*\\fldinst{\\field{\\*\\fldinst X}{\\fldrslt Y}}}{\\fldrslt z}}}") << true << QStringLiteral("z");
    QTest::newRow("picture outside body") << QByteArray("{\\rtf1{\\fonttbl{\\pict\\pngblip 00}}x}") << true << QStringLiteral("x");
    QTest::newRow("johab and unknown code pages") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset130 J;}{\\f1\\fcharset89 K;}}\\f0 A\\'e9\\f1 \\'e9}") << true << QStringLiteral("A");
    QTest::newRow("rtfd graphic without package") << QByteArray("{\\rtf1{{\\NeXTGraphic /etc/passwd \\width10}\\'ac}x}") << true << QStringLiteral("x");
}

void TestRtfReader::malformed()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, accepted);
    QFETCH(QString, mustContain);
    QTextDocument doc;
    QString err;
    const bool ok = RtfReader::read(rtf, &doc, &err);
    QCOMPARE(ok, accepted);
    if (!accepted)
        QVERIFY(err.contains(QStringLiteral("RTF")));
    if (!mustContain.isEmpty())
        QVERIFY2(doc.toPlainText().remove(QChar::ObjectReplacementCharacter).contains(mustContain), qPrintable(doc.toPlainText()));
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
