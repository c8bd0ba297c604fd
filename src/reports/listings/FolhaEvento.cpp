#include "reports/listings/FolhaEvento.h"

#include "data/reports/EntidadeRelatorio.h"

namespace listings {

namespace {
namespace folhaevento_impl {

struct Agrupamento
{
    const char* colunas;   // added to the SELECT, each preceded by ", "
    const char* juncoes;   // added after the fixed joins
    const char* ordem;     // order (and, yearly, grouping) columns, each preceded by ","
    const char* ordemAnual; // the yearly order, when it differs
    NivelAgrupamento externo;
    NivelAgrupamento interno;
};

const char* const kOrgaoCol = ", OG.CODIGO CD_ORG_GRUP, OG.NOME NOME_ORG_GRUP";
const char* const kOrgaoJoin = " LEFT JOIN ORGAO OG ON OG.CODIGO = F.CD_ORGAO";

NivelAgrupamento nivel(const char* c, const char* n, const char* t)
{
    return {QString::fromLatin1(c), QString::fromLatin1(n), QString::fromUtf8(t)};
}

Agrupamento agrupamento(AgrupamentoEvento a)
{
    const NivelAgrupamento orgao = nivel("CD_ORG_GRUP", "NOME_ORG_GRUP", "Órgão:");
    const NivelAgrupamento setor = nivel("CD_SET_GRUP", "NOME_SET_GRUP", "Setor:");
    const NivelAgrupamento fonte = nivel("CD_FON_GRUP", "NOME_FON_GRUP", "Fonte:");
    switch (a) {
    case AgrupamentoEvento::Nenhum: return {"", "", "", nullptr, {}, {}};
    case AgrupamentoEvento::Orgao: return {kOrgaoCol, kOrgaoJoin, ",OG.NOME,OG.CODIGO", nullptr, {}, orgao};
    case AgrupamentoEvento::Setor:
        return {", OG.CODIGO CD_ORG_GRUP, OG.NOME NOME_ORG_GRUP, SG.CODIGO CD_SET_GRUP, SG.NOME NOME_SET_GRUP",
                " LEFT JOIN ORGAO OG ON OG.CODIGO = F.CD_ORGAO LEFT JOIN SETOR SG ON SG.CODIGO = F.CD_SETOR",
                ",OG.NOME,OG.CODIGO,SG.NOME,SG.CODIGO", nullptr, orgao, setor};
    case AgrupamentoEvento::Fonte:
        return {", FG.CODIGO CD_FON_GRUP, FG.NOME NOME_FON_GRUP", " LEFT JOIN FONTE FG ON FG.CODIGO = F.CD_FONTE",
                ",FG.NOME,FG.CODIGO", nullptr, {}, fonte};
    case AgrupamentoEvento::Depto:
        return {", DG.CODIGO CD_DEP_GRUP, DG.NOME NOME_DEP_GRUP",
                " LEFT JOIN DEPARTAMENTO DG ON DG.CODIGO = F.CD_DEPTO", ",DG.NOME,DG.CODIGO", nullptr, {},
                nivel("CD_DEP_GRUP", "NOME_DEP_GRUP", "Departamento:")};
    case AgrupamentoEvento::Cargo:
        return {", CG.CODIGO CD_CAR_GRUP, CG.NOME NOME_CAR_GRUP", " LEFT JOIN CARGOS CG ON CG.CODIGO = F.CD_CARGO",
                ",CG.NOME,CG.CODIGO", nullptr, {}, nivel("CD_CAR_GRUP", "NOME_CAR_GRUP", "Cargo:")};
    case AgrupamentoEvento::Lotacao:
        return {", LG.CODIGO CD_LOT_GRUP, LG.NOME NOME_LOT_GRUP", " LEFT JOIN LOTACAO LG ON LG.CODIGO = F.CD_LOTA",
                ",LG.NOME,LG.CODIGO", nullptr, {}, nivel("CD_LOT_GRUP", "NOME_LOT_GRUP", "Lotação:")};
    case AgrupamentoEvento::UnidadeOrc:
        return {", UOG.CODIGO CD_UO_GRUP, UOG.NOME NOME_UO_GRUP, OG.CODIGO CD_ORG_GRUP, OG.NOME NOME_ORG_GRUP",
                " LEFT JOIN ORGAO OG ON OG.CODIGO = F.CD_ORGAO LEFT JOIN UNID_ORC UOG ON UOG.CODIGO = F.CD_UNID_ORC",
                ",OG.NOME,OG.CODIGO,UOG.CODIGO", ",OG.NOME,OG.CODIGO,UOG.CODIGO,UOG.NOME", orgao,
                nivel("CD_UO_GRUP", "NOME_UO_GRUP", "Unid. Orç.:")};
    case AgrupamentoEvento::FonteSetor:
        return {", FG.CODIGO CD_FON_GRUP, FG.NOME NOME_FON_GRUP, SG.CODIGO CD_SET_GRUP, SG.NOME NOME_SET_GRUP",
                " LEFT JOIN FONTE FG ON FG.CODIGO = F.CD_FONTE LEFT JOIN SETOR SG ON SG.CODIGO = F.CD_SETOR",
                ",FG.NOME,FG.CODIGO,SG.NOME,SG.CODIGO", nullptr, fonte, setor};
    }
    return {"", "", "", nullptr, {}, {}};
}

void somar(data::CondicaoFiltro& c, const QString& sql, const QString& nome, db::Value v)
{
    c.sql += sql;
    c.params.emplace_back(nome, std::move(v));
}

// A basic code that must be a whole number, bound as one.
void codigoInteiro(data::CondicaoFiltro& c, const QString& texto, const QString& coluna, const QString& param,
                   const QString& nome)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        throw data::FiltroBaseErro(data::mensagemCodigoInvalido(nome, t));
    somar(c, QStringLiteral(" AND %1 = :%2").arg(coluna, param), param, db::Value(std::int64_t(n)));
}

bool digitos(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar ch) { return ch.isDigit(); });
}

} // namespace folhaevento_impl
} // namespace

