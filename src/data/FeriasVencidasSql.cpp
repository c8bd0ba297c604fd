#include "data/FeriasVencidasSql.h"

#include "data/PayRow.h"

namespace data {

QString condicaoFeriasVencidas(const QString& f)
{
    return QStringLiteral("(%1.CPROV = 'FI' AND %1.QUANTIDADE >= %2)").arg(f).arg(calculation::kMesesPeriodoVencido);
}

QString ordemPeriodosVencidos(const QString& f)
{
    // The period's first day as yyyymmdd; a REF that holds no date (a row written before REF
    // held the period) after the dated ones.
    return QStringLiteral("CASE WHEN %1 AND %2.REF LIKE '__/__/____' THEN SUBSTRING(%2.REF FROM 7 FOR 4) "
                          "|| SUBSTRING(%2.REF FROM 4 FOR 2) || SUBSTRING(%2.REF FROM 1 FOR 2) END NULLS LAST")
        .arg(condicaoFeriasVencidas(f), f);
}

} // namespace data
