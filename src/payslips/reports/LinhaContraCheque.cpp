/*
 * Converts the cells of one row by testing which type the stored value holds. A value of an
 * unsuited type yields an empty result rather than an error, so callers can't tell it from null.
 * referencia builds on these conversions to collect the fields of a pay reference.
 */
#include "payslips/reports/LinhaContraCheque.h"

namespace payslips::reports {

QString LinhaContraCheque::t(const char* c) const
{
    const auto& x = v(c);
    if (const auto* s = std::get_if<QString>(&x))
        return *s;
    return report::keyText(x);
}

std::optional<std::int64_t> LinhaContraCheque::i(const char* c) const
{
    const auto& x = v(c);
    if (const auto* n = std::get_if<std::int64_t>(&x))
        return *n;
    // Surrounding blanks are accepted; text that isn't a whole number yields nothing.
    if (const auto* s = std::get_if<QString>(&x)) {
        bool ok = false;
        const qlonglong n = s->trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<sys::Currency> LinhaContraCheque::m(const char* c) const
{
    const auto& x = v(c);
    if (const auto* n = std::get_if<sys::Currency>(&x))
        return *n;
    // An integer counts whole units, so 5 becomes 5.00; text isn't converted.
    if (const auto* n = std::get_if<std::int64_t>(&x))
        return sys::Currency::fromUnits(*n);
    return std::nullopt;
}

QDate LinhaContraCheque::data(const char* c) const
{
    const auto& x = v(c);
    if (const auto* dt = std::get_if<QDate>(&x))
        return *dt;
    if (const auto* dt = std::get_if<QDateTime>(&x))
        return dt->date();
    return {};
}

LinhaReferencia LinhaContraCheque::referencia() const
{
    LinhaReferencia lr;
    lr.cprov = t("CPROV");
    // t turns null into empty text, so null is tested first to keep the two apart.
    if (!report::isNull(v("REF")))
        lr.ref = t("REF");
    lr.quantidade = m("QUANTIDADE");
    lr.base = m("BASE_CALCULO");
    lr.tipoFalta = t("TIPOFALTA");
    lr.operacao = t("OPERACAO");
    lr.tipoDecimo = t("TIPODECIMO");
    return lr;
}

} // namespace payslips::reports
