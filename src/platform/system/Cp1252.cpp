#include "platform/system/Cp1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sys {

namespace {
namespace cp1252_table {

// Code points of the bytes 0x80..0x9F; the rest of the table is ISO 8859-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace cp1252_table
} // namespace

QString fromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? cp1252_table::kHigh[b - 0x80] : char16_t(b)));
    }
    return out;
}

void fromCp1252(const char* data, qsizetype size, QString& out)
{
    out.resize(size);
    auto* d = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    // Widened as ISO 8859-1 first, sixteen bytes at a time where the processor allows, the
    // rare bytes 0x80..0x9F mended after. Every line of a file read passes here: a byte at a
    // time, this loop cost more than finding the line's end and reading it from the disk.
    qsizetype i = 0;
    bool alto = false;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i todos = zero;
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        todos = _mm_or_si128(todos, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    alto = _mm_movemask_epi8(todos) != 0;
#endif
    for (; i < size; ++i) {
        d[i] = s[i];
        alto |= s[i] >= 0x80;
    }
    if (alto)
        for (i = 0; i < size; ++i)
            if (s[i] >= 0x80 && s[i] < 0xA0)
                d[i] = cp1252_table::kHigh[s[i] - 0x80];
}

std::optional<QByteArray> toCp1252Exact(const QString& text)
{
    // Written through the buffer: every file line passes here, and a call per byte costs more
    // than the conversion itself.
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized);
    char* d = out.data();
    const QChar* s = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            d[i] = static_cast<char>(c);
            continue;
        }
        const int b = cp1252_table::encodeOne(c);
        if (b < 0)
            return std::nullopt;
        d[i] = static_cast<char>(b);
    }
    return out;
}

QByteArray toCp1252(const QString& text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int b = cp1252_table::encodeOne(c.unicode());
        out.append(b < 0 ? replacement : static_cast<char>(b));
        // A character outside the BMP is one character, not two replacements.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

int cp1252Byte(char16_t c)
{
    return cp1252_table::encodeOne(c);
}

bool isCp1252Encodable(const QString& text)
{
    for (QChar c : text)
        if (cp1252_table::encodeOne(c.unicode()) < 0)
            return false;
    return true;
}

} // namespace sys
