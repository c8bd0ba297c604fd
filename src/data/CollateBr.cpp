#include "data/CollateBr.h"

#include <QList>

namespace {
namespace collatebr_impl {

char16_t foldOne(char32_t c)
{
    switch (c) {
    case u'a': return u'A';
    case u'c': return u'C';
    case u'e': return u'E';
    case u'i': return u'I';
    case u'n': return u'N';
    case u'o': return u'O';
    case u'u': return u'U';
    case u'y': return u'Y';
    default: break;
    }
    if (c < 0x80)
        return static_cast<char16_t>(c);
    if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5))
        return u'A';
    if (c == 0xC7 || c == 0xE7)
        return u'C';
    if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB))
        return u'E';
    if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF))
        return u'I';
    if (c == 0xD1 || c == 0xF1)
        return u'N';
    if ((c >= 0xD2 && c <= 0xD6) || (c >= 0xF2 && c <= 0xF6))
        return u'O';
    if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC))
        return u'U';
    if (c == 0xDD || c == 0xFD || c == 0xFF || c == 0x178)
        return u'Y';
    return u' ';
}

} // namespace collatebr_impl
} // namespace

QString udf_CollateBr(const QString& Str)
{
    QString out;
    out.reserve(Str.size());
    for (char32_t c : Str.toUcs4())
        out += QChar(collatebr_impl::foldOne(c));
    return out;
}

QString maiusculasSemAcento(const QString& Str)
{
    QString out = udf_CollateBr(Str);
    // After the fold every character is ASCII, so this changes letters only.
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}
