#include "sim/reports/TRptTesteSim.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PageFrame.h"
#include "platform/textprint/PagedListing.h"
#include "sim/IntegridadeSIM.h"
#include "sim/reports/ItemTCM.h"

namespace sim::reports {

report::Report TRptTesteSim::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("RELATÓRIO DE CRÍTICAS DOS ARQUIVOS DO SIM");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    r.title = QStringLiteral("Relatório de Inconsistência dos Arquivos do SIM ");
    if (Element* s = r.element(kFrameHeader, QStringLiteral("frameSystem")))
        s->text = QStringLiteral("FOLHA DE PAGAMENTO");
    const double w = r.width();
    const Font negrito = Font::arial(8, true);
    const Font corpo = Font::arial(8);

    Band det(QStringLiteral("detail"), BandKind::Detail, 16);
    det.add(Element::label(QStringLiteral("CÓD. ERRO"), QRectF(0, 1, 20, 4.5)).withFont(negrito));
    det.add(Element::column(QStringLiteral("ERRO"), QRectF(21, 1, 30, 4.5)).withFont(corpo));
    det.add(Element::label(QStringLiteral("ERRO:"), QRectF(0, 5.5, 20, 4.5)).withFont(negrito));
    det.add(Element::memo(QString(), QRectF(21, 5.5, w - 21, 4.5), QStringLiteral("DESCRICAO")).withFont(corpo));
    det.add(Element::label(QStringLiteral("Linhas:"), QRectF(0, 10.5, 20, 4.5)).withFont(negrito));
    det.add(Element::memo(QString(), QRectF(21, 10.5, w - 21, 4.5), QStringLiteral("LINHAS")).withFont(corpo));
    det.add(Element::hline(0, 15.8, w));
    r.addBand(det);
    return r;
}

report::DataSource TRptTesteSim::dados(db::Transaction& tx)
{
    report::DataSource d({QStringLiteral("ERRO"), QStringLiteral("DESCRICAO"), QStringLiteral("LINHAS")});
    db::Query q(tx, QStringLiteral("SELECT I.TABELA, I.COD_ERRO, E.DESCRICAO, I.LINHAS FROM ERROS_SIM_ITENS I "
                                   "JOIN ERROS_SIM E ON E.COD_ERRO = I.COD_ERRO AND E.TABELA = I.TABELA "
                                   "ORDER BY I.TABELA, I.COD_ERRO"));
    q.execute();
    while (q.next())
        d.appendRow({report::Value(q.value(0).toString() + q.value(1).toString()), report::Value(q.value(2).toString()),
                     report::Value(q.value(3).toString())});
    return d;
}

report::Document TRptTesteSim::documento(const FuncaoGeral::DbCtx& c)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true)), dados(c.tx));
}

textprint::TextDocument resumoFolhaSIM(const QString& cliente, const LinhasArquivo& linhasFP)
{
    const auto valor = [](const QString& linha, int ini, int fim) {
        const std::optional<__int128> v = valorSIM(substitui_ponto(linha.mid(ini - 1, fim - ini + 1)));
        if (!v)
            throw ErroConversaoSIM();
        return QStringLiteral("R$ ") + sim::celulaValor(sys::Currency::fromRaw(arredondarDezMilesimos(*v)), 0);
    };
    textprint::PagedListing p;
    p.firstHeader = {QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"), QStringLiteral("CLIENTE    : ") + cliente,
                     QStringLiteral("RELATÓRIO  : Resumo da Folha do SIM "), QString(90, u'-'), QString()};
    p.nextHeader = p.firstHeader;
    p.firstPageLines = 60;
    p.pageLines = 60;
    textprint::TextDocument doc;
    doc.title = QStringLiteral("Resumo da Folha do SIM");
    textprint::fitFormLength(doc, p);
    // Each text at its column, a later one written over an earlier one where they meet; every line
    // is laid out first, so that a value that cannot be read prints nothing.
    const auto colocar = [](QString& linha, int coluna, const QString& texto) {
        linha = linha.leftJustified(coluna, u' ');
        linha.replace(coluna, texto.size(), texto);
    };
    QStringList corpo;
    for (const QString& l : linhasFP) {
        QString linha;
        colocar(linha, 0, l.mid(20, 2));
        colocar(linha, 7, l.mid(25, 2));
        colocar(linha, 17, l.mid(37, 2));
        colocar(linha, 24, valor(l, 58, 70));
        colocar(linha, 39, valor(l, 72, 84));
        colocar(linha, 53, valor(l, 86, 98));
        corpo << linha;
    }
    textprint::printPaged(doc, p, corpo);
    return doc;
}

} // namespace sim::reports
