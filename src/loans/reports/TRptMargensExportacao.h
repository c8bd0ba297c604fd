#pragma once
// "Margens consignáveis": the Banco do Pará margins of the competence, one organ per page, each
// bond's gross pay, deductions, margin, consignments and free margin (never negative), with the
// organ's and the grand totals. Laid out to a page store on disk by default.

#include "loans/MargensBanPara.h"
#include "platform/report/Report.h"

#include <QDateTime>

namespace loans::reports {

class TRptMargensExportacao
{
public:
    static inline const QString kTitulo = QStringLiteral("Margens consignáveis");
    // `numerado`: the organ is shown by its number (REL_ORG_UO_FON_SET 1).
    static report::Report definicao(const QString& entidade, bool numerado, const QDateTime& quando = {});
    static report::Document documento(const QString& entidade, bool numerado, const std::vector<MargemBanPara>& margens,
                                      const QDateTime& quando = {},
                                      report::PageStorage armazenamento = report::PageStorage::TemporaryFile);
};

} // namespace loans::reports
