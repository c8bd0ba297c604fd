#include "calculation/NovoMesNormal.h"

#include "data/AppErrors.h"

#include <QHash>

namespace calculation {

namespace {

// The columns of a carried row, with the bond's current structure codes.
const char* const kColunasInsert =
    "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, CD_PROVENTO, TIPO_CALCULO, BASE_CALCULO, "
    "VL_TOTAL_PRO, VL_TOTAL_DSP, OPERACAO, TIPOPROV, MATRICULA, REF, CH_DIF, CD_DEPTO, CD_SETOR, CD_ORGAO, CD_LOTA, "
    "CD_FONTE, VINCULO, CD_CARGO, CD_UNID_ORC, QUANTIDADE, FIXO, CPROV, TIPOFOLHA, TIPODECIMO, ACAO) ";

// The quantity of a carried row: SB restarts at 30 days, an instalment item
// (PD or EC whose event is not fixed) loses one.
const char* const kQuantidadeNova =
    "CASE WHEN P.CPROV = 'SB' THEN 30 WHEN P.CPROV IN ('PD', 'EC') AND P.FIXO = 'N' THEN F.QUANTIDADE - 1 "
    "ELSE F.QUANTIDADE END";

// What must not recur, on the row as it would be carried (its CPROV and FIXO
// are the event's, its quantity the new one): a paid-off instalment; a
// non-fixed row (other than PD and EC) not granted as fixed; a non-fixed PD
// row of a fixed-value event not granted as fixed. Such rows are left out of
// the insert itself, never inserted and then deleted.
QString naoRecorre()
{
    const QString semConcessaoFixa = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM CONCESSAO_ITENS CF WHERE CF.MATRICULA = F.MATRICULA "
        "AND CF.CONC_CD_PROVENTO = F.CD_PROVENTO AND CF.FIXO = 'S')");
    return QStringLiteral("((P.CPROV IN ('PD', 'EC') AND %1 = 0) "
                          "OR (P.FIXO = 'N' AND P.CPROV NOT IN ('PD', 'EC') AND %2) "
                          "OR (P.FIXO = 'N' AND P.CPROV = 'PD' AND P.VALOR_FIXO = 'S' AND %2))")
        .arg(QLatin1String(kQuantidadeNova), semConcessaoFixa);
}

// The carried rows of the source rows F (with their event P and bond VF)
// that the rest of the statement picks: granted to the bond and recurring. An
// own-pension row is calculated again.
QString insertItens(const QString& origem, const QString& condicao)
{
    return QString::fromLatin1(kColunasInsert)
           + QStringLiteral(
               "SELECT :HOJE, :ANO, :MES, F.USUARIO, F.CD_FUNCIONA, F.CD_PROVENTO, F.TIPO_CALCULO, F.BASE_CALCULO, "
               "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.OPERACAO, F.TIPOPROV, F.MATRICULA, F.REF, F.CH_DIF, VF.DEPARTAMENTO, "
               "VF.SETOR, VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.VINCULO, VF.CARGO, VF.CD_UNID_ORC, %1, "
               "P.FIXO, P.CPROV, 'N', 'N', CASE WHEN P.CPROV = 'PM' THEN 'C' ELSE F.ACAO END "
               "FROM %2 JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
               "WHERE %3 AND EXISTS (SELECT 1 FROM CONCESSAO_ITENS C WHERE C.MATRICULA = F.MATRICULA "
               "AND C.CONC_CD_PROVENTO = F.CD_PROVENTO) AND %4 IS NOT TRUE "
               "ORDER BY F.CD_FUNCIONA, F.MATRICULA, F.ANO_REF, F.MES_REF, F.CD_PROVENTO")
               .arg(QLatin1String(kQuantidadeNova), origem, condicao, naoRecorre());
}

// The source rows of the bonds of `lista` (a condition on VF) whose own
// latest competence of `tipos` rows before the new one is their source: a
// bond's competence is read once, then its rows of it.
QString origemPropria(const char* tipos, const QString& lista)
{
    return QStringLiteral("(SELECT VF.MATRICULA AS MAT, (SELECT MAX(X.ANO_REF || X.MES_REF) FROM FOLHA X "
                          "WHERE X.MATRICULA = VF.MATRICULA AND X.TIPOFOLHA IN (%1) AND X.ANO_REF || X.MES_REF < :COMP) "
                          "AS ORIGEM FROM VINCULOS_FUNCIONARIO VF WHERE %2) O "
                          "JOIN FOLHA F ON F.MATRICULA = O.MAT AND F.ANO_REF = SUBSTRING(O.ORIGEM FROM 1 FOR 4) "
                          "AND F.MES_REF = SUBSTRING(O.ORIGEM FROM 5 FOR 2) AND F.TIPOFOLHA IN (%1) "
                          "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA")
        .arg(QLatin1String(tipos), lista);
}

// The source rows of the previous competence.
const char* const kOrigemAnterior = "FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA";

// The bond's vacation-advance credits of the new competence.
const char* const kCreditosFerias =
    "F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'F' AND F.TIPOPROV = 'P' AND F.CPROV <> 'FE'";

// A whole quantity, the nearest integer with ties to even.
const char* const kQuantidadeInteira =
    "CAST(CASE WHEN F.QUANTIDADE - FLOOR(F.QUANTIDADE) = 0.5 AND MOD(FLOOR(F.QUANTIDADE), 2) = 0 "
    "THEN FLOOR(F.QUANTIDADE) ELSE ROUND(F.QUANTIDADE, 0) END AS INTEGER)";

QString competenciaDe(const QString& ano, const QString& mes) { return ano + mes; }

} // namespace

