#include "sim/reports/ErrosImportacaoSIM.h"

#include "platform/textprint/PagedListing.h"

namespace sim {

textprint::TextDocument documentoErrosImportacaoSIM(const std::function<QString()>& cliente,
                                                    const CriticasImportacaoSIM& criticas)
{
    textprint::TextDocument doc;
    doc.title = QStringLiteral("Críticas da Importação do SIM");
    const struct
    {
        const char* titulo;
        const QStringList& linhas;
    } secoes[] = {{"CRÍTICAS DO ARQUIVO AP", criticas.ap},
                  {"CRÍTICAS DO ARQUIVO IR", criticas.ir},
                  {"CRÍTICAS DO ARQUIVO CR", criticas.cr}};
    bool primeira = true;
    for (const auto& s : secoes) {
        textprint::PagedListing p;
        p.firstHeader = {QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"),
                         QStringLiteral("CLIENTE    : ") + (cliente ? cliente() : QString()),
                         QStringLiteral("RELATÓRIO: CRÍTICAS/AVISOS DA GERAÇÃO DO SIM"), QString::fromUtf8(s.titulo),
                         QString(80, u'-')};
        p.nextHeader = p.firstHeader;
        p.firstPageLines = 61;
        p.pageLines = 60;
        p.breakWhenFull = true;
        if (primeira)
            textprint::fitFormLength(doc, p);
        else
            doc.newPage();
        primeira = false;
        textprint::printPaged(doc, p, s.linhas);
    }
    return doc;
}

} // namespace sim
