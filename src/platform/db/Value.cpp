#include "Db.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace db {

namespace db_value_impl {

template <class... F> struct Visitor : F... { using F::operator()...; };
template <class... F> Visitor(F...) -> Visitor<F...>;

std::optional<std::int64_t> roundDouble(double d)
{
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d <= -9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(std::nearbyint(d)); // default mode: ties to even
}

std::int64_t roundCurrency(sys::Currency c)
{
    return sys::divRoundHalfEven(c.raw(), sys::Currency::Scale);
}

std::optional<std::int64_t> parseInt(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (ok)
        return v;
    // "12.00" / "12,5": a decimal number, rounded as an amount.
    if (auto c = sys::Currency::parse(t))
        return roundCurrency(*c);
    return std::nullopt;
}

QString currencyText(sys::Currency c)
{
    QString s = c.toString(4);
    while (s.endsWith(u'0') && s.size() - s.indexOf(u'.') > 3)
        s.chop(1);
    return s;
}

QString timeText(const QTime& t)
{
    return t.msec() ? t.toString(QStringLiteral("HH:mm:ss.zzz")) : t.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace db_value_impl

using namespace db_value_impl;

std::optional<std::int64_t> Value::toIntChecked() const
{
    return std::visit(Visitor{
        [](std::monostate) -> std::optional<std::int64_t> { return std::nullopt; },
        [](bool b) -> std::optional<std::int64_t> { return b ? 1 : 0; },
        [](std::int64_t v) -> std::optional<std::int64_t> { return v; },
        [](double d) { return roundDouble(d); },
        [](sys::Currency c) -> std::optional<std::int64_t> { return roundCurrency(c); },
        [](const QString& s) { return parseInt(s); },
        [](const QByteArray& b) { return parseInt(QString::fromUtf8(b)); },
        [](const auto&) -> std::optional<std::int64_t> { return std::nullopt; },
    }, m_v);
}

std::int64_t Value::toInt() const
{
    return toIntChecked().value_or(0);
}

double Value::toDouble() const
{
    return std::visit(Visitor{
        [](std::monostate) { return 0.0; },
        [](bool b) { return b ? 1.0 : 0.0; },
        [](std::int64_t v) { return double(v); },
        [](double d) { return d; },
        [](sys::Currency c) { return double(c.raw()) / double(sys::Currency::Scale); },
        [](const QString& s) {
            bool ok = false;
            QString t = s.trimmed();
            t.replace(u',', u'.');
            const double d = t.toDouble(&ok);
            return ok ? d : 0.0;
        },
        [](const QByteArray& b) {
            bool ok = false;
            const double d = b.trimmed().toDouble(&ok);
            return ok ? d : 0.0;
        },
        [](const auto&) { return 0.0; },
    }, m_v);
}

sys::Currency Value::toCurrency() const
{
    return std::visit(Visitor{
        [](std::monostate) { return sys::Currency(); },
        [](bool b) { return sys::Currency::fromUnits(b ? 1 : 0); },
        [](std::int64_t v) { return sys::Currency::fromUnits(v); },
        [](double d) { return std::isfinite(d) ? sys::Currency::fromDoubleHalfEven(d) : sys::Currency(); },
        [](sys::Currency c) { return c; },
        [](const QString& s) { return sys::Currency::parse(s).value_or(sys::Currency()); },
        [](const QByteArray& b) { return sys::Currency::parse(QString::fromUtf8(b)).value_or(sys::Currency()); },
        [](const auto&) { return sys::Currency(); },
    }, m_v);
}

QString Value::toString() const
{
    return std::visit(Visitor{
        [](std::monostate) { return QString(); },
        [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); },
        [](std::int64_t v) { return QString::number(v); },
        [](double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); },
        [](sys::Currency c) { return currencyText(c); },
        [](const QString& s) { return s; },
        [](const QByteArray& b) { return QString::fromUtf8(b); },
        [](const QDate& d) { return d.toString(Qt::ISODate); },
        [](const QTime& t) { return timeText(t); },
        [](const QDateTime& dt) {
            return dt.date().toString(Qt::ISODate) + u'T' + timeText(dt.time());
        },
    }, m_v);
}

QByteArray Value::toBytes() const
{
    if (const auto* b = std::get_if<QByteArray>(&m_v))
        return *b;
    return toString().toUtf8();
}

QDate Value::toDate() const
{
    if (const auto* d = std::get_if<QDate>(&m_v))
        return *d;
    if (const auto* dt = std::get_if<QDateTime>(&m_v))
        return dt->date();
    if (const auto* s = std::get_if<QString>(&m_v)) {
        const QString t = s->trimmed();
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        return d;
    }
    return {};
}

QTime Value::toTime() const
{
    if (const auto* t = std::get_if<QTime>(&m_v))
        return *t;
    if (const auto* dt = std::get_if<QDateTime>(&m_v))
        return dt->time();
    if (const auto* s = std::get_if<QString>(&m_v))
        return QTime::fromString(s->trimmed(), Qt::ISODateWithMs);
    return {};
}

QDateTime Value::toDateTime() const
{
    if (const auto* dt = std::get_if<QDateTime>(&m_v))
        return *dt;
    if (const auto* d = std::get_if<QDate>(&m_v))
        return QDateTime(*d, QTime(0, 0));
    if (const auto* s = std::get_if<QString>(&m_v))
        return QDateTime::fromString(s->trimmed(), Qt::ISODateWithMs);
    return {};
}

} // namespace db
