#pragma once
// "RELATÓRIO DE AUTÔNOMOS": the payments to autonomous workers of a year and
// month, optionally of one occupation or one worker, one block each; the
// category, occupation, harmful-agent and address lines are optional.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace payroll::reports {

class TRptAutonomos
{
public:
    // Each restricts only when not empty; codes are digits.
    struct Escolha
    {
        QString ano, mes, cbo, autonomo;
    };
    // The four boxes of the filter, passed to the report.
    struct Opcoes
    {
        bool categoria = true;
        bool cbo = true;
        bool agenteNocivo = false;
        bool endereco = false;
    };
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c, const Escolha& e);
    static report::Report definicao(const report::EntityInfo& entidade, const Opcoes& o);
};

} // namespace payroll::reports
