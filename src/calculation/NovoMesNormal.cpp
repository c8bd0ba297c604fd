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

// The source rows of a bond whose event is granted to it: SB restarts at 30
// days, an instalment item (PD or EC whose event is not fixed) loses one, an
// own-pension row is calculated again. `tipos` and `extra` narrow the source.
QString insertItens(const char* tipos, const char* extra)
{
    return QString::fromLatin1(kColunasInsert)
           + QStringLiteral(
               "SELECT :HOJE, :ANO, :MES, F.USUARIO, F.CD_FUNCIONA, F.CD_PROVENTO, F.TIPO_CALCULO, F.BASE_CALCULO, "
               "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.OPERACAO, F.TIPOPROV, F.MATRICULA, F.REF, F.CH_DIF, VF.DEPARTAMENTO, "
               "VF.SETOR, VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.VINCULO, VF.CARGO, VF.CD_UNID_ORC, "
               "CASE WHEN P.CPROV = 'SB' THEN 30 "
               "WHEN P.CPROV IN ('PD', 'EC') AND P.FIXO = 'N' THEN F.QUANTIDADE - 1 ELSE F.QUANTIDADE END, "
               "P.FIXO, P.CPROV, 'N', 'N', CASE WHEN P.CPROV = 'PM' THEN 'C' ELSE F.ACAO END "
               "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
               "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
               "WHERE F.MATRICULA = :MAT AND F.ANO_REF = :AS AND F.MES_REF = :MS AND F.TIPOFOLHA IN (%1) "
               "AND EXISTS (SELECT 1 FROM CONCESSAO_ITENS C WHERE C.MATRICULA = F.MATRICULA "
               "AND C.CONC_CD_PROVENTO = F.CD_PROVENTO)%2 "
               "ORDER BY F.CD_FUNCIONA, F.MATRICULA, F.ANO_REF, F.MES_REF, F.CD_PROVENTO")
               .arg(QLatin1String(tipos), QLatin1String(extra));
}

// The bond's vacation-advance credits of the new competence.
const char* const kCreditosFerias =
    "F.MATRICULA = :MAT AND F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'F' AND F.TIPOPROV = 'P' "
    "AND F.CPROV <> 'FE'";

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

    // Per bond, prepared on first use and reused.
    std::unique_ptr<db::Query> temRowsAnt, ultimaN, ultimaCO, insNormal, insCompl, del1, temCreditos, insCreditos,
        insDesconto;
    std::optional<db::Value> eventoDF;   // read once: the first DF debit event, null when none

    Impl(db::Transaction& t, ParametrosNovoMes pp) : tx(t), p(std::move(pp))
    {
        inicio = QDate(p.ano.toInt(), p.mes.toInt(), 1);
        ultimo = inicio.addMonths(1).addDays(-1);
        inicioAnt = QDate(p.anoAnt.toInt(), p.mesAnt.toInt(), 1);
        ultimoAnt = inicioAnt.addMonths(1).addDays(-1);
        if (!inicio.isValid() || !inicioAnt.isValid())
            throw std::invalid_argument("NovoMesNormal: invalid competence");
    }

    db::Query& q(std::unique_ptr<db::Query>& slot, const QString& sql)
    {
        if (!slot)
            slot = std::make_unique<db::Query>(tx, sql);
        return *slot;
    }

    bool config(const char* coluna)
    {
        return db::scalar(tx, QStringLiteral("SELECT %1 FROM PARAMS_SYSTEM").arg(QLatin1String(coluna))).toString()
               == QLatin1String("S");
    }

    // The bond's source competence of `tipos` rows: COMP_ANT when the bonds
    // of the previous competence are taken or when the bond has rows there
    // (one indexed probe), else its own latest (one more probe, by its
    // registration). Empty when it has none.
    std::pair<QString, QString> origem(const QString& mat, bool complementar)
    {
        if (p.transfCompAnt)
            return {p.anoAnt, p.mesAnt};
        const QString tipos = complementar ? QStringLiteral("'C', 'O'") : QStringLiteral("'N'");
        db::Query& probe = q(complementar ? ultimaCO : temRowsAnt,
                             complementar ? QStringLiteral("SELECT FIRST 1 F.ANO_REF, F.MES_REF FROM FOLHA F WHERE "
                                                           "F.MATRICULA = :MAT AND F.TIPOFOLHA IN ('C', 'O') "
                                                           "AND F.ANO_REF || F.MES_REF < :COMP "
                                                           "ORDER BY F.ANO_REF DESC, F.MES_REF DESC")
                                          : QStringLiteral("SELECT FIRST 1 1 FROM FOLHA F WHERE F.MATRICULA = :MAT "
                                                           "AND F.ANO_REF = :AA AND F.MES_REF = :MA AND F.TIPOFOLHA = 'N'"));
        if (complementar) {
            probe.bind("MAT", mat).bind("COMP", competenciaDe(p.ano, p.mes)).execute();
            std::pair<QString, QString> r;
            if (probe.next())
                r = {probe.value(0).toString(), probe.value(1).toString()};
            probe.close();
            return r;
        }
        probe.bind("MAT", mat).bind("AA", p.anoAnt).bind("MA", p.mesAnt).execute();
        const bool temAnt = probe.next();
        probe.close();
        if (temAnt)
            return {p.anoAnt, p.mesAnt};
        db::Query& ultima = q(ultimaN, QStringLiteral("SELECT FIRST 1 F.ANO_REF, F.MES_REF FROM FOLHA F WHERE "
                                                      "F.MATRICULA = :MAT AND F.TIPOFOLHA = 'N' "
                                                      "AND F.ANO_REF || F.MES_REF < :COMP "
                                                      "ORDER BY F.ANO_REF DESC, F.MES_REF DESC"));
        ultima.bind("MAT", mat).bind("COMP", competenciaDe(p.ano, p.mes)).execute();
        std::pair<QString, QString> r;
        if (ultima.next())
            r = {ultima.value(0).toString(), ultima.value(1).toString()};
        ultima.close();
        return r;
    }

    void bindNovo(db::Query& ins, const QString& mat)
    {
        ins.bind("HOJE", p.hoje).bind("ANO", p.ano).bind("MES", p.mes).bind("MAT", mat);
    }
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

