#pragma once
// "Folha de Pagamento por Vínculo": the filter of the payroll listing by bond. The
// listing by sector's filter with this listing's options: every bond type (the list
// stays hidden, all checked), event, emission date, bank (it selects the listed
// employees; the group summaries count every bank), level, account and the print
// options, whose states the form remembers under its own name. OK lists the payroll
// grouped by organ and bond type ("FOLHA DE PAGAMENTO - POR VÍNCULO").

#include "reports/listings/reports/TFrmFiltroRptFolhaSetor.h"

namespace listings::reports {

class TFrmFiltroRptFolhaVinculo : public TFrmFiltroRptFolhaSetor
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFolhaVinculo(ui::FiltroBaseContext context, QWidget* parent = nullptr)
        : TFrmFiltroRptFolhaSetor(std::move(context), parent, true)
    {
    }
};

} // namespace listings::reports
