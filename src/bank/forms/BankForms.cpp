#include "bank/forms/BankForms.h"

#include "bank/forms/TFrmFiltroPagamentoBB.h"
#include "bank/forms/TFrmFiltroRptPagamento1.h"

namespace bank::forms {

const std::vector<FiltroFormEntry>& bankFiltroTable()
{
    static const std::vector<FiltroFormEntry> table = {
        {QStringLiteral("TFrmFiltroPagamentoBB"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroPagamentoBB(std::move(c), parent);
         }},
        {QStringLiteral("TFrmFiltroRptPagamento1"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroRptPagamento1(std::move(c), parent);
         }},
    };
    return table;
}

} // namespace bank::forms
