#include "platform/formats/PlainTextCodec.h"

#include <QList>
#include <QStringDecoder>

#include <optional>

namespace {

struct Candidate
{
    QString text;
    QString name;
    double score = 0;
};

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// Strict decoding: any malformed or unmapped sequence, also a truncated one at
// the end, makes the whole attempt fail.
std::optional<QString> decodeStrict(QStringDecoder decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeStrict(const char* name, QByteArrayView bytes)
{
    return decodeStrict(QStringDecoder(name, QStringConverter::Flag::Stateless), bytes);
}

// Qt's UTF-16 and UTF-32 decoders pass lone surrogates and a dangling odd
// byte through without an error, so those are checked here.
std::optional<QString> decodeStrict(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    const bool utf16 = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE;
    const bool utf32 = encoding == QStringConverter::Utf32LE || encoding == QStringConverter::Utf32BE;
    if ((utf16 && bytes.size() % 2) || (utf32 && bytes.size() % 4))
        return std::nullopt;
    auto text = decodeStrict(QStringDecoder(encoding, QStringConverter::Flag::Stateless), bytes);
    if (text && (utf16 || utf32)) {
        for (qsizetype i = 0; i < text->size(); ++i) {
            const QChar c = text->at(i);
            if (c.isHighSurrogate() && i + 1 < text->size() && text->at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                return std::nullopt;
        }
    }
    return text;
}

// The converter maps the bytes cp932 leaves undefined (0x80, 0xA0, 0xFD-0xFF)
// to substitutes without flagging them, so the byte structure is checked here.
bool hasCp932Structure(QByteArrayView b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto c = uchar(b[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF))
            continue;
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            if (i + 1 >= b.size())
                return false;
            const auto t = uchar(b[++i]);
            if (t < 0x40 || t == 0x7F || t > 0xFC)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

// Likewise for EUC-JP, where the converter lets C1 bytes through as characters.
bool hasEucJpStructure(QByteArrayView b)
{
    auto isEucByte = [](uchar c) { return c >= 0xA1 && c <= 0xFE; };
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto c = uchar(b[i]);
        if (c < 0x80)
            continue;
        if (c == 0x8E) { // half-width katakana
            if (i + 1 >= b.size() || uchar(b[i + 1]) < 0xA1 || uchar(b[i + 1]) > 0xDF)
                return false;
            i += 1;
        } else if (c == 0x8F) { // JIS X 0212
            if (i + 2 >= b.size() || !isEucByte(uchar(b[i + 1])) || !isEucByte(uchar(b[i + 2])))
                return false;
            i += 2;
        } else if (isEucByte(c)) {
            if (i + 1 >= b.size() || !isEucByte(uchar(b[i + 1])))
                return false;
            i += 1;
        } else {
            return false;
        }
    }
    return true;
}

bool isSevenBit(QByteArrayView b)
{
    for (char c : b)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

bool hasIso2022JpEscape(QByteArrayView b)
{
    static const char* const escapes[] = {"\x1b$B", "\x1b$@", "\x1b$(D", "\x1b(J", "\x1b(I"};
    for (const char* e : escapes)
        if (b.indexOf(QByteArrayView(e)) >= 0)
            return true;
    return false;
}

bool isBadControl(char16_t c)
{
    if (c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')
        return false;
    // 0x1A ends old DOS files and ESC opens terminal colour codes in logs:
    // both turn up in real text files.
    if (c == 0x1A || c == 0x1B)
        return false;
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// Text has no NULs and at most a stray control character here and there.
bool looksLikeText(const QString& text)
{
    qsizetype bad = 0;
    for (QChar ch : text) {
        if (ch.unicode() == 0)
            return false;
        if (isBadControl(ch.unicode()))
            ++bad;
    }
    return bad * 20 <= text.size();
}

// How much the decoded text reads like real text; the same bytes decoded in
// different encodings are compared by this. Kana and kanji weigh most, as a
// wrong Japanese decoding yields half-width katakana, private-use characters
// and Latin-1 punctuation instead.
double plausibility(const QString& text)
{
    double score = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r')
            score += 1;
        else if (c >= 0x3040 && c <= 0x30FF) // hiragana, katakana
            score += 4;
        else if (c >= 0x4E00 && c <= 0x9FFF)
            score += 3;
        else if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF60))
            score += 3;
        else if (c >= 0x3400 && c <= 0x4DBF)
            score += 1;
        else if (c >= 0xFF61 && c <= 0xFF9F) // half-width katakana
            score += 0.5;
        else if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7)
            score += 1;
        else if ((c >= 0xA0 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F) || c == 0x20AC)
            score += 0.5;
        else if (isBadControl(c) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD || ch.isSurrogate())
            score -= 3;
        else if (ch.isLetter())
            score += 0.5;
    }
    return score;
}

// UTF-16 without a mark and without NULs (all-Japanese text) is only taken
// when nearly every character is one that Japanese text is made of.
bool isPlainJapaneseUtf16(const QString& text)
{
    qsizetype good = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\r' || c == '\t'
            || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF)
            || (c >= 0xFF01 && c <= 0xFF60))
            ++good;
    }
    return !text.isEmpty() && good * 20 >= text.size() * 19;
}

struct Bom
{
    QByteArrayView mark;
    QStringConverter::Encoding encoding;
    const char* name;
};

// UTF-32LE's mark begins with UTF-16LE's, so it is tested first.
const Bom boms[] = {
    {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE, "UTF-32LE"},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE, "UTF-32BE"},
    {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8, "UTF-8"},
    {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE, "UTF-16LE"},
    {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE, "UTF-16BE"},
};

