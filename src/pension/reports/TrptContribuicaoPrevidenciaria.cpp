#include "pension/reports/TrptContribuicaoPrevidenciaria.h"

namespace pension::reports {

report::Report TrptContribuicaoPrevidenciaria::definicao(const CabecalhoPadrao& cab, const QString& competencia,
                                                         const QString& tipoFolha, bool porOrgao,
                                                         const QString& foraDaPatronal)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    report::Report r;
    r.page = report::PageSetup::letter(report::Orientation::Landscape);
    CabecalhoPadrao c = cab;
    c.titulo = QStringLiteral("Relação da Contribuição Previdenciária");
    c.tituloLegenda = QStringLiteral("RELATÓRIO:");
    c.comLegendas = false;
    adicionarCabecalhoPadrao(r, c);
    const double w = r.width();
    const QString mascara = QStringLiteral("###,###,####0.00");

    // Name, registration, CPF, category; then the six figures.
    const double xNome = 0, xMat = 80, xCpf = 100, xCat = 128, xFig = 148;
    const double larg = (w - xFig) / 6;
    const char* const titulos1[] = {"Base de", "Valor", "", "", "", ""};
    const char* const titulos2[] = {"Cálculo", " Empresa", "Terceiros", "Acidente", "Segurado", "Dedução"};
    const char* const campos[] = {"BASE", "EMPRESA", "TERCEIROS", "ACIDENTE", "SEGURADO", "DEDUCAO"};

    report::Band ch(QStringLiteral("colunas"), BandKind::ColumnHeader, 16);
    ch.add(Element::label(QStringLiteral("COMPETÊNCIA:"), QRectF(0, 0.5, 26, 4.5)).bold().size(8));
    ch.add(Element::label(competencia, QRectF(26, 0.5, 80, 4.5)).size(8).named(QStringLiteral("RLLComp")));
    ch.add(Element::label(QStringLiteral("Tipo de Folha: "), QRectF(110, 0.5, 24, 4.5)).bold().size(8));
    ch.add(Element::label(tipoFolha, QRectF(134, 0.5, 60, 4.5)).size(8).named(QStringLiteral("RLLtipofolha")));
    ch.add(Element::hline(0, 5.5, w));
    ch.add(Element::label(QStringLiteral("Nome"), QRectF(xNome, 10, 78, 4)).bold().size(7));
    if (!porOrgao) {
        ch.add(Element::label(QStringLiteral("Matrícula"), QRectF(xMat, 10, 19, 4)).bold().size(7));
        ch.add(Element::label(QStringLiteral("CPF"), QRectF(xCpf, 10, 27, 4)).bold().size(7));
        ch.add(Element::label(QStringLiteral("SEFIP"), QRectF(xCat, 6.5, 19, 4), Align::Center).bold().size(7));
        ch.add(Element::label(QStringLiteral("Cat/Oco"), QRectF(xCat, 10, 19, 4), Align::Center).bold().size(7));
    }
    for (int i = 0; i < 6; ++i) {
        ch.add(Element::label(QString::fromUtf8(titulos1[i]), QRectF(xFig + larg * i, 6.5, larg - 1, 4), Align::Right)
                   .bold()
                   .size(7));
        ch.add(Element::label(QString::fromUtf8(titulos2[i]), QRectF(xFig + larg * i, 10, larg - 1, 4), Align::Right)
                   .bold()
                   .size(7));
    }
    ch.add(Element::hline(0, 15, w));
    r.addBand(ch);

    if (!porOrgao) {
        r.groups << report::Group{QStringLiteral("RLGorgao"), {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR")}, true,
                                  true};
        report::Band g(QStringLiteral("grupo"), BandKind::GroupHeader, 10, 0);
        g.add(Element::column(QStringLiteral("ONOME"), QRectF(0, 0.5, w, 4.5)).bold().size(8));
        g.add(Element::column(QStringLiteral("SNOME"), QRectF(0, 5, w, 4.5)).bold().size(8));
        r.addBand(g);
    }
    report::Band det(porOrgao ? QStringLiteral("RLBand5") : QStringLiteral("RLBand1"), BandKind::Detail, 4.5);
    if (porOrgao) {
        det.add(Element::column(QStringLiteral("ONOME"), QRectF(xNome, 0.3, xFig - 2, 4)).size(7));
    } else {
        det.add(Element::column(QStringLiteral("NOME"), QRectF(xNome, 0.3, 78, 4)).size(7));
        det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(xMat, 0.3, 19, 4)).size(7));
        det.add(Element::column(QStringLiteral("CPF"), QRectF(xCpf, 0.3, 27, 4)).size(7));
        det.add(Element::column(QStringLiteral("AGENTENOCIVO"), QRectF(xCat, 0.3, 19, 4), {}, Align::Center).size(7));
    }
    for (int i = 0; i < 6; ++i)
        det.add(Element::column(QString::fromLatin1(campos[i]), QRectF(xFig + larg * i, 0.3, larg - 1, 4), mascara,
                                Align::Right)
                    .size(7));
    r.addBand(det);
    if (!foraDaPatronal.isEmpty()) {
        report::Band fim(QStringLiteral("foraDaPatronal"), BandKind::Summary, 10);
        fim.add(Element::memo(foraDaPatronal, QRectF(0, 1.5, w, 8)).bold().size(8));
        r.addBand(fim);
    }
    return r;
}

} // namespace pension::reports
