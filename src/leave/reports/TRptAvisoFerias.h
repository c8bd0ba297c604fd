#pragma once
// "AVISO DE FÉRIAS", model 1: one notice per vacation paid in a payroll:
// employee data, periods, the base of the vacation pay and its items, the pay
// items of the payroll, a summary, the notice text with the net amount in
// figures and words, and a receipt with signatures.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Report.h"
#include "platform/system/Currency.h"

#include <QDate>

namespace leave::reports {

class TRptAvisoFerias
{
public:
    struct Dados
    {
        // One row per notice and vacation-base event: MATRICULA, NOME, INIAQUIS ...,
        // CD_PROVENTO, PNOME, REF, VALOR, and the notice's summary columns (FALTAS,
        // SALARIO, BASE_IRRF, DEP, LIQ, RETORNO, TEXTO_AVISO, TEXTO_RECIBO).
        report::DataSource base;
        // The pay items of each notice (MATRICULA, INIAQUIS, CD_PROVENTO, PNOME,
        // REF, TIPOPROV, VALOR_PRO, VALOR_DSP, TOTAL_BASE), earnings first.
        report::DataSource itens;
    };

    // The notices of the payroll chosen in the filter (`filtro`: the base
    // filter's conditions over the pay rows F, with the competence).
    static Dados dados(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro,
                       const data::EntidadeEmUso& entidade, const QDate& hoje);

    // Every amount of the notice, in the tables, the summary and the texts.
    static inline const QString kMascara = QStringLiteral("###,###,##0.00");
    // "R$ 1.234,56": the net amount as the texts state it.
    static QString valorTexto(const sys::Currency& valor);
    static QString textoAviso(const sys::Currency& liquido);
    static QString textoRecibo(const sys::Currency& liquido);

    // The definition over `itens`, which must outlive the layout.
    static report::Report definicao(const data::EntidadeEmUso& entidade, const report::DataSource& itens,
                                    const QDate& hoje);
};

} // namespace leave::reports
