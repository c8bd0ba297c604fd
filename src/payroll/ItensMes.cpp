/*
 * Builds twelve labels from the zero-padded month number and its name, in calendar order from
 * "01".
 */
#include "payroll/ItensMes.h"

#include "data/FuncaoGeral.h"

namespace payroll {

QStringList itensMes()
{
    QStringList l;
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        l << mm + QStringLiteral(" - ") + FuncaoGeral::mes_extenso(mm);
    }
    return l;
}

} // namespace payroll
