#pragma once
// "CRÍTICAS IMPORTAÇÃO RECADASTRAMENTO": the problems the photo import found,
// one group per person (its number and name) with one line per problem.

#include "integration/ImportaFotos.h"
#include "platform/report/Report.h"

#include <vector>

namespace integration::reports {

report::Report TRptCriticasImportaFotoRecadastramento(const report::EntityInfo& entidade);
// The rows: MATRICULA, NOME, ERRO, DESC_ERRO.
report::DataSource dadosCriticasFotos(const std::vector<CriticaFoto>& criticas);

} // namespace integration::reports
