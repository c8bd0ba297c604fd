#pragma once
// The yearly income statement ("Comprovante de Rendimentos Pagos e de Imposto
// sobre a Renda Retido na Fonte"), drawn in boxes, one page per row of
// federal::consultaComprovanteRend: the paying source, the beneficiary and the
// nature of the income, taxable income and deductions, exempt income, income
// taxed exclusively, the responsible person's line with the date of printing;
// the entity in use's address and name at the foot of every page.

#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

namespace federal::reports {

class TRptCompRend
{
public:
    // `rodape`: the entity in use (its name and address line).
    static report::Report definicao(const QString& ano, const report::EntityInfo& rodape);
    // Laid out page by page onto a temporary file: the rows are read once, as they come.
    static report::Document documento(const QString& ano, const report::EntityInfo& rodape,
                                      const report::DataSource& linhas, const report::Progress* progresso = nullptr);
};

} // namespace federal::reports
