#include "reports/listings/FolhaSetor.h"

#include "data/PayRow.h"
#include "data/TextosFolha.h"
#include "leave/FeriasVencidasPagas.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QHash>

namespace listings {

namespace {
namespace folhasetor_impl {

const char* const kColunas =
    "F.CD_ORGAO, F.CD_SETOR, F.VINCULO, F.CPROV, F.QUANTIDADE, F.BASE_CALCULO, F.CD_PROVENTO, F.MATRICULA, "
    "F.CD_FUNCIONA, F.CD_LOTA, F.CD_FUNCAO, %2 AS VL_TOTAL_PRO, "
    "%3 AS VL_TOTAL_DSP, %1F.ANO_REF || F.MES_REF AS COMP, FUNC.CPF, F.REF, F.TIPOFOLHA, "
    "F.TIPODECIMO, F.TIPOFALTA, L.NOME AS LNOME, S.NOME AS NSETOR, SUBSTRING(S.REF FROM 1 FOR 17) AS REFSETOR, "
    "P.NOME AS NPROV, P.TIPO, P.OPERACAO, VF.DAT_ADMISS, VF.BANCO, VF.AGENCIA, VF.CONTA, "
    "COALESCE(VF.CH_ADIC, 0) AS CHP, (COALESCE(VF.HORAS_TRAB, 0) + COALESCE(VF.CH_ADIC, 0)) AS JORNADA, "
    "VF.HORAS_TRAB, FUNC.NOME AS NFUNC, FUNC.PIS_PASEP, VF.FUNCAO, VF.CD_NIVSAL, VF.FIXAR_BASE_PM, VF.BASE_PM, "
    "C.NOME AS CNOME, O.NOME AS ONOME, V.NOME AS VNOME";

const char* const kColunasNumeradas =
    "O.NUM_ORGAO, O.NUM_ORGAO || UO.NUM_UO || S.NUM_SETOR AS NUM_SETOR, UO.CD_ORG_TCM, UO.CD_UNID_ORC_TCM, ";

// The keys a sector's lists are matched by.
QString chaveSetor(const OpcoesFolhaSetor& o, const char* orgao, const char* setor, const char* vinculo)
{
    if (o.soVinculo)
        return QString::fromLatin1(orgao) + QStringLiteral(", ") + QString::fromLatin1(vinculo);
    QString k = QString::fromLatin1(orgao) + QStringLiteral(", ") + QString::fromLatin1(setor);
    if (o.porVinculo)
        k += QStringLiteral(", ") + QString::fromLatin1(vinculo);
    return k;
}

void executar(db::Query& q, const FuncaoGeral::SqlParams& params, int* comandos)
{
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
}

// Every row of a statement as an in-memory table.
report::DataSource tabela(db::Transaction& tx, const QString& sql, const FuncaoGeral::SqlParams& params, int* comandos)
{
    db::Query q(tx, sql);
    executar(q, params, comandos);
    report::DataSource ds(data::colunasRelatorio(q));
    while (q.next())
        ds.appendRow(data::linhaRelatorio(q));
    return ds;
}

FuncaoGeral::SqlParams comParametros(const data::CondicaoFiltro& f, FuncaoGeral::SqlParams extra)
{
    FuncaoGeral::SqlParams p = f.params;
    p.insert(p.end(), extra.begin(), extra.end());
    return p;
}

} // namespace folhasetor_impl
} // namespace

using namespace folhasetor_impl;

data::CondicaoFiltro filtroPagamentos(const OpcoesFolhaSetor& o)
{
    return data::filtroFolha(o.escolhas, o.filtro, data::FiltroSobre::Folha);
}

OpcoesFolhaSetor opcoesResumos(const OpcoesFolhaSetor& o)
{
    OpcoesFolhaSetor r = o;
    if (o.soVinculo)
        r.filtro.banco.clear();
    return r;
}

data::CondicaoFiltro filtroVinculos(const OpcoesFolhaSetor& o)
{
    return data::filtroFolha(o.escolhas, o.filtro, data::FiltroSobre::Vinculo);
}

Consulta consultaFolhaSetor(const OpcoesFolhaSetor& o, bool numerado)
{
    const data::CondicaoFiltro f = filtroPagamentos(o);
    const bool parcial = !o.parcial.isZero();
    // With a partial percentage each amount is scaled and rounded to cents.
    const auto valor = [parcial](const char* coluna) {
        return parcial ? QStringLiteral("CAST(COALESCE(%1, 0) * CAST(:FS_PARCIAL AS NUMERIC(10,2)) / 100 AS NUMERIC(10,2))")
                             .arg(QLatin1String(coluna))
                       : QStringLiteral("COALESCE(%1, 0)").arg(QLatin1String(coluna));
    };
    Consulta c;
    c.sql = QStringLiteral("SELECT ")
          + QString::fromLatin1(kColunas).arg(numerado ? QString::fromLatin1(kColunasNumeradas) : QString(),
                                              valor("F.VL_TOTAL_PRO"), valor("F.VL_TOTAL_DSP"))
          + QStringLiteral(" FROM FOLHA F"
                           " JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                           " JOIN SETOR S ON S.CODIGO = F.CD_SETOR"
                           " JOIN DEPARTAMENTO D ON D.CODIGO = F.CD_DEPTO"
                           " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                           " JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE"
                           " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
                           " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                           " JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                           " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                           " JOIN VINCULOS V ON V.CODIGO = F.VINCULO")
          + (numerado ? QStringLiteral(" JOIN UNID_ORC UO ON UO.CODIGO = F.CD_UNID_ORC") : QString())
          + QStringLiteral(" WHERE P.ACUM_LIQUIDO = 'S'") + f.sql + QStringLiteral(" ORDER BY ")
          // By bond, a group is the whole organ's bond type: the sector's numbers split none of it.
          + (numerado ? (o.soVinculo ? QStringLiteral("O.NUM_ORGAO, ") : QStringLiteral("O.NUM_ORGAO, UO.NUM_UO, S.NUM_SETOR, "))
                      : QString())
          // Organ, sector and bond type as three columns: as one text, sector 1 of type 23
          // and sector 12 of type 3 would make one group.
          + chaveSetor(o, "F.CD_ORGAO", "F.CD_SETOR", "F.VINCULO")
          + QStringLiteral(", FUNC.NOME, F.MATRICULA, F.CD_LOTA, F.CD_DEPTO, F.CD_FONTE, P.TIPO, P.ORDEM");
    c.params = f.params;
    if (parcial)
        c.params.emplace_back(QStringLiteral("FS_PARCIAL"), db::Value(o.parcial.roundedTo(2)));
    return c;
}

const QStringList& colunasFolhaSetor(bool numerado)
{
    static const QStringList base = {
        "CD_ORGAO", "CD_SETOR",  "VINCULO",     "CPROV",      "QUANTIDADE",   "BASE_CALCULO",  "CD_PROVENTO",
        "MATRICULA", "CD_FUNCIONA", "CD_LOTA",   "CD_FUNCAO",  "VL_TOTAL_PRO", "VL_TOTAL_DSP",  "COMP",
        "CPF",       "REF",       "TIPOFOLHA",   "TIPODECIMO", "TIPOFALTA",    "LNOME",         "NSETOR",
        "REFSETOR",  "NPROV",     "TIPO",        "OPERACAO",   "DAT_ADMISS",   "BANCO",         "AGENCIA",
        "CONTA",     "CHP",       "JORNADA",     "HORAS_TRAB", "NFUNC",        "PIS_PASEP",     "FUNCAO",
        "CD_NIVSAL", "FIXAR_BASE_PM", "BASE_PM", "CNOME",      "ONOME",        "VNOME"};
    static const QStringList numeradas = base + QStringList{"NUM_ORGAO", "NUM_SETOR", "CD_ORG_TCM", "CD_UNID_ORC_TCM"};
    return numerado ? numeradas : base;
}

report::DataSource cursorFolhaSetor(db::Transaction& tx, const OpcoesFolhaSetor& o, bool numerado, int* comandos)
{
    const Consulta c = consultaFolhaSetor(o, numerado);
    db::Query q(tx, c.sql);
    executar(q, c.params, comandos);
    return data::cursorRelatorio(std::move(q), colunasFolhaSetor(numerado));
}

report::DataSource listaAfastados(db::Transaction& tx, const OpcoesFolhaSetor& o, int* comandos)
{
    const data::CondicaoFiltro f = filtroVinculos(o);
    const QString sql =
        QStringLiteral("SELECT VF.ORGAO, VF.SETOR, VF.VINCULO, VF.MATRICULA, FUNC.NOME, AF.T_AFAST, AF.DATA_INICIAL, "
                       "AF.DATA_FINAL, C.CODIGO AS CCOD, C.NOME AS CNOME, V.CODIGO AS VCOD, V.NOME AS VNOME "
                       "FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF, CARGOS C, VINCULOS V, AFASTAMENTO AF "
                       "WHERE VF.MATRICULA = AF.MATRICULA AND C.CODIGO = VF.CARGO AND VF.VINCULO = V.CODIGO "
                       "AND VF.ATIVO = 'S' AND VF.CD_FUNCIONA = FUNC.MATRICULA")
        + f.sql
        + QStringLiteral(" AND AF.ANO_INI || AF.MES_INI <= CAST(:LA_COMP AS VARCHAR(6))"
                         " AND AF.ANO_FIM || AF.MES_FIM >= CAST(:LA_COMP AS VARCHAR(6))"
                         " ORDER BY FUNC.NOME, VF.MATRICULA, AF.CODIGO");
    return tabela(tx, sql, comParametros(f, {{QStringLiteral("LA_COMP"), o.competencia()}}), comandos);
}

report::DataSource listaDesligados(db::Transaction& tx, const OpcoesFolhaSetor& o, int* comandos)
{
    const data::CondicaoFiltro f = filtroVinculos(o);
    const QString sql =
        QStringLiteral("SELECT VF.ORGAO, VF.SETOR, VF.VINCULO, VF.MATRICULA, FUNC.NOME, C.CODIGO AS CCOD, "
                       "C.NOME AS CNOME, V.CODIGO AS VCOD, V.NOME AS VNOME, VF.DATA_DESLIG, VF.COD_DESLIG "
                       "FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF, CARGOS C, VINCULOS V "
                       "WHERE C.CODIGO = VF.CARGO AND VF.VINCULO = V.CODIGO AND VF.CD_FUNCIONA = FUNC.MATRICULA "
                       "AND VF.ATIVO = 'N'")
        + f.sql
        + QStringLiteral(" AND EXTRACT(YEAR FROM VF.DATA_DESLIG) = :LD_ANO AND EXTRACT(MONTH FROM VF.DATA_DESLIG) = "
                         ":LD_MES ORDER BY FUNC.NOME, VF.MATRICULA");
    report::DataSource ds = tabela(
        tx, sql,
        comParametros(f, {{QStringLiteral("LD_ANO"), o.ano().toInt()}, {QStringLiteral("LD_MES"), o.mes().toInt()}}),
        comandos);
    const int motivo = ds.addColumn(QStringLiteral("MOTIVO"));
    for (int r = 0; r < ds.rowCount(); ++r)
        ds.setValue(r, motivo, data::textoMotivoDesligamento(report::keyText(ds.value(r, QStringLiteral("COD_DESLIG")))));
    return ds;
}

QString nomeEventoResumo()
{
    return QStringLiteral("CASE WHEN %1 THEN '%2' ELSE P.NOME END")
        .arg(leave::sqlLinhaFeriasVencidas(QStringLiteral("F")), leave::kTextoFeriasVencidas);
}

report::DataSource resumoEventos(db::Transaction& tx, const OpcoesFolhaSetor& o, int* comandos)
{
    const data::CondicaoFiltro f = filtroPagamentos(o);
    const QString chave = chaveSetor(o, "F.CD_ORGAO", "F.CD_SETOR", "F.VINCULO");
    const QString nome = nomeEventoResumo();
    // The sums keep the stored precision: a cast to NUMERIC(10,2) would overflow above 99,999,999.99.
    const QString sql = QStringLiteral("SELECT ") + chave
        + QStringLiteral(", COUNT(F.MATRICULA) AS QTDE_FUNC, ") + nome + QStringLiteral(" AS NOME, F.CD_PROVENTO, P.INSS, P.TIPO, "
                         "COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS TOTAL_PRO, COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL_DSP "
                         "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                         "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                         "WHERE (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0) AND P.ACUM_LIQUIDO = 'S'")
        + f.sql + QStringLiteral(" GROUP BY ") + chave
        + QStringLiteral(", P.TIPO, P.ORDEM, ") + nome + QStringLiteral(", F.CD_PROVENTO, P.INSS ORDER BY ") + chave
        + QStringLiteral(", P.TIPO, P.ORDEM, ") + nome + QStringLiteral(", F.CD_PROVENTO");
    return tabela(tx, sql, f.params, comandos);
}

report::DataSource resumoPagamentos(db::Transaction& tx, const OpcoesFolhaSetor& o,
                                    const report::DataSource* afastados, int* comandos)
{
    const data::CondicaoFiltro f = filtroPagamentos(o);
    const QString chave = chaveSetor(o, "F.CD_ORGAO", "F.CD_SETOR", "F.VINCULO");
    const QString sql = QStringLiteral("SELECT ") + chave
        + QStringLiteral(", COUNT(DISTINCT F.MATRICULA) AS QTDE_FUNC, "
                         "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL_LIQ, "
                         "CASE WHEN VF.CONTRA_CHEQUE = 'S' THEN 'Pagamento em Contra Cheque' "
                         "WHEN VF.CONTRA_CHEQUE = 'N' THEN 'Pagamento em Banco' END AS TIPO_PAG "
                         "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                         "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                         "WHERE (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0) AND P.ACUM_LIQUIDO = 'S'")
        + f.sql + QStringLiteral(" GROUP BY ") + chave + QStringLiteral(", VF.CONTRA_CHEQUE ORDER BY ") + chave
        + QStringLiteral(", VF.CONTRA_CHEQUE");
    report::DataSource ds = tabela(tx, sql, f.params, comandos);

    // Each sector's leave lines, counted once.
    QHash<QString, std::int64_t> porSetor;
    const auto chaveDe = [&](const report::DataSource& d, int r, const char* org, const char* set) {
        QString k = report::keyText(d.value(r, QString::fromLatin1(org)));
        if (!o.soVinculo)
            k += u'|' + report::keyText(d.value(r, QString::fromLatin1(set)));
        if (o.porVinculo || o.soVinculo)
            k += u'|' + report::keyText(d.value(r, QStringLiteral("VINCULO")));
        return k;
    };
    if (afastados)
        for (int r = 0; r < afastados->rowCount(); ++r)
            ++porSetor[chaveDe(*afastados, r, "ORGAO", "SETOR")];
    const int col = ds.addColumn(QStringLiteral("NUM_AFASTADOS"));
    for (int r = 0; r < ds.rowCount(); ++r)
        ds.setValue(r, col, porSetor.value(chaveDe(ds, r, "CD_ORGAO", "CD_SETOR")));
    return ds;
}

} // namespace listings