struct NovoMesNormal::Impl
{
    db::Transaction& tx;
    ParametrosNovoMes p;
    QDate inicio, ultimo, inicioAnt, ultimoAnt;

    Impl(db::Transaction& t, ParametrosNovoMes pp) : tx(t), p(std::move(pp))
    {
        inicio = QDate(p.ano.toInt(), p.mes.toInt(), 1);
        ultimo = inicio.addMonths(1).addDays(-1);
        inicioAnt = QDate(p.anoAnt.toInt(), p.mesAnt.toInt(), 1);
        ultimoAnt = inicioAnt.addMonths(1).addDays(-1);
        if (!inicio.isValid() || !inicioAnt.isValid())
            throw std::invalid_argument("NovoMesNormal: invalid competence");
    }

    bool config(const char* coluna)
    {
        return db::scalar(tx, QStringLiteral("SELECT %1 FROM PARAMS_SYSTEM").arg(QLatin1String(coluna))).toString()
               == QLatin1String("S");
    }

    // The bonds of the list, as a condition on VF.
    QString lista() const
    {
        if (p.transfCompAnt)
            return QStringLiteral("EXISTS (SELECT 1 FROM FOLHA L WHERE L.MATRICULA = VF.MATRICULA AND L.ANO_REF = :AA "
                                  "AND L.MES_REF = :MA%1)")
                .arg(p.transfCompl ? QStringLiteral(" AND L.TIPOFOLHA IN ('N', 'C', 'O')") : QString());
        return QStringLiteral("VF.ATIVO = 'S' AND VF.PROCESSA = 'S'");
    }

    // Runs one statement of the carry-forward, binding the values it names.
    std::int64_t executar(const QString& sql)
    {
        db::Query q(tx, sql);
        const std::pair<const char*, db::Value> valores[] = {
            {"HOJE", p.hoje}, {"ANO", p.ano}, {"MES", p.mes}, {"AA", p.anoAnt}, {"MA", p.mesAnt},
            {"COMP", competenciaDe(p.ano, p.mes)}, {"USU", p.usuario}, {"EV", eventoDF},
        };
        for (const auto& [nome, valor] : valores)
            if (q.hasParameter(QLatin1String(nome)))
                q.bind(QLatin1String(nome), valor);
        return q.executeUpdate();
    }

    db::Value eventoDF;   // the first DF debit event, null when none
};

NovoMesNormal::NovoMesNormal(db::Transaction& tx, ParametrosNovoMes p) : d(std::make_unique<Impl>(tx, std::move(p))) {}
NovoMesNormal::~NovoMesNormal() = default;

