/*
 * Builds the data of the contribution list: one statement turns the view's typed amounts into
 * three sums per bond, and its rows are copied into an in-memory data source with the sums
 * rounded. The heading's entity block is read separately and shares no state with the rows.
 */
#include "pension/ContribuicaoIPM.h"

#include "data/reports/EntidadeRelatorio.h"

namespace pension::ipm {

report::DataSource linhas(db::Transaction& tx, const data::FiltroBaseEscolhas& e)
{
    const data::CondicaoFiltro f = data::filtroBase(e, data::FiltroSobre::Folha, true);
    const QString sql
        = QStringLiteral(
              "SELECT Q.MATRICULA, Q.NOME, Q.DATANASC, Q.DAT_ADMISS, Q.CPF, COALESCE(SUM(Q.BASE_PM), 0) AS BASE_PM, "
              "COALESCE(SUM(Q.EMPREGADOS_PM), 0) AS EMPREGADOS_PM, COALESCE(SUM(Q.SAL_FAM_PM), 0) AS SAL_FAM_PM, "
              "Q.PIS_PASEP FROM (SELECT VF.MATRICULA, FUNC.NOME, FUNC.DATANASC, VF.DAT_ADMISS, FUNC.CPF, "
              "CASE F.TIPO WHEN 'BASE_PM' THEN F.VALOR END AS BASE_PM, "
              "CASE F.TIPO WHEN 'EMPREGADOS_PM' THEN F.VALOR END AS EMPREGADOS_PM, "
              "CASE F.TIPO WHEN 'SAL_FAM_PM' THEN F.VALOR END AS SAL_FAM_PM, FUNC.PIS_PASEP "
              "FROM VIEW_DADOS_GPM F INNER JOIN VINCULOS_FUNCIONARIO VF ON F.MATRICULA = VF.MATRICULA "
              "INNER JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
              "WHERE 1 = 1 AND F.TIPO IN ('BASE_PM', 'EMPREGADOS_PM', 'SAL_FAM_PM')")
          + f.sql
          + QStringLiteral(") Q GROUP BY Q.MATRICULA, Q.NOME, Q.DATANASC, Q.DAT_ADMISS, Q.CPF, Q.PIS_PASEP "
                           "ORDER BY Q.NOME, Q.MATRICULA");
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : f.params)
        q.bind(nome, valor);
    q.execute();
    report::DataSource d(data::colunasRelatorio(q));
    while (q.next()) {
        // Positions 5 to 7 are the three sums in the outer SELECT's order; moving a column means
        // changing the loop below.
        std::vector<report::Value> l = data::linhaRelatorio(q);
        // The sums keep four places; the list shows cents.
        for (int i = 5; i <= 7; ++i)
            if (auto* c = std::get_if<sys::Currency>(&l[std::size_t(i)]))
                *c = c->roundedTo(2);
        d.appendRow(std::move(l));
    }
    return d;
}

Entidade entidade(const FuncaoGeral::DbCtx& c)
{
    Entidade e;
    // With several default entities, the lowest CODIGO wins.
    db::Query q(c.tx, QStringLiteral("SELECT FIRST 1 INST_PREV, RAZAO_SOCIAL, GESTOR, TELEFONE, INSCRICAO, ENDERECO, "
                                     "BAIRRO, CEP FROM ENTIDADE WHERE ENT_PADRAO = 'S' ORDER BY CODIGO"));
    q.execute();
    if (q.next()) {
        e.instPrev = q.value(0).toString();
        e.razaoSocial = q.value(1).toString();
        e.gestor = q.value(2).toString();
        e.telefone = q.value(3).toString();
        e.inscricao = q.value(4).toString();
        e.endereco = q.value(5).toString();
        e.bairro = q.value(6).toString();
        e.cep = q.value(7).toString();
    }
    // Runs even when no default row was found, so these two can be filled while the other texts
    // stay empty.
    const data::EntidadeEmUso uso = data::entidadeEmUso(c);
    e.municipio = uso.municipio;
    e.uf = uso.uf;
    return e;
}

} // namespace pension::ipm
