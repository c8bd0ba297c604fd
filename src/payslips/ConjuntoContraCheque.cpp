/*
 * Turns the payslip choices into one SELECT with bound parameters, and runs that statement in
 * three ways: row by row through callbacks, into a filled data source, or as a forward cursor.
 * Both statement builders draw on the same column list and the same joins, so a model can read
 * either result. A ConsultaContraCheque carries the text together with the values its parameters
 * need, and the two travel as a pair. On the way to a report, the event name of a vacation due row
 * is replaced by a caption, which needs the query already executed so that its columns can be
 * located.
 */
#include "payslips/ConjuntoContraCheque.h"

#include "data/FeriasVencidasSql.h"
#include "data/reports/EntidadeRelatorio.h"
#include "leave/FeriasVencidasPagas.h"

#include <QRegularExpression>

#include <optional>

namespace payslips {

namespace {

// The columns of the payslips, in the order the models know them.
const char* const kColunas =
    "FUNC.CEP, MUN.NOME_MUNICIPIO, MUN.COD_UF, FUNC.NRUA, FUNC.RUA, FUNC.BAIRRO, "
    "F.ANO_REF || F.MES_REF AS COMP, F.TIPOFOLHA, %1 AS MATRICULA_NOME, F.CD_PROVENTO AS COD_PROV, F.TIPODECIMO, "
    "F.MES_REF AS MES, F.ANO_REF AS ANO, F.CD_FUNCIONA, F.MATRICULA, F.CD_SETOR, F.CD_DEPTO, F.CD_ORGAO, F.CD_LOTA, "
    "F.CD_FUNCAO AS FUNCAO, F.CD_FONTE, F.QUANTIDADE, F.TIPOFALTA, F.BASE_CALCULO, F.VL_TOTAL_PRO AS TOTAL_PRO, "
    "F.VL_TOTAL_DSP AS TOTAL_DSP, F.CD_CARGO, COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0) AS VALOR_LIQUIDO, "
    "F.TIPOPROV, F.CPROV, F.REF, L.NOME AS LNOME, S.NOME AS NSETOR, D.NOME AS NDEPTO, P.NOME AS NPROV, P.TIPO, "
    "P.OPERACAO, FO.NOME AS NFONTE, FUNC.NOME AS NFUNC, FUNC.RG, VF.*, VF.ORGAO AS ORGAO1, C.NOME AS CNOME, "
    "O.NOME AS ONOME, V.NOME AS VNOME";

// Gives the leading sort keys, each ending in a comma because the caller appends the fixed rest of
// the ORDER BY. Choice '5' gives "F.CD_ORGAO, F.CD_SETOR, " and then MATRICULA_NOME, P.TIPO and so
// on. '1' and any unlisted character sort by name.
QString ordemPor(QChar ordem)
{
    switch (ordem.unicode()) {
    case u'2': return QStringLiteral("F.CD_ORGAO, ");
    case u'3': return QStringLiteral("F.CD_LOTA, ");
    case u'4': return QStringLiteral("F.CD_DEPTO, ");
    case u'5': return QStringLiteral("F.CD_ORGAO, F.CD_SETOR, ");
    case u'6': return QStringLiteral("F.CD_CARGO, ");
    case u'7': return QStringLiteral("F.CD_FONTE, ");
    default: return QStringLiteral("FUNC.NOME, ");
    }
}

// With Nenhuma the alias PH is not in the statement, so nothing else in it may name PH. Interna
// drops a pay row whose event has no row in PROVENTOS_HISTORICOS; PorCompetencia keeps it, with
// PH's columns null.
enum class JuncaoHistorico { Nenhuma, Interna, PorCompetencia };

// The pay rows and what they are joined with; the payroll's own version of the events
// joined as asked (by competence: on the left, each payroll that has a version uses it).
QString tabelasContraCheque(JuncaoHistorico historico)
{
    // The aliases set here are what the column list, the WHERE and the ORDER BY refer to, so
    // renaming one means changing all of them. These are inner joins: a pay row whose code is not
    // found in one of the tables drops out of the payslip.
    QString sql = QStringLiteral(" FROM FOLHA F"
                                 " JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                                 " JOIN SETOR S ON S.CODIGO = F.CD_SETOR"
                                 " JOIN DEPARTAMENTO D ON D.CODIGO = F.CD_DEPTO"
                                 " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO");
    // All four keys are needed, event, month, year and payroll type: with fewer, one pay row could
    // match the event in several payrolls and be printed several times.
    if (historico != JuncaoHistorico::Nenhuma)
        sql += (historico == JuncaoHistorico::Interna ? QStringLiteral(" JOIN") : QStringLiteral(" LEFT JOIN"))
            + QStringLiteral(" PROVENTOS_HISTORICOS PH ON PH.CD_PROVENTO = F.CD_PROVENTO AND PH.MES_REF = F.MES_REF"
                             " AND PH.ANO_REF = F.ANO_REF AND PH.TIPOFOLHA = F.TIPOFOLHA");
    // The person is found by F.CD_FUNCIONA and the bond by F.MATRICULA; FUNC.MATRICULA is compared
    // with the person's code, not with the bond's registration.
    sql += QStringLiteral(" JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE"
                          " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
                          " LEFT JOIN MUNICIPIO MUN ON MUN.COD_IBGE = FUNC.COD_IBGE"
                          " JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                          " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                          " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                          " JOIN VINCULOS V ON V.CODIGO = F.VINCULO");
    return sql;
}

} // namespace

bool temHistorico(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipoFolha)
{
    // The query yields the constant 1 from the first matching row, or no row at all, which reads
    // here as a null scalar. One stored event is enough for the whole payroll to count as having
    // its own version.
    return !db::scalar(tx,
                       QStringLiteral("SELECT FIRST 1 1 FROM PROVENTOS_HISTORICOS WHERE TIPOFOLHA = :TIPO "
                                      "AND MES_REF = :MES AND ANO_REF = :ANO"),
                       {{QStringLiteral("TIPO"), tipoFolha}, {QStringLiteral("MES"), mes}, {QStringLiteral("ANO"), ano}})
                .isNull();
}

ConsultaContraCheque consultaContraCheque(const EscolhasContraCheque& e, bool historico)
{
    ConsultaContraCheque c;
    c.historico = historico;
    // Competence, bond types (none ticked is refused with its message), basic codes or advanced lists.
    data::CondicaoFiltro filtro = data::filtroBase(e.filtro, data::FiltroSobre::Folha, true);
    // The advanced choices add their bank condition to the same filter, so text and parameters
    // stay together.
    if (e.filtro.avancado)
        filtro.append(data::filtroBanco(e.filtro));
    // The key becomes MATRICULA_NOME and is also a sort key. For '123' and 'ANA' it is "123ANA",
    // or "123ANA-1" and "123ANA-2" when two copies are asked for.
    const QString chave = e.duasVias ? QStringLiteral("F.MATRICULA || FUNC.NOME || '-' || GRUP.GRUP")
                                     : QStringLiteral("F.MATRICULA || FUNC.NOME");
    // The key expression fills the one %1 of the column list. What the operator typed goes in as
    // bound values and not into this text.
    QString sql = QStringLiteral("SELECT ") + QString::fromLatin1(kColunas).arg(chave)
                + tabelasContraCheque(historico ? JuncaoHistorico::Interna : JuncaoHistorico::Nenhuma);
    // A cross join with two rows doubles every pay row. As the key ending in the copy number sorts
    // before P.TIPO, the first copy comes out whole before the second begins.
    if (e.duasVias)
        sql += QStringLiteral(" CROSS JOIN (SELECT 1 GRUP FROM RDB$DATABASE UNION ALL SELECT 2 GRUP FROM RDB$DATABASE) GRUP");
    // A null amount does not lose the row while the other one is non-zero; two zeros, two nulls or
    // one of each do.
    sql += QStringLiteral(" WHERE (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)");
    // The flag that decides whether an event counts comes from the same version of the events that
    // was joined above, so this test and the join must change together.
    sql += historico ? QStringLiteral(" AND PH.ACUM_LIQUIDO = 'S'") : QStringLiteral(" AND P.ACUM_LIQUIDO = 'S'");
    // The filter's text continues an open WHERE, so it has to bring its own AND.
    sql += filtro.sql;
    // This assignment replaces the whole list, so it must come before the parameters of the bank
    // and the event are appended.
    c.params = filtro.params;
    const QString banco = e.banco.trimmed();
    if (!banco.isEmpty()) {
        // "1" and "001" pass, "0001" and "1a" are refused. The code is bound as text just as
        // typed, without filling "1" up to "001".
        static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{1,3}$"));
        if (!tresDigitos.match(banco).hasMatch())
            throw data::FiltroBaseErro(QStringLiteral("O código do banco \"%1\" deve ter até três dígitos.").arg(banco));
        sql += QStringLiteral(" AND VF.BANCO = :CC_BANCO");
        c.params.emplace_back(QStringLiteral("CC_BANCO"), banco);
    }
    const QString evento = e.evento.trimmed();
    if (!evento.isEmpty()) {
        bool ok = false;
        // `ok` turns false for text such as "12a" and for a number too large for 64 bits.
        const qlonglong codigo = evento.toLongLong(&ok);
        if (!ok)
            throw data::FiltroBaseErro(QStringLiteral("O código do evento \"%1\" não é um número.").arg(evento));
        // The subquery picks bonds, not rows, so the other events of a bond stay on its payslip.
        // It repeats the competence and payroll type because the outer filter does not reach
        // inside it. It tests neither amounts nor ACUM_LIQUIDO, so an event whose own row is not
        // printed still selects its bond.
        sql += QStringLiteral(" AND F.MATRICULA IN (SELECT MATRICULA FROM FOLHA WHERE CD_PROVENTO = :CC_EVENTO"
                              " AND ANO_REF = :CC_ANO AND MES_REF = :CC_MES AND TIPOFOLHA = :CC_TIPO)");
        c.params.emplace_back(QStringLiteral("CC_EVENTO"), std::int64_t(codigo));
        c.params.emplace_back(QStringLiteral("CC_ANO"), e.filtro.ano);
        c.params.emplace_back(QStringLiteral("CC_MES"), e.filtro.mes);
        c.params.emplace_back(QStringLiteral("CC_TIPO"), e.filtro.tipoFolha);
    }
    // A bond's vacation periods due oldest first.
    sql += QStringLiteral(" ORDER BY ") + ordemPor(e.ordem) + QStringLiteral("MATRICULA_NOME, P.TIPO, P.ORDEM, ")
         + data::ordemPeriodosVencidos();
    c.sql = sql;
    return c;
}

// Competences compare as text, year then month: 2025/11 to 2026/02 runs from "202511" to "202602".
// This holds only with four-digit years and two-digit months; a first competence after the last
// gives no rows. Where a payroll has its own version but lacks the row's event, PH.ACUM_LIQUIDO is
// null and the row is dropped, just as the inner join does in consultaContraCheque.
ConsultaContraCheque consultaContraChequeFuncionario(const FaixaContraCheque& f)
{
    // `historico` keeps its false here, since the statement picks the version row by row.
    ConsultaContraCheque c;
    // Each payroll of the range counts its events as a run by payroll would: by its own
    // version of the events when it has one, else by the register's.
    c.sql = QStringLiteral("SELECT ") + QString::fromLatin1(kColunas).arg(QStringLiteral("F.MATRICULA || FUNC.NOME"))
        + tabelasContraCheque(JuncaoHistorico::PorCompetencia)
        + QStringLiteral(" WHERE F.ANO_REF || F.MES_REF BETWEEN CAST(:CC_INI AS VARCHAR(6)) AND CAST(:CC_FIM AS VARCHAR(6))"
                         " AND F.MATRICULA = :CC_MATRICULA AND F.TIPOFOLHA = :CC_TIPO"
                         " AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)"
                         " AND (CASE WHEN EXISTS (SELECT 1 FROM PROVENTOS_HISTORICOS H WHERE H.ANO_REF = F.ANO_REF"
                         " AND H.MES_REF = F.MES_REF AND H.TIPOFOLHA = F.TIPOFOLHA) THEN PH.ACUM_LIQUIDO"
                         " ELSE P.ACUM_LIQUIDO END) = 'S'"
                         " ORDER BY F.ANO_REF || F.MES_REF, F.TIPOFOLHA, F.CD_LOTA, FUNC.NOME, F.CD_SETOR, F.CD_DEPTO,"
                         " F.CD_FONTE, F.MATRICULA, P.TIPO, P.CODIGO, ")
        + data::ordemPeriodosVencidos();
    c.params = {{QStringLiteral("CC_INI"), f.anoIni + f.mesIni}, {QStringLiteral("CC_FIM"), f.anoFim + f.mesFim},
                {QStringLiteral("CC_MATRICULA"), f.matricula}, {QStringLiteral("CC_TIPO"), f.tipoFolha}};
    return c;
}

namespace {

// The vacation due a rescission pays (an FI row of a period) printed under its own caption,
// "Férias Vencidas" with the period it pays (and "dobro", the days of a period owed in part),
// rather than the event's name, which the notice's twelfths of the same event share.
class NomeFeriasVencidas
{
public:
    // `nomes`: the columns of the rows made, in their order.
    NomeFeriasVencidas(db::Transaction& tx, const db::Query& q, const QStringList& nomes)
        : m_periodos(tx), m_nprov(int(nomes.indexOf(QStringLiteral("NPROV"))))
    {
        // Two sets of positions are in play: m_nprov points into the row made for the report,
        // which may hold fewer columns, while the positions below point into the query. A name
        // that is not found gives -1.
        const QStringList colunas = data::colunasRelatorio(q);
        m_cprov = int(colunas.indexOf(QStringLiteral("CPROV")));
        m_quantidade = int(colunas.indexOf(QStringLiteral("QUANTIDADE")));
        m_ano = int(colunas.indexOf(QStringLiteral("ANO")));
        m_mes = int(colunas.indexOf(QStringLiteral("MES")));
        m_matricula = int(colunas.indexOf(QStringLiteral("MATRICULA")));
        m_ref = int(colunas.indexOf(QStringLiteral("REF")));
    }

