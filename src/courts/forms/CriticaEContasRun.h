#pragma once
// The e-Contas critique as the export form runs it before generating, and alone when the form
// is opened as "Relatório de inconsistências do E-Contas" (its setting "so_relatorio"): with
// findings, the error report previewed under that title and nothing generated; without, in the
// critique-only mode the message "Não foram encontradas inconsistências." and nothing more.

#include "courts/CriticaEContas.h"
#include "platform/report/Report.h"

#include <functional>

namespace courts::forms {

// The setting of the "Inconsistências" command that opens the form for the critique only.
inline const QString kAjusteSoRelatorio = QStringLiteral("so_relatorio");

// True when the generation may go on (no finding and not critique-only). `mostrar` previews the
// error report; the message goes to the context's message window.
bool executarCriticaEContas(const FuncaoGeral::DbCtx& c, const econtas::PeriodoCritica& periodo, bool soRelatorio,
                            data::ErrosExportacao& erros, data::AndamentoExportacao& andamento,
                            const std::function<void(const report::Document&)>& mostrar);

} // namespace courts::forms
