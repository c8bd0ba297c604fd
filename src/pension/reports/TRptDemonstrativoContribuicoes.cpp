#include "pension/reports/TRptDemonstrativoContribuicoes.h"

namespace pension::reports {

QString textoReais(sys::Currency v)
{
    return QStringLiteral("R$ ") + report::formatNumber(v, QStringLiteral("###,###,##0.00"));
}

report::DataSource linhasTabela(const DadosTabelaContribuicoes& d)
{
    report::DataSource ds({QStringLiteral("MES"), QStringLiteral("TOTAL"), QStringLiteral("DEVIDA"),
                           QStringLiteral("RECOLHIDA")});
    for (int i = 0; i < kLinhas; ++i) {
        const LinhaContribuicao& l = d.tabela.linhas[std::size_t(i)];
        const QString devida = textoReais(l.devida);
        ds.appendRow({report::Value(nomesLinhas().at(i)), report::Value(textoReais(l.total)), report::Value(devida),
                      report::Value(d.automatico ? devida : d.recolhidas[std::size_t(i)])});
    }
    return ds;
}

report::Report definicaoTabela(Demonstrativo qual, CabecalhoDemonstrativo c, Regime regime, const QString& foraDaPatronal)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    report::Report r;
    r.page = report::PageSetup::letter(report::Orientation::Portrait);
    c.numero = qual == Demonstrativo::N11 ? QStringLiteral("11") : QStringLiteral("12");
    c.comRegime = true;
    c.regime = regime == Regime::Geral ? QStringLiteral("Geral") : QStringLiteral("Próprio");
    adicionarMolduraDemonstrativo(r, c);
    const double w = r.width();

    // Columns: month, total, due, paid, receipt.
    const double xs[] = {0, 34, 74, 114, 154};
    const double ws[] = {34, 40, 40, 40, w - 154};
    report::Band cab(QStringLiteral("colunas"), BandKind::ColumnHeader, 20);
    cab.add(Element::label(qual == Demonstrativo::N11 ? QStringLiteral("CONTRIBUIÇÕES PREVIDENCIÁRIA - PARTE PATRONAL")
                                                      : QStringLiteral("CONTRIBUIÇÕES PREVIDENCIÁRIA - RETENÇÃO EM FOLHA"),
                           QRectF(0, 0, w, 5), Align::Center)
                .bold()
                .size(9));
    cab.add(Element::box(QRectF(0, 6, w, 14)));
    const QStringList titulos[] = {{QStringLiteral("MÊS")},
                                   {QStringLiteral("FOLHA DE PAGAMENTO"), QStringLiteral("TOTAL (R$)")},
                                   {QStringLiteral("CONTRIBUIÇÃO"), QStringLiteral("DEVIDA (R$)")},
                                   {QStringLiteral("CONTRIBUIÇÃO "), QStringLiteral("RECOLHIDA (R$)")},
                                   {QStringLiteral("IDENTIFICAÇÃO DO "), QStringLiteral("COMPROVANTE "),
                                    QStringLiteral("(nº, espécie, etc.)")}};
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            cab.add(Element::vline(xs[i], 6, 14));
        double y = 7;
        for (const QString& t : titulos[i]) {
            cab.add(Element::label(t, QRectF(xs[i] + 1, y, ws[i] - 2, 4), Align::Center).bold().size(7));
            y += 4;
        }
    }
    r.addBand(cab);

    report::Band det(QStringLiteral("detalhe"), BandKind::Detail, 6);
    det.add(Element::box(QRectF(0, 0, w, 6)));
    for (int i = 1; i < 5; ++i)
        det.add(Element::vline(xs[i], 0, 6));
    det.add(Element::column(QStringLiteral("MES"), QRectF(xs[0] + 1, 1, ws[0] - 2, 4)).size(8));
    det.add(Element::column(QStringLiteral("TOTAL"), QRectF(xs[1] + 1, 1, ws[1] - 2, 4), {}, Align::Right).size(8));
    det.add(Element::column(QStringLiteral("DEVIDA"), QRectF(xs[2] + 1, 1, ws[2] - 2, 4), {}, Align::Right).size(8));
    det.add(Element::column(QStringLiteral("RECOLHIDA"), QRectF(xs[3] + 1, 1, ws[3] - 2, 4), {}, Align::Right).size(8));
    r.addBand(det);
    if (!foraDaPatronal.isEmpty()) {
        report::Band fim(QStringLiteral("foraDaPatronal"), BandKind::Summary, 10);
        fim.add(Element::memo(foraDaPatronal, QRectF(0, 1.5, w, 8)).bold().size(8));
        r.addBand(fim);
    }
    return r;
}

} // namespace pension::reports
