#pragma once
// "TERMO DE RESCISÃO DE CONTRATO" from the calculation: the employer's,
// worker's and contract data in numbered boxes, the bond's rows of the
// receipt competence with code, event, reference, credit and debit, the
// totals, the net amount, the INSS base of the listed rows and the
// signature boxes.

#include "leave/TermoRescisao.h"
#include "platform/report/Report.h"

namespace leave::reports {

class TRptTermoRescisao
{
public:
    // The listed rows (CD_PROVENTO, NOME, REF, VL_TOTAL_PRO, VL_TOTAL_DSP).
    static report::DataSource linhas(const ItensTermo& itens);
    // The term over those rows.
    static report::Report definicao(const CabecalhoTermo& cabecalho, const ItensTermo& itens);
};

} // namespace leave::reports
