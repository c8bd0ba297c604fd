#include "federal/reports/ListagemErrosRais.h"

#include "platform/textprint/PagedListing.h"

namespace federal::reports {

textprint::TextDocument documentoErrosRais(const QString& cliente, const QStringList& linhas)
{
    const QStringList tres = {QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"), QStringLiteral("CLIENTE    : ") + cliente,
                              QStringLiteral("RELATÓRIO  : RELATÓRIO DE ERROS DA GERAÇÃO DA RAIS                  ")};
    textprint::PagedListing p;
    p.firstHeader = tres;
    p.firstHeader << QStringLiteral("OBS        : OS ERROS LISTADOS NESSE RELATÓRIO NÃO IMPEDIRAM A GERAÇÃO DO ARQUIVO ")
                  << QStringLiteral("             SÃO APENAS UMA PRÉVIA DAS INCONSISTÊNCIAS QUE PODERÃO SER DETECTADAS  ")
                  << QStringLiteral("             PELO GERADOR DE DECLARAÇÕES DA RAIS(GDRAIS)  ") << QString(80, u'-');
    p.nextHeader = tres;
    p.nextHeader << QString(90, u'-');
    p.firstPageLines = 71;
    p.pageLines = 70;
    p.breakWhenFull = true;
    textprint::TextDocument doc;
    doc.title = QStringLiteral("Erros RAIS");
    textprint::fitFormLength(doc, p);
    textprint::printPaged(doc, p, linhas);
    return doc;
}

} // namespace federal::reports