std::int64_t NovoMesNormal::retornosDeAfastamento()
{
    if (!d->config("INS_EVE_LIC_MED"))
        return 0;
    return d->tx.execute(
        QStringLiteral("UPDATE VINCULOS_FUNCIONARIO VF SET VF.PROCESSA = 'S' WHERE EXISTS (SELECT 1 FROM AFASTAMENTO A "
                       "WHERE A.MATRICULA = VF.MATRICULA AND ((A.DATA_FINAL >= :INI AND A.DATA_FINAL < :ULT) OR "
                       "(A.DATA_FINAL = :ULT_ANT AND A.COD_AFAST IN ('08', '03', '01', '05'))))"),
        {{QStringLiteral("INI"), d->inicio}, {QStringLiteral("ULT"), d->ultimo}, {QStringLiteral("ULT_ANT"), d->ultimoAnt}});
}

std::int64_t NovoMesNormal::saidasParaAfastamento()
{
    if (!d->config("DESAVITAR_LM_XD"))
        return 0;
    return d->tx.execute(
        QStringLiteral("UPDATE VINCULOS_FUNCIONARIO VF SET VF.PROCESSA = 'N', VF.ATIVO = 'N' WHERE EXISTS (SELECT 1 "
                       "FROM AFASTAMENTO A WHERE A.MATRICULA = VF.MATRICULA AND A.COD_AFAST IN ('08', '03', '04', '05', "
                       "'15') AND A.PAG_INST = 'S' AND ((A.DATA_FINAL >= :INI AND A.DATA_FINAL < :ULT) OR "
                       "(A.DATA_FINAL BETWEEN :INI_ANT AND :ULT_ANT)))"),
        {{QStringLiteral("INI"), d->inicio},
         {QStringLiteral("ULT"), d->ultimo},
         {QStringLiteral("INI_ANT"), d->inicioAnt},
         {QStringLiteral("ULT_ANT"), d->ultimoAnt}});
}

std::vector<VinculoNovoMes> NovoMesNormal::listaVinculos()
{
    const QString ordem = QStringLiteral(" ORDER BY VF.IRRF_BRUTO_2VINCULOS, VF.INSS_BRUTO_2VINCULOS, VF.MATRICULA");
    QString sql;
    std::vector<std::pair<QString, db::Value>> params;
    if (d->p.transfCompAnt) {
        sql = QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO VF WHERE EXISTS (SELECT 1 "
                             "FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND F.ANO_REF = :AA AND F.MES_REF = :MA%1)")
                  .arg(d->p.transfCompl ? QStringLiteral(" AND F.TIPOFOLHA IN ('N', 'C', 'O')") : QString());
        params = {{QStringLiteral("AA"), d->p.anoAnt}, {QStringLiteral("MA"), d->p.mesAnt}};
    } else {
        sql = QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA FROM VINCULOS_FUNCIONARIO VF "
                             "WHERE VF.ATIVO = 'S' AND VF.PROCESSA = 'S'");
    }
    db::Query q(d->tx, sql + ordem);
    for (const auto& [n, v] : params)
        q.bind(n, v);
    q.execute();
    std::vector<VinculoNovoMes> lista;
    while (q.next())
        lista.push_back({q.value(0).toString(), q.value(1).toInt()});
    return lista;
}

