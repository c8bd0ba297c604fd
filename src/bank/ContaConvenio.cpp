#include "bank/ContaConvenio.h"

#include "data/FuncaoGeralSql.h"

#include <algorithm>


namespace bank {

std::optional<ContaConvenio> contaPagadora(const FuncaoGeral::DbCtx& c, const QString& banco)
{
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT FIRST 1 C.CODIGO, C.AGENCIA, C.CONTA, C.COD_CONV, C.NOME, C.TIPO_COMPROMISSO, "
                       "C.NR_COMPROMISSO, C.TIPO_PAGAMENTO, C.ULT_REMESSA FROM CONTAS_ENTIDADE C "
                       "LEFT JOIN ENTIDADE E ON E.CODIGO = C.CD_ENT AND E.ENT_PADRAO = 'S' WHERE C.BANCO = :BANCO "
                       "ORDER BY CASE WHEN E.CODIGO IS NOT NULL THEN 0 WHEN C.CD_ENT IS NULL THEN 1 ELSE 2 END, C.CODIGO"),
        {{QStringLiteral("BANCO"), db::Value(banco)}}, false, c.env);
    if (!q.next())
        return std::nullopt;
    ContaConvenio r;
    r.codigo = q.value(0).toInt();
    r.agencia = q.value(1).toString();
    r.conta = q.value(2).toString();
    r.codConv = q.value(3).toString();
    r.descricao = q.value(4).toString();
    r.tipoCompromisso = q.value(5).toString();
    r.nrCompromisso = q.value(6).toString();
    r.tipoPagamento = q.value(7).toString();
    r.ultRemessa = q.value(8).isNull() ? 0 : q.value(8).toInt();
    return r;
}

std::optional<ContaConvenio> contaPorConvenio(const FuncaoGeral::DbCtx& c, const QString& codConv, const QString& agencia)
{
    bool ok = false;
    const qint64 numero = codConv.trimmed().toLongLong(&ok);
    // The agency column holds 5 characters: a longer text matches no account.
    if (!ok || agencia.size() > 5)
        return std::nullopt;
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT CODIGO, AGENCIA, CONTA, COD_CONV, NOME, TIPO_COMPROMISSO, NR_COMPROMISSO, "
                                          "TIPO_PAGAMENTO, ULT_REMESSA FROM CONTAS_ENTIDADE WHERE AGENCIA = :AG ORDER BY CODIGO"),
                           {{QStringLiteral("AG"), db::Value(agencia)}}, false, c.env);
    // The agreement is compared as a whole number here rather than cast in the statement, where
    // another account's agreement that is no number would make the database refuse the query.
    bool achou = false;
    while (!achou && q.next()) {
        bool n = false;
        achou = q.value(3).toString().trimmed().toLongLong(&n) == numero && n;
    }
    if (!achou)
        return std::nullopt;
    ContaConvenio r;
    r.codigo = q.value(0).toInt();
    r.agencia = q.value(1).toString();
    r.conta = q.value(2).toString();
    r.codConv = q.value(3).toString();
    r.descricao = q.value(4).toString();
    r.tipoCompromisso = q.value(5).toString();
    r.nrCompromisso = q.value(6).toString();
    r.tipoPagamento = q.value(7).toString();
    r.ultRemessa = q.value(8).isNull() ? 0 : q.value(8).toInt();
    return r;
}

qint64 proximaRemessa(const ContaConvenio& conta)
{
    return std::max<qint64>(conta.ultRemessa, 1);
}

QString textoRemessa(qint64 n)
{
    return QString::number(n).rightJustified(2, u'0');
}

void avancarRemessa(db::Transaction& tx, qint64 codigoConta, qint64 remessa)
{
    tx.execute(QStringLiteral("UPDATE CONTAS_ENTIDADE SET ULT_REMESSA = :N WHERE CODIGO = :C"),
               {{QStringLiteral("N"), db::Value(remessa + 1)}, {QStringLiteral("C"), db::Value(codigoConta)}});
}

std::optional<qint64> numeroRemessa(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    if (t.size() > 9)
        return std::nullopt;
    for (QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    return t.toLongLong();
}

} // namespace bank
