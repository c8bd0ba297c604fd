#pragma once
// "IMPORTAÇÃO DE EVENTOS": every line of the event imports made while the
// import form is open, grouped by event, with its bond, value, situation,
// CPF and reference, and at the end the total written and the total read.

#include "registers/ImportaEventosLayout.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

#include <vector>

namespace registers::reports {

class TRptImportaEvento
{
public:
    static report::DataSource linhas(const std::vector<EntradaImportacao>& entradas);
    static report::Report definicao(const report::EntityInfo& entidade);
    // The laid-out document over the entity in use.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const std::vector<EntradaImportacao>& entradas);
};

} // namespace registers::reports
