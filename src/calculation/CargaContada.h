#pragma once
// What the set-based loads of a calculation share: they run their statements
// in the caller's transaction and count them, so a test can show that one
// bond and a whole competence cost the same statements.

#include "platform/db/Db.h"

#include <QString>

#include <utility>
#include <vector>

namespace calculation {

class CargaContada
{
public:
    explicit CargaContada(db::Transaction& tx) : m_tx(tx) {}

    // Statements run so far (each prepared once).
    int comandos() const { return m_comandos; }

protected:
    // Prepares sql, binds the named values and runs it.
    db::Query executar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
    {
        db::Query q(m_tx, sql);
        for (const auto& [nome, valor] : params)
            q.bind(nome, valor);
        q.execute();
        ++m_comandos;
        return q;
    }

    db::Transaction& m_tx;

private:
    int m_comandos = 0;
};

} // namespace calculation
