#include "reports/summaries/ResumoSinteticoFiltro.h"

#include "data/FigurasFolha.h"
#include "data/FuncaoGeralLookups.h"

#include <algorithm>

namespace summaries {

namespace {
namespace sintetico_filtro_impl {

struct Tipo
{
    const char* item;
    const char* registro;
    const char* coluna;
    const char* chave;
    const char* nome;
};
const Tipo kTipos[] = {
    {"RESUMO POR FONTE", "FONTE FO", "F.CD_FONTE", "FO.CODIGO", "FO.NOME"},
    {"RESUMO POR CARGO", "CARGOS C", "F.CD_CARGO", "C.CODIGO", "C.NOME"},
    {"RESUMO POR DEPARTAMENTO", "DEPARTAMENTO D", "F.CD_DEPTO", "D.CODIGO", "D.NOME"},
    {"RESUMO POR SETOR", "SETOR S", "F.CD_SETOR", "S.CODIGO", "S.NOME"},
    {"RESUMO POR LOTAÇÃO", "LOTACAO L", "F.CD_LOTA", "L.CODIGO", "L.NOME"},
    {"RESUMO POR ÓRGÃO", "ORGAO O", "F.CD_ORGAO", "O.CODIGO", "O.NOME"},
    {"RESUMO POR UNIDADE ORÇAMENTÁRIA", "UNID_ORC UO", "F.CD_UNID_ORC", "UO.CODIGO", "UO.NOME"},
    {"RESUMO POR VÍNCULO", "VINCULOS V", "F.VINCULO", "V.CODIGO", "V.NOME"},
    {"RESUMO POR ÓRGÃO/SETOR", "SETOR S", "F.CD_SETOR", "S.CODIGO", "S.NOME"},
};

} // namespace sintetico_filtro_impl
} // namespace

using namespace sintetico_filtro_impl;

QStringList tiposResumoSintetico()
{
    QStringList r;
    for (const Tipo& t : kTipos)
        r << QString::fromUtf8(t.item);
    return r;
}

QString validarResumoSintetico(const ParametrosFiltroSintetico& p)
{
    return p.escolhas.vinculos.isEmpty() ? QStringLiteral("Seleciona pelo menos um vínculo.") : QString();
}

data::CondicaoFiltro consultaResumoSintetico(const ParametrosFiltroSintetico& p)
{
    const Tipo& t = kTipos[std::clamp(p.tipo, 0, kResumoOrgaoSetor)];
    const bool orgaoSetor = p.tipo == kResumoOrgaoSetor;
    const QString coluna = QString::fromLatin1(t.coluna);
    const QString nome = QString::fromLatin1(t.nome);
    QString sql = QStringLiteral(" SELECT COUNT(DISTINCT(F.MATRICULA)) AS FUNC,");
    if (orgaoSetor)
        sql += p.numerado ? QStringLiteral("O.NUM_ORGAO AS CD_ORGAO,F.CD_ORGAO,O.NOME ONOME, ")
                          : QStringLiteral("F.CD_ORGAO,O.NOME ONOME,");
    if (p.numerado && (p.tipo == 3 || orgaoSetor))
        sql += QStringLiteral(" (select O.NUM_ORGAO||UO.NUM_UO||S.NUM_SETOR FROM SETOR S,ORGAO O, UNID_ORC UO "
                              "WHERE O.CODIGO = UO.CD_ORGAO AND S.CD_UNID_ORC = UO.CODIGO AND S.CODIGO = ")
               + coluna + QStringLiteral(" ) AS SAIDACOD,") + nome + QStringLiteral(" SAIDANOME, ");
    else
        sql += coluna + QStringLiteral(" AS SAIDACOD,") + nome + QStringLiteral(" AS SAIDANOME ,");
    sql += QStringLiteral(
        "COALESCE(SUM(F.VENCIMENTO),0) AS VENCIMENTOS, COALESCE(SUM(F.OUTRO_PROV),0) AS OUTROS_PROV, "
        "COALESCE(SUM(F.SAL_FAM),0) AS SAL_FAM, COALESCE(SUM(F.SAL_MAT),0) AS SAL_MAT, "
        "COALESCE(SUM(F.SAL_BRUTO),0) AS SAL_BRUTO, COALESCE(SUM(F.IRRF),0) AS IRRF, COALESCE(SUM(F.INSS),0) AS INSS, "
        "COALESCE(SUM(F.PREV_MUN),0) AS PREV_MUN, COALESCE(SUM(F.DESCTO),0) AS DESCTO, "
        "COALESCE(SUM(F.LIQUIDO),0) AS LIQUIDO "
        "FROM (SELECT F.*, "
        "CASE WHEN F.CPROV = 'SB' THEN F.VL_TOTAL_PRO END AS VENCIMENTO, "
        "CASE WHEN F.CPROV NOT IN ('SB', 'LM', 'SF') AND F.TIPOPROV = 'P' THEN F.VL_TOTAL_PRO END AS OUTRO_PROV, "
        "CASE WHEN F.CPROV = 'SF' THEN F.VL_TOTAL_PRO END AS SAL_FAM, "
        "CASE WHEN F.CPROV = 'LM' THEN F.VL_TOTAL_PRO END AS SAL_MAT, "
        "CASE WHEN F.TIPOPROV = 'P' THEN F.VL_TOTAL_PRO END AS SAL_BRUTO, "
        // The tax and contributions withheld: the month's with the thirteenth's a rescission withholds apart.
        "CASE WHEN F.CPROV IN ('IR', 'RD') THEN F.VL_TOTAL_DSP END AS IRRF, "
        "CASE WHEN F.CPROV IN (") + data::listaCategoriasSql(data::categoriasInssEmpregados()) + QStringLiteral(
        ") THEN F.VL_TOTAL_DSP END AS INSS, "
        "CASE WHEN F.CPROV IN (") + data::listaCategoriasSql(data::categoriasPrevidenciaPropriaEmpregados()) + QStringLiteral(
        ") THEN F.VL_TOTAL_DSP END AS PREV_MUN, "
        "CASE WHEN F.TIPOPROV = 'D' THEN F.VL_TOTAL_DSP END AS DESCTO, "
        "COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0) AS LIQUIDO "
        "FROM FOLHA F, VINCULOS_FUNCIONARIO VF, PROVENTOS P WHERE VF.MATRICULA = F.MATRICULA "
        "AND P.CODIGO = F.CD_PROVENTO AND P.ACUM_LIQUIDO = 'S' ");
    data::CondicaoFiltro c;
    c.append(data::filtroBase(p.escolhas, data::FiltroSobre::Folha, false));
    if (p.escolhas.avancado)
        c.append(data::filtroBanco(p.escolhas));
    else if (!p.banco.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND VF.BANCO = :RS_BANCO");
        c.params.push_back({QStringLiteral("RS_BANCO"), FuncaoGeral::ParamTexto(p.banco.trimmed(), 3)});
    }
    if (!p.escolhas.mes.isEmpty()) {
        c.sql += QStringLiteral(" AND F.MES_REF = :RS_MES");
        c.params.push_back({QStringLiteral("RS_MES"), db::Value(p.escolhas.mes)});
    }
    c.sql += QStringLiteral(" AND F.ANO_REF = :RS_ANO AND F.TIPOFOLHA = :RS_TIPO");
    c.params.push_back({QStringLiteral("RS_ANO"), db::Value(p.escolhas.ano)});
    c.params.push_back({QStringLiteral("RS_TIPO"), db::Value(p.escolhas.tipoFolha)});
    sql += c.sql + QStringLiteral(" ) F INNER JOIN ") + QString::fromLatin1(t.registro) + QStringLiteral(" ON ")
           + QString::fromLatin1(t.chave) + QStringLiteral(" = ") + coluna;
    if (orgaoSetor)
        sql += QStringLiteral(" INNER JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO ");
    sql += QStringLiteral(" GROUP BY ");
    if (orgaoSetor)
        sql += (p.numerado ? QStringLiteral(" O.NUM_ORGAO, ") : QString())
               + QStringLiteral(" F.CD_ORGAO,O.NOME,F.CD_SETOR,S.NOME");
    else
        sql += coluna + QStringLiteral(",") + nome;
    c.sql = sql;
    return c;
}

} // namespace summaries
