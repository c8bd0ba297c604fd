#pragma once
// "LOG DE ALTERAÇÕES": the changes of pay rows grouped by operator and, within
// it, by moment, operation and pay row, one line per changed column with its
// value before and after.

#include "platform/report/Report.h"

namespace acesso {

class TRptAlteracoesFolha
{
public:
    // The landscape report over the rows of AlteracoesFolha, framed with the entity's data.
    static report::Report definicao(const report::EntityInfo& entidade);
};

} // namespace acesso
