#pragma once
// "RELATÓRIO DE DIÁRIAS": the per diems paid in a year or month to the bonds
// present in that payroll, one block each, grouped by registration; the unit
// value and the remarks are optional.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace payroll::reports {

class TRptDiariasNovo
{
public:
    // The choices of the filter: the base's competence and employee selection,
    // the bank, and the order item (0 name, 1 registration, 2 admission,
    // 3 payment date, -1 none).
    struct Escolha
    {
        data::FiltroBaseEscolhas base;
        QString banco;
        int ordem = 0;
    };
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c, const Escolha& e);
    static report::Report definicao(const report::EntityInfo& entidade, bool valorUnitario, bool observacao);
};

} // namespace payroll::reports
