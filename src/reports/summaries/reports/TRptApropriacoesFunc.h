#pragma once
// "APROPRIAÇÕES POR FUNCIONÁRIO": per bond and year, a page with the month heads
// and, per appropriation type, five rows of twelve months (balance before,
// base value, appropriated, written off, balance after). The rows are those of
// summaries::consultaApropriacoesFuncionario.
//
// "ANALÍTICO DAS APROPRIAÇÕES": one competence, a line per type and the totals,
// over summaries::consultaApropriacoesAnalitico.

#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

namespace summaries::reports {

class TRptApropriacoesFunc
{
public:
    static report::Report definicao(const report::EntityInfo& entidade);
    static report::Document documento(const report::EntityInfo& entidade, const report::DataSource& linhas);
};

class TRptAnaliticoApropriacoes
{
public:
    // `competencia` is the text after "Competência:" (the first line's, in words).
    static report::Report definicao(const report::EntityInfo& entidade, const QString& competencia);
    static report::Document documento(const report::EntityInfo& entidade, const report::DataSource& linhas);
};

} // namespace summaries::reports
