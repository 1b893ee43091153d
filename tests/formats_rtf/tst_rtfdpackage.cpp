// RTFD packages: reading attachments, confinement of attachment names to the
// package, and atomic writing.

#include "RtfTestSupport.h"
#include "platform/formats/RtfAttachmentPath.h"
#include "platform/formats/RtfReader.h"
#include "platform/formats/RtfdPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

struct Images {
    QStringList names;
    QList<QTextImageFormat> formats;
};

Images imagesOf(const QTextDocument &doc)
{
    Images out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                for (int i = 0; i < it.fragment().length(); ++i) {
                    out.names << f.name();
                    out.formats << f;
                }
            }
    return out;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray graphic(const QString &name)
{
    return "{{\\NeXTGraphic " + name.toUtf8() + " \\width600 \\height450}\\'ac}";
}

} // namespace

class TestRtfdPackage : public QObject
{
    Q_OBJECT
private slots:
    void readsAttachment();
    void confinement_data();
    void confinement();
    void confinedPackage();
    void txtRtfLeavingPackageRefused();
    void writeAndReadBack();
    void writeReplacesAtomically();
    void writeRefusesBadTarget();
    void notAPackage();
};

void TestRtfdPackage::readsAttachment()
{
    QTextDocument doc;
    QString err;
    QVERIFY2(RtfdPackage::read(RtfTest::fixturePath(QStringLiteral("attachment.rtfd")), &doc, &err), qPrintable(err));
    const Images imgs = imagesOf(doc);
    QCOMPARE(imgs.names, QStringList{ QStringLiteral("red dot.png") });
    QCOMPARE(imgs.formats[0].width(), 40.0);
    QCOMPARE(imgs.formats[0].height(), 30.0);
    QVERIFY(doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("red dot.png"))).toByteArray().startsWith("\x89PNG"));
    // The attachment character (¬) is dropped.
    QCOMPARE(doc.toPlainText(), QStringLiteral("Picture: \uFFFC\nafter"));
    QVERIFY(RtfdPackage::isPackage(RtfTest::fixturePath(QStringLiteral("attachment.rtfd"))));
}

void TestRtfdPackage::confinement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("plain") << "red.png" << true;
    QTest::newRow("with spaces") << "red dot.png" << true;
    QTest::newRow("sub folder") << "sub/inner.png" << true;
    QTest::newRow("link inside") << "inner-link.png" << true;
    QTest::newRow("absolute") << "@ABS@" << false;
    QTest::newRow("dot dot") << "../outside.png" << false;
    QTest::newRow("dot dot inside") << "sub/../red.png" << false;
    QTest::newRow("backslash dot dot") << "..\\outside.png" << false;
    QTest::newRow("link outside") << "link.png" << false;
    QTest::newRow("folder link outside") << "dirlink/outside.png" << false;
    QTest::newRow("missing") << "nothing.png" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("folder") << "sub" << false;
    QTest::newRow("home") << "~/x.png" << false;
    QTest::newRow("drive") << "C:\\x.png" << false;
}

void TestRtfdPackage::confinement()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString pkg = tmp.filePath(QStringLiteral("p.rtfd"));
    QVERIFY(QDir().mkpath(pkg + QStringLiteral("/sub")));
    const QByteArray png = RtfTest::fixture(QStringLiteral("attachment.rtfd/red dot.png"));
    writeFile(tmp.filePath(QStringLiteral("outside.png")), png);
    writeFile(pkg + QStringLiteral("/red.png"), png);
    writeFile(pkg + QStringLiteral("/red dot.png"), png);
    writeFile(pkg + QStringLiteral("/sub/inner.png"), png);
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("outside.png")), pkg + QStringLiteral("/link.png")));
    QVERIFY(QFile::link(pkg + QStringLiteral("/red.png"), pkg + QStringLiteral("/inner-link.png")));
    QVERIFY(QFile::link(tmp.path(), pkg + QStringLiteral("/dirlink")));
    if (name == QLatin1String("@ABS@"))
        name = tmp.filePath(QStringLiteral("outside.png"));
    QString why;
    const QString resolved = RtfAttachmentPath::resolve(pkg, name, &why);
    QCOMPARE(!resolved.isEmpty(), allowed);
    if (!allowed)
        QVERIFY(!why.isEmpty());
}

void TestRtfdPackage::confinedPackage()
{
    // A whole package naming good and bad attachments: only the good ones load.
    QTemporaryDir tmp;
    const QString pkg = tmp.filePath(QStringLiteral("evil.rtfd"));
    QVERIFY(QDir().mkpath(pkg));
    const QByteArray png = RtfTest::fixture(QStringLiteral("attachment.rtfd/red dot.png"));
    writeFile(tmp.filePath(QStringLiteral("secret.png")), png);
    writeFile(pkg + QStringLiteral("/ok.png"), png);
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("secret.png")), pkg + QStringLiteral("/escape.png")));
    QVERIFY(QFile::link(pkg + QStringLiteral("/ok.png"), pkg + QStringLiteral("/alias.png")));
    const QByteArray rtf = "{\\rtf1\\ansi " + graphic(QStringLiteral("ok.png")) + graphic(tmp.filePath(QStringLiteral("secret.png")))
        + graphic(QStringLiteral("../secret.png")) + graphic(QStringLiteral("escape.png")) + graphic(QStringLiteral("alias.png"))
        + graphic(QStringLiteral("/etc/passwd")) + " end}";
    writeFile(pkg + QStringLiteral("/TXT.rtf"), rtf);
    QTextDocument doc;
    QString err;
    QVERIFY2(RtfdPackage::read(pkg, &doc, &err), qPrintable(err));
    QCOMPARE(imagesOf(doc).names, (QStringList{ QStringLiteral("ok.png"), QStringLiteral("alias.png") }));
    QCOMPARE(doc.toPlainText(), QStringLiteral("\uFFFC\uFFFC end"));
    // Read as plain RTF (no package folder), no attachment is looked for at all.
    QTextDocument plain;
    QVERIFY(RtfReader::read(rtf, &plain));
    QVERIFY(imagesOf(plain).names.isEmpty());
}

