#include "data/MesesServico.h"

#include <algorithm>

namespace FuncaoGeral {

int MesesDecimoTerceiro(const QDate& inicio, const QDate& fim)
{
    if (!inicio.isValid() || !fim.isValid() || inicio > fim)
        return 0;
    int count = 0;
    for (QDate mes(inicio.year(), inicio.month(), 1); mes <= fim; mes = mes.addMonths(1)) {
        const QDate de = std::max(mes, inicio);
        const QDate ate = std::min(mes.addMonths(1).addDays(-1), fim);
        if (de.daysTo(ate) + 1 >= 15)
            ++count;
    }
    return count;
}

int MesesServicoFerias(const QDate& inicio, const QDate& fim)
{
    if (!inicio.isValid() || !fim.isValid() || inicio > fim)
        return 0;
    // Month k begins on inicio.addMonths(k), always taken from the start so that a
    // day the month lacks (31, 29 February) does not move the later months.
    const QDate depois = fim.addDays(1);
    int inteiros = int((fim.year() - inicio.year()) * 12 + fim.month() - inicio.month());
    while (inteiros > 0 && inicio.addMonths(inteiros) > depois)
        --inteiros;
    while (inicio.addMonths(inteiros + 1) <= depois)
        ++inteiros;
    const qint64 fracao = inicio.addMonths(inteiros).daysTo(fim) + 1;
    return inteiros + (fracao > 14 ? 1 : 0);
}

} // namespace FuncaoGeral
