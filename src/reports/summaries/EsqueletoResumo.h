#pragma once
// The band design every payroll summary by organ and group shares: page frame,
// outer group (the organ, or the competence), inner group with its title, column
// heads and event lines, the group's closing lines and its last blocks (filters,
// bond types, note). A variant (DescricaoVariante) says what differs.

#include "platform/report/PageFrame.h"
#include "reports/summaries/ResumoFolha.h"

namespace summaries {

struct ConteudoResumo
{
    Variante variante = Variante::Setor;
    ParametrosResumo parametros;
    // PARAMS_SYSTEM.REL_ORG_UO_FON_SET = 1: organs (and, by sector, sectors) by their numbers.
    bool numerado = false;
    // The payroll-type caption (data::tituloTipoFolha).
    QString tipoFolha;
    // The "VÍNCULOS:" lines (data::linhasVinculos).
    QStringList linhasVinculos;
};

// The report; `figuras` must outlive its layout.
report::Report definicaoResumo(const ConteudoResumo& c, const FigurasResumo& figuras,
                               const report::EntityInfo& entidade);

} // namespace summaries
