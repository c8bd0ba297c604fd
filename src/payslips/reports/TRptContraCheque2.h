#pragma once
// "Recibo de Pagamento de Salário", payslip models 2 and 7: one A4 page per
// payslip on plain paper, with the entity's logo, boxed fields under their
// captions, the ruled lines, totals, the bank box, the bases and the message box.
// Model 7 has the fuller header (every field under a caption, class and level,
// CPF and PIS/PASEP, the competence under "Pagamento referente à:").

#include "payslips/reports/ModelosContraCheque.h"

namespace payslips::reports {

class TRptContraCheque2
{
public:
    static report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                    const OpcoesModelo& opcoes);
    static QStringList colunas();
    // The filler after `linhas` lines, in pixels: 600 before the first, then 320.
    static int alturaBranco(int linhas);
};

class TRptContraCheque7
{
public:
    static report::Report definicao(FigurasContraCheque& figuras, const EntidadeContraCheque& entidade,
                                    const OpcoesModelo& opcoes);
    static QStringList colunas() { return TRptContraCheque2::colunas(); }
};

} // namespace payslips::reports
