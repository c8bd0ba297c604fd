#include "Field.h"

#include "Dataset.h"
#include "DatasetError.h"

#include <QRegularExpression>

#include <cmath>

namespace ds {

namespace field_text {

// Numbers are shown and typed with the Brazilian decimal comma, no thousands
// separator.
QString decimalComma(QString s)
{
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// "1.234,56" (thousands dots and a decimal comma) becomes "1234,56"; a lone
// mark of either kind is the decimal mark.
QString normaliseNumber(const QString& input)
{
    QString s = input.trimmed();
    if (s.contains(QLatin1Char(',')) && s.contains(QLatin1Char('.')))
        s.remove(QLatin1Char('.'));
    return s;
}

} // namespace field_text

Field::Field(Dataset* owner, const FieldDef& def)
    : m_dataset(owner)
    , m_name(def.name.trimmed().toUpper())
    , m_label(def.label)
    , m_kind(def.kind.value_or(FieldKind::Text))
    , m_kindFromColumn(!def.kind.has_value())
    , m_size(def.size)
    , m_scale(def.scale)
    , m_required(def.required)
    , m_readOnly(def.readOnly)
    , m_calculated(def.calculated)
    , m_visible(def.visible)
    , m_tag(def.tag)
{
    if (m_scale < 0 || m_scale > 4)
        throw std::invalid_argument("field scale must be 0..4");
}

void Field::setDisplayLabel(const QString& label)
{
    m_label = label;
    m_dataset->fieldLayoutChanged();
}

void Field::setVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    m_dataset->fieldLayoutChanged();
}

db::Value Field::value() const { return m_dataset->fieldValue(*this); }
db::Value Field::oldValue() const { return m_dataset->fieldOldValue(*this); }

QString Field::asString() const { return format(value()); }
std::int64_t Field::asInt() const
{
    const db::Value v = value();
    if (std::holds_alternative<sys::Currency>(v.storage()))
        return std::get<sys::Currency>(v.storage()).truncatedTo(0).raw() / sys::Currency::Scale;
    return v.toInt();
}
sys::Currency Field::asCurrency() const { return value().toCurrency(); }
double Field::asDouble() const { return value().toDouble(); }
bool Field::asBool() const
{
    const db::Value v = value();
    if (const bool* b = std::get_if<bool>(&v.storage()))
        return *b;
    if (const QString* s = std::get_if<QString>(&v.storage())) {
        const QString t = s->trimmed().toUpper();
        return t == "S" || t == "SIM" || t == "T" || t == "TRUE" || t == "1";
    }
    return v.toInt() != 0;
}
QDate Field::asDate() const
{
    const db::Value v = value();
    if (const QDateTime* dt = std::get_if<QDateTime>(&v.storage()))
        return dt->date();
    return v.toDate();
}
QTime Field::asTime() const
{
    const db::Value v = value();
    if (const QDateTime* dt = std::get_if<QDateTime>(&v.storage()))
        return dt->time();
    return v.toTime();
}
QDateTime Field::asDateTime() const
{
    const db::Value v = value();
    if (const QDate* d = std::get_if<QDate>(&v.storage()))
        return QDateTime(*d, QTime(0, 0));
    return v.toDateTime();
}
QByteArray Field::asBytes() const { return value().toBytes(); }

QString Field::displayText() const
{
    if (onGetText)
        return onGetText(*this);
    const db::Value v = value();
    if (m_kind == FieldKind::Blob && !m_memo && !v.isNull())
        return QStringLiteral("(BLOB)");
    return format(v);
}

QString Field::format(const db::Value& v) const
{
    if (v.isNull())
        return {};
    const auto& s = v.storage();
    switch (m_kind) {
    case FieldKind::Integer:
        if (auto c = std::get_if<sys::Currency>(&s))
            return field_text::decimalComma(c->toString(m_scale));
        return QString::number(v.toInt());
    case FieldKind::Numeric:
        return field_text::decimalComma(v.toCurrency().toString(m_scale));
    case FieldKind::Float: {
        if (auto c = std::get_if<sys::Currency>(&s))
            return field_text::decimalComma(c->toString());
        return field_text::decimalComma(QString::number(v.toDouble(), 'g', 15));
    }
    case FieldKind::Date:
        if (auto dt = std::get_if<QDateTime>(&s))
            return dt->date().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldKind::Time:
        if (auto dt = std::get_if<QDateTime>(&s))
            return dt->time().toString(QStringLiteral("HH:mm:ss"));
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldKind::Timestamp: {
        QDateTime dt;
        if (auto d = std::get_if<QDate>(&s))
            dt = QDateTime(*d, QTime(0, 0));
        else
            dt = v.toDateTime();
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldKind::Boolean: {
        if (auto b = std::get_if<bool>(&s))
            return *b ? QStringLiteral("Sim") : QStringLiteral("Não");
        return v.toString();
    }
    case FieldKind::Text:
    case FieldKind::Blob:
        if (auto b = std::get_if<QByteArray>(&s))
            return m_octets ? QString::fromLatin1(*b) : QString::fromUtf8(*b);
        return v.toString();
    }
    return v.toString();
}

db::Value Field::coerce(const db::Value& v) const
{
    if (v.isNull())
        return v;
    const auto& s = v.storage();
    // Text goes through the same parsing as typed text.
    if (auto text = std::get_if<QString>(&s); text && m_kind != FieldKind::Text
        && !(m_kind == FieldKind::Blob && m_memo)) {
        if (m_kind != FieldKind::Blob) {
            if (text->trimmed().isEmpty())
                return db::Value();
            const QString t = field_text::normaliseNumber(*text);
            auto bad = [&](const char* what) {
                return ConversionError(QStringLiteral("'%1' não é %2 válido para o campo %3")
                                           .arg(*text, QString::fromUtf8(what), displayLabel()));
            };
            switch (m_kind) {
            case FieldKind::Integer: {
                bool ok = false;
                const qlonglong n = t.toLongLong(&ok);
                if (!ok)
                    throw bad("um número inteiro");
                return db::Value(std::int64_t(n));
            }
            case FieldKind::Numeric: {
                auto c = sys::Currency::parse(t);
                if (!c)
                    throw bad("um valor numérico");
                return db::Value(c->roundedTo(m_scale));
            }
            case FieldKind::Float: {
                bool ok = false;
                QString dotted = t;
                dotted.replace(QLatin1Char(','), QLatin1Char('.'));
                const double d = dotted.toDouble(&ok);
                if (!ok || !std::isfinite(d))
                    throw bad("um número");
                return db::Value(d);
            }
            case FieldKind::Date: {
                auto d = parseDate(*text);
                if (!d)
                    throw bad("uma data");
                return db::Value(*d);
            }
            case FieldKind::Time: {
                auto tm = parseTime(*text);
                if (!tm)
                    throw bad("uma hora");
                return db::Value(*tm);
            }
            case FieldKind::Timestamp: {
                auto dt = parseDateTime(*text);
                if (!dt)
                    throw bad("uma data e hora");
                return db::Value(*dt);
            }
            case FieldKind::Boolean: {
                const QString u = t.toUpper();
                if (u == "S" || u == "SIM" || u == "T" || u == "TRUE" || u == "1")
                    return db::Value(true);
                if (u == "N" || u == "NÃO" || u == "NAO" || u == "F" || u == "FALSE" || u == "0")
                    return db::Value(false);
                throw bad("um valor lógico (S/N)");
            }
            default:
                break;
            }
        }
    }
    switch (m_kind) {
    case FieldKind::Integer: {
        if (auto c = std::get_if<sys::Currency>(&s)) {
            if (c->raw() % sys::Currency::Scale != 0)
                throw ConversionError(QStringLiteral("O campo %1 aceita apenas números inteiros").arg(displayLabel()));
            return db::Value(c->raw() / sys::Currency::Scale);
        }
        if (auto d = std::get_if<double>(&s)) {
            if (!std::isfinite(*d) || std::trunc(*d) != *d)
                throw ConversionError(QStringLiteral("O campo %1 aceita apenas números inteiros").arg(displayLabel()));
            return db::Value(std::int64_t(*d));
        }
        if (auto b = std::get_if<bool>(&s))
            return db::Value(std::int64_t(*b ? 1 : 0));
        if (std::holds_alternative<std::int64_t>(s))
            return v;
        break;
    }
    case FieldKind::Numeric:
        if (auto d = std::get_if<double>(&s)) {
            if (!std::isfinite(*d))
                break;
            return db::Value(sys::Currency::fromDoubleHalfEven(*d).roundedTo(m_scale));
        }
        if (std::holds_alternative<sys::Currency>(s) || std::holds_alternative<std::int64_t>(s))
            return db::Value(v.toCurrency().roundedTo(m_scale));
        break;
    case FieldKind::Float:
        if (std::holds_alternative<double>(s))
            return v;
        if (auto c = std::get_if<sys::Currency>(&s))
            return db::Value(double(c->toLongDouble()));
        if (auto n = std::get_if<std::int64_t>(&s))
            return db::Value(double(*n));
        break;
    case FieldKind::Text:
        if (m_octets)
            return db::Value(v.toBytes());
        if (auto b = std::get_if<QByteArray>(&s))
            return db::Value(QString::fromUtf8(*b));
        if (std::holds_alternative<QString>(s)) {
            if (m_emptyAsNull && std::get<QString>(s).isEmpty())
                return db::Value();
            return v;
        }
        return db::Value(v.toString());
    case FieldKind::Date:
        if (std::holds_alternative<QDate>(s))
            return std::get<QDate>(s).isValid() ? v : db::Value();
        if (auto dt = std::get_if<QDateTime>(&s))
            return db::Value(dt->date());
        break;
    case FieldKind::Time:
        if (std::holds_alternative<QTime>(s))
            return v;
        if (auto dt = std::get_if<QDateTime>(&s))
            return db::Value(dt->time());
        break;
    case FieldKind::Timestamp:
        if (std::holds_alternative<QDateTime>(s))
            return v;
        if (auto d = std::get_if<QDate>(&s))
            return db::Value(QDateTime(*d, QTime(0, 0)));
        break;
    case FieldKind::Boolean:
        if (std::holds_alternative<bool>(s))
            return v;
        if (auto n = std::get_if<std::int64_t>(&s))
            return db::Value(*n != 0);
        break;
    case FieldKind::Blob:
        if (m_memo) {
            if (auto b = std::get_if<QByteArray>(&s))
                return db::Value(QString::fromUtf8(*b));
            if (std::holds_alternative<QString>(s))
                return v;
        } else if (std::holds_alternative<QByteArray>(s)) {
            return v;
        } else if (auto t = std::get_if<QString>(&s)) {
            return db::Value(t->toUtf8());
        }
        break;
    }
    throw ConversionError(QStringLiteral("Valor de tipo incompatível com o campo %1").arg(displayLabel()));
}

void Field::setValue(const db::Value& v) { m_dataset->setFieldValue(*this, v); }

void Field::setAsString(const QString& text)
{
    if (m_kind == FieldKind::Text && m_octets)
        setValue(db::Value(text.toLatin1()));
    else
        setValue(db::Value(text));
}

void Field::setText(const QString& text)
{
    if (onSetText)
        onSetText(*this, text);
    else
        setAsString(text);
}

// ------------------------------------------------------------------ parsing

std::optional<QDate> parseDate(const QString& input)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // Two-digit years fall within 50 years either side of today.
        const int current = QDate::currentDate().year();
        const int pivot = current - 50;
        year += (pivot / 100) * 100;
        if (year < pivot)
            year += 100;
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> parseTime(const QString& input)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const auto m = re.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(),
                  m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> parseDateTime(const QString& input)
{
    const QString text = input.trimmed();
    const int space = text.indexOf(QLatin1Char(' '));
    if (space < 0) {
        auto d = parseDate(text);
        if (!d)
            return std::nullopt;
        return QDateTime(*d, QTime(0, 0));
    }
    auto d = parseDate(text.left(space));
    auto t = parseTime(text.mid(space + 1));
    if (!d || !t)
        return std::nullopt;
    return QDateTime(*d, *t);
}

} // namespace ds
