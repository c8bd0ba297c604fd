/*
 * Builds one SELECT from the operator's choices, runs it and streams its rows into a CSV through
 * UMalaDireta::GeraCSV. gerar picks the statement and the target path, binds the values and steps
 * onto the first row to learn whether there is anything to write. The rows then reach the writer
 * through a callback: linhasLidas hands them on as selected, while Simplificado folds a run of
 * them into one line. Both start from the row already read, so nothing may advance the query
 * between that test and the writing.
 */
#include "integration/AgendaPrevidencia.h"

#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/UMalaDireta.h"

#include <QDir>
#include <QFileInfo>

namespace integration::agenda {

namespace {
namespace agenda_impl {

void vincular(db::Query& q, const FuncaoGeral::SqlParams& params)
{
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
}

const QString kSemDados = QStringLiteral("A consulta realizada não retornou dados");
const QString kSemRegimeProprio
    = QStringLiteral("Não existem servidores regidos por regime próprio de previdência cadastrados.");

UMalaDireta::OpcoesCSV opcoesCsv()
{
    UMalaDireta::OpcoesCSV o;
    o.formatoData = QStringLiteral("DD/MM/YYYY");
    o.formatoMoeda = QStringLiteral("###,###,##0.00");
    o.vlrExtenso = false;
    o.titulo = true;
    o.mensagem = true;
    return o;
}

// The rows of an executed query whose first row has been read already.
UMalaDireta::LinhasCSV linhasLidas(db::Query& q)
{
    UMalaDireta::LinhasCSV l = UMalaDireta::linhasDaConsulta(q);
    // Shared on the heap because the lambda is stored in a copyable callback, and its copies must
    // agree on whether the first row was handed out. The query is held by reference and has to
    // outlive the returned object.
    auto primeira = std::make_shared<bool>(true);
    l.proxima = [&q, primeira](std::vector<report::Value>& linha) {
        // The first call skips next(), as gerar already stood the query on row one. With two rows,
        // call one advances nothing, call two moves to the second row and call three returns
        // false.
        if (!*primeira && !q.next())
            return false;
        *primeira = false;
        linha = data::linhaRelatorio(q);
        return true;
    };
    return l;
}

// The left joins keep a bond in the list when a joined table has no match; those columns are then
// null. WHERE 1 = 1 gives the filter's text, appended as further AND conditions, something to
// follow. The marital status goes by its first letter, and an unlisted letter or a null gives an
// empty text.
QString segurados(const data::CondicaoFiltro& f)
{
    return QStringLiteral(
               "SELECT O.NOME AS NOME_ORGAO, C.NOME AS NOME_CARGO, CAST('' AS VARCHAR(1)) AS CLASSE, NS.REF AS NIVEL, "
               "CAST('' AS VARCHAR(1)) AS REF, VF.MATRICULA, FUNC.NOME, FUNC.MAE, FUNC.PAI, FUNC.SEXO, "
               "CASE SUBSTRING(FUNC.ESTADO_CIVIL FROM 1 FOR 1) WHEN 'S' THEN 'SOLTEIRO(A)' WHEN 'C' THEN 'CASADO(A)' "
               "WHEN 'V' THEN 'VIUVO(A)' WHEN 'J' THEN 'SEPARADO JUDICIALMENTE' WHEN 'D' THEN 'DIVORCIADO(A)' "
               "WHEN 'E' THEN 'UNIAO ESTAVEL' ELSE '' END AS ESTADO_CIVIL, FUNC.DATANASC, "
               "M.NOME_MUNICIPIO AS NATURALIDADE, VF.DAT_ADMISS, T.DATA_POSSE, T.NUM_EXPED, T.DATA_EXPED, "
               "VF.DATA_DESLIG, T.NUM_EXPED_DESLIG, T.DATA_EXPED_DESLIG, FUNC.CPF, FUNC.RG, FUNC.RG_UFORGEMIS, "
               "FUNC.DATA_EMISS_RG, FUNC.PIS_PASEP, FUNC.CTPS, FUNC.SERIE_CTPS, FUNC.T_ELEITOR, FUNC.ZONA_ELEITORAL, "
               "FUNC.SECAO_ELEITORAL, FUNC.TELEFONE1, FUNC.TELEFONE2, FUNC.RUA, FUNC.BAIRRO, FUNC.CEP, "
               "CAST('' AS VARCHAR(1)) AS OBS "
               "FROM VINCULOS_FUNCIONARIO VF LEFT JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
               "LEFT JOIN ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO "
               "LEFT JOIN FUNCIONARIO_TCMCE T ON T.MATRICULA = VF.MATRICULA "
               "LEFT JOIN MUNICIPIO M ON M.COD_IBGE = FUNC.CD_NATURALIDADE "
               "LEFT JOIN NIVEL_SALARIO NS ON NS.CODIGO = VF.CD_NIVSAL WHERE 1 = 1")
           + f.sql + QStringLiteral(" AND VF.ATIVO = 'N' ORDER BY VF.FONTE, VF.MATRICULA, FUNC.NOME");
}

// The inner joins make one row per bond and dependant: a servant with two active bonds and three
// dependants takes six rows, and one without dependants takes none.
QString dependentes(const data::CondicaoFiltro& f)
{
    return QStringLiteral("SELECT VF.MATRICULA, FUNC.CPF, DEP.NOME, FUNC.SEXO, 'N' AS COMP_VACINACAO, "
                          "'N' AS COMP_ESCOLAR, 'N' AS DEFICIENTE, DEP.DAT_NASC, DEP.DEP_SF, 0 AS VALOR, "
                          "DEP.PARENTE AS PARENTESCO FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC, DEPENDENTES DEP "
                          "WHERE VF.CD_FUNCIONA = FUNC.MATRICULA AND DEP.COD_FUNCIO = FUNC.MATRICULA")
           + f.sql + QStringLiteral(" AND VF.ATIVO = 'S' ORDER BY VF.MATRICULA, DEP.CODIGO");
}

// The contributions' statement of a model, with its values.
data::CondicaoFiltro arrecadacao(const data::FiltroBaseEscolhas& e, bool analitico)
{
    const data::CondicaoFiltro f = data::filtroBase(e, data::FiltroSobre::Folha, false);
    data::CondicaoFiltro c;
    QString sql = analitico ? QStringLiteral("SELECT F.CD_SETOR, ")
                            : QStringLiteral("SELECT F.CD_FONTE, COALESCE(VF.BASE_PM, 0) AS BASE_PM, VF.FIXAR_BASE_PM, ");
    sql += QStringLiteral("F.MATRICULA, FUNC.CPF, F.MES_REF, F.ANO_REF, FUNC.NOME AS NOMEFUNC, VF.PINSS, ");
    // Simplificado reads these columns by name, as it does BASE_PM and FIXAR_BASE_PM above, so
    // they must stay in this branch and in its GROUP BY.
    if (!analitico)
        sql += QStringLiteral("FO.NOME AS FONOME, F.CPROV, F.CD_ORGAO, ");
    // An event's amount is summed from the earnings column when TIPOPROV is 'P' and from the
    // deductions column otherwise. No sign is applied here: TIPO_EVE, 'C' or 'D', carries the
    // direction. Rows whose two amounts are both zero or null are dropped before grouping.
    sql += QStringLiteral(
        "CASE F.TIPOFOLHA WHEN 'N' THEN '1' WHEN 'C' THEN '2' WHEN 'D' THEN '3' WHEN 'O' THEN '4' END AS NUM_FOLHA, "
        "CASE F.TIPOPROV WHEN 'P' THEN 'C' WHEN 'D' THEN 'D' END AS TIPO_EVE, F.CD_PROVENTO AS COD_EVENTO, "
        "P.NOME AS PNOME, CASE WHEN F.TIPOPROV = 'P' THEN SUM(COALESCE(F.VL_TOTAL_PRO, 0)) "
        "ELSE SUM(COALESCE(F.VL_TOTAL_DSP, 0)) END AS VALOR_EVENTO, "
        "IIF(V.REG_PREV = '3' AND VF.OPT_PM = 'N', 'N', P.AC_PMSS) AS INCIDE_CONTR "
        "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE "
        "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA "
        "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
        "WHERE NOT (COALESCE(F.VL_TOTAL_PRO, 0) = 0 AND COALESCE(F.VL_TOTAL_DSP, 0) = 0)");
    // A blank month, like a blank year below, adds no condition and so widens the selection, while
    // the payroll type is compared whatever it holds.
    if (!e.mes.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND F.MES_REF = :AG_MES");
        c.params.push_back({QStringLiteral("AG_MES"), db::Value(e.mes.trimmed())});
    }
    if (!e.ano.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND F.ANO_REF = :AG_ANO");
        c.params.push_back({QStringLiteral("AG_ANO"), db::Value(e.ano.trimmed())});
    }
    sql += f.sql;
    c.params.insert(c.params.end(), f.params.begin(), f.params.end());
    // REG_PREV '1' is left out and '3' stays only with OPT_PM = 'S'; other codes pass. A null
    // REG_PREV satisfies neither side of the OR, so its row is dropped.
    sql += QStringLiteral(" AND P.ACUM_LIQUIDO = 'S' AND (V.REG_PREV NOT IN ('1','3') OR (V.REG_PREV = '3' AND "
                          "VF.OPT_PM = 'S')) AND VF.ATIVO = 'S' AND F.TIPOFOLHA = :AG_TIPO");
    c.params.push_back({QStringLiteral("AG_TIPO"), db::Value(e.tipoFolha.trimmed())});
    const QString comuns = QStringLiteral("F.MATRICULA, FUNC.NOME, P.ORDEM, F.CD_PROVENTO, P.NOME, P.AC_PMSS, V.REG_PREV, "
                                          "F.TIPOFOLHA, F.TIPOPROV, VF.OPT_PM, FUNC.CPF, VF.PINSS");
    // A selected column outside the sums must also be grouped, so an addition to the SELECT has to
    // be repeated here. In the simplified order the registration comes right after year, month and
    // source, which puts its rows side by side within one source, as Simplificado needs.
    if (analitico)
        sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, F.CD_SETOR, ") + comuns
               + QStringLiteral(" ORDER BY F.ANO_REF, F.MES_REF, F.CD_SETOR, F.MATRICULA, FUNC.NOME, P.ORDEM, "
                                "F.CD_PROVENTO, P.NOME, P.AC_PMSS, V.REG_PREV, F.TIPOFOLHA, F.TIPOPROV, VF.OPT_PM");
    else
        sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, F.CD_FONTE, ") + comuns
               + QStringLiteral(", VF.BASE_PM, VF.FIXAR_BASE_PM, FO.NOME, F.CPROV, F.CD_ORGAO"
                                " ORDER BY F.ANO_REF, F.MES_REF, F.CD_FONTE, F.MATRICULA, FUNC.NOME, P.ORDEM, "
                                "F.CD_PROVENTO, P.NOME, P.AC_PMSS, V.REG_PREV, F.TIPOFOLHA, F.TIPOPROV, VF.OPT_PM, "
                                "FO.NOME, F.CPROV, F.CD_ORGAO");
    c.sql = sql;
    return c;
}

// The simplified model: one row per run of consecutive rows of one registration.
class Simplificado
{
public:
    Simplificado(db::Query& q, const QString& ano, const QString& mes, sys::Currency perc)
        : m_q(q), m_ano(ano), m_mes(mes), m_perc(perc)
    {
    }

