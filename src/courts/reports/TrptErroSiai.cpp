#include "courts/reports/TrptErroSiai.h"

#include "data/reports/TRptErrosSagresPI.h"

namespace courts::reports {

namespace {
const QString kSistema = QStringLiteral("DODUDI - FOLHA DE PAGAMENTO");
} // namespace

report::Report TrptErroSiai::definicao()
{
    report::EntityInfo cliente;
    cliente.name = kSistema; // the report names the system, not the entity, after "CLIENTE:"
    data::reports::CabecalhoErros cab;
    cab.sistema = kSistema;
    cab.legendaTitulo = QStringLiteral("RELATÓRIO:");
    report::Report r = data::reports::TRptErrosSagresPI::definicao(
        cliente, QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA"), cab);
    r.title = QStringLiteral("Relatórios de Erros do SIAI");
    return r;
}

report::Document TrptErroSiai::documento(const data::ErrosExportacao& erros)
{
    return report::layout(definicao(), data::reports::TRptErrosSagresPI::dados(erros));
}

} // namespace courts::reports
