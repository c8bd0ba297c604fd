#pragma once
// What the critiques share to read their statements (internal to the critiques).

#include "data/FuncaoGeralSql.h"
#include "sim/CriticaSIM.h"

#include <QDate>
#include <QString>

#include <memory>

namespace sim::detail {

// A statement's rows, read by column name; a null reads as empty.
class Cursor
{
public:
    Cursor(const ContextoCritica& ctx, const QString& sql, const FuncaoGeral::SqlParams& params)
        : m_q(FuncaoGeral::CriaQryTemp(ctx.tx))
    {
        FuncaoGeral::SelectSQL(*m_q, sql, params, false, ctx.env);
    }
    bool next() { return m_q->next(); }
    QString s(const QString& coluna) const { return m_q->value(coluna).toString(); }
    QDate d(const QString& coluna) const { return m_q->value(coluna).toDate(); }
    bool nulo(const QString& coluna) const { return m_q->isNull(coluna); }
    qint64 i(const QString& coluna) const { return m_q->value(coluna).toInt(); }

private:
    std::unique_ptr<FuncaoGeral::QryTemp> m_q;
};

// The first and last days of the competence; std::runtime_error when `ano` and `mes` are no
// competence.
QDate inicioCompetencia(const ParametrosCritica& p);
QDate fimCompetencia(const ParametrosCritica& p);

} // namespace sim::detail
