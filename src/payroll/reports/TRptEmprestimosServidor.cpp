#include "payroll/reports/TRptEmprestimosServidor.h"

#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payroll/Emprestimos.h"

namespace payroll::reports {

data::CondicaoFiltro TRptEmprestimosServidor::filtro(const data::FiltroBaseEscolhas& escolhas, const QString& banco)
{
    data::FiltroBaseEscolhas e = escolhas;
    // The bond types and the budget units' list take no part.
    e.filtrarVinculos = false;
    e.listaUO = {};
    data::CondicaoFiltro c;
    if (!e.mes.isEmpty() && !e.ano.isEmpty() && !e.tipoFolha.isEmpty()) {
        c.sql = QStringLiteral(" E.MATRICULA IN (SELECT DISTINCT F.MATRICULA FROM FOLHA F WHERE 1 = 1");
        c.append(data::filtroBase(e, data::FiltroSobre::Folha, true));
    } else {
        e.unidOrc.clear();   // the register's branch leaves the budget unit out
        c.sql = QStringLiteral(" E.MATRICULA IN (SELECT DISTINCT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF WHERE 1 = 1");
        c.append(data::filtroBase(e, data::FiltroSobre::Vinculo, false));
    }
    c.sql += QLatin1Char(')');
    if (e.avancado) {
        const data::CondicaoFiltro bancos = data::filtroBanco(e, QStringLiteral("VF.BANCO"));
        if (!bancos.isEmpty()) {
            c.sql += QStringLiteral(" AND E.MATRICULA IN (SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF WHERE 1 = 1");
            c.append(bancos);
            c.sql += QLatin1Char(')');
        }
    } else if (!banco.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND E.MATRICULA IN (SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF "
                                "WHERE VF.BANCO = :EMP_BANCO)");
        c.params.emplace_back(QStringLiteral("EMP_BANCO"), db::Value(banco.trimmed().toUpper()));
    }
    return c;
}

report::DataSource TRptEmprestimosServidor::linhas(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e,
                                                   const QString& banco)
{
    const data::CondicaoFiltro f = filtro(e, banco);
    report::DataSource rows({QStringLiteral("MATRICULA"), QStringLiteral("NOME"), QStringLiteral("QTDE_PAG"),
                             QStringLiteral("QTDE_PREST"), QStringLiteral("VL_PREST"), QStringLiteral("VALOR"),
                             QStringLiteral("SALDO")});
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT E.*, (SELECT FIRST 1 P.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO P ON "
                       "P.MATRICULA = V.CD_FUNCIONA WHERE V.MATRICULA = E.MATRICULA) AS NOME_VINCULO "
                       "FROM EMPRESTIMO E JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = E.CD_FUNCIONA WHERE")
            + f.sql + QStringLiteral(" AND E.QTDE_PAG < E.QTDE_PREST ORDER BY FUNC.NOME"),
        f.params, false, c.env);
    while (q.next()) {
        const sys::Currency valor = q.value(QStringLiteral("VALOR")).toCurrency();
        const sys::Currency prest = q.value(QStringLiteral("VL_PREST")).toCurrency();
        const std::int64_t pagas = q.value(QStringLiteral("QTDE_PAG")).toInt();
        rows.appendRow(std::vector<report::Value>{
            report::Value(q.value(QStringLiteral("MATRICULA")).toString().trimmed()),
            report::Value(q.value(QStringLiteral("NOME_VINCULO")).toString().trimmed()),
            report::Value(pagas),
            report::Value(q.value(QStringLiteral("QTDE_PREST")).toInt()),
            report::Value(prest),
            report::Value(valor),
            report::Value(payroll::saldoDevedor(valor, pagas, prest))});
    }
    q.close();
    return rows;
}

report::Report TRptEmprestimosServidor::definicao(const report::EntityInfo& entidade)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.showCnpjInFooter = false;   // the footer: the entity's name over its address
    fo.title = QStringLiteral("EMPRÉSTIMOS AO SERVIDOR");
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);
    // Left edges and widths of the columns, in the header's order.
    struct Col { const char* titulo; const char* campo; double x; double largura; bool direita; const char* mask; };
    const double n = w - 230;   // the name takes what the numbers leave
    const Col cols[] = {
        {"MATRÍCULA", "MATRICULA", 1, 24, false, ""},
        {"NOME", "NOME", 27, n, false, ""},
        {"Qtde. Pagas", "QTDE_PAG", 27 + n, 25, true, "0"},
        {"Qtde. Parcelas", "QTDE_PREST", 54 + n, 28, true, "0"},
        {"Prestação", "VL_PREST", 84 + n, 40, true, "###,###,###,##0.00"},
        {"Valor Total", "VALOR", 126 + n, 44, true, "###,###,###,##0.00"},
        {"Saldo Devedor", "SALDO", 172 + n, 44, true, "###,###,###,##0.00"},
    };
    Band cab(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 7);
    cab.add(Element::box(QRectF(0, 0.8, w, 5.4), 0.2, QColor(225, 225, 225)));
    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    for (const Col& c : cols) {
        const Align a = c.direita ? Align::Right : Align::Left;
        cab.add(Element::label(QString::fromUtf8(c.titulo), QRectF(c.x, 1.5, c.largura, 4), a).withFont(titulo));
        det.add(Element::column(QString::fromLatin1(c.campo), QRectF(c.x, 0.3, c.largura, 4), QString::fromLatin1(c.mask), a)
                    .withFont(corpo));
    }
    r.addBand(cab);
    r.addBand(det);
    Band totais(QStringLiteral("summary"), BandKind::Summary, 7);
    totais.add(Element::hline(0, 0.5, w));
    totais.add(Element::label(QStringLiteral("Totais"), QRectF(1, 1.5, 40, 4)).withFont(titulo));
    const QString mascaraTotal = QStringLiteral("###,###,###,##.00");
    for (int i = 4; i < 7; ++i) {
        const QString campo = QString::fromLatin1(cols[i].campo);
        Aggregate soma;
        soma.name = QStringLiteral("T_") + campo;
        soma.field = campo;
        r.aggregates.append(soma);
        totais.add(Element::sum(QStringLiteral("T_") + campo, QRectF(cols[i].x, 1.5, cols[i].largura, 4), mascaraTotal)
                     .withFont(titulo));
    }
    r.addBand(totais);
    return r;
}

} // namespace payroll::reports
