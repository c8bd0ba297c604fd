#include "courts/reports/TRptFinanceiroTCU.h"

#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"

namespace courts::tcu::reports {

report::Report TRptFinanceiroTCU::definicao(const report::EntityInfo& entidade, const QString& competencia)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(8, 8, 8, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("CONSOLIDADO DO RELATÓRIO FINANCEIRO DO TCU");
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font rotulo = Font::arial(7, true);
    const Font corpo = Font::arial(7);

    // The competence and the filter captions the report prints empty.
    Band ph(QStringLiteral("cabFiltros"), BandKind::PageHeader, 10);
    QString comp;
    if (competencia.size() == 6)
        comp = FuncaoGeral::Comp_Extenso(competencia);
    ph.add(Element::label(QStringLiteral("Competência: ") + comp, QRectF(0, 0.5, 90, 4)).withFont(rotulo));
    const char* const captions[] = {"DEPTO:", "FONTE:", "ÓRGÃO:", "SETOR:", "LOTAÇÃO:", "CARGO:"};
    for (int i = 0; i < 6; ++i)
        ph.add(Element::label(QString::fromUtf8(captions[i]), QRectF(i * 45, 5, 25, 4))
                   .withFont(rotulo));
    ph.add(Element::hline(0, 9.6, w));
    r.addBand(ph);

    Group g;
    g.name = QStringLiteral("orgao");
    g.fields = {QStringLiteral("COD_ORGAO")};
    r.groups << g;
    for (const auto& [nome, campo, tipo] : std::vector<std::tuple<QString, QString, AggregateKind>>{
             {QStringLiteral("totBruto"), QStringLiteral("BRUTO"), AggregateKind::Sum},
             {QStringLiteral("totTeto"), QStringLiteral("TETO"), AggregateKind::Sum},
             {QStringLiteral("totAbate"), QStringLiteral("ABATE"), AggregateKind::Sum},
             {QStringLiteral("qtdVinc"), QStringLiteral("MATRICULA"), AggregateKind::DistinctCount}}) {
        Aggregate a;
        a.name = nome;
        a.field = campo;
        a.kind = tipo;
        a.resetGroup = 0;
        r.aggregates << a;
    }

    Band gh(QStringLiteral("RLGroupOrgao"), BandKind::GroupHeader, 14, 0);
    gh.add(Element::label(QStringLiteral("Órgão"), QRectF(0, 1, 14, 4)).withFont(rotulo));
    gh.add(Element::column(QStringLiteral("ORGAO"), QRectF(15, 1, 150, 4)).withFont(rotulo));
    gh.add(Element::column(QStringLiteral("COD_ORGAO"), QRectF(170, 1, 30, 4)).withFont(rotulo));
    struct Coluna
    {
        const char* titulo;
        const char* campo;
        double x, w;
        const char* mascara;
        Align align;
    };
    const Coluna colunas[] = {
        {"Matríc.", "MATRICULA", 0, 12, "", Align::Left},
        {"Nome", "NOME", 13, 44, "", Align::Left},
        {"CPF", "CPF", 58, 17, "", Align::Left},
        {"CARGO", "CARGO", 76, 34, "", Align::Left},
        {"JORNADA", "JORNADA", 110, 13, "", Align::Left},
        {"DTA. EXERCÍCIO", "DTA_ADMISS", 124, 21, "dd/mm/yyyy", Align::Left},
        {"DATA EXCLUSÃO", "DTA_EXCLUSAO", 146, 22, "dd/mm/yyyy", Align::Left},
        {"NOME DO PENSIONISTA", "NOME_PENSIONISTA", 169, 35, "", Align::Left},
        {"CPF PENSIONISTA", "CPF_PENS", 205, 22, "", Align::Left},
        {"BRUTO", "BRUTO", 228, 16, "###,###,##0.00", Align::Right},
        {"TETO", "TETO", 245, 16, "###,###,##0.00", Align::Right},
        {"ABAT. TETO", "ABATE", 262, w - 262, "###,###,##0.00", Align::Right},
    };
    Band det(QStringLiteral("RLBDetalhe"), BandKind::Detail, 4.2);
    for (const Coluna& k : colunas) {
        gh.add(Element::label(QString::fromUtf8(k.titulo), QRectF(k.x, 8, k.w, 4), k.align).withFont(rotulo));
        det.add(Element::column(QString::fromLatin1(k.campo), QRectF(k.x, 0.2, k.w, 3.8), QString::fromLatin1(k.mascara),
                                k.align)
                    .withFont(corpo));
    }
    gh.add(Element::hline(0, 12.8, w));
    r.addBand(gh);
    r.addBand(det);

    Band gf(QStringLiteral("RLBTotalOrgao"), BandKind::GroupFooter, 10, 0);
    gf.add(Element::hline(0, 0.5, w));
    gf.add(Element::label(QStringLiteral("QTDE. VINC.:"), QRectF(0, 2, 22, 4)).withFont(rotulo));
    gf.add(Element::sum(QStringLiteral("qtdVinc"), QRectF(22, 2, 20, 4), QStringLiteral("0")).withFont(rotulo));
    gf.add(Element::label(QStringLiteral("TOTAL BRUTO"), QRectF(150, 2, 30, 4), Align::Right).withFont(rotulo));
    gf.add(Element::sum(QStringLiteral("totBruto"), QRectF(181, 2, 24, 4), QStringLiteral("###,###,##0.00"), Align::Right)
               .withFont(rotulo));
    gf.add(Element::label(QStringLiteral("TOTAL TETO"), QRectF(150, 6, 30, 4), Align::Right).withFont(rotulo));
    gf.add(Element::sum(QStringLiteral("totTeto"), QRectF(181, 6, 24, 4), QStringLiteral("###,###,##0.00"), Align::Right)
               .withFont(rotulo));
    gf.add(Element::label(QStringLiteral("TOTAL ABAT. TETO"), QRectF(210, 2, 30, 4), Align::Right).withFont(rotulo));
    gf.add(Element::sum(QStringLiteral("totAbate"), QRectF(241, 2, w - 241, 4), QStringLiteral("###,###,##0.00"),
                        Align::Right)
               .withFont(rotulo));
    r.addBand(gf);
    return r;
}

report::Document TRptFinanceiroTCU::documento(const FuncaoGeral::DbCtx& c, const QString& competencia,
                                              const report::DataSource& linhas)
{
    return report::layout(definicao(data::entidadeRelatorio(c, true), competencia), linhas);
}

} // namespace courts::tcu::reports
