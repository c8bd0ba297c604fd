#include "leave/reports/TRptAvisoFeriasKVL.h"

namespace leave::reports {

namespace {
namespace avisokvl_impl {

const QStringList kColunas{QStringLiteral("CODIGO"),  QStringLiteral("GOZOINI"), QStringLiteral("GOZOFIM"),
                           QStringLiteral("ANO"),     QStringLiteral("MATRICULA"), QStringLiteral("NOME"),
                           QStringLiteral("LNOME"),   QStringLiteral("CNOME"),   QStringLiteral("TEXTOAVISOPREVIO")};

} // namespace avisokvl_impl
} // namespace

report::DataSource TRptAvisoFeriasKVL::linhas(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro,
                                              const QString& anoMes)
{
    using namespace avisokvl_impl;
    report::DataSource rows(kColunas);
    FuncaoGeral::SqlParams params = filtro.params;
    params.push_back({QStringLiteral("AVISO_ANOMES"), anoMes});
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral(
            "SELECT FE.CODIGO, FE.GOZOINI, FE.GOZOFIM, EXTRACT(YEAR FROM FE.GOZOINI) AS ANO, VF.MATRICULA, FUNC.NOME, "
            "L.NOME AS LNOME, C.NOME AS CNOME, (SELECT PS.TEXTOAVISOPREVIO FROM PARAMS_SYSTEM PS WHERE PS.CODIGO = 1) "
            "AS TEXTOAVISOPREVIO "
            "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "JOIN FERIAS FE ON FE.MATRICULA = VF.MATRICULA "
            "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
            "JOIN CARGOS C ON C.CODIGO = VF.CARGO JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
            "WHERE CAST(EXTRACT(YEAR FROM FE.GOZOINI) AS VARCHAR(4)) "
            "|| LPAD(CAST(EXTRACT(MONTH FROM FE.GOZOINI) AS VARCHAR(2)), 2, '0') = :AVISO_ANOMES")
            + filtro.sql
            + QStringLiteral(" GROUP BY FE.CODIGO, VF.MATRICULA, FUNC.NOME, L.NOME, C.NOME, FE.GOZOINI, FE.GOZOFIM "
                             "ORDER BY FUNC.NOME, FE.CODIGO"),
        params, false, c.env);
    while (q.next()) {
        std::vector<report::Value> linha;
        for (const QString& col : kColunas)
            linha.push_back(data::valorRelatorio(q.value(col)));
        rows.appendRow(std::move(linha));
    }
    q.close();
    return rows;
}

report::Report TRptAvisoFeriasKVL::definicao(const data::EntidadeEmUso& en)
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("AVISO DE FÉRIAS");
    r.page = PageSetup::letter(Orientation::Portrait).margins(12, 8, 12, 8);
    const double w = r.width();
    const double terco = r.page.printableHeight() / 3;
    const Font rot = Font::arial(9, true);
    const Font cor = Font::arial(9);
    const QString data = QStringLiteral("dd/mm/yyyy");
    // One record a page: three identical notices, one under the other.
    Band det(QStringLiteral("avisos"), BandKind::Detail, r.page.printableHeight() - 1);
    det.pageBreakAfter = true;
    for (int k = 0; k < 3; ++k) {
        const double y = k * terco;
        det.add(Element::box(QRectF(0, y + 1, w, terco - 3), 0.3));
        det.add(Element::label(en.razaoSocial, QRectF(2, y + 3, w - 4, 5), Align::Center).withFont(Font::arial(10, true)));
        det.add(Element::label(en.endereco.trimmed(), QRectF(2, y + 8, w - 4, 4.5), Align::Center).withFont(cor));
        det.add(Element::label(en.inscricao, QRectF(2, y + 12.5, w - 4, 4.5), Align::Center).withFont(cor));
        det.add(Element::label(QStringLiteral("AVISO DE FÉRIAS"), QRectF(2, y + 18, w - 4, 5.5), Align::Center)
                    .withFont(Font::arial(11, true)));
        det.add(Element::expr([](const DataSource& d, int row) -> Value {
                    return QStringLiteral("Aviso de Férias Nº ") + formatValue(d.value(row, QStringLiteral("CODIGO")))
                           + QStringLiteral("/") + formatValue(d.value(row, QStringLiteral("ANO")));
                }, QRectF(2, y + 24, w - 4, 4.5), {}, Align::Right).withFont(rot));
        det.add(Element::label(QStringLiteral("Matrícula:"), QRectF(2, y + 29, 20, 4.5)).withFont(rot));
        det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(22, y + 29, 30, 4.5)).withFont(cor));
        det.add(Element::label(QStringLiteral("Nome:"), QRectF(55, y + 29, 12, 4.5)).withFont(rot));
        det.add(Element::column(QStringLiteral("NOME"), QRectF(67, y + 29, w - 69, 4.5)).withFont(cor));
        det.add(Element::label(QStringLiteral("Cargo:"), QRectF(2, y + 34, 20, 4.5)).withFont(rot));
        det.add(Element::column(QStringLiteral("CNOME"), QRectF(22, y + 34, w / 2 - 24, 4.5)).withFont(cor));
        det.add(Element::label(QStringLiteral("Lotação:"), QRectF(w / 2, y + 34, 16, 4.5)).withFont(rot));
        det.add(Element::column(QStringLiteral("LNOME"), QRectF(w / 2 + 16, y + 34, w / 2 - 18, 4.5)).withFont(cor));
        det.add(Element::label(QStringLiteral("Período de Gozo:"), QRectF(2, y + 39, 30, 4.5)).withFont(rot));
        det.add(Element::expr([data](const DataSource& d, int row) -> Value {
                    return formatValue(d.value(row, QStringLiteral("GOZOINI")), data) + QStringLiteral(" a ")
                           + formatValue(d.value(row, QStringLiteral("GOZOFIM")), data);
                }, QRectF(32, y + 39, 60, 4.5)).withFont(cor));
        Element corpo = Element::column(QStringLiteral("TEXTOAVISOPREVIO"), QRectF(2, y + 45, w - 4, 22)).withFont(cor);
        corpo.wordWrap = true;
        corpo.align = Align::Justify;
        det.add(corpo);
        const double ya = y + terco - 12;
        const double c = (w - 16) / 3;
        const QString caps[] = {QStringLiteral("COORDENADOR DE DIREITOS E REGISTROS"), QStringLiteral("SERVIDOR"),
                                QStringLiteral("CHEFE IMEDIATO")};
        for (int i = 0; i < 3; ++i) {
            det.add(Element::hline(4 + i * (c + 4), ya, c));
            det.add(Element::label(caps[i], QRectF(4 + i * (c + 4), ya + 0.5, c, 4), Align::Center).withFont(Font::arial(7)));
        }
    }
    r.addBand(det);
    return r;
}

} // namespace leave::reports
