#include "platform/db/ValueBytes.h"

#include "platform/system/BytesRegistro.h"

#include <cstring>
#include <type_traits>
#include <variant>

namespace db {

namespace {

// A time as milliseconds since midnight; -1 for none.
qint32 msDe(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() : -1; }
QTime horaDe(qint32 ms) { return ms < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(ms); }

} // namespace

static_assert(std::variant_size_v<Value::Storage> == 10, "a new kind of value must be kept here too");

void appendValue(QByteArray& r, const Value& v)
{
    const Value::Storage& s = v.storage();
    sys::acrescentarBytes(r, char(s.index()));
    std::visit(
        [&r](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, QString>) {
                sys::acrescentarBytes(r, qint32(x.size()));
                r.append(reinterpret_cast<const char*>(x.utf16()), x.size() * qsizetype(sizeof(char16_t)));
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                sys::acrescentarBytes(r, qint32(x.size()));
                r.append(x);
            } else if constexpr (std::is_same_v<T, QDate>) {
                sys::acrescentarBytes(r, qint64(x.toJulianDay()));
            } else if constexpr (std::is_same_v<T, QTime>) {
                sys::acrescentarBytes(r, msDe(x));
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                sys::acrescentarBytes(r, qint64(x.date().toJulianDay()));
                sys::acrescentarBytes(r, msDe(x.time()));
            } else if constexpr (!std::is_same_v<T, std::monostate>) {
                sys::acrescentarBytes(r, x);
            }
        },
        s);
}

Value readValue(QByteArrayView r, qsizetype& pos)
{
    switch (sys::lerBytes<char>(r, pos)) {
    case 0: return Value();
    case 1: return Value(sys::lerBytes<bool>(r, pos));
    case 2: return Value(sys::lerBytes<std::int64_t>(r, pos));
    case 3: return Value(sys::lerBytes<double>(r, pos));
    case 4: return Value(sys::lerBytes<sys::Currency>(r, pos));
    case 5: {
        const qint32 n = sys::lerBytes<qint32>(r, pos);
        QString texto(n, Qt::Uninitialized);
        std::memcpy(texto.data(), r.data() + pos, std::size_t(n) * sizeof(char16_t));
        pos += qsizetype(n) * qsizetype(sizeof(char16_t));
        return Value(texto);
    }
    case 6: {
        const qint32 n = sys::lerBytes<qint32>(r, pos);
        const QByteArray b = r.sliced(pos, n).toByteArray();
        pos += n;
        return Value(b);
    }
    case 7: return Value(QDate::fromJulianDay(sys::lerBytes<qint64>(r, pos)));
    case 8: return Value(horaDe(sys::lerBytes<qint32>(r, pos)));
    default: {
        const QDate d = QDate::fromJulianDay(sys::lerBytes<qint64>(r, pos));
        return Value(QDateTime(d, horaDe(sys::lerBytes<qint32>(r, pos))));
    }
    }
}

} // namespace db
