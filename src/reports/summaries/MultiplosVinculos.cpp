#include "reports/summaries/MultiplosVinculos.h"

#include "data/FuncaoGeralLookups.h"

namespace summaries {

namespace {
namespace multiplos_impl {

// The same selection under other parameter names, for its second use in one statement.
data::CondicaoFiltro renomeada(data::CondicaoFiltro c, const QString& de, const QString& para)
{
    c.sql.replace(QLatin1Char(':') + de, QLatin1Char(':') + para);
    for (auto& [nome, valor] : c.params)
        if (nome.startsWith(de))
            nome = para + nome.mid(de.size());
    return c;
}

} // namespace multiplos_impl
} // namespace

data::CondicaoFiltro consultaMultiplosVinculos(const ParametrosMultiplosVinculos& p)
{
    using namespace multiplos_impl;
    // The selection over the pay rows with the competence: once to find the
    // persons, once more over the pay rows of each of their bonds.
    const data::CondicaoFiltro selecao = data::filtroBase(p.escolhas, data::FiltroSobre::Folha, true);
    const data::CondicaoFiltro outra = renomeada(selecao, QStringLiteral("FB_"), QStringLiteral("MV_"));
    data::CondicaoFiltro banco;
    if (p.escolhas.avancado)
        banco = data::filtroBanco(p.escolhas);
    else if (!p.banco.trimmed().isEmpty()) {
        banco.sql = QStringLiteral(" AND VF.BANCO = :MV_BANCO");
        banco.params.push_back({QStringLiteral("MV_BANCO"), FuncaoGeral::ParamTexto(p.banco.trimmed(), 3)});
    }
    // The persons with two registrations or more that have rows of the competence and payroll
    // type: only the registrations of persons with another are looked up, each through its
    // own index (registration, competence, type), and they are counted by person in the
    // bonds' person index. Grouping the competence's rows by person would sort every row of
    // the competence, a sort that grows with the payroll. Each of their bonds' lines is then
    // added up from that bond's rows alone (the engine sorts one bond's rows at a time, by the
    // structure codes only: the selection fixes the competence and payroll type), and joins its
    // bond's row of TOTAIS_FOLHA once (the view's sums are worked out for that bond and payroll
    // alone, through the registration's index). The remuneration's base, of the bond type's
    // scheme only, is read from the bond's row of FOLHA_CONTRIBUICOES: the one row per bond and
    // payroll that the GPS and GPM views, and so TOTAIS_FOLHA's bases, spread into kinds (a
    // base of TOTAIS_FOLHA sums its kind over those views, spread by a procedure). It is a
    // subquery, not a join: joined, the view's tables (wide rows of FOLHA and the bonds
    // register) went into the final sort by name, and the peak at 50,000 bonds rose by 10 MiB.
    data::CondicaoFiltro c;
    c.sql = QStringLiteral("SELECT G.MATRICULA, G.CD_FUNCIONA, FUNC.NOME, G.CD_CARGO, "
                           "(SELECT CN.NOME FROM CARGOS CN WHERE CN.CODIGO = G.CD_CARGO) CARGO, G.CD_SETOR, "
                           "(SELECT SN.NOME FROM SETOR SN WHERE SN.CODIGO = G.CD_SETOR) SETOR, G.ANO_REF, G.MES_REF, G.TIPOFOLHA, CASE WHEN V.REG_PREV = '1' THEN COALESCE((SELECT K.BASE_INSS FROM FOLHA_CONTRIBUICOES K WHERE "
                           "K.MATRICULA = G.MATRICULA AND K.ANO_REF = G.ANO_REF AND K.MES_REF = G.MES_REF "
                           "AND K.TIPOFOLHA = G.TIPOFOLHA), 0) "
                           "WHEN V.REG_PREV IN ('2', '3') THEN COALESCE((SELECT K.BASE_PM FROM FOLHA_CONTRIBUICOES K WHERE "
                           "K.MATRICULA = G.MATRICULA AND K.ANO_REF = G.ANO_REF AND K.MES_REF = G.MES_REF "
                           "AND K.TIPOFOLHA = G.TIPOFOLHA), 0) END REMUNERACAO, R.IRRF, R.LIQUIDO, R.INSS, R.PM "
                           "FROM ("
                           "SELECT VF.MATRICULA, DV.CD_FUNCIONA, B.ANO_REF, B.MES_REF, B.TIPOFOLHA, B.CD_CARGO, "
                           "B.CD_SETOR, B.VINCULO FROM ("
                           "SELECT P.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO P WHERE EXISTS (SELECT 1 FROM "
                           "VINCULOS_FUNCIONARIO O WHERE O.CD_FUNCIONA = P.CD_FUNCIONA AND O.MATRICULA <> P.MATRICULA) "
                           "AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = P.MATRICULA "
                           "AND F.CD_FUNCIONA + 0 = P.CD_FUNCIONA")
        + selecao.sql
        + QStringLiteral(") GROUP BY P.CD_FUNCIONA HAVING COUNT(*) > 1) DV "
                         "JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = DV.CD_FUNCIONA LEFT JOIN ("
                         "SELECT F.MATRICULA, MIN(F.ANO_REF) ANO_REF, MIN(F.MES_REF) MES_REF, MIN(F.TIPOFOLHA) TIPOFOLHA, "
                         "F.CD_CARGO, F.CD_SETOR, F.VINCULO FROM FOLHA F WHERE 1 = 1")
        + outra.sql
        + QStringLiteral(" GROUP BY F.MATRICULA, F.CD_CARGO, F.CD_SETOR, F.VINCULO) B "
                         "ON B.MATRICULA = VF.MATRICULA WHERE B.MATRICULA IS NOT NULL")
        + banco.sql
        + QStringLiteral(") G "
                         "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = G.CD_FUNCIONA "
                         "JOIN CARGOS C ON C.CODIGO = G.CD_CARGO JOIN SETOR S ON S.CODIGO = G.CD_SETOR "
                         "JOIN VINCULOS V ON V.CODIGO = G.VINCULO "
                         "LEFT JOIN TOTAIS_FOLHA R ON R.MATRICULA = G.MATRICULA AND R.ANO = G.ANO_REF "
                         "AND R.MES = G.MES_REF AND R.TIPOFOLHA = G.TIPOFOLHA "
                         "ORDER BY FUNC.NOME, G.CD_FUNCIONA, G.MATRICULA");
    c.params = selecao.params;
    c.params.insert(c.params.end(), outra.params.begin(), outra.params.end());
    c.params.insert(c.params.end(), banco.params.begin(), banco.params.end());
    return c;
}

} // namespace summaries
