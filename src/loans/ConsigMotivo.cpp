/*
 * Finds the return rows marked as not deducted that no free payroll deduction explains, and
 * records the reason given for one of them. motivosSemDesconto() loads the competence's unclaimed
 * deductions into a set of keys first, then walks the return rows and keeps those whose key is
 * absent. salvarMotivo() writes the text back by the row's ID.
 */
#include "loans/ConsigMotivo.h"

#include "loans/ImportaConsignados.h"

#include <QSet>

namespace loans {

namespace {
namespace consig_motivo_impl {

QString texto(const db::Query& q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); }

// Both queries must build their keys through here, with the CPF trimmed by texto(). The raw amount
// makes the match exact, without rounding or formatting.
QString chave(const QString& cpf, qint64 evento, sys::Currency valor)
{
    return cpf + u'|' + QString::number(evento) + u'|' + QString::number(valor.raw());
}

} // namespace consig_motivo_impl
} // namespace

std::vector<MotivoConsig> motivosSemDesconto(db::Transaction& tx)
{
    using namespace consig_motivo_impl;
    std::vector<MotivoConsig> r;
    const QString comp = competenciaTrabalho(tx);
    // Without a working competence there is nothing to look for, and the queries are not run.
    if (comp.isEmpty())
        return r;
    // The deductions that could answer a return row: the competence's rows (any payroll type) of
    // the events asked, of bonds of types 1, 2, 3 and 9, that no return row points to.
    QSet<QString> descontos;
    {
        db::Query q(tx, QStringLiteral(
                            "SELECT FUNC.CPF, F.CD_PROVENTO, F.VL_TOTAL_DSP FROM FOLHA F"
                            " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                            " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA"
                            " WHERE F.ANO_REF = :A AND F.MES_REF = :M AND VF.VINCULO IN (1, 2, 3, 9)"
                            " AND F.VL_TOTAL_DSP IS NOT NULL"
                            " AND F.CD_PROVENTO IN (SELECT R.PROVENTO FROM RETORNO_MARGEM R"
                            "   WHERE R.STATUS = 'N' AND R.COMPETENCIA = :C)"
                            " AND NOT EXISTS (SELECT 1 FROM RETORNO_MARGEM R2 WHERE R2.ID_FOLHA = F.CODIGO)"));
        // The competence starts with the year and the month: "202403" gives "2024" and "03".
        q.bind(QStringLiteral("A"), comp.left(4)).bind(QStringLiteral("M"), comp.mid(4, 2)).bind(QStringLiteral("C"), comp);
        q.execute();
        while (q.next())
            descontos.insert(chave(texto(q, 0), q.value(1).toInt(), q.value(2).toCurrency()));
    }
    db::Query q(tx, QStringLiteral("SELECT ID, MATRICULA, NOME, CPF, VALOR, MOTIVO, PROVENTO FROM RETORNO_MARGEM"
                                   " WHERE STATUS = 'N' AND COMPETENCIA = :C ORDER BY MATRICULA, ID"));
    q.bind(QStringLiteral("C"), comp);
    q.execute();
    while (q.next()) {
        MotivoConsig m;
        m.id = q.value(0).toInt();
        m.matricula = texto(q, 1);
        m.nome = texto(q, 2);
        m.cpf = texto(q, 3);
        m.valor = q.value(4).isNull() ? sys::Currency() : q.value(4).toCurrency();
        m.motivo = texto(q, 5);
        // A row without event or value cannot match and is therefore listed. The set does not
        // count repeats, so one deduction answers all return rows with the same key.
        const bool casado = !q.value(6).isNull() && !q.value(4).isNull()
                            && descontos.contains(chave(m.cpf, q.value(6).toInt(), m.valor));
        if (!casado)
            r.push_back(std::move(m));
    }
    return r;
}

bool salvarMotivo(db::Transaction& tx, qint64 id, const QString& motivo)
{
    db::Query q(tx, QStringLiteral("UPDATE RETORNO_MARGEM SET STATUS = 'N', MOTIVO = :MOTIVO WHERE ID = :ID"));
    // The reason is cut to 100 characters.
    q.bind(QStringLiteral("MOTIVO"), motivo.left(100)).bind(QStringLiteral("ID"), id);
    const bool achou = q.executeUpdate() > 0;
    // Commits even when no row was found; the count is taken before, and the result tells the
    // caller which case it was.
    tx.commitRetaining();
    return achou;
}

} // namespace loans
