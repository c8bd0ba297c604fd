#pragma once
// "Relatório de Erros": the critiques and findings of a SEFIP generation,
// grouped by consecutive registration, each group headed by its label
// ("Matrícula", or "Header 1" / "Header 2" for the file header's and the
// company record's findings), the registration and the name, one memo line
// per entry showing every message of a critique.

#include "federal/SefipGeracao.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

#include <vector>

namespace federal::reports {

class TRptErrosSefip
{
public:
    static report::Report definicao(const report::EntityInfo& entidade);
    // ROTULO, MATRICULA, NOME, MENSAGEM in the list's order; entries with
    // nothing in them are left out, carriage returns become line breaks.
    static report::DataSource dados(const std::vector<ErroSefip>& erros);
    // The entity in use and the list laid out.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const std::vector<ErroSefip>& erros);
};

} // namespace federal::reports