void TestRtfdPackage::txtRtfLeavingPackageRefused()
{
    QTemporaryDir tmp;
    const QString pkg = tmp.filePath(QStringLiteral("link.rtfd"));
    QVERIFY(QDir().mkpath(pkg));
    writeFile(tmp.filePath(QStringLiteral("elsewhere.rtf")), "{\\rtf1 secret}");
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("elsewhere.rtf")), pkg + QStringLiteral("/TXT.rtf")));
    QTextDocument doc;
    QString err;
    QVERIFY(!RtfdPackage::read(pkg, &doc, &err));
    QVERIFY(!err.isEmpty());
    QVERIFY(!doc.toPlainText().contains(QStringLiteral("secret")));
}

void TestRtfdPackage::writeAndReadBack()
{
    QTextDocument doc;
    QVERIFY(RtfReader::read(RtfTest::fixture(QStringLiteral("pictures.rtf")), &doc));
    QTemporaryDir tmp;
    const QString pkg = tmp.filePath(QStringLiteral("out.rtfd"));
    QString err;
    QVERIFY2(RtfdPackage::write(pkg, &doc, &err), qPrintable(err));
    const QStringList files = QDir(pkg).entryList(QDir::Files, QDir::Name);
    QVERIFY(files.contains(QStringLiteral("TXT.rtf")));
    // Two distinct pictures (the PNG, used four times, and the JPEG) become two files;
    // the WMF placeholder stays inside TXT.rtf.
    QCOMPARE(files.size(), 3);
    QTextDocument back;
    QVERIFY2(RtfdPackage::read(pkg, &back, &err), qPrintable(err));
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    const Images a = imagesOf(doc), b = imagesOf(back);
    QCOMPARE(b.formats.size(), a.formats.size());
    for (int i = 0; i < a.formats.size(); ++i) {
        QCOMPARE(b.formats[i].width(), a.formats[i].width());
        QCOMPARE(b.formats[i].height(), a.formats[i].height());
    }
    QCOMPARE(b.formats[4].stringProperty(0x100000 + 0x5200 + 40), a.formats[4].stringProperty(0x100000 + 0x5200 + 40));
    // The files hold the pictures' own bytes.
    const QByteArray first = back.resource(QTextDocument::ImageResource, QUrl(b.names[0])).toByteArray();
    QCOMPARE(first, doc.resource(QTextDocument::ImageResource, QUrl(a.names[0])).toByteArray());
}

void TestRtfdPackage::writeReplacesAtomically()
{
    QTemporaryDir tmp;
    const QString pkg = tmp.filePath(QStringLiteral("doc.rtfd"));
    QTextDocument one, two;
    QVERIFY(RtfReader::read("{\\rtf1 first version}", &one));
    QVERIFY(RtfReader::read(RtfTest::fixture(QStringLiteral("pictures.rtf")), &two));
    QVERIFY(RtfdPackage::write(pkg, &two));
    QVERIFY(QDir(pkg).entryList(QDir::Files).size() > 1);
    QVERIFY(RtfdPackage::write(pkg, &one));
    // The old package is replaced whole: its pictures are gone, nothing is left beside it.
    QCOMPARE(QDir(pkg).entryList(QDir::Files), QStringList{ QStringLiteral("TXT.rtf") });
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{ QStringLiteral("doc.rtfd") });
    QTextDocument back;
    QVERIFY(RtfdPackage::read(pkg, &back));
    QCOMPARE(back.toPlainText(), QStringLiteral("first version"));
}

void TestRtfdPackage::writeRefusesBadTarget()
{
    QTemporaryDir tmp;
    QTextDocument doc;
    QString err;
    QVERIFY(!RtfdPackage::write(tmp.filePath(QStringLiteral("missing/folder/x.rtfd")), &doc, &err));
    QVERIFY(!err.isEmpty());
    writeFile(tmp.filePath(QStringLiteral("file.rtfd")), "not a folder");
    QVERIFY(!RtfdPackage::write(tmp.filePath(QStringLiteral("file.rtfd")), &doc, &err));
    QVERIFY(!RtfdPackage::write(tmp.filePath(QStringLiteral("ok.rtfd")), nullptr, &err));
}

void TestRtfdPackage::notAPackage()
{
    QTemporaryDir tmp;
    QTextDocument doc;
    QString err;
    QVERIFY(!RtfdPackage::read(tmp.filePath(QStringLiteral("none.rtfd")), &doc, &err));
    QVERIFY(!err.isEmpty());
    QVERIFY(!RtfdPackage::read(tmp.path(), &doc, &err)); // a folder without TXT.rtf
}

QTEST_MAIN(TestRtfdPackage)
#include "tst_rtfdpackage.moc"
