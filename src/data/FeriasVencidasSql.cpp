#include "data/FeriasVencidasSql.h"

#include "data/PayRow.h"

namespace data {

namespace {

// Whether the row's REF reads as a date dd/mm/yyyy (calculation::refDePeriodo).
QString refDePeriodo(const QString& f)
{
    return QStringLiteral("TRIM(%1.REF) SIMILAR TO '[0-9]{2}/[0-9]{2}/[0-9]{4}'").arg(f);
}

} // namespace

QString condicaoFeriasVencidas(const QString& f)
{
    return QStringLiteral("(%1.CPROV = 'FI' AND (%1.QUANTIDADE >= %2 OR %3))")
        .arg(f)
        .arg(calculation::kMesesPeriodoVencido)
        .arg(refDePeriodo(f));
}

QString ordemPeriodosVencidos(const QString& f)
{
    // The period's first day as yyyymmdd; a REF that holds no date (a row written before REF
    // held the period) after the dated ones.
    return QStringLiteral("CASE WHEN %1 AND %2 THEN SUBSTRING(TRIM(%3.REF) FROM 7 FOR 4) "
                          "|| SUBSTRING(TRIM(%3.REF) FROM 4 FOR 2) || SUBSTRING(TRIM(%3.REF) FROM 1 FOR 2) "
                          "END NULLS LAST")
        .arg(condicaoFeriasVencidas(f), refDePeriodo(f), f);
}

} // namespace data
