#include "RtfCodePages.h"

#include <QList>

RtfCodePages::RtfCodePages() = default;

RtfCodePages::~RtfCodePages() = default;

int RtfCodePages::codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;   // ANSI
    case 1: return 0;      // default: the document's code page
    case 2: return 0;      // Symbol: bytes are glyph numbers; read as the document's
    case 77: return 10000; // Mac Roman
    case 78: return 10001; // Mac Japanese
    case 79: return 10003; // Mac Korean
    case 80: return 10008; // Mac Simplified Chinese
    case 81: return 10002; // Mac Traditional Chinese
    case 128: return 932;  // Shift-JIS (Windows-31J)
    case 129: return 949;  // Hangul
    case 130: return 1361; // Johab
    case 134: return 936;  // GB2312 / GBK
    case 136: return 950;  // Big5
    case 161: return 1253; // Greek
    case 162: return 1254; // Turkish
    case 163: return 1258; // Vietnamese
    case 177: return 1255; // Hebrew
    case 178: return 1256; // Arabic
    case 186: return 1257; // Baltic
    case 204: return 1251; // Cyrillic
    case 222: return 874;  // Thai
    case 238: return 1250; // Eastern European
    case 254: return 437;  // PC 437
    case 255: return 850;  // OEM
    default: return 0;
    }
}

int RtfCodePages::charsetForCodePage(int codePage)
{
    switch (codePage) {
    case 932: return 128;
    case 949: return 129;
    case 936: return 134;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 874: return 222;
    case 10000: return 77;
    default: return 0;
    }
}

QByteArray RtfCodePages::converterName(int codePage)
{
    switch (codePage) {
    case 932: case 943: return "windows-31j"; // cp932: wave dash U+FF5E, NEC/IBM rows
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1361: return "ibm-1361";
    case 874: return "windows-874";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 10000: return "macintosh";
    case 10001: return "x-mac-japanese";
    case 10007: return "x-mac-cyrillic";
    case 20932: return "EUC-JP";
    case 50220: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 65001: return "UTF-8";
    case 28591: return "ISO-8859-1";
    default:
        if (codePage >= 1250 && codePage <= 1258)
            return "windows-" + QByteArray::number(codePage);
        return QByteArray();
    }
}

bool RtfCodePages::isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950
        || codePage == 1361 || codePage == 10001 || codePage == 10002 || codePage == 10003
        || codePage == 10008 || codePage == 943;
}

QStringDecoder *RtfCodePages::decoderFor(int codePage)
{
    auto it = m_decoders.constFind(codePage);
    if (it != m_decoders.constEnd())
        return it.value();
    QStringDecoder *d = nullptr;
    QList<QByteArray> names{ converterName(codePage) };
    if (codePage == 932)
        names << "Shift_JIS" << "cp932"; // should Qt lack the Windows-31J name
    else if (codePage == 936)
        names << "GB18030" << "GB2312";
    for (const QByteArray &name : std::as_const(names)) {
        if (name.isEmpty() || d)
            continue;
        auto owned = std::make_unique<QStringDecoder>(name.constData(), QStringConverter::Flag::Stateless);
        if (owned->isValid()) {
            d = owned.get();
            m_owned.push_back(std::move(owned));
        }
    }
    if (!d && codePage != 1252)
        d = decoderFor(1252); // shared, owned under 1252
    if (!d) {
        auto owned = std::make_unique<QStringDecoder>("windows-1252", QStringConverter::Flag::Stateless);
        if (!owned->isValid())
            owned = std::make_unique<QStringDecoder>(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
        d = owned.get();
        m_owned.push_back(std::move(owned));
    }
    m_decoders.insert(codePage, d);
    return d;
}

QString RtfCodePages::decode(int codePage, const char *data, int length)
{
    if (length <= 0)
        return QString();
    // ASCII is the same in every code page we read (cp932's 0x5C is shown as a backslash too).
    bool ascii = true;
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) { ascii = false; break; }
    }
    if (ascii)
        return QString::fromLatin1(data, length);
    if (codePage == 65001)
        return QString::fromUtf8(data, length);
    QStringDecoder *d = decoderFor(codePage);
    QString s = d->decode(QByteArrayView(data, length));
    d->resetState();
    return s;
}

RtfCodePageEncoder::RtfCodePageEncoder(int codePage)
    : m_codePage(codePage)
{
    const QByteArray name = RtfCodePages::converterName(codePage);
    m_encoder = QStringEncoder(name.isEmpty() ? "windows-1252" : name.constData(),
                               QStringConverter::Flag::Stateless);
    m_decoder = QStringDecoder(name.isEmpty() ? "windows-1252" : name.constData(),
                               QStringConverter::Flag::Stateless);
}

QByteArray RtfCodePageEncoder::encode(char16_t c)
{
    if (c < 0x80)
        return QByteArray(1, char(c));
    auto it = m_cache.constFind(c);
    if (it != m_cache.constEnd())
        return it.value();
    QByteArray out;
    if (m_encoder.isValid() && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFD) {
        const QChar ch(c);
        QByteArray b = m_encoder.encode(QStringView(&ch, 1));
        if (!m_encoder.hasError() && !b.isEmpty() && b != "?" && m_decoder.isValid()) {
            const QString back = m_decoder.decode(b);
            m_decoder.resetState();
            if (back.size() == 1 && back.at(0).unicode() == c)
                out = b;
        }
        m_encoder.resetState();
    }
    m_cache.insert(c, out);
    return out;
}
