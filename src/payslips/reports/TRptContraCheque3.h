#pragma once
// "Comprovante de Pagamento", payslip model 6: a compact payslip of about half an
// A4 sheet on plain paper, the payslips following one another (two copies of a
// bond one after the other in the two-copy run). The person's documents and bank
// data, class and level, an optional address, the own-scheme or INSS base by the
// bond type's pension regime, an optional payroll-deductible margin, a signature
// and date line, and a message box with the short message text.

#include "payslips/reports/ModelosContraCheque.h"

namespace payslips::reports {

class TRptContraCheque3
{
public:
    static report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                    const OpcoesModelo& opcoes);
    static QStringList colunas();
    // The filler after `linhas` lines, in pixels: 175 by payroll, 160 by employee,
    // less 19 a line, never below 0.
    static int alturaBranco(bool porFolha, int linhas);
    // The footer's height: 500 with "Folha Individual" in a run by payroll (a page a payslip), else 34.
    static int alturaRodape(const OpcoesModelo& opcoes);
};

} // namespace payslips::reports
