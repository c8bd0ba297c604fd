#pragma once
// "EMPRÉSTIMOS AO SERVIDOR": the loans with instalments still to pay of the
// bonds the filter chooses (present in a payroll, or in the bond register),
// with the balance owed and the totals, on a landscape page.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace payroll::reports {

class TRptEmprestimosServidor
{
public:
    // The restriction on the loans' bonds: those with pay rows of the payroll
    // when month, year and type are all given, else the bonds of the register;
    // then the bank (the advanced list, or `banco` when the lists are off).
    static data::CondicaoFiltro filtro(const data::FiltroBaseEscolhas& e, const QString& banco);
    // MATRICULA, NOME, QTDE_PAG, QTDE_PREST, VL_PREST, VALOR, SALDO by the person's name.
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e,
                                     const QString& banco);
    static report::Report definicao(const report::EntityInfo& entidade);
};

} // namespace payroll::reports
