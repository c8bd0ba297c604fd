#include "leave/InsereFerias.h"

namespace leave {

PeriodosFerias propostaCompetencia(const QDate& admissao, int ano, int mes)
{
    PeriodosFerias p;
    const QDate primeiro(ano, mes, 1);
    if (!primeiro.isValid())
        return p;
    p.gozoInicio = primeiro;
    p.gozoFim = primeiro.addMonths(1).addDays(-1);
    if (!admissao.isValid())
        return p;
    // A day missing in the month of that year becomes the month's last day.
    const QDate mesAdmissao(ano, admissao.month(), 1);
    p.aquisicaoFim = QDate(ano, admissao.month(), std::min(admissao.day(), mesAdmissao.daysInMonth()));
    p.aquisicaoInicio = p.aquisicaoFim.addYears(-1);
    return p;
}

QDate admissaoDoVinculo(db::Transaction& tx, const QString& matricula)
{
    if (matricula.isEmpty() || matricula.size() > 8)
        return {};
    return db::scalar(tx, QStringLiteral("select DAT_ADMISS from VINCULOS_FUNCIONARIO where MATRICULA = :M"),
                      {{QStringLiteral("M"), matricula}})
        .toDate();
}

bool temFeriasNaCompetencia(db::Transaction& tx, const QString& matricula, const QString& ano, const QString& mes)
{
    return !db::scalar(tx,
                       QStringLiteral("select first 1 CODIGO from FERIAS where ANO_REF = :ANO and MES_REF = :MES "
                                      "and MATRICULA = :M"),
                       {{QStringLiteral("ANO"), ano}, {QStringLiteral("MES"), mes}, {QStringLiteral("M"), matricula}})
                .isNull();
}

std::int64_t gravarFerias(db::Transaction& tx, const RegistroFerias& r, const PeriodosFerias& p)
{
    const std::int64_t codigo = tx.attachment().nextValue(tx, QStringLiteral("GEN_FERIAS_ID"));
    tx.execute(QStringLiteral("insert into FERIAS (CODIGO, MATRICULA, CD_FUNCIONA, GOZOINI, GOZOFIM, INIAQUIS, "
                              "FIMAQUISI, ANO_REF, MES_REF, TIPOFOLHA) values (:K, :M, :P, :GI, :GF, :AI, :AF, :ANO, "
                              ":MES, :TF)"),
               {{QStringLiteral("K"), codigo},
                {QStringLiteral("M"), r.matricula},
                {QStringLiteral("P"), r.cdFunciona},
                {QStringLiteral("GI"), p.gozoInicio},
                {QStringLiteral("GF"), p.gozoFim},
                {QStringLiteral("AI"), p.aquisicaoInicio},
                {QStringLiteral("AF"), p.aquisicaoFim},
                {QStringLiteral("ANO"), r.ano},
                {QStringLiteral("MES"), r.mes},
                {QStringLiteral("TF"), r.tipoFolha}});
    return codigo;
}

} // namespace leave
