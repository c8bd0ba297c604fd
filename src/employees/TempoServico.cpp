#include "employees/TempoServico.h"

namespace employees {

int diasDoPeriodo(const QDate& inicio, const QDate& fim)
{
    return int(inicio.daysTo(fim)) + 1;
}

RecusaTempoServico verificarTempoServico(const PeriodoTempoServico& p)
{
    if (!p.inicio.isValid() || !p.fim.isValid())
        return RecusaTempoServico::Nenhuma;
    if (p.inicio.year() != p.fim.year())
        return RecusaTempoServico::AnoDiferente;
    const qint64 descontados = qint64(p.faltas) + p.suspensao + p.licenca + p.outros;
    const int dias = diasDoPeriodo(p.inicio, p.fim);
    if (dias <= 0 || descontados > dias)
        return RecusaTempoServico::DiasExcedidos;
    return RecusaTempoServico::Nenhuma;
}

} // namespace employees