std::vector<QString> NovoMesNormal::passos() const
{
    const Impl& s = *d;
    const QString lista = s.lista();
    std::vector<QString> r;
    // Normal items of the bonds with a normal payroll in the previous
    // competence (with the bonds of that competence, every bond's source).
    r.push_back(insertItens(QString::fromLatin1(kOrigemAnterior),
                            QStringLiteral("F.ANO_REF = :AA AND F.MES_REF = :MA AND F.TIPOFOLHA = 'N' AND ") + lista));
    // The other bonds: from their own latest normal payroll.
    if (!s.p.transfCompAnt)
        r.push_back(insertItens(
            origemPropria("'N'", lista + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM FOLHA Y WHERE Y.MATRICULA = "
                                                        "VF.MATRICULA AND Y.ANO_REF = :AA AND Y.MES_REF = :MA AND "
                                                        "Y.TIPOFOLHA = 'N')")),
            QStringLiteral("1 = 1")));
    // Complementary items, once per event and never one the bond's normal
    // items brought (even one that did not recur).
    if (s.p.transfCompl) {
        const QString umaVez = QStringLiteral(
            " AND NOT EXISTS (SELECT 1 FROM FOLHA N WHERE N.MATRICULA = F.MATRICULA AND N.ANO_REF = :ANO "
            "AND N.MES_REF = :MES AND N.TIPOFOLHA = 'N' AND N.CD_PROVENTO = F.CD_PROVENTO) "
            "AND NOT EXISTS (SELECT 1 FROM FOLHA E WHERE E.MATRICULA = F.MATRICULA AND E.ANO_REF = F.ANO_REF "
            "AND E.MES_REF = F.MES_REF AND E.TIPOFOLHA IN ('C', 'O') AND E.CD_PROVENTO = F.CD_PROVENTO "
            "AND E.CODIGO < F.CODIGO)");
        // The normal source rows of the same event: the normal items were
        // carried from them, those that did not recur included.
        const QString origemNormal = QStringLiteral(
            " AND NOT EXISTS (SELECT 1 FROM FOLHA S WHERE S.MATRICULA = F.MATRICULA AND S.TIPOFOLHA = 'N' "
            "AND S.CD_PROVENTO = F.CD_PROVENTO AND (S.ANO_REF = :AA AND S.MES_REF = :MA%1))")
                                         .arg(s.p.transfCompAnt
                                                  ? QString()
                                                  : QStringLiteral(
                                                        " OR NOT EXISTS (SELECT 1 FROM FOLHA Y WHERE Y.MATRICULA = "
                                                        "F.MATRICULA AND Y.ANO_REF = :AA AND Y.MES_REF = :MA AND "
                                                        "Y.TIPOFOLHA = 'N') AND S.ANO_REF || S.MES_REF = (SELECT "
                                                        "MAX(X.ANO_REF || X.MES_REF) FROM FOLHA X WHERE X.MATRICULA = "
                                                        "F.MATRICULA AND X.TIPOFOLHA = 'N' AND X.ANO_REF || X.MES_REF < "
                                                        ":COMP)"));
        if (s.p.transfCompAnt)
            r.push_back(insertItens(QString::fromLatin1(kOrigemAnterior),
                                    QStringLiteral("F.ANO_REF = :AA AND F.MES_REF = :MA AND F.TIPOFOLHA IN ('C', 'O') AND ")
                                        + lista + umaVez + origemNormal));
        else
            r.push_back(insertItens(origemPropria("'C', 'O'", lista), QStringLiteral("1 = 1") + umaVez + origemNormal));
    }
    // Credits of the vacation advance, each amount in its own column; an event
    // that may not repeat comes once.
    r.push_back(QString::fromLatin1(kColunasInsert)
                + QStringLiteral(
                    "SELECT :HOJE, :ANO, :MES, :USU, F.CD_FUNCIONA, F.CD_PROVENTO, F.TIPO_CALCULO, F.BASE_CALCULO, "
                    "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.OPERACAO, F.TIPOPROV, F.MATRICULA, NULL, NULL, VF.DEPARTAMENTO, "
                    "VF.SETOR, VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.VINCULO, VF.CARGO, VF.CD_UNID_ORC, %1, F.FIXO, "
                    "P.CPROV, 'N', 'N', F.ACAO FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                    "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE %2 AND %3 "
                    "AND NOT (P.PERMITE_REPETICAO = 'N' AND (EXISTS (SELECT 1 FROM FOLHA N WHERE N.MATRICULA = "
                    "F.MATRICULA AND N.ANO_REF = :ANO AND N.MES_REF = :MES AND N.TIPOFOLHA = 'N' AND N.CD_PROVENTO = "
                    "F.CD_PROVENTO) OR EXISTS (SELECT 1 FROM FOLHA E WHERE E.MATRICULA = F.MATRICULA AND E.ANO_REF = "
                    "F.ANO_REF AND E.MES_REF = F.MES_REF AND E.TIPOFOLHA = 'F' AND E.TIPOPROV = 'P' AND E.CPROV <> 'FE' "
                    "AND E.CD_PROVENTO = F.CD_PROVENTO AND E.CODIGO < F.CODIGO))) ORDER BY F.CODIGO")
                      .arg(QLatin1String(kQuantidadeInteira), QLatin1String(kCreditosFerias), lista));
    // Their discount: the net of each such bond's vacation-advance payroll,
    // as one row of the first DF debit event.
    if (!s.eventoDF.isNull())
        r.push_back(
            QString::fromLatin1(kColunasInsert)
            + QStringLiteral(
                "SELECT :HOJE, :ANO, :MES, :USU, D.CD_FUNCIONA, :EV, '1', D.NET, NULL, D.NET, 'M', 'D', D.MATRICULA, "
                "NULL, NULL, D.DEPARTAMENTO, D.SETOR, D.ORGAO, D.LOTACAO, D.FONTE, D.VINCULO, D.CARGO, D.CD_UNID_ORC, "
                "1, 'N', 'DF', 'N', 'N', 'C' FROM (SELECT VF.CD_FUNCIONA, VF.MATRICULA, VF.DEPARTAMENTO, VF.SETOR, "
                "VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.VINCULO, VF.CARGO, VF.CD_UNID_ORC, (SELECT "
                "COALESCE(SUM(COALESCE(F.VL_TOTAL_PRO, 0)), 0) - COALESCE(SUM(COALESCE(F.VL_TOTAL_DSP, 0)), 0) "
                "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.MATRICULA = VF.MATRICULA AND "
                "F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'F' AND P.ACUM_LIQUIDO = 'S') AS NET "
                "FROM VINCULOS_FUNCIONARIO VF WHERE %1 AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = "
                "VF.MATRICULA AND %2)) D ORDER BY D.MATRICULA")
                .arg(lista, QLatin1String(kCreditosFerias)));
    return r;
}

