#pragma once
// "Relatório de Erros" of the employee import: per row that was not imported,
// the employee's name and registration over the message.

#include "integration/ImportaFuncionarios.h"
#include "platform/report/Report.h"

#include <vector>

namespace integration::reports {

report::Report TRptErrosImportFuncionario();
// The rows: MATRICULA, FUNCIONARIO, MENSAGEM.
report::DataSource dadosErrosImportFuncionario(const std::vector<ErroImportacao>& erros);

} // namespace integration::reports
