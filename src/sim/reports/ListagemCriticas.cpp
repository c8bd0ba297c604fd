#include "sim/reports/ListagemCriticas.h"
#include "platform/system/InputFile.h"

#include "platform/textfile/Reader.h"
#include "platform/textprint/PagedListing.h"
#include "sim/LinhaSIM.h"

namespace sim {

LinhasArquivo lerArquivoErrosSIM(const QString& caminho)
{
    return sys::refusingOnOutOfMemory(
        caminho,
        [&] {
            LinhasArquivo linhas;
            textfile::Reader r(caminho, kMaxBytesArquivoSIM);
            // Every line and its end in one character or more of the file: room for them all at once.
            linhas.reserve(r.size() + 1);
            for (textfile::Line l; r.next(l);) {
                QStringView t = l.text;
                while (t.endsWith(u'\r'))
                    t.chop(1);
                linhas.append(t);
            }
            linhas.squeeze();
            return linhas;
        },
        [](const QString& m) -> LinhasArquivo { throw textfile::Error(m); });
}

textprint::TextDocument documentoCriticasSIM(const QString& cliente, const LinhasArquivo& linhas)
{
    const QString sistema = QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO");
    const QString linhaCliente = QStringLiteral("CLIENTE    : ") + cliente;
    textprint::PagedListing p;
    p.firstHeader = {sistema, linhaCliente, QStringLiteral("RELATÓRIO: CRÍTICAS/AVISOS DA GERAÇÃO DO SIM"),
                     QString(80, u'-')};
    p.nextHeader = {sistema, linhaCliente, QStringLiteral("RELATÓRIO DE CRÍTICAS DO SIM"), QString(90, u'-')};
    p.firstPageLines = 61;
    p.pageLines = 60;
    p.breakWhenFull = true;
    textprint::TextDocument doc;
    doc.title = QStringLiteral("Críticas SIM");
    textprint::fitFormLength(doc, p);
    auto linha = linhas.begin();
    textprint::printPaged(doc, p, [&](QString& l) {
        if (linha == linhas.end())
            return false;
        l = *linha;
        ++linha;
        return true;
    });
    return doc;
}

} // namespace sim
