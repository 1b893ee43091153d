#include "platform/formats/HtmlWriter.h"

#include <QDomDocument>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// The writer's output is well-formed XML, so a DOM parser checks both the
// escaping and the element structure.
struct Html
{
    QDomDocument dom;
    QHash<QString, QString> rules; // class name -> declarations

    explicit Html(const QByteArray& bytes)
    {
        QString message;
        int line = 0, column = 0;
        if (!dom.setContent(bytes, &message, &line, &column))
            qWarning("not well-formed at %d:%d: %s\n%s", line, column, qPrintable(message), bytes.constData());
        const QString css = dom.elementsByTagName(QStringLiteral("style")).item(0).toElement().text();
        static const QRegularExpression rule(QStringLiteral("\\.(\\w+) \\{ ([^}]*) \\}"));
        auto it = rule.globalMatch(css);
        while (it.hasNext()) {
            const auto m = it.next();
            rules.insert(m.captured(1), m.captured(2));
        }
    }
    bool ok() const { return !dom.documentElement().isNull(); }

    QList<QDomElement> all(const QString& tag) const
    {
        QList<QDomElement> out;
        const QDomNodeList list = dom.elementsByTagName(tag);
        for (int i = 0; i < list.size(); ++i)
            out << list.item(i).toElement();
        return out;
    }
    QDomElement withText(const QString& tag, const QString& text) const
    {
        for (const QDomElement& e : all(tag))
            if (e.text() == text)
                return e;
        return {};
    }
    QString css(const QDomElement& e) const { return rules.value(e.attribute(QStringLiteral("class"))); }
};

QList<QDomElement> childElements(const QDomElement& parent, const QString& tag)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        out << e;
    return out;
}

// Text of an element without the text of nested lists.
QString ownText(const QDomElement& e)
{
    QString out;
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText())
            out += n.toText().data();
        else if (n.isElement() && n.nodeName() != QLatin1String("ul") && n.nodeName() != QLatin1String("ol"))
            out += ownText(n.toElement());
    }
    return out;
}

// Reads a CSS string literal starting at its opening quote, as a browser does.
QString cssStringAt(const QString& css, qsizetype quote)
{
    QString out;
    for (qsizetype i = quote + 1; i < css.size(); ++i) {
        const QChar c = css[i];
        if (c == u'"')
            return out;
        if (c != u'\\') {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < css.size() && j < i + 7 && isxdigit(css[j].toLatin1()))
            ++j;
        if (j == i + 1) {
            out += ++i < css.size() ? css[i] : QChar();
            continue;
        }
        out += QChar(css.mid(i + 1, j - i - 1).toUInt(nullptr, 16));
        i = (j < css.size() && css[j] == u' ') ? j : j - 1;
    }
    return QStringLiteral("<unterminated>");
}

} // namespace

class HtmlWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void standaloneUtf8Document()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("日本語のテキスト\n\nsecond  paragraph\twith tab"));
        const QByteArray bytes = HtmlWriter::write(&doc, QStringLiteral("題名 <1>"));
        QVERIFY(bytes.startsWith("<!DOCTYPE html>\n"));
        const Html html(bytes);
        QVERIFY(html.ok());
        QCOMPARE(html.all(QStringLiteral("meta")).first().attribute(QStringLiteral("charset")), QStringLiteral("utf-8"));
        QCOMPARE(html.dom.documentElement().attribute(QStringLiteral("lang")), QStringLiteral("ja"));
        QCOMPARE(html.all(QStringLiteral("title")).first().text(), QStringLiteral("題名 <1>"));
        const auto ps = html.all(QStringLiteral("p"));
        QCOMPARE(ps.size(), 3);
        QCOMPARE(ps[0].text(), QStringLiteral("日本語のテキスト"));
        // The empty paragraph keeps its line; blanks and tabs survive.
        QCOMPARE(ps[1].firstChildElement().tagName(), QStringLiteral("br"));
        QCOMPARE(ps[2].text(), QStringLiteral("second  paragraph\twith tab"));
        QVERIFY(html.all(QStringLiteral("style")).first().text().contains(QLatin1String("white-space: pre-wrap")));
    }

    void hostileTextNamesAndLinks()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        const QString text = QStringLiteral("<script>alert(\"x\")</script> & 'q' \x01");
        QTextCharFormat evilFont;
        evilFont.setFontFamilies({QStringLiteral("Evil\"; } body { display: none } </style><script>x()</script>")});
        c.insertText(text, evilFont);
        const QStringList hrefs = {
            QStringLiteral("javascript:alert(1)"), QStringLiteral("  JaVaScRiPt:alert(2)"),
            QStringLiteral("java\tscript:alert(3)"), QStringLiteral("data:text/html,<script>x</script>"),
            QStringLiteral("vbscript:msgbox"), QStringLiteral("http://example.com/?a=1&b=\"2\"<"),
        };
        for (const QString& href : hrefs) {
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(href);
            c.insertText(QStringLiteral("[link]"), link);
        }
        const QByteArray bytes = HtmlWriter::write(&doc);
        const Html html(bytes);
        QVERIFY(html.ok());
        QVERIFY(html.all(QStringLiteral("script")).isEmpty());
        QCOMPARE(html.all(QStringLiteral("style")).size(), 1);
        QCOMPARE(html.all(QStringLiteral("p")).first().text(),
                 QStringLiteral("<script>alert(\"x\")</script> & 'q' ") + QStringLiteral("[link]").repeated(6));
        // Only the http link is live, with its address intact.
        const auto anchors = html.all(QStringLiteral("a"));
        QCOMPARE(anchors.size(), 1);
        QCOMPARE(anchors.first().attribute(QStringLiteral("href")), QStringLiteral("http://example.com/?a=1&b=\"2\"<"));
        // The font name stays inside its CSS string and reads back unchanged.
        const QString css = html.all(QStringLiteral("style")).first().text();
        QVERIFY(!css.contains(QLatin1String("</style")));
        const qsizetype start = css.indexOf(QLatin1String("font-family: \"Evil"));
        QVERIFY(start > 0);
        QCOMPARE(cssStringAt(css, start + 13), evilFont.fontFamilies().toStringList().first());
    }

    void safeHref_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("kept");
        QTest::newRow("http") << "http://example.com/a b" << true;
        QTest::newRow("https upper") << "HTTPS://example.com" << true;
        QTest::newRow("mailto") << "mailto:someone@example.com" << true;
        QTest::newRow("file") << "file:///home/u/a.txt" << true;
        QTest::newRow("relative") << "docs/page.html" << true;
        QTest::newRow("fragment") << "#top" << true;
        QTest::newRow("colon after slash") << "./a:b" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("javascript with control and newline") << "\x01java\nscript:x" << false;
        QTest::newRow("data") << "data:text/html;base64,PHNjcmlwdD4=" << false;
        QTest::newRow("vbscript") << "VBScript:x" << false;
        QTest::newRow("blank") << "   " << false;
    }

    void safeHref()
    {
        QFETCH(QString, href);
        QFETCH(bool, kept);
        QCOMPARE(!HtmlWriter::safeHref(href).isEmpty(), kept);
    }

    void characterAndParagraphStyles()
    {
        QTextDocument doc;
        QFont base(QStringLiteral("Noto Sans CJK JP"));
        base.setPointSizeF(12);
        doc.setDefaultFont(base);
        QTextCursor c(&doc);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(6);
        centred.setLeftMargin(20);
        centred.setTextIndent(12);
        centred.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        c.setBlockFormat(centred);
        QTextCharFormat plain;
        c.insertText(QStringLiteral("plain "), plain);
        QTextCharFormat styled;
        styled.setFontWeight(QFont::Bold);
        styled.setFontItalic(true);
        styled.setFontPointSize(18);
        styled.setFontFamilies({QStringLiteral("ヒラギノ明朝 ProN")});
        styled.setForeground(QColor(0x12, 0x34, 0x56));
        styled.setBackground(QColor(255, 255, 0));
        styled.setFontUnderline(true);
        styled.setFontStrikeOut(true);
        c.insertText(QStringLiteral("styled"), styled);
        QTextCharFormat sup;
        sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        c.insertText(QStringLiteral("2"), sup);
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("next"), plain);

        const Html html(HtmlWriter::write(&doc));
        QVERIFY(html.ok());
        const QString body = html.all(QStringLiteral("style")).first().text();
        QVERIFY(body.contains(QLatin1String("body { font-family: \"Noto Sans CJK JP\", sans-serif; font-size: 12pt")));

        const QDomElement p = html.all(QStringLiteral("p")).first();
        const QString pcss = html.css(p);
        for (const char* decl : {"text-align: center", "margin-top: 6px", "margin-left: 20px", "text-indent: 12px",
                                 "line-height: 1.5"})
            QVERIFY2(pcss.contains(QLatin1String(decl)), qPrintable(decl + (" in " + pcss)));
        QVERIFY(html.css(html.all(QStringLiteral("p")).last()).isEmpty());

        QCOMPARE(html.withText(QStringLiteral("span"), QStringLiteral("plain ")), QDomElement());
        const QString scss = html.css(html.withText(QStringLiteral("span"), QStringLiteral("styled")));
        for (const char* decl : {"font-weight: 700", "font-style: italic", "font-size: 18pt",
                                 "font-family: \"ヒラギノ明朝 ProN\", serif", "color: #123456",
                                 "background-color: #ffff00", "text-decoration-line: underline line-through"})
            QVERIFY2(scss.contains(QString::fromUtf8(decl)), qPrintable(QString::fromUtf8(decl) + " in " + scss));
        QVERIFY(html.css(html.withText(QStringLiteral("span"), QStringLiteral("2"))).contains(QLatin1String("vertical-align: super")));
    }

    void nestedAndResumedLists()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        bullets.setIndent(1);
        QTextListFormat numbers;
        numbers.setStyle(QTextListFormat::ListDecimal);
        numbers.setIndent(2);
        c.insertText(QStringLiteral("A"));
        QTextList* outer = c.createList(bullets);
        c.insertBlock();
        c.insertText(QStringLiteral("B"));
        c.insertBlock();
        c.insertText(QStringLiteral("B1"));
        QTextList* inner = c.createList(numbers);
        c.insertBlock();
        c.insertText(QStringLiteral("B2"));
        c.insertBlock();
        c.insertText(QStringLiteral("C"));
        outer->add(c.block());
        // A paragraph between items of one numbered list: numbering goes on.
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("between"));
        c.insertBlock();
        c.insertText(QStringLiteral("resumed"));
        inner->add(c.block());
        QCOMPARE(inner->count(), 3);

        const Html html(HtmlWriter::write(&doc));
        QVERIFY(html.ok());
        const QDomElement body = html.all(QStringLiteral("body")).first();
        const auto uls = childElements(body, QStringLiteral("ul"));
        QCOMPARE(uls.size(), 1);
        const auto items = childElements(uls.first(), QStringLiteral("li"));
        QCOMPARE(items.size(), 3);
        QCOMPARE(ownText(items[0]), QStringLiteral("A"));
        QCOMPARE(ownText(items[1]), QStringLiteral("B"));
        QCOMPARE(ownText(items[2]), QStringLiteral("C"));
        const auto nested = childElements(items[1], QStringLiteral("ol"));
        QCOMPARE(nested.size(), 1);
        const auto nestedItems = childElements(nested.first(), QStringLiteral("li"));
        QCOMPARE(nestedItems.size(), 2);
        QCOMPARE(nestedItems[1].text(), QStringLiteral("B2"));
        QVERIFY(html.css(nested.first()).contains(QLatin1String("list-style-type: decimal")));

        QCOMPARE(childElements(body, QStringLiteral("p")).first().text(), QStringLiteral("between"));
        const auto resumed = childElements(body, QStringLiteral("ol"));
        QCOMPARE(resumed.size(), 1);
        QCOMPARE(resumed.first().attribute(QStringLiteral("start")), QStringLiteral("3"));
        QCOMPARE(resumed.first().text(), QStringLiteral("resumed"));
    }

    void tablesWithMergedAndNestedCells()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("before"));
        QTextTableFormat tf;
        tf.setBorder(1);
        QTextTable* table = c.insertTable(3, 3, tf);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                table->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(col));
        table->mergeCells(0, 0, 1, 2); // r0c0 spans two columns
        table->mergeCells(1, 2, 2, 1); // r1c2 spans two rows
        QTextTableCellFormat shaded;
        shaded.setBackground(QColor(0xcc, 0xdd, 0xee));
        table->cellAt(2, 0).setFormat(shaded);
        QTextCursor inCell = table->cellAt(2, 1).lastCursorPosition();
        inCell.insertTable(1, 2)->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("inner"));

        const Html html(HtmlWriter::write(&doc));
        QVERIFY(html.ok());
        const auto tables = html.all(QStringLiteral("table"));
        QCOMPARE(tables.size(), 2);
        const auto rows = childElements(tables.first(), QStringLiteral("tr"));
        QCOMPARE(rows.size(), 3);
        const auto row0 = childElements(rows[0], QStringLiteral("td"));
        QCOMPARE(row0.size(), 2);
        QCOMPARE(row0[0].attribute(QStringLiteral("colspan")), QStringLiteral("2"));
        QVERIFY(row0[0].text().contains(QLatin1String("r0c1"))); // merged cells keep their text
        const auto row1 = childElements(rows[1], QStringLiteral("td"));
        QCOMPARE(row1.size(), 3);
        QCOMPARE(row1[2].attribute(QStringLiteral("rowspan")), QStringLiteral("2"));
        const auto row2 = childElements(rows[2], QStringLiteral("td"));
        QCOMPARE(row2.size(), 2);
        QVERIFY(html.css(row2[0]).contains(QLatin1String("background-color: #ccddee")));
        QCOMPARE(childElements(row2[1], QStringLiteral("table")).size(), 1);
        QVERIFY(row2[1].text().contains(QLatin1String("inner")));
        // The paragraph before the table stays outside it.
        QCOMPARE(html.all(QStringLiteral("body")).first().firstChildElement().text(), QStringLiteral("before"));
    }

    void picturesAreEmbedded()
    {
        QTextDocument doc;
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(QColor(200, 10, 20));
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic1")), image);
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("see "));
        QTextImageFormat img;
        img.setName(QStringLiteral("pic1"));
        img.setWidth(30);
        img.setHeight(20);
        c.insertImage(img);
        c.insertImage(img);
        QTextImageFormat missing;
        missing.setName(QStringLiteral("nowhere"));
        c.insertImage(missing);

        const Html html(HtmlWriter::write(&doc));
        QVERIFY(html.ok());
        const auto imgs = html.all(QStringLiteral("img"));
        QCOMPARE(imgs.size(), 2);
        const QString src = imgs.first().attribute(QStringLiteral("src"));
        QVERIFY(src.startsWith(QLatin1String("data:image/png;base64,")));
        QCOMPARE(imgs.first().attribute(QStringLiteral("width")), QStringLiteral("30"));
        QCOMPARE(imgs.first().attribute(QStringLiteral("height")), QStringLiteral("20"));
        const QImage back = QImage::fromData(QByteArray::fromBase64(src.mid(src.indexOf(u',') + 1).toLatin1()));
        QCOMPARE(back.size(), QSize(3, 2));
        QCOMPARE(back.pixelColor(1, 1), QColor(200, 10, 20));
    }
};

QTEST_MAIN(HtmlWriterTest)
#include "test_htmlwriter.moc"
