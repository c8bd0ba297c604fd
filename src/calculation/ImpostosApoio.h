#pragma once
// Helpers shared by the tax routines (not part of their interface).

#include "calculation/TabelasImpostos.h"

namespace calculation::impostos_apoio {

// The tables' month for a competence: "13" read as "12".
inline QString mesTabela(const QString& mes) { return mes == QLatin1String("13") ? QStringLiteral("12") : mes; }

inline bool naCompetencia(const PayRow& r, const ItemContext& c) { return r.anoRef == c.ano && r.mesRef == c.mes; }

// The payroll types summed with `tipo`: 'D' alone, 'F' alone, otherwise
// every regular type (other than 'D', 'A', 'F' and 'P').
inline bool mesmoGrupo(QChar tipoLinha, QChar tipo)
{
    if (tipo == QLatin1Char(kFolhaDecimo) || tipo == QLatin1Char(kFolhaAdiantamentoFerias))
        return tipoLinha == tipo;
    return !QStringLiteral("DAFP").contains(tipoLinha);
}

// The row being computed, left out of every sum.
inline bool mesmaLinha(const PayRow& r, const PayRow* atual)
{
    return atual && atual->codigo && r.codigo == atual->codigo && r.matricula == atual->matricula;
}

// The person's bonds (the context's bond included), in registration order.
inline const std::vector<QString>& vinculosPessoa(const ImpostoContext& c)
{
    static const std::vector<QString> nenhum;
    auto it = c.dados.porPessoa.constFind(c.vinculo().cdFunciona);
    return it == c.dados.porPessoa.cend() ? nenhum : *it;
}

// The category of the row's event (the register's, as a join would give).
inline QString cprovDe(const ItemContext& c, const PayRow& r)
{
    const EventoItem* e = c.tabelas.evento(r.cdProvento);
    return e ? e->cprov : QString();
}

// A thirteenth paid in the normal payroll by a rescission: proportional (DP)
// or indemnified (DI). Its INSS and income tax are its own (ID, RD), apart
// from the month's (the thirteenth is taxed separately by law), whatever the
// event's incidence flags say.
inline bool decimoRescisao(const QString& cprov)
{
    return cprov == QLatin1String("DP") || cprov == QLatin1String("DI");
}

} // namespace calculation::impostos_apoio