using namespace folhaevento_impl;

NivelAgrupamento nivelExterno(AgrupamentoEvento a) { return agrupamento(a).externo; }
NivelAgrupamento nivelInterno(AgrupamentoEvento a) { return agrupamento(a).interno; }

ConsultaEvento consultaFolhaEvento(const OpcoesFolhaEvento& o)
{
    const bool anual = o.anual();
    const Agrupamento g = agrupamento(o.agrupamento);

    QString sql = QStringLiteral(
        "SELECT F.TIPOFALTA, F.CD_PROVENTO, P.NOME PNOME, FUNC.NOME FNOME, FUNC.CPF, "
        "CAST(VF.HORAS_TRAB + COALESCE(VF.CH_ADIC, 0) AS INTEGER) HORAS_TRAB, VF.MATRICULA, VF.CARGO, C.NOME CNOME, "
        "VF.ORGAO, L.NOME LNOME, O.NOME ONOME, F.TIPOPROV, VF.CD_NIVSAL, NS.REF DESC_NIVSAL, F.ANO_REF, F.MES_REF, ");
    if (anual)
        sql += QStringLiteral("SUM(F.QUANTIDADE) QUANTIDADE, COALESCE(SUM(F.VL_TOTAL_PRO), 0) VL_TOTAL_PRO, "
                              "COALESCE(SUM(F.VL_TOTAL_DSP), 0) VL_TOTAL_DSP, ");
    else
        sql += QStringLiteral("F.QUANTIDADE, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.REF, F.BASE_CALCULO, F.QUANTIDADE, "
                              "F.CPROV, F.OPERACAO, ");
    sql += QStringLiteral("CASE F.MES_REF WHEN '01' THEN 'JAN' WHEN '02' THEN 'FEV' WHEN '03' THEN 'MAR' "
                          "WHEN '04' THEN 'ABR' WHEN '05' THEN 'MAI' WHEN '06' THEN 'JUN' WHEN '07' THEN 'JUL' "
                          "WHEN '08' THEN 'AGO' WHEN '09' THEN 'SET' WHEN '10' THEN 'OUT' WHEN '11' THEN 'NOV' "
                          "WHEN '12' THEN 'DEZ' END MES_EXTENSO")
        + QString::fromLatin1(g.colunas);
    sql += QStringLiteral(
        " FROM FOLHA F LEFT JOIN PROVENTOS P ON F.CD_PROVENTO = P.CODIGO"
        " LEFT JOIN FUNCIONARIO FUNC ON F.CD_FUNCIONA = FUNC.MATRICULA"
        " LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
        " LEFT JOIN CARGOS C ON F.CD_CARGO = C.CODIGO LEFT JOIN ORGAO O ON F.CD_ORGAO = O.CODIGO"
        " LEFT JOIN LOTACAO L ON F.CD_LOTA = L.CODIGO LEFT JOIN NIVEL_SALARIO NS ON VF.CD_NIVSAL = NS.CODIGO");
    if (o.duplicados)
        sql += QStringLiteral(" INNER JOIN EVENTOS_DUPLICADOS_FOLHA EDF ON EDF.MATRICULA = F.MATRICULA"
                              " AND EDF.CD_PROVENTO = F.CD_PROVENTO AND EDF.ANO_REF = F.ANO_REF"
                              " AND EDF.MES_REF = F.MES_REF AND EDF.TIPOFOLHA = F.TIPOFOLHA");
    sql += QString::fromLatin1(g.juncoes);

    // The competence is bound here (the month and the type may be empty); the base
    // condition brings the bond types and the basic codes or the advanced lists.
    data::CondicaoFiltro c = data::filtroBase(o.escolhas, data::FiltroSobre::Folha, false);
    QString onde = QStringLiteral(" WHERE 1 = 1");
    if (o.digitados)
        onde += QStringLiteral(" AND F.ACAO = 'D'");
    if (o.escolhas.avancado) {
        c.append(data::condicaoLista(QStringLiteral("F.CD_PROVENTO"), o.listaEventos, QStringLiteral("FE_EVE"), false));
        c.append(data::filtroBanco(o.escolhas, QStringLiteral("VF.BANCO")));
    } else {
        codigoInteiro(c, o.evento, QStringLiteral("F.CD_PROVENTO"), QStringLiteral("FE_EVENTO"), QStringLiteral("evento"));
        codigoInteiro(c, o.nivelSalarial, QStringLiteral("VF.CD_NIVSAL"), QStringLiteral("FE_NIVSAL"),
                      QStringLiteral("nível salarial"));
        const QString banco = o.banco.trimmed();
        if (!banco.isEmpty()) {
            if (!digitos(banco) || banco.size() > 3)
                throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("banco"), banco));
            somar(c, QStringLiteral(" AND VF.BANCO = :FE_BANCO"), QStringLiteral("FE_BANCO"),
                  db::Value(banco.rightJustified(3, u'0')));
        }
    }
    if (!anual)
        somar(c, QStringLiteral(" AND F.MES_REF = :FE_MES"), QStringLiteral("FE_MES"), db::Value(o.escolhas.mes));
    somar(c, QStringLiteral(" AND F.ANO_REF = :FE_ANO"), QStringLiteral("FE_ANO"), db::Value(o.escolhas.ano));
    if (!o.zerados)
        c.sql += QStringLiteral(" AND (COALESCE(F.VL_TOTAL_PRO, 0) <> 0 OR COALESCE(F.VL_TOTAL_DSP, 0) <> 0)");
    if (!o.escolhas.tipoFolha.isEmpty())
        somar(c, QStringLiteral(" AND F.TIPOFOLHA = :FE_TIPOFOLHA"), QStringLiteral("FE_TIPOFOLHA"),
              db::Value(o.escolhas.tipoFolha));
    sql += onde + c.sql;

    if (anual) {
        sql += QStringLiteral(" GROUP BY F.TIPOFALTA, F.CD_PROVENTO, P.NOME, FUNC.NOME, FUNC.CPF, VF.HORAS_TRAB, "
                              "VF.CH_ADIC, VF.MATRICULA, VF.CARGO, C.NOME, VF.ORGAO, L.NOME, O.NOME, F.TIPOPROV, "
                              "VF.CD_NIVSAL, NS.REF, F.ANO_REF, F.MES_REF, F.MATRICULA, P.TIPO")
            + QString::fromLatin1(g.ordemAnual ? g.ordemAnual : g.ordem)
            + QStringLiteral(" ORDER BY F.CD_PROVENTO") + QString::fromLatin1(g.ordem)
            + QStringLiteral(",FUNC.NOME,F.MATRICULA,F.ANO_REF,F.MES_REF,P.TIPO");
    } else {
        sql += QStringLiteral(" ORDER BY F.ANO_REF,F.MES_REF,F.CD_PROVENTO") + QString::fromLatin1(g.ordem)
            + QStringLiteral(",FUNC.NOME,F.MATRICULA,P.TIPO");
    }
    return {sql, c.params};
}

report::DataSource cursorFolhaEvento(db::Transaction& tx, const OpcoesFolhaEvento& o, int* comandos)
{
    const ConsultaEvento c = consultaFolhaEvento(o);
    db::Query q(tx, c.sql);
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
    return data::cursorRelatorio(std::move(q));
}

} // namespace listings
