#pragma once
// The band design of the summaries by bond type and by organ and SIOPE modality:
// page frame, outer group (the competence, or the organ with a page break after it),
// inner group (the bond type, or organ and modality) with its title, column heads,
// event lines, the group's closing lines and its last blocks (filters, bond types,
// note).

#include "platform/report/PageFrame.h"
#include "reports/summaries/ResumoVinculoSiope.h"

namespace summaries {

struct ConteudoResumoPor
{
    ResumoPor por = ResumoPor::Vinculo;
    ParametrosResumo parametros;
    // PARAMS_SYSTEM.REL_ORG_UO_FON_SET = 1: the organ and the modality by their numbers.
    bool numerado = false;
    // The payroll-type caption (data::tituloTipoFolha).
    QString tipoFolha;
    // The "VÍNCULOS:" lines (data::linhasVinculos).
    QStringList linhasVinculos;
};

// The report; `figuras` must outlive its layout.
report::Report definicaoResumoPor(const ConteudoResumoPor& c, const FigurasPorTipo& figuras,
                                  const report::EntityInfo& entidade);

} // namespace summaries
