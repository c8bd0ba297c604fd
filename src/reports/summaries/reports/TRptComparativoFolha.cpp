#include "reports/summaries/reports/TRptComparativoFolha.h"

#include "data/FuncaoGeral.h"

namespace summaries::reports {

QString TRptComparativoFolha::legendaComparacao(const Campos& campos)
{
    return QStringLiteral("Comparação entre ") + FuncaoGeral::Comp_Extenso(campos.anoAtual + campos.mesAtual)
           + QStringLiteral(" e ") + FuncaoGeral::Comp_Extenso(campos.anoAnterior + campos.mesAnterior);
}

report::Report TRptComparativoFolha::definicao(const report::EntityInfo& entidade, const Campos& campos)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("RELATÓRIO COMPARATIVO DE FOLHA");
    fo.titleCaption = QStringLiteral("RELATÓRIO:");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font corpo = Font::arial(8);
    const Font negrito = Font::arial(8, true);
    const QString kMes = QStringLiteral("0.00;0.00");
    const QString kDif = QStringLiteral("###,###,###,##0.00");
    const QString kTot = QStringLiteral("###,###,##0.00");

    Group estrutura;
    estrutura.name = QStringLiteral("orgaoSetor");
    estrutura.fields = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR")};
    estrutura.pageBreakBefore = true;
    r.groups.append(estrutura);
    Group vinculo;
    vinculo.name = QStringLiteral("matricula");
    vinculo.fields = {QStringLiteral("MATRICULA")};
    r.groups.append(vinculo);

    Band org(QStringLiteral("cabOrgao"), BandKind::GroupHeader, 11, 0);
    org.add(Element::label(QStringLiteral("Órgão:"), QRectF(0, 0.5, 12, 4.5)).withFont(negrito));
    org.add(Element::expr(
                [](const DataSource& d, int row) -> Value {
                    return keyText(d.value(row, QStringLiteral("CD_ORGAO"))) + QStringLiteral(" ")
                           + keyText(d.value(row, QStringLiteral("ORGAO"))) + QStringLiteral("   ")
                           + keyText(d.value(row, QStringLiteral("CD_SETOR"))) + QStringLiteral(" ")
                           + keyText(d.value(row, QStringLiteral("SETOR")));
                },
                QRectF(13, 0.5, 140, 4.5))
                .withFont(negrito));
    org.add(Element::label(QStringLiteral("Tipo:"), QRectF(w - 40, 0.5, 10, 4.5)).withFont(negrito));
    org.add(Element::column(QStringLiteral("TIPOFOLHA"), QRectF(w - 30, 0.5, 30, 4.5)).withFont(corpo));
    org.add(Element::label(legendaComparacao(campos), QRectF(0, 5.5, w, 4.5), Align::Center)
                .withFont(negrito)
                .named(QStringLiteral("comparacao")));
    org.add(Element::hline(0, 10.5, w));
    r.addBand(org);

