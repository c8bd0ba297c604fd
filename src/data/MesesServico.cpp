#include "data/MesesServico.h"

#include <algorithm>

namespace FuncaoGeral {

QDate AniversarioServico(const QDate& inicio, int meses)
{
    if (!inicio.isValid() || meses < 0)
        return {};
    // addMonths keeps the day where the month has it and otherwise gives the
    // month's last day; the period then runs through that last day.
    const QDate mesmoDia = inicio.addMonths(meses);
    if (mesmoDia.day() == inicio.day())
        return mesmoDia;
    return QDate(mesmoDia.year(), mesmoDia.month(), 1).addMonths(1);
}

int MesesServicoCompletos(const QDate& inicio, const QDate& fim)
{
    if (!inicio.isValid() || !fim.isValid() || inicio > fim)
        return 0;
    // The month ending on `fim` is complete on the day after it.
    const QDate depois = fim.addDays(1);
    int meses = int((fim.year() - inicio.year()) * 12 + fim.month() - inicio.month());
    while (meses > 0 && AniversarioServico(inicio, meses) > depois)
        --meses;
    while (AniversarioServico(inicio, meses + 1) <= depois)
        ++meses;
    return meses;
}

int AnosServicoCompletos(const QDate& inicio, const QDate& fim)
{
    return MesesServicoCompletos(inicio, fim) / 12;
}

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
    const int inteiros = MesesServicoCompletos(inicio, fim);
    const qint64 fracao = AniversarioServico(inicio, inteiros).daysTo(fim) + 1;
    return inteiros + (fracao > 14 ? 1 : 0);
}

} // namespace FuncaoGeral
