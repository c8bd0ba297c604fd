#include "reports/summaries/reports/TRptApropriacoesFunc.h"

#include "data/FuncaoGeral.h"
#include "reports/summaries/Apropriacoes.h"

namespace summaries::reports {

namespace {
namespace apropriacoes_rpt {

const QString kMascara = QStringLiteral("###,###,##0.00");
const QString kMascaraTotal = QStringLiteral("###,###,##0.00;-###,###,##0.00");

QString textoDe(const report::Value& v)
{
    return report::isNull(v) ? QString() : report::keyText(v);
}

} // namespace apropriacoes_rpt
} // namespace

report::Report TRptApropriacoesFunc::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    using namespace apropriacoes_rpt;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(8, 8, 8, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("APROPRIAÇÕES POR FUNCIONÁRIO");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font corpo = Font::arial(7);
    const Font negrito = Font::arial(8, true);
    const double rotulo = 28;
    const double larg = (w - rotulo) / 12;
    const char* const meses[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};

    // Each bond's year on a page of its own, with the bond and the month heads.
    Group g;
    g.name = QStringLiteral("matriculaAno");
    g.fields = {QStringLiteral("MATRICULA"), QStringLiteral("ANO")};
    g.pageBreakBefore = true;
    r.groups << g;
    Band cab(QStringLiteral("matriculaAnoHeader"), BandKind::GroupHeader, 17, 0);
    cab.add(Element::label(QStringLiteral("MATRICULA"), QRectF(0, 1, 24, 5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("MATRICULA"), QRectF(25, 1, 20, 5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("NOME"), QRectF(46, 1, 120, 5)).withFont(negrito));
    cab.add(Element::label(QStringLiteral("ANO"), QRectF(0, 6.5, 24, 5)).withFont(negrito));
    cab.add(Element::column(QStringLiteral("ANO"), QRectF(25, 6.5, 20, 5)).withFont(negrito));
    for (int m = 0; m < 12; ++m)
        cab.add(Element::label(QString::fromLatin1(meses[m]), QRectF(rotulo + m * larg, 11.5, larg, 5), Align::Right)
                    .withFont(negrito));
    cab.add(Element::hline(0, 16.6, w));
    r.addBand(cab);

    struct Linha
    {
        const char* titulo;
        const char* valor;
    };
    const Linha linhas[] = {{"Saldo Anterior", "SALD_ANT_APR"}, {"Valor Base", "REM"},
                            {"Vlr. Apropriado", "VLR_APR"},      {"Vlr. Baixa", "VLR_BAIXA"},
                            {"Saldo. Apropriado", "SALD_APR"}};
    const double alt = 4;
    Band det(QStringLiteral("detalhe"), BandKind::Detail, alt * 6 + 1.5);
    det.add(Element::column(QStringLiteral("DESCRICAO"), QRectF(0, 0.5, w, alt)).withFont(negrito));
    for (int i = 0; i < 5; ++i) {
        const double y = 0.5 + alt * (i + 1);
        det.add(Element::label(QString::fromLatin1(linhas[i].titulo), QRectF(2, y, rotulo - 2, alt)).withFont(corpo));
        const QStringList cols = colunasMensais(QString::fromLatin1(linhas[i].valor));
        for (int m = 0; m < 12; ++m)
            det.add(Element::column(cols[m], QRectF(rotulo + m * larg, y, larg, alt), kMascara, Align::Right)
                        .withFont(corpo));
    }
    det.add(Element::hline(0, alt * 6 + 1, w, 0.1));
    r.addBand(det);
    return r;
}

report::Document TRptApropriacoesFunc::documento(const report::EntityInfo& entidade, const report::DataSource& linhas)
{
    return report::layout(definicao(entidade), linhas);
}

report::Report TRptAnaliticoApropriacoes::definicao(const report::EntityInfo& entidade, const QString& competencia)
{
    using namespace report;
    using namespace apropriacoes_rpt;
    Report r;
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("ANALÍTICO DAS APROPRIAÇÕES");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font corpo = Font::arial(8);
    const Font negrito = Font::arial(8, true);
    const double desc = 60;
    const double larg = (w - desc) / 5;
    const char* const titulos[] = {"Saldo Anterior", "Valor Base", "Vlr. Apropriado", "Vlr. Baixa", "Saldo"};
    const char* const campos[] = {"SALD_ANT_APR", "REM", "VLR_APR", "VLR_BAIXA", "SALD_APR"};

    Band cols(QStringLiteral("colunas"), BandKind::ColumnHeader, 12);
    cols.add(Element::label(QStringLiteral("Competência:"), QRectF(0, 0.5, 24, 5)).withFont(negrito));
    cols.add(Element::label(competencia, QRectF(25, 0.5, 80, 5)).withFont(negrito).named(QStringLiteral("competencia")));
    for (int i = 0; i < 5; ++i)
        cols.add(Element::label(QString::fromLatin1(titulos[i]), QRectF(desc + i * larg, 6.5, larg, 5), Align::Right)
                     .withFont(negrito));
    cols.add(Element::hline(0, 11.7, w));
    r.addBand(cols);

    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.5);
    det.add(Element::column(QStringLiteral("DESCRICAO"), QRectF(0, 0.2, desc - 1, 4)).withFont(corpo));
    for (int i = 0; i < 5; ++i) {
        det.add(Element::column(QString::fromLatin1(campos[i]), QRectF(desc + i * larg, 0.2, larg, 4), kMascara,
                                Align::Right)
                    .withFont(corpo));
        Aggregate a;
        a.name = QStringLiteral("T_") + QString::fromLatin1(campos[i]);
        a.field = QString::fromLatin1(campos[i]);
        r.aggregates.append(a);
    }
    r.addBand(det);

    Band tot(QStringLiteral("totais"), BandKind::Summary, 6);
    tot.add(Element::hline(0, 0.3, w));
    tot.add(Element::label(QStringLiteral("Totais"), QRectF(0, 1, desc - 1, 4.5)).withFont(negrito));
    for (int i = 0; i < 5; ++i)
        tot.add(Element::sum(QStringLiteral("T_") + QString::fromLatin1(campos[i]),
                             QRectF(desc + i * larg, 1, larg, 4.5), kMascaraTotal, Align::Right)
                    .withFont(negrito));
    r.addBand(tot);
    return r;
}

report::Document TRptAnaliticoApropriacoes::documento(const report::EntityInfo& entidade,
                                                      const report::DataSource& linhas)
{
    QString competencia;
    if (!linhas.isEmpty())
        competencia = FuncaoGeral::Comp_Extenso(apropriacoes_rpt::textoDe(linhas.value(0, QStringLiteral("ANO")))
                                                + apropriacoes_rpt::textoDe(linhas.value(0, QStringLiteral("MES"))));
    return report::layout(definicao(entidade, competencia), linhas);
}

} // namespace summaries::reports