    Band cab(QStringLiteral("cabVinculo"), BandKind::GroupHeader, 21, 1);
    cab.add(Element::column(QStringLiteral("MATRICULA"), QRectF(0, 1, 16, 4.5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("NOME_FUNC"), QRectF(17, 1, 75, 4.5)).withFont(negrito));
    cab.add(Element::label(QStringLiteral("Vínc.:"), QRectF(93, 1, 10, 4.5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("VINCULO"), QRectF(103, 1, 40, 4.5)).withFont(corpo));
    cab.add(Element::label(QStringLiteral("CH:"), QRectF(144, 1, 6, 4.5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("HORAS_TRAB"), QRectF(150, 1, 8, 4.5)).withFont(corpo));
    cab.add(Element::label(QStringLiteral("Dta. Admiss.:"), QRectF(158, 1, 18, 4.5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("DTA_ADMISS"), QRectF(176, 1, w - 176, 4.5), QStringLiteral("dd/mm/yyyy"))
                .withFont(corpo));
    cab.add(Element::expr(
                [](const DataSource& d, int row) -> Value {
                    return keyText(d.value(row, QStringLiteral("CD_CARGO"))) + QStringLiteral(" ")
                           + keyText(d.value(row, QStringLiteral("CARGO")));
                },
                QRectF(17, 5.5, 120, 4.5))
                .withFont(corpo));
    cab.add(Element::label(QStringLiteral("Movimentações"), QRectF(0, 10, 30, 4)).withFont(negrito).named(QStringLiteral("lblMov")));
    Element mov = Element::memo(QString(), QRectF(0, 14, w, 1), QStringLiteral("MOVIMENTACOES"));
    mov.font = Font::courier(7);
    mov.name = QStringLiteral("movimentacoes");
    cab.add(mov);
    cab.beforePrint = [](PrintContext& c) {
        const bool tem = !keyText(c.data->value(c.row, QStringLiteral("MOVIMENTACOES"))).isEmpty();
        c.band->element(QStringLiteral("lblMov"))->visible = tem;
        c.band->element(QStringLiteral("movimentacoes"))->visible = tem;
        c.band->height = tem ? 15 : 10.5;
    };
    r.addBand(cab);

    struct Col
    {
        double x, w;
    };
    const Col cod{0, 12}, eve{13, 90}, ant{104, 28}, atu{133, 28}, dif{162, w - 162};
    Band cols(QStringLiteral("colunas"), BandKind::ColumnHeader, 5, 1);
    cols.add(Element::label(QStringLiteral("Cód."), QRectF(cod.x, 0.3, cod.w, 4.5)).withFont(negrito));
    cols.add(Element::label(QStringLiteral("Evento"), QRectF(eve.x, 0.3, eve.w, 4.5)).withFont(negrito));
    cols.add(Element::label(QStringLiteral("Valor Anterior"), QRectF(ant.x, 0.3, ant.w, 4.5), Align::Right).withFont(negrito));
    cols.add(Element::label(QStringLiteral("Valor Atual"), QRectF(atu.x, 0.3, atu.w, 4.5), Align::Right).withFont(negrito));
    cols.add(Element::label(QStringLiteral("Diferença"), QRectF(dif.x, 0.3, dif.w, 4.5), Align::Right).withFont(negrito));
    r.addBand(cols);

    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.2);
    det.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(cod.x, 0, cod.w, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("EVENTO"), QRectF(eve.x, 0, eve.w, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("VL_ANTERIOR"), QRectF(ant.x, 0, ant.w, 4), kMes, Align::Right).withFont(corpo));
    det.add(Element::column(QStringLiteral("VL_ATUAL"), QRectF(atu.x, 0, atu.w, 4), kMes, Align::Right).withFont(corpo));
    det.add(Element::column(QStringLiteral("DIF"), QRectF(dif.x, 0, dif.w, 4), kDif, Align::Right).withFont(corpo));
    r.addBand(det);

    Band tot(QStringLiteral("totais"), BandKind::GroupFooter, 6, 1);
    tot.add(Element::hline(ant.x, 0.3, w - ant.x));
    tot.add(Element::label(QStringLiteral("Totais"), QRectF(eve.x, 1, 30, 4.5)).withFont(negrito));
    tot.add(Element::column(QStringLiteral("LIQ_ANTERIOR"), QRectF(ant.x, 1, ant.w, 4.5), kTot, Align::Right).withFont(negrito));
    tot.add(Element::column(QStringLiteral("LIQ_ATUAL"), QRectF(atu.x, 1, atu.w, 4.5), kTot, Align::Right).withFont(negrito));
    tot.add(Element::expr(
                [](const DataSource& d, int row) -> Value {
                    const auto m = [&](const char* c) {
                        const Value& v = d.value(row, QString::fromLatin1(c));
                        const auto* x = std::get_if<sys::Currency>(&v);
                        return x ? *x : sys::Currency();
                    };
                    return m("LIQ_ATUAL") - m("LIQ_ANTERIOR");
                },
                QRectF(dif.x, 1, dif.w, 4.5), kTot, Align::Right)
                .withFont(negrito));
    r.addBand(tot);
    return r;
}

report::Document TRptComparativoFolha::documento(const report::EntityInfo& entidade, const Campos& campos,
                                                 const report::DataSource& linhas)
{
    // One group per listed bond: the pages wait on disk, not in memory.
    return report::layout(definicao(entidade, campos), linhas, nullptr, report::PageStorage::TemporaryFile);
}

} // namespace summaries::reports
