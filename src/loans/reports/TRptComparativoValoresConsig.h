#pragma once
// "COMPARATIVO DE VALORES CONSIGNADOS": the persons whose value in the partner's list differs
// from the bank's, one line each (registration, name, CPF, both values), with the sums of both
// columns. The filter and operator captions of the header are printed without values.

#include "data/FuncaoGeralLookups.h"
#include "loans/ComparativoValoresConsig.h"
#include "platform/report/Report.h"

#include <QDateTime>

namespace loans::reports {

class TRptComparativoValoresConsig
{
public:
    static report::Report definicao(const report::EntityInfo& entidade, const QDateTime& quando = {});
    static report::Document documento(const report::EntityInfo& entidade, const std::vector<ComparacaoConsig>& linhas,
                                      const QDateTime& quando = {},
                                      report::PageStorage armazenamento = report::PageStorage::Memory);
    // Reads the entity in use (its name, address line and logo) and lays the report out.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const std::vector<ComparacaoConsig>& linhas);
};

} // namespace loans::reports
