#include "employees/forms/CorrigirFuncionarios.h"

#include <vector>

namespace employees::forms {

QString CpfCorrigido(const QString& cpf)
{
    const QString padded = cpf.rightJustified(11, QLatin1Char('0'));
    QString digits;
    for (QChar c : padded)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

int CorrigirCpfEMae(db::Transaction& tx)
{
    // Read once, write only the rows whose CPF changes, with one prepared statement.
    std::vector<std::pair<std::int64_t, QString>> mudar;
    {
        db::Query q(tx, QStringLiteral("SELECT MATRICULA, CPF FROM FUNCIONARIO WHERE CPF IS NOT NULL"));
        q.execute();
        while (q.next()) {
            const QString cpf = q.value(1).toString();
            const QString novo = CpfCorrigido(cpf);
            if (novo != cpf)
                mudar.emplace_back(q.value(0).toInt(), novo);
        }
    }
    int alteradas = 0;
    if (!mudar.empty()) {
        db::Query u(tx, QStringLiteral("UPDATE FUNCIONARIO SET CPF = :CPF WHERE MATRICULA = :MATRICULA"));
        for (const auto& [matricula, cpf] : mudar) {
            u.bind(QStringLiteral("CPF"), db::Value(cpf));
            u.bind(QStringLiteral("MATRICULA"), db::Value(matricula));
            alteradas += int(u.executeUpdate());
        }
    }
    alteradas += int(tx.execute(QStringLiteral(
        "UPDATE FUNCIONARIO SET MAE = 'INDETERMINADO' WHERE MAE IS NULL OR TRIM(MAE) = ''")));
    return alteradas;
}

} // namespace employees::forms
