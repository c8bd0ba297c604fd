#pragma once
// "Relatório de Inconsistência dos Arquivos do SIM ": the findings of the SIM file integrity test,
// one band per file type and code (AP0007), with the catalogue's description and the lines.
// A finding whose pair has no catalogue row is not printed.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"
#include "platform/textprint/TextDocument.h"
#include "sim/LinhaSIM.h"

namespace sim::reports {

class TRptTesteSim
{
public:
    static report::Report definicao(const report::EntityInfo& entidade);
    // ERROS_SIM_ITENS with their descriptions, ordered by file type and code: ERRO ("AP0007"),
    // DESCRICAO, LINHAS.
    static report::DataSource dados(db::Transaction& tx);
    static report::Document documento(const FuncaoGeral::DbCtx& c);
};

// The summary of an FP file printed when the test found nothing: under the header, one line per
// FP line with the organ, budget unit and payroll kind and the three totals as "R$ 1.234,56".
// Throws sim::ErroConversaoSIM when a value cannot be read.
textprint::TextDocument resumoFolhaSIM(const QString& cliente, const LinhasArquivo& linhasFP);

} // namespace sim::reports
