#include "courts/forms/CriticaEContasRun.h"

#include "data/MessageSink.h"
#include "data/reports/TRptErrosSagresPI.h"

namespace courts::forms {

bool executarCriticaEContas(const FuncaoGeral::DbCtx& c, const econtas::PeriodoCritica& periodo, bool soRelatorio,
                            data::ErrosExportacao& erros, data::AndamentoExportacao& andamento,
                            const std::function<void(const report::Document&)>& mostrar)
{
    if (!econtas::ValidaInformacoesSagres(c, periodo, erros, andamento)) {
        mostrar(data::reports::TRptErrosSagresPI::documento(c, erros, econtas::kTituloInconsistencias));
        return false;
    }
    if (soRelatorio) {
        if (c.env.mensagens)
            c.env.mensagens->show(data::kAppTitle, econtas::kSemInconsistencias, data::MessageSink::Icon::Information);
        return false;
    }
    return true;
}

} // namespace courts::forms
