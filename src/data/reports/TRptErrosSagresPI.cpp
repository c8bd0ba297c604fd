#include "data/reports/TRptErrosSagresPI.h"

#include "data/reports/EntidadeRelatorio.h"

namespace data::reports {

report::Report TRptErrosSagresPI::definicao(const report::EntityInfo& entidade, const QString& titulo,
                                            const Cabecalho& cabecalho)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = titulo;
    fo.titleCaption = cabecalho.legendaTitulo;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    r.title = titulo.isEmpty() ? QStringLiteral("Erros Sagres PI") : titulo;
    if (Element* s = r.element(kFrameHeader, QStringLiteral("frameSystem")))
        s->text = cabecalho.sistema;
    if (Band* h = r.band(kFrameHeader))
        for (Element& e : h->elements)
            e.font.family = QStringLiteral("Courier New");
    const double w = r.width();
    const Font negrito = Font::courier(9, true);
    const Font corpo = Font::courier(8);

    Group tipo;
    tipo.name = QStringLiteral("tipo");
    tipo.fields = {QStringLiteral("TIPO")};
    tipo.pageBreakBefore = true;
    r.groups << tipo;
    Group chave;
    chave.name = QStringLiteral("chave");
    chave.fields = {QStringLiteral("TIPO"), QStringLiteral("CHAVE")};
    r.groups << chave;

    Aggregate total;
    total.name = QStringLiteral("totalErros");
    total.kind = AggregateKind::Count;
    total.resetGroup = 0;
    r.aggregates << total;

    Band bt(QStringLiteral("tipoHeader"), BandKind::GroupHeader, 7, 0);
    bt.add(Element::column(QStringLiteral("TIPO_DESC"), QRectF(0, 1.5, w, 5)).withFont(negrito));
    r.addBand(bt);

    const double caixa = pxToMm(124);
    Band bc(QStringLiteral("chaveHeader"), BandKind::GroupHeader, 6, 1);
    bc.add(Element::column(QStringLiteral("CHAVE"), QRectF(0, 1, caixa, 4.5), QString(), Align::Right).withFont(negrito));
    bc.add(Element::label(QStringLiteral("-"), QRectF(caixa + 1, 1, 3, 4.5), Align::Center).withFont(negrito));
    bc.add(Element::column(QStringLiteral("DESC_CHAVE"), QRectF(caixa + 5, 1, w - caixa - 5, 4.5)).withFont(negrito));
    Element pontilhado = Element::hline(0, 5.7, w, 0.1);
    pontilhado.color = Qt::darkGray;
    bc.add(pontilhado.named(QStringLiteral("pontilhado")));
    r.addBand(bc);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::memo(QString(), QRectF(caixa + 5, 0.3, w - caixa - 5, 4), QStringLiteral("MENSAGEM")).withFont(corpo));
    r.addBand(det);

    Band fc(QStringLiteral("chaveFooter"), BandKind::GroupFooter, 2, 1);
    fc.add(Element::hline(0, 1, w));
    r.addBand(fc);

    Band ft(QStringLiteral("tipoFooter"), BandKind::GroupFooter, 7, 0);
    ft.add(Element::label(QStringLiteral("TOTAL DE ERROS :"), QRectF(0, 1.5, 45, 5)).withFont(negrito));
    ft.add(Element::sum(QStringLiteral("totalErros"), QRectF(45, 1.5, 25, 5), QStringLiteral("0"), Align::Left)
               .withFont(negrito));
    r.addBand(ft);
    return r;
}

report::DataSource TRptErrosSagresPI::dados(const ErrosExportacao& erros)
{
    report::DataSource d({QStringLiteral("TIPO"), QStringLiteral("CHAVE"), QStringLiteral("DESC_CHAVE"),
                          QStringLiteral("MENSAGEM"), QStringLiteral("TIPO_DESC")});
    for (const ErroExportacao& e : erros.linhas())
        d.appendRow({report::Value(e.tipo), report::Value(e.chave), report::Value(e.descChave), report::Value(e.mensagem),
                     report::Value(e.tipoDesc)});
    return d;
}

report::Document TRptErrosSagresPI::documento(const FuncaoGeral::DbCtx& c, const ErrosExportacao& erros,
                                              const QString& titulo, const Cabecalho& cabecalho)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true), titulo, cabecalho), dados(erros));
}

} // namespace data::reports