int NovoMesNormal::transferirVinculo(const VinculoNovoMes& v)
{
    Impl& s = *d;
    int linhas = 0;   // the bond has no rows in the new month before
    // Normal items.
    if (const auto [a, m] = s.origem(v.matricula, false); !a.isEmpty()) {
        db::Query& ins = s.q(s.insNormal, insertItens("'N'", ""));
        s.bindNovo(ins, v.matricula);
        linhas += int(ins.bind("AS", a).bind("MS", m).executeUpdate());
    }
    // Complementary items, once per event and never one the new month has.
    if (s.p.transfCompl) {
        if (const auto [a, m] = s.origem(v.matricula, true); !a.isEmpty()) {
            db::Query& ins = s.q(
                s.insCompl,
                insertItens("'C', 'O'",
                            " AND NOT EXISTS (SELECT 1 FROM FOLHA N WHERE N.MATRICULA = F.MATRICULA AND N.ANO_REF = :ANO "
                            "AND N.MES_REF = :MES AND N.TIPOFOLHA = 'N' AND N.CD_PROVENTO = F.CD_PROVENTO) "
                            "AND NOT EXISTS (SELECT 1 FROM FOLHA E WHERE E.MATRICULA = F.MATRICULA AND E.ANO_REF = F.ANO_REF "
                            "AND E.MES_REF = F.MES_REF AND E.TIPOFOLHA IN ('C', 'O') AND E.CD_PROVENTO = F.CD_PROVENTO "
                            "AND E.CODIGO < F.CODIGO)"));
            s.bindNovo(ins, v.matricula);
            linhas += int(ins.bind("AS", a).bind("MS", m).executeUpdate());
        }
    }
    // Removals in the bond's new normal rows, in one statement: paid-off
    // instalments; non-fixed rows (other than PD and EC) not granted as fixed;
    // non-fixed PD rows of a fixed-value PD event not granted as fixed.
    const QString semConcessaoFixa = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM CONCESSAO_ITENS C WHERE C.MATRICULA = F.MATRICULA "
        "AND C.CONC_CD_PROVENTO = F.CD_PROVENTO AND C.FIXO = 'S')");
    db::Query& del = s.q(
        s.del1,
        QStringLiteral("DELETE FROM FOLHA F WHERE F.MATRICULA = :MAT AND F.ANO_REF = :ANO AND F.MES_REF = :MES "
                       "AND F.TIPOFOLHA = 'N' AND ((F.CPROV IN ('PD', 'EC') AND F.QUANTIDADE = 0) "
                       "OR (F.FIXO = 'N' AND F.CPROV NOT IN ('PD', 'EC') AND %1) "
                       "OR (F.FIXO = 'N' AND F.CPROV = 'PD' AND EXISTS (SELECT 1 FROM PROVENTOS P WHERE P.CODIGO = "
                       "F.CD_PROVENTO AND P.VALOR_FIXO = 'S' AND P.CPROV = 'PD') AND %1))")
            .arg(semConcessaoFixa));
    linhas -= int(del.bind("MAT", v.matricula).bind("ANO", s.p.ano).bind("MES", s.p.mes).executeUpdate());
    // Credits of the vacation advance, each amount in its own column; an event
    // that may not repeat comes once.
    db::Query& tem = s.q(s.temCreditos,
                         QStringLiteral("SELECT FIRST 1 1 FROM FOLHA F WHERE ") + QLatin1String(kCreditosFerias));
    tem.bind("MAT", v.matricula).bind("ANO", s.p.ano).bind("MES", s.p.mes).execute();
    const bool temCreditos = tem.next();
    tem.close();
    if (temCreditos) {
        db::Query& ins = s.q(
            s.insCreditos,
            QString::fromLatin1(kColunasInsert)
                + QStringLiteral(
                    "SELECT :HOJE, :ANO, :MES, :USU, F.CD_FUNCIONA, F.CD_PROVENTO, F.TIPO_CALCULO, F.BASE_CALCULO, "
                    "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.OPERACAO, F.TIPOPROV, F.MATRICULA, NULL, NULL, VF.DEPARTAMENTO, "
                    "VF.SETOR, VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.VINCULO, VF.CARGO, VF.CD_UNID_ORC, %1, F.FIXO, "
                    "P.CPROV, 'N', 'N', F.ACAO FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                    "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE %2 "
                    "AND NOT (P.PERMITE_REPETICAO = 'N' AND (EXISTS (SELECT 1 FROM FOLHA N WHERE N.MATRICULA = "
                    "F.MATRICULA AND N.ANO_REF = :ANO AND N.MES_REF = :MES AND N.TIPOFOLHA = 'N' AND N.CD_PROVENTO = "
                    "F.CD_PROVENTO) OR EXISTS (SELECT 1 FROM FOLHA E WHERE E.MATRICULA = F.MATRICULA AND E.ANO_REF = "
                    "F.ANO_REF AND E.MES_REF = F.MES_REF AND E.TIPOFOLHA = 'F' AND E.TIPOPROV = 'P' AND E.CPROV <> 'FE' "
                    "AND E.CD_PROVENTO = F.CD_PROVENTO AND E.CODIGO < F.CODIGO))) ORDER BY F.CODIGO")
                      .arg(QLatin1String(kQuantidadeInteira), QLatin1String(kCreditosFerias)));
        s.bindNovo(ins, v.matricula);
        linhas += int(ins.bind("USU", s.p.usuario).executeUpdate());

        // Their discount: the net of the bond's vacation-advance payroll, as one row of the first DF debit event.
        if (!s.eventoDF)
            s.eventoDF = db::scalar(s.tx, QStringLiteral("SELECT FIRST 1 CODIGO FROM PROVENTOS WHERE CPROV = 'DF' "
                                                         "AND TIPO = '-' ORDER BY CODIGO"));
        if (!s.eventoDF->isNull()) {
            db::Query& df = s.q(
                s.insDesconto,
                QString::fromLatin1(kColunasInsert)
                    + QStringLiteral(
                        "SELECT :HOJE, :ANO, :MES, :USU, VF.CD_FUNCIONA, :EV, '1', L.NET, NULL, L.NET, 'M', 'D', "
                        "VF.MATRICULA, NULL, NULL, VF.DEPARTAMENTO, VF.SETOR, VF.ORGAO, VF.LOTACAO, VF.FONTE, VF.VINCULO, "
                        "VF.CARGO, VF.CD_UNID_ORC, 1, 'N', 'DF', 'N', 'N', 'C' FROM VINCULOS_FUNCIONARIO VF CROSS JOIN "
                        "(SELECT COALESCE(SUM(COALESCE(F.VL_TOTAL_PRO, 0)), 0) - COALESCE(SUM(COALESCE(F.VL_TOTAL_DSP, "
                        "0)), 0) AS NET FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.MATRICULA = "
                        ":MAT AND F.ANO_REF = :ANO AND F.MES_REF = :MES AND F.TIPOFOLHA = 'F' AND P.ACUM_LIQUIDO = 'S') L "
                        "WHERE VF.MATRICULA = :MAT"));
            s.bindNovo(df, v.matricula);
            linhas += int(df.bind("USU", s.p.usuario).bind("EV", *s.eventoDF).executeUpdate());
        }
    }
    return linhas;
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
    for (int i = 0; i < total; ++i) {
        if (progresso && !progresso(i + 1, total))
            throw data::Abort();
        transferirVinculo(lista[std::size_t(i)]);
    }
    // Recorded with the first bond carried, as the month then exists.
    if (total > 0)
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
