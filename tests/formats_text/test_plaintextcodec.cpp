#include "platform/formats/PlainTextCodec.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

const QString japanese = QStringLiteral("日本語のテキスト、かな漢字。\n二行目：カタカナとＡＢＣ 123\n");

QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(INK_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

} // namespace

class PlainTextCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void encodeIsUtf8AsHeld()
    {
        // No mark, line breaks untouched, characters outside the BMP kept.
        const QString text = QStringLiteral("一\r\n二\rthree\n𠮷\t");
        const QByteArray bytes = PlainTextCodec::encode(text);
        QCOMPARE(bytes, text.toUtf8());
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QString back;
        QVERIFY(PlainTextCodec::decode(bytes, &back));
        QCOMPARE(back, text);
    }

    void decodesEncodings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoding");
        const QString cp932Extra = QStringLiteral("波\uFF5E線①②ⅰ纊\n");
        QTest::newRow("utf-8") << "ja-utf8.txt" << japanese << "UTF-8";
        QTest::newRow("utf-8 bom") << "ja-utf8-bom.txt" << japanese << "UTF-8";
        QTest::newRow("utf-16le bom") << "ja-utf16le-bom.txt" << japanese << "UTF-16LE";
        QTest::newRow("utf-16be bom") << "ja-utf16be-bom.txt" << japanese << "UTF-16BE";
        QTest::newRow("utf-32le bom") << "ja-utf32le-bom.txt" << japanese << "UTF-32LE";
        QTest::newRow("utf-32be bom") << "ja-utf32be-bom.txt" << japanese << "UTF-32BE";
        QTest::newRow("cp932 with wave dash, NEC and IBM rows")
            << "ja-cp932.txt" << japanese + cp932Extra << "Shift_JIS";
        QTest::newRow("euc-jp") << "ja-euc-jp.txt" << japanese << "EUC-JP";
        QTest::newRow("iso-2022-jp") << "ja-iso-2022-jp.txt" << japanese << "ISO-2022-JP";
        QTest::newRow("utf-16le no bom") << "ja-utf16le.txt" << japanese << "UTF-16LE";
        QTest::newRow("utf-16be no bom") << "ja-utf16be.txt" << japanese << "UTF-16BE";
        QTest::newRow("cp1252") << "latin-cp1252.txt"
                                << QStringLiteral("Café – €5, naïve “quotes”\n") << "windows-1252";
    }

    void decodesEncodings()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, encoding);
        QString decoded, error, name;
        QVERIFY2(PlainTextCodec::decode(fixture(file), &decoded, &error, &name), qPrintable(error));
        QCOMPARE(decoded, text);
        QCOMPARE(name, encoding);
    }

    // Short strings where several encodings are valid byte-wise: the reading
    // that makes sense must win.
    void ambiguousShortTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // EUC-JP "かな" is also valid cp932 (half-width katakana).
        QTest::newRow("euc kana") << QByteArray("\xA4\xAB\xA4\xCA") << QStringLiteral("かな");
        QTest::newRow("sjis kana") << QByteArray("\x82\xA9\x82\xC8") << QStringLiteral("かな");
        // "日本語" in Shift-JIS reads as “ú–{Œê in cp1252.
        QTest::newRow("sjis kanji") << QByteArray("\x93\xFA\x96\x7B\x8C\xEA") << QStringLiteral("日本語");
        // "Ça va" in cp1252 is valid cp932 (ﾇa va), but reads better as French.
        QTest::newRow("cp1252 over half-width kana") << QByteArray("\xC7" "a va") << QStringLiteral("Ça va");
        QTest::newRow("sjis half-width kana") << QByteArray("\xB6\xC5\x20\x82\xA0") << QStringLiteral("ｶﾅ あ");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("dos eof and tabs") << QByteArray("a\tb\r\n\x1A") << QStringLiteral("a\tb\r\n\x1A");
    }

    void ambiguousShortTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QString decoded, error;
        QVERIFY2(PlainTextCodec::decode(bytes, &decoded, &error), qPrintable(error));
        QCOMPARE(decoded, text);
    }

    void refusesWhatIsNotText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("errorPart");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QTest::newRow("png") << png << "NUL";
        QTest::newRow("nul in 8-bit text") << QByteArray("abc\0def", 7) << "NUL";
        QTest::newRow("control characters") << QByteArray("\x01\x02\x03\x04\x05xy\x06\x07\x08") << "control";
        QTest::newRow("utf-16 bom, odd length") << QByteArray("\xFF\xFE" "a\0b", 5) << "UTF-16LE";
        QTest::newRow("utf-8 bom, broken utf-8") << QByteArray("\xEF\xBB\xBF\xE6\x97") << "UTF-8";
        QTest::newRow("utf-16 bom, lone surrogate") << QByteArray("\xFE\xFF\xD8\x00\x00\x41", 6) << "UTF-16BE";
        QTest::newRow("utf-16 text of controls") << QByteArray("\x01\0\x02\0\x03\0\x04\0", 8) << "NUL";
    }

    void refusesWhatIsNotText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, errorPart);
        QString decoded = QStringLiteral("unchanged"), error;
        QVERIFY(!PlainTextCodec::decode(bytes, &decoded, &error));
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        QCOMPARE(decoded, QStringLiteral("unchanged"));
    }
};

QTEST_GUILESS_MAIN(PlainTextCodecTest)
#include "test_plaintextcodec.moc"