void NovoMesNormal::gravarCompAberta()
{
    d->tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET COMP_ABERTA = :C"),
                  {{QStringLiteral("C"), competenciaDe(d->p.ano, d->p.mes)}});
}

std::vector<VinculoNovoMes> NovoMesNormal::executar(const std::function<bool(int, int)>& progresso)
{
    retornosDeAfastamento();
    saidasParaAfastamento();
    std::vector<VinculoNovoMes> lista = listaVinculos();
    const int total = int(lista.size());
    if (total == 0)
        return lista;
    d->eventoDF = db::scalar(d->tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM PROVENTOS WHERE CPROV = 'DF' "
                                                   "AND TIPO = '-' ORDER BY CODIGO"));
    // A few statements over the whole list; the progress moves over the
    // bonds by the share of the statements done.
    const std::vector<QString> sqls = passos();
    const int n = int(sqls.size());
    for (int i = 0; i < n; ++i) {
        if (progresso && !progresso(std::max(1, int(std::int64_t(i) * total / n)), total))
            throw data::Abort();
        d->executar(sqls[std::size_t(i)]);
    }
    if (progresso && !progresso(total, total))
        throw data::Abort();
    // Recorded with the month, which now exists.
    gravarCompAberta();
    return lista;
}

std::vector<VinculoACalcular> NovoMesNormal::vinculosACalcular(const std::vector<VinculoNovoMes>& lista)
{
    // The first row (lowest key) of every bond of the new normal payroll, in one pass.
    db::Query q(d->tx, QStringLiteral("SELECT F.MATRICULA, F.CD_FUNCIONA, F.CD_CARGO, F.TIPODECIMO, VF.CD_NIVSAL "
                                      "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                                      "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'N' "
                                      "ORDER BY F.MATRICULA, F.CODIGO"));
    q.bind("ANO", d->p.ano).bind("MES", d->p.mes).execute();
    QHash<QString, VinculoACalcular> primeiro;
    while (q.next()) {
        const QString mat = q.value(0).toString();
        if (primeiro.contains(mat))
            continue;
        VinculoACalcular v;
        v.matricula = mat;
        v.cdFunciona = q.value(1).toInt();
        v.cdCargo = q.value(2).toInt();
        const QString td = q.value(3).toString();
        v.tipoDecimo = td.isEmpty() ? QLatin1Char('N') : td.at(0);
        v.cdNivSal = q.value(4);
        primeiro.insert(mat, v);
    }
    std::vector<VinculoACalcular> r;
    for (const VinculoNovoMes& v : lista)
        if (auto it = primeiro.constFind(v.matricula); it != primeiro.constEnd())
            r.push_back(*it);
    return r;
}

} // namespace calculation
