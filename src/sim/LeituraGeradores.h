#pragma once
// Reading helpers of the SIM generators over the payroll tables: one statement opened through
// SelectSQL (a failure is saved, shown and raised), its values trimmed, and the chosen bond
// types as bound parameters of an IN list.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QList>
#include <QString>

#include <memory>

namespace sim {

class LeitorGerador
{
public:
    LeitorGerador(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& sql,
                  const FuncaoGeral::SqlParams& params)
        : m_q(FuncaoGeral::CriaQryTemp(tx))
    {
        FuncaoGeral::SelectSQL(*m_q, sql, params, false, env);
    }
    bool next() { return m_q->next(); }
    db::Value v(const QString& c) const { return m_q->value(c); }
    QString s(const QString& c) const { return m_q->value(c).toString().trimmed(); }
    qint64 i(const QString& c) const { return m_q->value(c).toInt(); }
    sys::Currency m(const QString& c) const { return m_q->value(c).toCurrency(); }

private:
    std::unique_ptr<FuncaoGeral::QryTemp> m_q;
};

// "<coluna> IN (:VINC0, :VINC1 ...)" with the codes bound; "1 = 0" for an empty list.
inline QString condicaoVinculos(const QString& coluna, const QList<qint64>& vinculos, FuncaoGeral::SqlParams& params)
{
    if (vinculos.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList marcas;
    for (int i = 0; i < vinculos.size(); ++i) {
        const QString nome = QStringLiteral("VINC%1").arg(i);
        marcas << u':' + nome;
        params.emplace_back(nome, db::Value(vinculos.at(i)));
    }
    return coluna + QStringLiteral(" IN (%1)").arg(marcas.join(QStringLiteral(", ")));
}

} // namespace sim
