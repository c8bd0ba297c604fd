#pragma once
// "LICENÇAS": the leaves of the chosen bonds, one group per leave type.

#include "data/FuncaoGeralSql.h"
#include "platform/report/Report.h"

namespace leave::reports {

class TRptLicenca
{
public:
    // The rows of the open query (the columns of leave::colunasAfastamentos()).
    static report::DataSource linhas(FuncaoGeral::QryTemp& q);
    // The report over those rows, framed with the entity's name, logo and address.
    static report::Report definicao(const report::EntityInfo& entidade);
};

} // namespace leave::reports
