#pragma once
// Splits RTF bytes into tokens and does nothing else: no state, no meaning.

#include <QByteArray>

struct RtfToken
{
    enum Type {
        End,          // no more input
        GroupOpen,    // {
        GroupClose,   // }
        ControlWord,  // \name or \nameN; name in data/length, N in param
        ControlSymbol,// \x for a non-letter x (param holds the character)
        HexByte,      // \'hh (param holds the byte)
        Text,         // a run of plain bytes (never \ { } CR LF)
        Binary        // the raw bytes following \binN
    };
    Type type = End;
    const char *data = nullptr;
    int length = 0;
    int param = 0;
    bool hasParam = false;
    bool overlong = false; // a control word longer than the limit: its meaning is unknown

    bool isWord(const char *name) const;
};

class RtfTokenizer
{
public:
    explicit RtfTokenizer(const QByteArray &data);
    RtfToken next();
    qint64 position() const { return m_pos; }
    qint64 size() const { return m_size; }

private:
    const char *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
    qint64 m_pendingBinary = -1; // bytes of \bin still to hand out as one Binary token
};
