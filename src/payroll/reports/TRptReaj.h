#pragma once
// "Relatório de Reajuste salarial": the rows a salary adjustment would change,
// each with its present base, the new base and the difference, with the
// filters in the title and the totals at the end. It reads the selection the
// run itself uses, so the figures are the run's.

#include "data/FuncaoGeralLookups.h"
#include "payroll/ReajusteSalarial.h"
#include "platform/report/Report.h"

namespace payroll::reports {

class TRptReaj
{
public:
    // What the title prints of the form: each structure filter as "code - name"
    // (empty code: "Todos"/"Todas"), and the adjustment chosen.
    struct Cabecalho
    {
        QString orgao, lotacao, depto, setor, fonte, cargo;   // "1 - SECRETARIA", or empty
        sys::Currency salarioIni;
        TipoReajuste tipo = TipoReajuste::Percentual;
        sys::Currency valor;
        QString tipoSalario;
    };

    // MATRICULA, NOME, SALARIO (the present base), SAL_REAJUSTE (the new base), REAJUSTE.
    static report::DataSource linhas(const SelecaoReajuste& selecao);
    static report::Report definicao(const report::EntityInfo& entidade, const Cabecalho& cabecalho);
    static report::Document documento(const FuncaoGeral::DbCtx& c, const Cabecalho& cabecalho,
                                      const SelecaoReajuste& selecao);
};

} // namespace payroll::reports
