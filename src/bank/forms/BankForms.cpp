#include "bank/forms/BankForms.h"

#include "bank/forms/TFrmAberturaBB.h"
#include "bank/forms/TFrmCCBB.h"
#include "bank/forms/TFrmFiltroBanPara.h"
#include "bank/forms/TFrmFiltroBradescoFidelize.h"
#include "bank/forms/TFrmFiltroContraChequeBB.h"
#include "bank/forms/TFrmFiltroPagamentoAmazonia.h"
#include "bank/forms/TFrmFiltroPasepFopag.h"
#include "bank/forms/TFrmFiltroPagamentoBB.h"
#include "bank/forms/TFrmFiltroPagamentoBradesco.h"
#include "bank/forms/TFrmFiltroPagamentoCaixa.h"
#include "bank/forms/TFrmFiltroPagamentoHsbc.h"
#include "bank/forms/TFrmFiltroRptPagamento1.h"
#include "bank/forms/TFrmInscPasep.h"
#include "bank/forms/TFrmPagCaixaCNAB150.h"
#include "bank/forms/TFrmPasepFop.h"

namespace bank::forms {

const std::vector<FiltroFormEntry>& bankFiltroTable()
{
    static const std::vector<FiltroFormEntry> table = {
        {QStringLiteral("TFrmFiltroPagamentoBB"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroPagamentoBB(std::move(c), parent);
         }},
        {QStringLiteral("TFrmFiltroPagamentoCaixa"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroPagamentoCaixa(std::move(c), parent);
         }},
        {QStringLiteral("TFrmFiltroPagamentoHsbc"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroPagamentoHsbc(std::move(c), parent);
         }},
        {QStringLiteral("TFrmFiltroPagamentoAmazonia"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroPagamentoAmazonia(std::move(c), parent);
         }},
        {QStringLiteral("TFrmFiltroPagamentoBradesco"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroPagamentoBradesco(std::move(c), parent);
         }},
        {QStringLiteral("TFrmFiltroBanPara"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmFiltroBanPara(std::move(c), parent); }},
        {QStringLiteral("TFrmFiltroBradescoFidelize"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroBradescoFidelize(std::move(c), parent);
         }},
        {QStringLiteral("TFrmPagCaixaCNAB150"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmPagCaixaCNAB150(std::move(c), parent); }},
        // Reached by no command: the CNAB 150 form's movement-instruction picker, registered by name.
        {QStringLiteral("TFArvoreInstMov"),
         [](ui::FiltroBaseContext, QWidget* parent) -> QDialog* { return new TFArvoreInstMov(parent); }},
        {QStringLiteral("TFrmFiltroRptPagamento1"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroRptPagamento1(std::move(c), parent);
         }},
        // The Banco do Brasil account-opening remittance and the PASEP files.
        {QStringLiteral("TFrmAberturaBB"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmAberturaBB(std::move(c), parent); }},
        {QStringLiteral("TFrmInscPasep"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmInscPasep(std::move(c), parent); }},
        {QStringLiteral("TFrmFiltroPasepFopag"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroPasepFopag(std::move(c), parent);
         }},
        {QStringLiteral("TFrmFiltroContraChequeBB"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroContraChequeBB(std::move(c), parent);
         }},
        // Reached by no command: the older Banco do Brasil payslip form, registered by name.
        {QStringLiteral("TFrmCCBB"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmCCBB(std::move(c), parent); }},
        // Reached by no command: the older PASEP FOPAG form, registered by name.
        {QStringLiteral("TFrmPasepFop"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmPasepFop(std::move(c), parent); }},
    };
    return table;
}

} // namespace bank::forms
