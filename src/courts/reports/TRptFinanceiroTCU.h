#pragma once
// "CONSOLIDADO DO RELATÓRIO FINANCEIRO DO TCU": the lines written to the TCU file, grouped by
// organ with the totals of gross pay, ceiling value and excess and the number of bonds.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace courts::tcu::reports {

class TRptFinanceiroTCU
{
public:
    // `competencia` "YYYYMM": its month in words in the header.
    static report::Report definicao(const report::EntityInfo& entidade, const QString& competencia);
    // The summary rows (a cursor of courts::tcu::ResumoTCU, or any table of its columns).
    static report::Document documento(const FuncaoGeral::DbCtx& c, const QString& competencia,
                                      const report::DataSource& linhas);
};

} // namespace courts::tcu::reports
