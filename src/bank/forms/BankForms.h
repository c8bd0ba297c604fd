#pragma once
// The bank subsystem's forms the application registers by the class names of their commands.

#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <vector>

namespace bank::forms {

struct FiltroFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, QWidget* parent)> make;
};

// "TFrmFiltroPagamentoBB" (the Banco do Brasil remittance), "TFrmFiltroPagamentoCaixa" (Caixa
// CNAB 240), "TFrmFiltroPagamentoHsbc", "TFrmFiltroPagamentoAmazonia", "TFrmFiltroPagamentoBradesco", "TFrmFiltroBanPara", "TFrmFiltroBradescoFidelize" and "TFrmFiltroRptPagamento1"
// (the payment report's filter), "TFrmPagCaixaCNAB150" and, reached by no command, "TFArvoreInstMov";
// "TFrmAberturaBB", "TFrmInscPasep", "TFrmFiltroPasepFopag", "TFrmFiltroContraChequeBB" and, reached by no command, "TFrmPasepFop" and "TFrmCCBB".
const std::vector<FiltroFormEntry>& bankFiltroTable();

} // namespace bank::forms
