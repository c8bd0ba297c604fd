#pragma once
// "Relação da Contribuição Previdenciária": per bond, grouped by organ and sector
// (each group on a new page), or one line per organ.

#include "pension/reports/CabecalhoPadrao.h"
#include "platform/report/Definition.h"

namespace pension::reports {

struct TrptContribuicaoPrevidenciaria
{
    // `competencia` is the competence in words, `tipoFolha` the payroll type's text; `foraDaPatronal`,
    // when not empty, is printed at the end (the own scheme's bonds the employer share leaves out).
    static report::Report definicao(const CabecalhoPadrao& cab, const QString& competencia, const QString& tipoFolha,
                                    bool porOrgao, const QString& foraDaPatronal = {});
};

} // namespace pension::reports
