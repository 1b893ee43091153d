#include "RtfTokenizer.h"
#include "RtfLimits.h"

#include <cstring>

bool RtfToken::isWord(const char *name) const
{
    const int n = int(std::strlen(name));
    return type == ControlWord && n == length && std::memcmp(data, name, size_t(n)) == 0;
}

RtfTokenizer::RtfTokenizer(const QByteArray &data)
    : m_data(data.constData()), m_size(data.size())
{
}

static inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
static inline int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    if (m_pendingBinary >= 0) {
        t.type = RtfToken::Binary;
        t.data = m_data + m_pos;
        t.length = int(qMin<qint64>(m_pendingBinary, RtfLimits::maxBinaryBytes));
        m_pos += m_pendingBinary;
        m_pendingBinary = -1;
        return t;
    }
    for (;;) {
        if (m_pos >= m_size) {
            t.type = RtfToken::End;
            return t;
        }
        const char c = m_data[m_pos];
        if (c == '\r' || c == '\n') { ++m_pos; continue; }
        if (c == '{') { ++m_pos; t.type = RtfToken::GroupOpen; return t; }
        if (c == '}') { ++m_pos; t.type = RtfToken::GroupClose; return t; }
        if (c != '\\') {
            const qint64 start = m_pos;
            qint64 p = m_pos + 1;
            while (p < m_size) {
                const char d = m_data[p];
                if (d == '\\' || d == '{' || d == '}' || d == '\r' || d == '\n')
                    break;
                ++p;
            }
            m_pos = p;
            t.type = RtfToken::Text;
            t.data = m_data + start;
            t.length = int(p - start);
            return t;
        }
        // Backslash.
        ++m_pos;
        if (m_pos >= m_size) { t.type = RtfToken::End; return t; }
        const char s = m_data[m_pos];
        if (!isLetter(s)) {
            ++m_pos;
            if (s == '\'') {
                if (m_pos + 1 < m_size) {
                    const int h = hexValue(m_data[m_pos]);
                    const int l = hexValue(m_data[m_pos + 1]);
                    if (h >= 0 && l >= 0) {
                        m_pos += 2;
                        t.type = RtfToken::HexByte;
                        t.param = h * 16 + l;
                        return t;
                    }
                }
                // A broken escape: hand it on as a symbol, the builder ignores it.
            }
            t.type = RtfToken::ControlSymbol;
            t.param = static_cast<unsigned char>(s);
            return t;
        }
        const qint64 nameStart = m_pos;
        while (m_pos < m_size && isLetter(m_data[m_pos]))
            ++m_pos;
        qint64 nameLen = m_pos - nameStart;
        t.type = RtfToken::ControlWord;
        t.data = m_data + nameStart;
        if (nameLen > RtfLimits::maxControlWordLength) {
            t.overlong = true;
            nameLen = RtfLimits::maxControlWordLength;
        }
        t.length = int(nameLen);
        // Parameter.
        qint64 p = m_pos;
        bool negative = false;
        if (p < m_size && m_data[p] == '-' && p + 1 < m_size && isDigit(m_data[p + 1])) {
            negative = true;
            ++p;
        }
        if (p < m_size && isDigit(m_data[p])) {
            qint64 value = 0;
            int digits = 0;
            while (p < m_size && isDigit(m_data[p])) {
                if (digits < RtfLimits::maxParameterLength) {
                    value = value * 10 + (m_data[p] - '0');
                    if (value > 2147483648LL) value = 2147483648LL;
                }
                ++digits;
                ++p;
            }
            if (negative) value = -value;
            if (value > 2147483647LL) value = 2147483647LL;
            if (value < -2147483647LL - 1) value = -2147483647LL - 1;
            t.param = int(value);
            t.hasParam = true;
            m_pos = p;
        }
        // One space delimits the control word and belongs to it.
        if (m_pos < m_size && m_data[m_pos] == ' ')
            ++m_pos;
        if (!t.overlong && nameLen == 3 && std::memcmp(t.data, "bin", 3) == 0) {
            qint64 n = t.hasParam ? t.param : 0;
            if (n < 0) n = 0;
            n = qMin<qint64>(n, m_size - m_pos);
            m_pendingBinary = n;
        }
        return t;
    }
}
