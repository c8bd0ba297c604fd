#include "leave/reports/TRptPreviaGastosFerias.h"

#include "data/reports/EntidadeRelatorio.h"

namespace leave::reports {

namespace {
namespace previa_impl {

const QStringList kColunas{QStringLiteral("CD_ORGAO"),  QStringLiteral("NOME_ORGAO"),   QStringLiteral("CD_SETOR"),
                           QStringLiteral("NOME_SETOR"), QStringLiteral("NOME_FUNC"),   QStringLiteral("MATRICULA"),
                           QStringLiteral("VINCULO_NOME"), QStringLiteral("CD_CARGO"),  QStringLiteral("CARGO_NOME"),
                           QStringLiteral("BASE_UT")};

} // namespace previa_impl
} // namespace

report::DataSource TRptPreviaGastosFerias::linhas(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro,
                                                  int mes, int ano)
{
    using namespace previa_impl;
    FuncaoGeral::SqlParams p = filtro.params;
    p.push_back({QStringLiteral("PG_MES"), mes});
    p.push_back({QStringLiteral("PG_ANO"), ano});
    report::DataSource rows(kColunas);
    rows.addColumn(QStringLiteral("VALOR_UT"));
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral(
            "SELECT F.CD_ORGAO, O.NOME AS NOME_ORGAO, F.CD_SETOR, S.NOME AS NOME_SETOR, FUNC.NOME AS NOME_FUNC, "
            "VF.MATRICULA, V.NOME AS VINCULO_NOME, F.CD_CARGO, C.NOME AS CARGO_NOME, "
            "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS BASE_UT "
            "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "LEFT JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO LEFT JOIN SETOR S ON S.CODIGO = F.CD_SETOR "
            "LEFT JOIN CARGOS C ON C.CODIGO = F.CD_CARGO LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
            "LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
            "WHERE P.ACUM_3FERIAS = 'S' AND EXTRACT(MONTH FROM VF.DAT_ADMISS) <= :PG_MES "
            "AND EXTRACT(YEAR FROM VF.DAT_ADMISS) < :PG_ANO")
            + filtro.sql
            + QStringLiteral(" GROUP BY F.CD_ORGAO, O.NOME, S.NOME, F.CD_SETOR, FUNC.NOME, VF.MATRICULA, V.NOME, "
                             "F.CD_CARGO, C.NOME ORDER BY F.CD_ORGAO, O.NOME, S.NOME, F.CD_SETOR, FUNC.NOME, VF.MATRICULA"),
        p, false, c.env);
    while (q.next()) {
        std::vector<report::Value> linha;
        for (const QString& col : kColunas)
            linha.push_back(data::valorRelatorio(q.value(col)));
        const db::Value base = q.value(QStringLiteral("BASE_UT"));
        linha.push_back(base.isNull() ? report::Value() : report::Value(base.toCurrency() / 3));
        rows.appendRow(std::move(linha));
    }
    q.close();
    return rows;
}

report::Report TRptPreviaGastosFerias::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("PRÉVIA DE GASTOS COM FÉRIAS");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font cor = Font::arial(8);
    const QString moeda = QStringLiteral("R$ ###,##0.00;-R$ ###,##0.00");
    Group org;
    org.name = QStringLiteral("orgao");
    org.fields = {QStringLiteral("CD_ORGAO")};
    org.pageBreakBefore = true;
    Group set;
    set.name = QStringLiteral("setor");
    set.fields = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR")};
    r.groups << org << set;
    r.aggregates << Aggregate{QStringLiteral("SOMA_SETOR"), AggregateKind::Sum, QStringLiteral("VALOR_UT"), {}, {}, 1}
                 << Aggregate{QStringLiteral("SOMA_ORGAO"), AggregateKind::Sum, QStringLiteral("VALOR_UT"), {}, {}, 0}
                 << Aggregate{QStringLiteral("QTDE_ORGAO"), AggregateKind::Count, QStringLiteral("MATRICULA"), {}, {}, 0};
    const double xs[] = {1, 22, 110, 160, w - 40};

    Band cabOrg(QStringLiteral("cabOrgao"), BandKind::GroupHeader, 7, 0);
    cabOrg.add(Element::label(QStringLiteral("Órgão:"), QRectF(1, 1, 14, 5)).withFont(Font::arial(9, true)));
    cabOrg.add(Element::column(QStringLiteral("NOME_ORGAO"), QRectF(16, 1, w - 17, 5)).withFont(Font::arial(9, true)));
    r.addBand(cabOrg);
    Band cabSet(QStringLiteral("cabSetor"), BandKind::GroupHeader, 12, 1);
    cabSet.add(Element::label(QStringLiteral("Setor:"), QRectF(1, 0.5, 12, 4.5)).withFont(rot));
    cabSet.add(Element::column(QStringLiteral("NOME_SETOR"), QRectF(14, 0.5, w - 15, 4.5)).withFont(rot));
    cabSet.add(Element::box(QRectF(0, 5.5, w, 5.5), 0.2, QColor(225, 225, 225)));
    const QString caps[] = {QStringLiteral("Matrícula"), QStringLiteral("Nome"), QStringLiteral("Vínculo"),
                            QStringLiteral("Cargo"), QStringLiteral("1/3 Férias")};
    for (int i = 0; i < 5; ++i)
        cabSet.add(Element::label(caps[i], QRectF(xs[i], 6, i < 4 ? xs[i + 1] - xs[i] - 1 : 39, 4.5),
                                  i == 4 ? Align::Right : Align::Left)
                       .withFont(rot));
    r.addBand(cabSet);
    Band det(QStringLiteral("detalhe"), BandKind::Detail, 4.6);
    const QString cols[] = {QStringLiteral("MATRICULA"), QStringLiteral("NOME_FUNC"), QStringLiteral("VINCULO_NOME"),
                            QStringLiteral("CARGO_NOME")};
    for (int i = 0; i < 4; ++i)
        det.add(Element::column(cols[i], QRectF(xs[i], 0.3, xs[i + 1] - xs[i] - 1, 4)).withFont(cor));
    det.add(Element::column(QStringLiteral("VALOR_UT"), QRectF(xs[4], 0.3, 39, 4), moeda, Align::Right).withFont(cor));
    r.addBand(det);
    Band rodSet(QStringLiteral("totSetor"), BandKind::GroupFooter, 6, 1);
    rodSet.add(Element::hline(xs[4], 0.5, 39));
    rodSet.add(Element::sum(QStringLiteral("SOMA_SETOR"), QRectF(xs[4], 1, 39, 4.5), moeda).withFont(rot));
    r.addBand(rodSet);
    Band rodOrg(QStringLiteral("totOrgao"), BandKind::GroupFooter, 7, 0);
    rodOrg.add(Element::hline(0, 0.5, w));
    rodOrg.add(Element::label(QStringLiteral("Qtde. Vínculos"), QRectF(1, 1.5, 28, 4.5)).withFont(rot));
    rodOrg.add(Element::sum(QStringLiteral("QTDE_ORGAO"), QRectF(29, 1.5, 20, 4.5), QStringLiteral("0"), Align::Left).withFont(rot));
    rodOrg.add(Element::label(QStringLiteral("Valor Total:"), QRectF(xs[4] - 30, 1.5, 29, 4.5), Align::Right).withFont(rot));
    rodOrg.add(Element::sum(QStringLiteral("SOMA_ORGAO"), QRectF(xs[4], 1.5, 39, 4.5), moeda).withFont(rot));
    r.addBand(rodOrg);
    return r;
}

} // namespace leave::reports
