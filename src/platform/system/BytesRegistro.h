#pragma once
// Plain values (numbers, flags, small structs) appended to a record of bytes and read back from
// it, with no regard to alignment: what the temporary files' records are built from.
//
//   QByteArray r;
//   sys::acrescentarBytes(r, qint32(7));
//   qsizetype pos = 0;
//   const qint32 n = sys::lerBytes<qint32>(r, pos); // pos moved past it

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QVarLengthArray>

#include <cstring>
#include <type_traits>

namespace sys {

template <class T>
void acrescentarBytes(QByteArray& r, const T& v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const qsizetype inicio = r.size();
    r.resize(inicio + qsizetype(sizeof v));
    std::memcpy(r.data() + inicio, &v, sizeof v);
}

template <class T>
T lerBytes(QByteArrayView r, qsizetype& pos)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, r.data() + pos, sizeof v);
    pos += qsizetype(sizeof v);
    return v;
}

// The `n` UTF-16 characters kept at `p` in a record: read where they lie when they lie on a
// character's boundary, else copied to `copia` (which the view then shows).
template <qsizetype N>
QStringView caracteres(const char* p, qsizetype n, QVarLengthArray<char16_t, N>& copia)
{
    if (reinterpret_cast<quintptr>(p) % alignof(char16_t) == 0)
        return QStringView(reinterpret_cast<const char16_t*>(p), n);
    copia.resize(n);
    if (n > 0)
        std::memcpy(copia.data(), p, std::size_t(n) * sizeof(char16_t));
    return QStringView(copia.data(), n);
}

} // namespace sys