    // Rewrites the event name in `linha`, which must have been made from the row `q` stands on.
    void aplicar(const db::Query& q, std::vector<report::Value>& linha)
    {
        // A model that does not read NPROV has nothing to rewrite. REF is left out of this test
        // because it is optional further down.
        if (m_nprov < 0 || m_cprov < 0 || m_quantidade < 0 || m_ano < 0 || m_mes < 0 || m_matricula < 0)
            return;
        if (q.value(m_quantidade).isNull())
            return;
        // A null REF is handed on as no value, which keeps it apart from an empty text.
        std::optional<QString> ref;
        if (m_ref >= 0 && !q.value(m_ref).isNull())
            ref = q.value(m_ref).toString();
        const std::optional<leave::FeriasVencidaDaLinha> f =
            m_periodos.linha(q.value(m_ano).toString(), q.value(m_mes).toString(), q.value(m_matricula).toString(),
                             q.value(m_cprov).toString(), q.value(m_quantidade).toCurrency(), ref);
        // Without a matching period the row keeps the event's own name.
        if (f)
            linha[size_t(m_nprov)] = leave::textoFeriasVencidas(*f);
    }

private:
    leave::PeriodosFeriasVencidas m_periodos;
    int m_nprov;
    int m_cprov = -1, m_quantidade = -1, m_ano = -1, m_mes = -1, m_matricula = -1, m_ref = -1;
};

void executarConsulta(db::Query& q, const ConsultaContraCheque& c)
{
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    q.execute();
}


} // namespace

std::int64_t lerContraCheques(db::Transaction& tx, const ConsultaContraCheque& c,
                              const std::function<bool(const db::Query&)>& linha,
                              const std::function<void(const db::Query&)>& aberta)
{
    // `aberta` is called after the execution and before the first row, also when there are no
    // rows, so a caller can prepare there what `linha` will use.
    db::Query q(tx, c.sql);
    executarConsulta(q, c);
    if (aberta)
        aberta(q);
    std::int64_t lidas = 0;
    while (q.next()) {
        // Counted before the callback, so the row on which `linha` asks to stop is part of the
        // result.
        ++lidas;
        if (!linha(q))
            break;
    }
    q.close();
    return lidas;
}

report::DataSource conjuntoContraCheque(db::Transaction& tx, const ConsultaContraCheque& c, const QStringList& colunas)
{
    report::DataSource ds;
    // Both need an executed query to be built, so they start empty and are filled in the second
    // callback, which lerContraCheques calls before any row. An empty result therefore still has
    // its columns set.
    std::optional<data::ColunasRelatorio> p;
    std::optional<NomeFeriasVencidas> vencidas;
    lerContraCheques(
        tx, c,
        [&](const db::Query& q) {
            std::vector<report::Value> linha = p->linha(q);
            vencidas->aplicar(q, linha);
            ds.appendRow(std::move(linha));
            return true;
        },
        [&](const db::Query& q) {
            // `vencidas` looks up its target in p->nomes, so `p` has to be built first.
            p.emplace(q, colunas);
            vencidas.emplace(tx, q, p->nomes);
            ds.setColumns(p->nomes);
        });
    return ds;
}

report::DataSource cursorContraCheque(db::Transaction& tx, const ConsultaContraCheque& c, const QStringList& colunas)
{
    // The reading function outlives this call, so it shares ownership of the query, the chosen
    // columns and the captions. Running the statement here makes its errors surface now instead of
    // in the middle of the layout.
    auto consulta = std::make_shared<db::Query>(tx, c.sql);
    executarConsulta(*consulta, c);
    auto escolhidas = std::make_shared<const data::ColunasRelatorio>(*consulta, colunas);
    auto vencidas = std::make_shared<NomeFeriasVencidas>(tx, *consulta, escolhidas->nomes);
    // As data::cursorRelatorio reads its rows, each vacation due row under its own caption.
    return report::DataSource::cursor(escolhidas->nomes, [consulta, escolhidas, vencidas](std::vector<report::Value>& linha) {
        // The end of the rows closes the query at once, without waiting for the data source to be
        // destroyed.
        if (!consulta->next()) {
            consulta->close();
            return false;
        }
        linha = escolhidas->linha(*consulta);
        vencidas->aplicar(*consulta, linha);
        return true;
    });
}

} // namespace payslips
