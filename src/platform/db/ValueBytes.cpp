#include "platform/db/ValueBytes.h"

#include <cstring>
#include <type_traits>
#include <variant>

namespace db {

namespace {

template <class T>
void acrescentar(QByteArray& r, const T& v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const qsizetype inicio = r.size();
    r.resize(inicio + qsizetype(sizeof v));
    std::memcpy(r.data() + inicio, &v, sizeof v);
}

template <class T>
T ler(QByteArrayView r, qsizetype& pos)
{
    T v;
    std::memcpy(&v, r.data() + pos, sizeof v);
    pos += qsizetype(sizeof v);
    return v;
}

// A time as milliseconds since midnight; -1 for none.
qint32 msDe(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() : -1; }
QTime horaDe(qint32 ms) { return ms < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(ms); }

} // namespace

static_assert(std::variant_size_v<Value::Storage> == 10, "a new kind of value must be kept here too");

void appendValue(QByteArray& r, const Value& v)
{
    const Value::Storage& s = v.storage();
    acrescentar(r, char(s.index()));
    std::visit(
        [&r](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, QString>) {
                acrescentar(r, qint32(x.size()));
                r.append(reinterpret_cast<const char*>(x.utf16()), x.size() * qsizetype(sizeof(char16_t)));
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                acrescentar(r, qint32(x.size()));
                r.append(x);
            } else if constexpr (std::is_same_v<T, QDate>) {
                acrescentar(r, qint64(x.toJulianDay()));
            } else if constexpr (std::is_same_v<T, QTime>) {
                acrescentar(r, msDe(x));
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                acrescentar(r, qint64(x.date().toJulianDay()));
                acrescentar(r, msDe(x.time()));
            } else if constexpr (!std::is_same_v<T, std::monostate>) {
                acrescentar(r, x);
            }
        },
        s);
}

Value readValue(QByteArrayView r, qsizetype& pos)
{
    switch (ler<char>(r, pos)) {
    case 0: return Value();
    case 1: return Value(ler<bool>(r, pos));
    case 2: return Value(ler<std::int64_t>(r, pos));
    case 3: return Value(ler<double>(r, pos));
    case 4: return Value(ler<sys::Currency>(r, pos));
    case 5: {
        const qint32 n = ler<qint32>(r, pos);
        QString texto(n, Qt::Uninitialized);
        std::memcpy(texto.data(), r.data() + pos, std::size_t(n) * sizeof(char16_t));
        pos += qsizetype(n) * qsizetype(sizeof(char16_t));
        return Value(texto);
    }
    case 6: {
        const qint32 n = ler<qint32>(r, pos);
        const QByteArray b = r.sliced(pos, n).toByteArray();
        pos += n;
        return Value(b);
    }
    case 7: return Value(QDate::fromJulianDay(ler<qint64>(r, pos)));
    case 8: return Value(horaDe(ler<qint32>(r, pos)));
    default: {
        const QDate d = QDate::fromJulianDay(ler<qint64>(r, pos));
        return Value(QDateTime(d, horaDe(ler<qint32>(r, pos))));
    }
    }
}

} // namespace db
