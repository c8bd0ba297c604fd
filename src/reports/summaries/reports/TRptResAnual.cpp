#include "reports/summaries/reports/TRptResAnual.h"

namespace summaries::reports {

namespace {
namespace resanual_rpt {

const QString kMascara = QStringLiteral("###,###,##0.00");
const QString kMascaraTotal = QStringLiteral("###,###,##0.00;-###,###,##0.00");
constexpr int kColunasFiltro = 3;

} // namespace resanual_rpt
} // namespace

report::Report TRptResAnual::definicao(const report::EntityInfo& entidade, const OpcoesResumoAnual& o)
{
    using namespace report;
    using namespace resanual_rpt;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("RESUMO ANUAL DA FOLHA DE PAGAMENTO");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font corpo = Font::arial(8);
    const Font negrito = Font::arial(8, true);
    const double h = 4.2;

    // Year of the first row and the payroll type, once.
    Band titulo(QStringLiteral("titulo"), BandKind::Title, 2 * h + 1.5);
    titulo.add(Element::label(QStringLiteral("Exercício:"), QRectF(0, 0.5, 24, h)).withFont(negrito));
    titulo.add(Element::column(QStringLiteral("ANO_REF"), QRectF(24, 0.5, 30, h)).withFont(negrito).named(QStringLiteral("exercicio")));
    titulo.add(Element::label(QStringLiteral("Tipo de folha:"), QRectF(0, 0.5 + h, 24, h)).withFont(negrito));
    titulo.add(Element::label(o.tipoFolha, QRectF(24, 0.5 + h, 90, h)).withFont(negrito).named(QStringLiteral("tipoFolha")));
    r.addBand(titulo);

    // Columns: name, code, credits, debits, the net's head, bonds.
    const double xCod = 84, xPro = 98, larg = 26, xQtde = w - 14;
    Band cab(QStringLiteral("colunas"), BandKind::ColumnHeader, h + 1.2);
    cab.add(Element::label(QStringLiteral("Descrição"), QRectF(0, 0.3, 80, h)).withFont(negrito));
    cab.add(Element::label(QStringLiteral("Cód."), QRectF(xCod, 0.3, 12, h), Align::Right).withFont(negrito));
    cab.add(Element::label(QStringLiteral("Proventos"), QRectF(xPro, 0.3, larg, h), Align::Right).withFont(negrito));
    cab.add(Element::label(QStringLiteral("Despesas"), QRectF(xPro + larg, 0.3, larg, h), Align::Right).withFont(negrito));
    cab.add(Element::label(QStringLiteral("Totais"), QRectF(xPro + 2 * larg, 0.3, larg - 2, h), Align::Right)
                .withFont(negrito));
    cab.add(Element::label(QStringLiteral("Qtde"), QRectF(xQtde, 0.3, 14, h), Align::Right).withFont(negrito));
    cab.add(Element::hline(0, h + 0.8, w));
    r.addBand(cab);

    Band det(QStringLiteral("detalhe"), BandKind::Detail, h);
    det.add(Element::column(QStringLiteral("NPROV"), QRectF(0, 0, 82, h)).withFont(corpo));
    det.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(xCod, 0, 12, h), {}, Align::Right).withFont(corpo));
    det.add(Element::column(QStringLiteral("TOTAL_PROVENTOS"), QRectF(xPro, 0, larg, h), kMascara, Align::Right)
                .withFont(corpo));
    det.add(Element::column(QStringLiteral("TOTAL_DESPESAS"), QRectF(xPro + larg, 0, larg, h), kMascara, Align::Right)
                .withFont(corpo));
    det.add(Element::column(QStringLiteral("QTDE_VINC"), QRectF(xQtde, 0, 14, h), {}, Align::Right).withFont(corpo));
    r.addBand(det);

    const std::pair<const char*, const char*> totais[] = {{"Total de Proventos", "TOTAL_PROVENTOS"},
                                                         {"Total de Descontos", "TOTAL_DESPESAS"},
                                                         {"Total Líquido", "TOTAL_LIQUIDO"}};
    Band soma(QStringLiteral("totais"), BandKind::Summary, 3 * h + 2);
    soma.add(Element::hline(0, 0.3, w));
    for (int i = 0; i < 3; ++i) {
        Aggregate a;
        a.name = QStringLiteral("T_") + QString::fromLatin1(totais[i].second);
        a.field = QString::fromLatin1(totais[i].second);
        r.aggregates.append(a);
        soma.add(Element::label(QString::fromUtf8(totais[i].first), QRectF(xPro - 60, 1 + i * h, 58, h), Align::Right)
                     .withFont(negrito));
        soma.add(Element::sum(a.name, QRectF(xPro, 1 + i * h, larg, h), kMascaraTotal, Align::Right)
                     .withFont(negrito)
                     .named(a.name));
    }
    r.addBand(soma);

    if (!o.filtros)
        return r;
    // The selections: a heading per kind, its entries three to a line.
    Band cabFiltros(QStringLiteral("filtros"), BandKind::Summary, h + 3);
    cabFiltros.add(Element::label(QStringLiteral("Filtros Selecionados:"), QRectF(0, 2, 80, h)).withFont(negrito));
    r.addBand(cabFiltros);
    const double celula = w / kColunasFiltro;
    std::size_t i = 0;
    int bloco = 0;
    while (i < o.selecoes.size()) {
        const QString tipo = o.selecoes[i].tipo;
        Band t(QStringLiteral("filtroTipo%1").arg(++bloco), BandKind::Summary, h + 0.5);
        t.add(Element::label(tipo, QRectF(2, 0.5, w - 2, h)).withFont(negrito));
        r.addBand(t);
        int linha = 0;
        while (i < o.selecoes.size() && o.selecoes[i].tipo == tipo) {
            Band l(QStringLiteral("filtro%1_%2").arg(bloco).arg(++linha), BandKind::Summary, h);
            for (int k = 0; k < kColunasFiltro && i < o.selecoes.size() && o.selecoes[i].tipo == tipo; ++k, ++i)
                l.add(Element::label(o.selecoes[i].descricao, QRectF(6 + k * celula, 0, celula - 7, h)).withFont(corpo));
            r.addBand(l);
        }
    }
    return r;
}

report::Document TRptResAnual::documento(const report::EntityInfo& entidade, const OpcoesResumoAnual& o,
                                         const report::DataSource& linhas)
{
    return report::layout(definicao(entidade, o), linhas);
}

} // namespace summaries::reports
