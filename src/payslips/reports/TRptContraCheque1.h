#pragma once
// "Modelo 3": payslip model 1 on the small pre-printed form (165 × 203 mm). The
// header carries the organ, registration, competence, admission, name, identity,
// posting, bank data, position and organ name; each line has one amount column
// (the credit of a credit row, the debit of any other); the totals sit on one line
// over the fixed public-health line and the birthday line. The entity, bond type,
// dependants, sector, bank panel and bases of model 1 are not printed.

#include "payslips/reports/TRptContraCheque.h"

namespace payslips::reports {

class TRptContraCheque1
{
public:
    // The report. `figuras` must outlive every layout of it.
    static report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                    const OpcoesContraCheque& opcoes = {});

    // The columns of the payslip rows the report reads.
    static QStringList colunas();

    // The filler after `linhas` lines, in pixels: 374 less 19 a line, less the 9 the
    // form's bands overrun the sheet by, never below 0.
    static int alturaBranco(int linhas);
};

} // namespace payslips::reports
