#include "courts/reports/RelatorioErrosTexto.h"

#include "data/FuncaoGeral.h"
#include "platform/textprint/PagedListing.h"

namespace courts::reports {

textprint::TextDocument relatorioErrosTexto(const QString& cliente, const QString& tituloPrimeira,
                                            const QString& tituloDemais, const QStringList& linhas)
{
    const QString sistema = QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO");
    const QString linhaCliente = QStringLiteral("CLIENTE    : ") + cliente;
    textprint::PagedListing p;
    p.firstHeader = {sistema, linhaCliente, tituloPrimeira, QString(90, u'-')};
    p.nextHeader = {sistema, linhaCliente, tituloDemais, QString(90, u'-')};
    p.firstPageLines = kLinhasErrosPorPagina;
    p.pageLines = kLinhasErrosPorPagina;
    p.breakWhenFull = true;
    textprint::TextDocument doc;
    doc.title = QStringLiteral("Relatório de Erros");
    textprint::fitFormLength(doc, p);
    textprint::printPaged(doc, p, linhas);
    return doc;
}

QString tituloErrosTCU(const QString& competencia, bool primeiraPagina)
{
    return (primeiraPagina ? QStringLiteral("RELATÓRIO  : ERROS DE GERAÇÃO DO RELATÓRIO FINANCEIRO")
                           : QStringLiteral("RELATÓRIO  : CRÍTICAS DO RELATÓRIO FINANCEIRO DO TCU"))
           + QStringLiteral("                  COMPETÊNCIA: ") + FuncaoGeral::Comp_Extenso(competencia).toUpper();
}

} // namespace courts::reports
