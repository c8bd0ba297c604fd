#pragma once
// The printed integration summary (landscape): competence and payroll kind,
// then organ, sector and bond type, each group on a new page with its totals,
// and the general totals. A level whose key the first row leaves empty prints
// neither header nor totals, so the general summary shows only the
// competence groups. Also the accounting run's error list: each error's text,
// line by line, one after another.

#include "platform/report/Report.h"

namespace ds {
class ClientDataset;
}

namespace integration::reports {

report::Report TRptIntegracaoOrgao(const report::EntityInfo& entidade);
// The summary's rows (cdsRpt) with the calculated totals TOTAL_PROVENTO,
// TOTAL_DESCONTO and TOTAL_LIQUIDO.
report::DataSource dadosResumo(ds::ClientDataset& cdsRpt);

report::Report relatorioErrosIntegracao();
// The error list's DESCRICAO, its carriage returns as line breaks.
report::DataSource dadosErros(ds::ClientDataset& erros);

} // namespace integration::reports
