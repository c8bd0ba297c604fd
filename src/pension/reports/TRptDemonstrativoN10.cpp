#include "pension/reports/TRptDemonstrativoN10.h"

namespace pension::reports {

report::Report TRptDemonstrativoN10::definicao(CabecalhoDemonstrativo c)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    report::Report r;
    r.page = report::PageSetup::letter(report::Orientation::Landscape);
    c.numero = QStringLiteral("10");
    c.larguraVinculo = 35;
    adicionarMolduraDemonstrativo(r, c);
    const double w = r.width();

    struct Coluna
    {
        const char* titulo;
        const char* campo;
        double largura;
        QString mascara;
        Align align = Align::Left;
    };
    const Coluna colunas[] = {{"Cargo", "CARGO", 58},
                              {"Admissão", "DAT_ADMISS", 20, QStringLiteral("dd/mm/yyyy")},
                              {"CPF", "CPF", 26},
                              {"PIS/PASEP", "PIS_PASEP", 24},
                              {"Nome", "NOME", 74},
                              {"Nível", "NIVEL", 26},
                              {"Vencimentos", "TOTAL_PROVENTOS", w - 228, QStringLiteral("###,##0.00"), Align::Right}};

    // Printed once, on a new page, as the title of the single group.
    r.groups << report::Group{QStringLiteral("todos"), {}, true, true};
    report::Band titulo(QStringLiteral("tituloGrupo"), BandKind::GroupHeader, 22, 0);
    titulo.add(Element::label(QStringLiteral("RELAÇÃO DOS SERVIDORES MUNICIPAIS E SEUS VENCIMENTOS"),
                              QRectF(0, 0, w, 5), Align::Center)
                   .bold()
                   .size(10));
    titulo.add(Element::label(QStringLiteral("Anexo o Quadro de Pessoal da Prefeitura, aprovado conforme Lei nº _______ "
                                             "de ____ de _______ de ______."),
                              QRectF(0, 7, w, 5), Align::Center)
                   .size(8));
    double x = 0;
    report::Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.5);
    for (const Coluna& col : colunas) {
        titulo.add(Element::label(QString::fromUtf8(col.titulo), QRectF(x, 16, col.largura - 1, 4), col.align).bold().size(7));
        det.add(Element::column(QString::fromLatin1(col.campo), QRectF(x, 0.5, col.largura - 1, 3.8), col.mascara, col.align)
                    .size(7));
        x += col.largura;
    }
    titulo.add(Element::hline(0, 21, w));
    r.addBand(titulo);
    r.addBand(det);

    r.aggregates << report::Aggregate{QStringLiteral("total"), report::AggregateKind::Sum, QStringLiteral("TOTAL_PROVENTOS")};
    report::Band soma(QStringLiteral("soma"), BandKind::Summary, 8);
    soma.add(Element::hline(0, 0.5, w));
    soma.add(Element::label(QStringLiteral("Total dos vencimentos dos servidores municipais R$"), QRectF(0, 2, 100, 4.5))
                 .bold()
                 .size(8));
    soma.add(Element::sum(QStringLiteral("total"), QRectF(100, 2, 40, 4.5), QStringLiteral("###,###,##0.00;-###,###,##0.00"),
                          Align::Left)
                 .bold()
                 .size(8));
    r.addBand(soma);
    return r;
}

} // namespace pension::reports
