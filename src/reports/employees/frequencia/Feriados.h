#pragma once
// The holidays register (FERIADOS) read once for a whole run of the attendance
// sheets: every row in memory, looked up by day and month.
//
// A day is a holiday when a row of its day and month carries the day's year or
// no year at all (a holiday of every year). The row of that year wins over the
// yearly one; among rows of the same kind the lowest CODIGO wins.

#include "platform/db/Db.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace reports_employees {

struct Feriado
{
    int codigo = 0;
    QString dia; // two characters, as stored ("07")
    QString mes; // two characters
    QString ano; // four characters; empty: every year
    QString descricao;
};

class TabelaFeriados
{
public:
    TabelaFeriados() = default;
    explicit TabelaFeriados(const std::vector<Feriado>& linhas);
    // The whole register in one statement.
    static TabelaFeriados ler(db::Transaction& tx);

    // The holiday's description when the day is a holiday.
    std::optional<QString> descricao(const QDate& dia) const;
    int linhas() const { return m_linhas; }

private:
    QHash<QString, std::vector<Feriado>> m_porDia; // "MM/DD" -> rows in CODIGO order
    int m_linhas = 0;
};

} // namespace reports_employees
