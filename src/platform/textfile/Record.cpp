#include "platform/textfile/Record.h"

#include "platform/system/Cp1252.h"

#include <limits>

namespace textfile {

namespace {

QString posicoes(const FieldSpec& f)
{
    return f.width == 1 ? QStringLiteral("posição %1").arg(f.start)
                        : QStringLiteral("posições %1 a %2").arg(f.start).arg(f.end());
}

bool codificavel(QChar c)
{
    const char16_t u = c.unicode();
    // Latin-1 is Windows-1252 but for 0x80..0x9F; the table decides the rest.
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF) || sys::isCp1252Encodable(QString(c));
}

[[noreturn]] void naoCabe(const FieldSpec& f, const QString& valor)
{
    throw FieldError(QStringLiteral("O campo \"%1\" (%2) não comporta \"%3\": tem %4 posições.")
                         .arg(f.name, posicoes(f), valor)
                         .arg(f.width),
                     f.name, valor);
}

} // namespace

QString fitted(const FieldSpec& f, const QString& value)
{
    if (f.fixed)
        return f.text;
    const QString v = f.cut > 0 ? value.left(f.cut) : value;
    for (QChar c : v)
        if (!codificavel(c))
            throw FieldError(QStringLiteral("O campo \"%1\" (%2) tem o caractere \"%3\", que o arquivo "
                                            "(Windows-1252) não comporta: \"%4\".")
                                 .arg(f.name, posicoes(f), QString(c), value),
                             f.name, value);
    if (v.size() > f.width)
        naoCabe(f, value);
    switch (f.fill) {
    case Fill::Zeros:
        return v.rightJustified(f.width, u'0');
    case Fill::Blanks:
        return v.leftJustified(f.width, u' ');
    case Fill::ZerosRight:
        return v.leftJustified(f.width, u'0');
    case Fill::BlanksLeft:
        return v.rightJustified(f.width, u' ');
    case Fill::Exact:
        if (v.size() != f.width)
            throw FieldError(QStringLiteral("O campo \"%1\" (%2) deve ter exatamente %3 posições: \"%4\".")
                                 .arg(f.name, posicoes(f))
                                 .arg(f.width)
                                 .arg(value),
                             f.name, value);
        return v;
    }
    return v;
}

QString cents(sys::Currency amount)
{
    // Four places to two: integer division truncates toward zero.
    return QString::number(amount.raw() / 100);
}

QString quantity100000(sys::Currency amount)
{
    // Four places times 100000 is the raw value times 10, a whole number.
    const __int128 v = __int128(amount.raw()) * 10;
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throw Error(QStringLiteral("Quantidade de moeda fora do limite: %1").arg(amount.toString()));
    return QString::number(qint64(v));
}

QString date(const QDate& d, DateForm form)
{
    if (!d.isValid())
        return {};
    switch (form) {
    case DateForm::DDMMYYYY:
        return d.toString(QStringLiteral("ddMMyyyy"));
    case DateForm::DDMMYY:
        return d.toString(QStringLiteral("ddMMyy"));
    case DateForm::YYYYMMDD:
        return d.toString(QStringLiteral("yyyyMMdd"));
    }
    return {};
}

QString time(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HHmmss")) : QString();
}

void checkLayout(const QString& name, int length, const std::vector<FieldSpec>& fields)
{
    int next = 1;
    for (const FieldSpec& f : fields) {
        if (f.start != next || f.width <= 0)
            throw std::logic_error(QStringLiteral("textfile: layout %1: field \"%2\" at %3 (width %4), expected at %5")
                                       .arg(name, f.name)
                                       .arg(f.start)
                                       .arg(f.width)
                                       .arg(next)
                                       .toStdString());
        if (f.fixed && f.text.size() != f.width)
            throw std::logic_error(QStringLiteral("textfile: layout %1: literal \"%2\" is not %3 wide")
                                       .arg(name, f.text)
                                       .arg(f.width)
                                       .toStdString());
        next += f.width;
    }
    if (next != length + 1)
        throw std::logic_error(QStringLiteral("textfile: layout %1 ends at %2, not %3")
                                   .arg(name)
                                   .arg(next - 1)
                                   .arg(length)
                                   .toStdString());
}

} // namespace textfile
