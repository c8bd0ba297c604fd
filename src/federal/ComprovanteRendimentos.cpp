/*
 * Composes, without running it, the SQL and bound values of the yearly income statements. The
 * innermost part lists the distinct CPF and month pairs with pay rows under the filter, the middle
 * joins them to DADOS_IRRF and turns its rows of kinds into columns, and the outer part adds the
 * entity and the class description.
 */
#include "federal/ComprovanteRendimentos.h"

#include "data/FuncaoGeralLookups.h"

namespace federal {

namespace {
namespace comprovrend_impl {

// One kind as a column: rows of other kinds add 0, and COALESCE turns a null sum into 0. The kind
// is spliced in as text, so it has to be a fixed literal.
QString soma(const char* tipo)
{
    return QStringLiteral("COALESCE(SUM(IIF(D.TIPO = '%1', D.TOTAL, 0)), 0)").arg(QLatin1String(tipo));
}

} // namespace comprovrend_impl
} // namespace

data::CondicaoFiltro consultaComprovanteRend(const ParametrosComprovanteRend& p)
{
    using namespace comprovrend_impl;
    const data::CondicaoFiltro filtro = data::filtroBase(p.escolhas, data::FiltroSobre::Folha, false);
    data::CondicaoFiltro banco;
    if (p.escolhas.avancado)
        banco = data::filtroBanco(p.escolhas);
    else if (!p.banco.trimmed().isEmpty()) {
        // Opens with AND because it is appended straight after the year condition; with no bank
        // typed, text and values both stay empty.
        banco.sql = QStringLiteral(" AND VF.BANCO = :CR_BANCO");
        banco.params.push_back({QStringLiteral("CR_BANCO"), FuncaoGeral::ParamTexto(p.banco.trimmed(), 3)});
    }
    QStringList colunas;
    // Each name is both the kind looked for and the column's alias. RENDIMENTOS and DECIMO_LIQUIDO
    // are built apart because they are differences.
    for (const char* k : {"PREV_OFIC", "PENSAO", "DESC_RETIDO", "DECIMO_VALOR", "DECIMO_PREV", "DECIMO_IRRF",
                          "DECIMO_PENSAO", "DED_APON", "DED_DEP"})
        colunas << soma(k) + u' ' + QLatin1String(k);
    // Without DISTINCT, two pay rows of one person in March would join the March figures twice and
    // double them.
    data::CondicaoFiltro c;
    // The CPFs and months with pay rows under the filter, each pair once, meet
    // the year's figures; the kinds are added up per CPF, name, class and entity.
    c.sql = QStringLiteral("SELECT G.CPF, G.NOME, G.ID_VINC_DIRF, G.COD_ENT, G.RENDIMENTOS, G.PREV_OFIC, G.PENSAO, "
                           "G.DESC_RETIDO, G.DECIMO_VALOR, G.DECIMO_PREV, G.DECIMO_IRRF, G.DECIMO_PENSAO, G.DED_APON, "
                           "G.DED_DEP, G.DECIMO_LIQUIDO, E.RAZAO_SOCIAL, E.INSCRICAO, "
                           "(SELECT FIRST 1 VD.DESCRICAO FROM VINCULOS_DIRF VD WHERE VD.ID_VINC_DIRF = G.ID_VINC_DIRF "
                           "ORDER BY VD.CODIGO) NAT_REND FROM ("
                           "SELECT D.CPF, D.NOME, D.ID_VINC_DIRF, D.COD_ENT, ")
        + soma("RENDIMENTOS") + QStringLiteral(" - ") + soma("DED_APON") + QStringLiteral(" RENDIMENTOS, ")
        + colunas.join(QStringLiteral(", ")) + QStringLiteral(", ") + soma("DECIMO_VALOR") + QStringLiteral(" - ")
        + soma("DECIMO_PREV") + QStringLiteral(" - ") + soma("DECIMO_IRRF") + QStringLiteral(" - ")
        + soma("DECIMO_PENSAO") + QStringLiteral(" - ") + soma("DED_DEP13")
        + QStringLiteral(" DECIMO_LIQUIDO FROM DADOS_IRRF(:CR_ANO) D JOIN ("
                         "SELECT DISTINCT P.CPF, S.MES FROM ("
                         "SELECT F.CD_FUNCIONA, IIF(F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F', '13', F.MES_REF) MES "
                         "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                         "WHERE F.ANO_REF = :CR_ANO_FOLHA")
        + filtro.sql + banco.sql
        + QStringLiteral(" GROUP BY 1, 2) S JOIN FUNCIONARIO P ON P.MATRICULA = S.CD_FUNCIONA) M "
                         "ON M.CPF = D.CPF AND M.MES = D.MES_REF "
                         "GROUP BY D.CPF, D.NOME, D.ID_VINC_DIRF, D.COD_ENT) G "
                         "LEFT JOIN ENTIDADE E ON E.CODIGO = G.COD_ENT "
                         "ORDER BY G.COD_ENT, G.NOME")
        + p.colacaoNomes + QStringLiteral(", G.CPF");
    // The year is bound under two names, one for the procedure's argument and one for the pay
    // rows.
    c.params.push_back({QStringLiteral("CR_ANO"), db::Value(p.escolhas.ano)});
    c.params.push_back({QStringLiteral("CR_ANO_FOLHA"), db::Value(p.escolhas.ano)});
    c.params.insert(c.params.end(), filtro.params.begin(), filtro.params.end());
    c.params.insert(c.params.end(), banco.params.begin(), banco.params.end());
    return c;
}

} // namespace federal
