#include "sim/reports/ListagemCriticas.h"

#include "platform/textfile/Reader.h"
#include "platform/textprint/PagedListing.h"
#include "sim/LinhaSIM.h"

namespace sim {

QStringList lerArquivoErrosSIM(const QString& caminho)
{
    QStringList linhas;
    textfile::Reader r(caminho, kMaxBytesArquivoSIM);
    for (textfile::Line l; r.next(l);) {
        QString t = l.text;
        while (t.endsWith(u'\r'))
            t.chop(1);
        linhas << t;
    }
    return linhas;
}

textprint::TextDocument documentoCriticasSIM(const QString& cliente, const QStringList& linhas)
{
    const QString sistema = QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO");
    const QString linhaCliente = QStringLiteral("CLIENTE    : ") + cliente;
    textprint::PagedListing p;
    p.firstHeader = {sistema, linhaCliente, QStringLiteral("RELATORIO: CRITICAS/AVISOS DA GERACAO DO SIM"),
                     QString(80, u'-')};
    p.nextHeader = {sistema, linhaCliente, QStringLiteral("RELATORIO DE CRITICAS DO SIM"), QString(90, u'-')};
    p.firstPageLines = 61;
    p.pageLines = 60;
    p.breakWhenFull = true;
    textprint::TextDocument doc;
    doc.title = QStringLiteral("Críticas SIM");
    textprint::fitFormLength(doc, p);
    textprint::printPaged(doc, p, linhas);
    return doc;
}

} // namespace sim
