#pragma once
// The synthetic payroll summaries: one line per item of the chosen grouping with
// the bond count and the payroll's money columns (TRptResumoSint), or with the
// bond count, gross and net only (TRptResumoSint1); a "Totais" line per organ and
// "Totais Gerais" for the grouping by organ and sector, a single "Totais" line
// for every other grouping; the chosen bond types below. Landscape Letter.

#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "reports/summaries/ResumoSintetico.h"

namespace summaries::reports {

class TRptResumoSint
{
public:
    static report::Report definicao(const report::EntityInfo& entidade, const ConteudoSintetico& c);
    static report::Document documento(const FuncaoGeral::DbCtx& c, const ParametrosResumoSintetico& p,
                                      const report::DataSource& linhas);
};

class TRptResumoSint1
{
public:
    static report::Report definicao(const report::EntityInfo& entidade, const ConteudoSintetico& c);
    static report::Document documento(const FuncaoGeral::DbCtx& c, const ParametrosResumoSintetico& p,
                                      const report::DataSource& linhas);
};

} // namespace summaries::reports
