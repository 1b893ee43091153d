#pragma once
// Windows code pages of RTF (\ansicpg, \fcharset, \cpg): which code page a
// charset means, and decoding bytes in a code page. Decoders are kept per
// code page, so one RtfCodePages object serves a whole read.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <memory>
#include <vector>

class RtfCodePages
{
public:
    RtfCodePages();
    ~RtfCodePages();

    // Code page of an \fcharsetN value; 0 when the charset means "the document's".
    static int codePageForCharset(int charset);
    // \fcharset value that goes with a code page (the writer's font table).
    static int charsetForCodePage(int codePage);
    // Name of the converter for a code page (cp932 is "windows-31j"); empty when unknown.
    static QByteArray converterName(int codePage);
    static bool isDoubleByte(int codePage);

    // Decodes bytes in a code page. Bytes that do not decode become U+FFFD.
    // A code page we do not know decodes as cp1252.
    QString decode(int codePage, const char *data, int length);

private:
    QStringDecoder *decoderFor(int codePage);
    QHash<int, QStringDecoder *> m_decoders; // by code page; several may share one decoder
    std::vector<std::unique_ptr<QStringDecoder>> m_owned;
};

// Encodes characters into a code page for the writer's \'hh fallbacks.
// Results are cached per character: a document repeats its characters.
class RtfCodePageEncoder
{
public:
    explicit RtfCodePageEncoder(int codePage);
    // Bytes of one BMP character in the code page; empty when it has none.
    QByteArray encode(char16_t c);
    int codePage() const { return m_codePage; }

private:
    int m_codePage;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder; // checks that the bytes read back as the same character
    QHash<char16_t, QByteArray> m_cache;
};
