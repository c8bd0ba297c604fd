#include "payroll/reports/TRptDiariasNovo.h"

#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QRegularExpression>

namespace payroll::reports {

report::DataSource TRptDiariasNovo::linhas(const FuncaoGeral::DbCtx& c, const Escolha& e)
{
    static const QStringList colunas = {"MATRICULA", "NOME", "ATO", "DTA_ATO", "INICIO", "FIM", "DTA_PAG", "DESTINO",
                                        "MOTIVO", "QUANT_DIAS", "VAL_UNITARIO", "VALOR", "OBSERVACAO"};
    report::DataSource rows(colunas);
    const data::FiltroBaseEscolhas& b = e.base;
    // Year (and month) of the payroll and of the payment: a year that is no
    // year, or a month that is no month, finds nothing.
    static const QRegularExpression anoRe(QStringLiteral("^[0-9]{4}$"));
    const bool comMes = !b.mes.isEmpty();
    if (!anoRe.match(b.ano).hasMatch() || (comMes && (b.mes.toInt() < 1 || b.mes.toInt() > 12)))
        return rows;
    data::CondicaoFiltro f;
    f.sql = QStringLiteral(" AND VF.MATRICULA IN (SELECT F.MATRICULA FROM FOLHA F WHERE F.ANO_REF = :DI_ANO "
                           "AND F.TIPOFOLHA = :DI_TIPO");
    f.params = {{QStringLiteral("DI_ANO"), db::Value(b.ano)}, {QStringLiteral("DI_TIPO"), db::Value(b.tipoFolha)},
                {QStringLiteral("DI_ANO_N"), db::Value(std::int64_t(b.ano.toInt()))}};
    if (comMes) {
        f.sql += QStringLiteral(" AND F.MES_REF = :DI_MES) AND EXTRACT(MONTH FROM D.DTA_PAG) = :DI_MES_N");
        f.params.emplace_back(QStringLiteral("DI_MES"), db::Value(b.mes));
        f.params.emplace_back(QStringLiteral("DI_MES_N"), db::Value(std::int64_t(b.mes.toInt())));
    } else {
        f.sql += QLatin1Char(')');
    }
    f.sql += QStringLiteral(" AND EXTRACT(YEAR FROM D.DTA_PAG) = :DI_ANO_N");
    f.append(data::filtroBase(b, data::FiltroSobre::Vinculo, false));
    if (b.avancado)
        f.append(data::filtroBanco(b, QStringLiteral("VF.BANCO")));
    else if (!e.banco.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" AND VF.BANCO = :DI_BANCO");
        f.params.emplace_back(QStringLiteral("DI_BANCO"), db::Value(e.banco.trimmed().toUpper()));
    }
    static const char* const ordens[] = {" ORDER BY FUNC.NOME", " ORDER BY D.MATRICULA, FUNC.NOME",
                                         " ORDER BY VF.DAT_ADMISS, FUNC.NOME", " ORDER BY D.DTA_PAG, FUNC.NOME"};
    const QString ordem = e.ordem >= 0 && e.ordem < 4 ? QString::fromLatin1(ordens[e.ordem]) : QString();

    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT FUNC.NOME, D.* FROM DIARIAS D, VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC "
                                          "WHERE FUNC.MATRICULA = VF.CD_FUNCIONA AND VF.MATRICULA = D.MATRICULA")
                               + f.sql + ordem,
                           f.params, false, c.env);
    while (q.next()) {
        std::vector<report::Value> v;
        for (const QString& col : colunas)
            v.push_back(data::valorRelatorio(q.value(col)));
        rows.appendRow(std::move(v));
    }
    q.close();
    return rows;
}

report::Report TRptDiariasNovo::definicao(const report::EntityInfo& entidade, bool valorUnitario, bool observacao)
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("Relatório de Diárias");
    r.page = PageSetup::a4(Orientation::Portrait).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.showCnpjInFooter = false;   // the footer: the entity's name over its address
    fo.title = QStringLiteral("RELATÓRIO DE DIÁRIAS");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font txt = Font::arial(8);
    Group g;
    g.name = QStringLiteral("matricula");
    g.fields = {QStringLiteral("MATRICULA")};
    r.groups.append(g);

    Band det(QStringLiteral("detail"), BandKind::Detail, observacao ? 31 : 26);
    auto par = [&](const QString& caption, const QString& campo, double x, double y, double lc, double lv,
                   const QString& mask = {}, Align a = Align::Left) {
        det.add(Element::label(caption, QRectF(x, y, lc, 4)).withFont(rot));
        det.add(Element::column(campo, QRectF(x + lc, y, lv, 4), mask, a).withFont(txt));
    };
    det.add(Element::hline(0, 0.5, w));
    par(QStringLiteral("Matrícula"), QStringLiteral("MATRICULA"), 1, 1.5, 18, 22);
    par(QStringLiteral("Nome"), QStringLiteral("NOME"), 45, 1.5, 12, w - 60);
    par(QStringLiteral("Ato"), QStringLiteral("ATO"), 1, 6.5, 18, 22);
    par(QStringLiteral("Data Ato"), QStringLiteral("DTA_ATO"), 45, 6.5, 16, 20);
    par(QStringLiteral("Data Início"), QStringLiteral("INICIO"), 85, 6.5, 19, 20);
    par(QStringLiteral("Data Fim"), QStringLiteral("FIM"), 128, 6.5, 16, 20);
    par(QStringLiteral("Destino"), QStringLiteral("DESTINO"), 1, 11.5, 18, 105);
    par(QStringLiteral("Data Pagamento"), QStringLiteral("DTA_PAG"), 128, 11.5, 26, 22);
    par(QStringLiteral("Motivo"), QStringLiteral("MOTIVO"), 1, 16.5, 18, w - 20);
    const QString mascara = QStringLiteral("##,#0.00");
    par(QStringLiteral("Quant. Dias"), QStringLiteral("QUANT_DIAS"), 1, 21.5, 18, 15, QStringLiteral("##0.0"), Align::Right);
    double x = 45;
    if (valorUnitario) {
        par(QStringLiteral("Valor Unitário"), QStringLiteral("VAL_UNITARIO"), x, 21.5, 22, 25, mascara, Align::Right);
        x = 105;
    }
    par(QStringLiteral("Valor Total"), QStringLiteral("VALOR"), x, 21.5, 20, 25, mascara, Align::Right);
    if (observacao) {
        det.add(Element::label(QStringLiteral("Observação"), QRectF(1, 26.5, 18, 4)).withFont(rot));
        Element obs = Element::memo(QString(), QRectF(19, 26.5, w - 20, 4), QStringLiteral("OBSERVACAO"));
        det.add(obs.withFont(txt));
    }
    r.addBand(det);
    return r;
}

} // namespace payroll::reports
