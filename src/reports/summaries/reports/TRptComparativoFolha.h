#pragma once
// "RELATÓRIO COMPARATIVO DE FOLHA": the listed bonds of the payroll comparison by
// organ and sector (a new page each), each bond with its movements, its events'
// previous and current amounts with the difference, and its previous and current
// net pay. The rows come from summaries::compararFolhas.

#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

namespace summaries::reports {

class TRptComparativoFolha
{
public:
    struct Campos
    {
        QString anoAtual, mesAtual;
        QString anoAnterior, mesAnterior;
    };

    // "Comparação entre <current competence in words> e <previous competence in words>".
    static QString legendaComparacao(const Campos& campos);
    static report::Report definicao(const report::EntityInfo& entidade, const Campos& campos);
    static report::Document documento(const report::EntityInfo& entidade, const Campos& campos,
                                      const report::DataSource& linhas);
};

} // namespace summaries::reports