    static std::vector<UMalaDireta::ColunaCSV> colunas()
    {
        using UMalaDireta::TipoColunaCSV;
        // The order must match the ten values proxima puts into its row, which carry no names.
        return {{QStringLiteral("MATRICULA")},  {QStringLiteral("NOME_SEG")},
                {QStringLiteral("ANO")},        {QStringLiteral("MES")},
                {QStringLiteral("REM_CONTR"), TipoColunaCSV::Valor},
                {QStringLiteral("VL_CONTR"), TipoColunaCSV::Valor},
                {QStringLiteral("VL_PATRONAL"), TipoColunaCSV::Valor},
                {QStringLiteral("VLR_CUSTO_ESP"), TipoColunaCSV::Valor},
                {QStringLiteral("CD_FONTE")},   {QStringLiteral("NOME_FONTE")}};
    }

    // The query stands on its first row when the reading starts.
    bool proxima(std::vector<report::Value>& linha)
    {
        if (m_fim)
            return false;
        const QString matricula = m_q.value(QStringLiteral("MATRICULA")).toString();
        const QString pinss = m_q.value(QStringLiteral("PINSS")).toString().trimmed();
        const bool fixar = m_q.value(QStringLiteral("FIXAR_BASE_PM")).toString().trimmed() == u"S";
        const sys::Currency basePm = m_q.value(QStringLiteral("BASE_PM")).toCurrency();
        sys::Currency base, contrib;
        QString nome, fonte, nomeFonte;
        // Consumes the run and stops on the first row of the next one, where the next call starts.
        // When the rows end instead, m_fim is set, because no current row is left to read.
        do {
            nome = m_q.value(QStringLiteral("NOMEFUNC")).toString();
            fonte = m_q.value(QStringLiteral("CD_FONTE")).toString();
            nomeFonte = m_q.value(QStringLiteral("FONOME")).toString();
            const sys::Currency valor = m_q.value(QStringLiteral("VALOR_EVENTO")).toCurrency();
            // Only events with INCIDE_CONTR 'S' touch the base, earnings adding and deductions
            // reducing: earnings of 3000 and 500 less a deduction of 200 give 3300.
            if (m_q.value(QStringLiteral("INCIDE_CONTR")).toString().trimmed() == u"S") {
                if (m_q.value(QStringLiteral("TIPO_EVE")).toString().trimmed() == u"C")
                    base += valor;
                else
                    base -= valor;
            }
            // Judged apart from the base: a PM event counts as contribution whatever its
            // INCIDE_CONTR or TIPO_EVE, and its amount is added.
            if (m_q.value(QStringLiteral("CPROV")).toString().trimmed() == u"PM")
                contrib += valor;
            if (!m_q.next()) {
                m_fim = true;
                break;
            }
        } while (m_q.value(QStringLiteral("MATRICULA")).toString() == matricula);

        sys::Currency remuneracao, patronal;
        // With PINSS 'S' both figures stay zero, though the contributions gathered are still
        // written. Otherwise a fixed base replaces the summed one: at a rate of 14, a summed base
        // of 3300 gives 462, a fixed one of 2000 gives 280.
        if (pinss != u"S") {
            remuneracao = fixar ? basePm : base;
            patronal = remuneracao * m_perc / 100;
        }
        // The name and the source are those of the run's last row, and long texts are cut to the
        // widths given. The eighth value, VLR_CUSTO_ESP, is a constant zero.
        linha = {matricula,
                 nome.left(60),
                 m_ano.left(4),
                 m_mes.left(2),
                 remuneracao,
                 contrib,
                 patronal,
                 sys::Currency(),
                 fonte,
                 nomeFonte.left(60)};
        return true;
    }

private:
    db::Query& m_q;
    QString m_ano, m_mes;
    sys::Currency m_perc;
    bool m_fim = false;
};

} // namespace agenda_impl
} // namespace

using namespace agenda_impl;

sys::Currency percentualPmss(db::Transaction& tx, const QString& ano, const QString& mes)
{
    db::Query q(tx, QStringLiteral("SELECT COALESCE(PERC_PMSS, 0) FROM FAP_COMPETENCIA FC WHERE FC.ANO = :ANO "
                                   "AND FC.MES = :MES"));
    q.bind(QStringLiteral("ANO"), db::Value(ano.trimmed()));
    q.bind(QStringLiteral("MES"), db::Value(mes.trimmed()));
    q.execute();
    // A null rate also gives 0, through the COALESCE, and a rate of 0 makes the employer's share 0
    // throughout the simplified file.
    return q.next() ? q.value(0).toCurrency() : sys::Currency();
}

QString gerar(db::Transaction& tx, const Opcoes& o, data::MessageSink& sink)
{
    QString caminho;
    data::CondicaoFiltro c;
    switch (o.registro) {
    case Registro::Segurados:
    case Registro::Dependentes: {
        const data::CondicaoFiltro f = data::filtroBase(o.escolhas, data::FiltroSobre::Vinculo, false);
        c.sql = o.registro == Registro::Segurados ? segurados(f) : dependentes(f);
        c.params = f.params;
        caminho = QDir(o.raiz).filePath(o.registro == Registro::Segurados ? QStringLiteral("doc/funcionarios.csv")
                                                                          : QStringLiteral("doc/dependentes.csv"));
        break;
    }
    case Registro::Arrecadacao:
        c = arrecadacao(o.escolhas, o.modelo == Modelo::Analitico);
        caminho = o.arquivo;
        break;
    }
    db::Query q(tx, c.sql);
    vincular(q, c.params);
    q.execute();
    // Stepping onto the first row before touching the disk means an empty selection creates no
    // folder or file here. That row stays current for the readers below.
    if (!q.next()) {
        sink.show(QStringLiteral("Atenção"), o.registro == Registro::Arrecadacao ? kSemRegimeProprio : kSemDados,
                  data::MessageSink::Icon::Warning);
        return {};
    }
    // Only the two lists have a fixed place, whose folder is created when absent; the
    // contributions' path is used as given.
    if (o.registro != Registro::Arrecadacao)
        QDir().mkpath(QFileInfo(caminho).absolutePath());
    UMalaDireta::ProgressoCSV progresso;
    if (o.progresso)
        progresso = o.progresso;
    if (o.registro == Registro::Arrecadacao && o.modelo == Modelo::Simplificado) {
        // The rate is read once, by a query of its own, and applied to the whole file. The
        // callback holds s by reference, so s must live until the writing ends.
        Simplificado s(q, o.escolhas.ano, o.escolhas.mes, percentualPmss(tx, o.escolhas.ano, o.escolhas.mes));
        UMalaDireta::LinhasCSV l;
        l.colunas = Simplificado::colunas();
        l.proxima = [&s](std::vector<report::Value>& linha) { return s.proxima(linha); };
        UMalaDireta::GeraCSV(caminho, opcoesCsv(), l, sink, progresso);
    } else {
        UMalaDireta::LinhasCSV l = linhasLidas(q);
        UMalaDireta::GeraCSV(caminho, opcoesCsv(), l, sink, progresso);
    }
    return caminho;
}

} // namespace integration::agenda