// Text in UTF-16 or UTF-32 without a mark shows itself by where its NUL
// bytes fall: ASCII characters have them all in the same byte position.
std::optional<Candidate> decodeWideWithoutBom(QByteArrayView b)
{
    struct Wide
    {
        int unit;
        int zeroLane; // byte within each unit that is NUL for ASCII text
        QStringConverter::Encoding encoding;
        const char* name;
    };
    static const Wide wides[] = {
        {4, 3, QStringConverter::Utf32LE, "UTF-32LE"},
        {4, 0, QStringConverter::Utf32BE, "UTF-32BE"},
        {2, 1, QStringConverter::Utf16LE, "UTF-16LE"},
        {2, 0, QStringConverter::Utf16BE, "UTF-16BE"},
    };
    for (const Wide& w : wides) {
        if (b.size() % w.unit != 0)
            continue;
        // For UTF-32 the byte beside the top one is NUL too, for all text in
        // the Basic Multilingual Plane.
        const int planeLane = w.zeroLane == 3 ? 2 : 1;
        qsizetype zerosInLane = 0, zerosElsewhere = 0, zerosInPlaneLane = 0;
        for (qsizetype i = 0; i < b.size(); ++i) {
            if (b[i] != 0)
                continue;
            if (i % w.unit == w.zeroLane)
                ++zerosInLane;
            else if (w.unit == 4 && i % w.unit == planeLane)
                ++zerosInPlaneLane;
            else
                ++zerosElsewhere;
        }
        // A UTF-32 unit's top byte is always NUL and the next one nearly
        // always; in UTF-16 the NULs of ASCII characters must clearly favour
        // one byte of each pair.
        const qsizetype units = b.size() / w.unit;
        const bool fits = w.unit == 4 ? zerosInLane == units && zerosInPlaneLane * 10 >= units * 9
                                      : zerosInLane > 0 && zerosElsewhere * 10 <= zerosInLane;
        if (!fits)
            continue;
        if (auto text = decodeStrict(w.encoding, b); text && looksLikeText(*text))
            return Candidate{*text, QString::fromLatin1(w.name), 0};
    }
    return std::nullopt;
}

} // namespace

QByteArray PlainTextCodec::encode(const QString& text)
{
    return text.toUtf8();
}

bool PlainTextCodec::decode(const QByteArray& bytes, QString* text, QString* error,
                            QString* encodingName)
{
    auto accept = [&](const QString& decoded, const QString& name) {
        if (!looksLikeText(decoded)) {
            setError(error, QStringLiteral("The file is not text: it holds control characters "
                                           "that text files do not have."));
            return false;
        }
        if (text)
            *text = decoded;
        if (encodingName)
            *encodingName = name;
        return true;
    };

    if (bytes.isEmpty())
        return accept(QString(), QStringLiteral("UTF-8"));

    for (const Bom& bom : boms) {
        if (!bytes.startsWith(bom.mark))
            continue;
        const auto decoded = decodeStrict(bom.encoding, QByteArrayView(bytes).sliced(bom.mark.size()));
        if (!decoded) {
            setError(error, QStringLiteral("The file starts with a %1 byte-order mark but is not "
                                           "valid %1 text.").arg(QLatin1String(bom.name)));
            return false;
        }
        return accept(*decoded, QLatin1String(bom.name));
    }

    const bool hasNul = bytes.contains('\0');
    if (hasNul) {
        if (auto wide = decodeWideWithoutBom(bytes))
            return accept(wide->text, wide->name);
        setError(error, QStringLiteral("The file is not text: it holds NUL bytes."));
        return false;
    }

    if (isSevenBit(bytes) && hasIso2022JpEscape(bytes)) {
        for (const char* name : {"ISO-2022-JP", "ISO-2022-JP-2"})
            if (auto decoded = decodeStrict(name, bytes))
                return accept(*decoded, QStringLiteral("ISO-2022-JP"));
    }

    if (auto utf8 = decodeStrict(QStringConverter::Utf8, bytes))
        return accept(*utf8, QStringLiteral("UTF-8"));

    // The rest all decode some byte strings alike, so each valid reading is
    // scored and the most plausible one wins; ties go to the earlier one.
    QList<Candidate> candidates;
    if (hasCp932Structure(bytes))
        if (auto t = decodeStrict("windows-31j", bytes))
            candidates.append({*t, QStringLiteral("Shift_JIS"), plausibility(*t)});
    if (hasEucJpStructure(bytes))
        if (auto t = decodeStrict("EUC-JP", bytes))
            candidates.append({*t, QStringLiteral("EUC-JP"), plausibility(*t)});
    if (bytes.size() % 2 == 0) {
        for (auto [encoding, name] : {std::pair{QStringConverter::Utf16LE, "UTF-16LE"},
                                      std::pair{QStringConverter::Utf16BE, "UTF-16BE"}}) {
            if (auto t = decodeStrict(encoding, bytes); t && isPlainJapaneseUtf16(*t))
                candidates.append({*t, QLatin1String(name), plausibility(*t)});
        }
    }
    if (auto t = decodeStrict("windows-1252", bytes))
        candidates.append({*t, QStringLiteral("windows-1252"), plausibility(*t)});
    else
        candidates.append({QString::fromLatin1(bytes), QStringLiteral("ISO-8859-1"), 0});

    const Candidate* best = &candidates.first();
    for (const Candidate& c : candidates)
        if (c.score > best->score)
            best = &c;
    return accept(best->text, best->name);
}
