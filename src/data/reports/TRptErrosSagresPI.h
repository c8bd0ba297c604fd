#pragma once
// "Erros Sagres PI": the findings of a court export's checks (data::ErrosExportacao), one
// kind per page with its heading, the rows of each key under the key and its name, and the
// number of findings of the kind. Every court export and import prints its findings with it
// under a title of its own; an export whose header reads otherwise gives its own header texts.
//
//   const report::Document doc = TRptErrosSagresPI::documento(ctx, erros, titulo);
//   report::PreviewDialog::preview(...)  (or writePdf)

#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace data::reports {

// The header texts of the error report.
struct CabecalhoErros
{
    QString sistema = QStringLiteral("ZEVOROZOZE - FOLHA DE PAGAMENTO"); // after "SISTEMA:"
    QString legendaTitulo = QStringLiteral("RELATÓRIO:");               // before the title
};

class TRptErrosSagresPI
{
public:
    using Cabecalho = CabecalhoErros;

    // The layout; `titulo` follows the title caption (empty for SAGRES-PI/PE).
    static report::Report definicao(const report::EntityInfo& entidade, const QString& titulo,
                                    const Cabecalho& cabecalho = {});
    // The rows as the layout reads them: TIPO, CHAVE, DESC_CHAVE, MENSAGEM, TIPO_DESC, in their order.
    static report::DataSource dados(const ErrosExportacao& erros);
    // The entity in use (name and logo) and the findings laid out.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const ErrosExportacao& erros,
                                      const QString& titulo = {}, const Cabecalho& cabecalho = {});
};

} // namespace data::reports
