#pragma once
// The base salaries of the first normal payroll of a database: a new
// installation has no earlier month to carry forward, so the opening offers
// to give every active bond that is processed in the payroll one base-salary
// row, as the bond register's re-activation gives one bond (the chosen SB
// event, days by the admission, the bond's structure codes), and then
// computes those bonds. One statement writes every row; nothing here
// commits (the opening commits once, or rolls everything back).

#include "calculation/NovoMesNormal.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace calculation {

// The question of the first opening; `vinculos` the bonds that would get a row.
QString perguntaSalariosBase(int vinculos);
// When there is no base-salary event to write.
inline const QString kMsgSemEventoSalariosBase = QStringLiteral(
    "Não existe nenhum evento cadastrado como salário base (categoria SB), não será possível incluí-lo nos "
    "vínculos. Cadastre o evento em Cadastros > Eventos e inclua o salário base na manutenção da folha.");

struct ParametrosSalariosBase
{
    QString ano, mes;          // the competence opened
    std::int64_t evento = 0;   // the base-salary event (PROVENTOS.CODIGO, CPROV 'SB')
    QString usuario;           // USUARIO of the rows
    QDate hoje;                // DAT_GERAR of the rows
};

// The base-salary events (CPROV 'SB'), code and name, ordered by name.
std::vector<std::pair<std::int64_t, QString>> eventosSalarioBase(db::Transaction& tx);

// The bonds that get a row: active and processed (ATIVO and PROCESSA 'S'), of
// a bond type not flagged NOT_SB, admitted by the competence's last day, not
// dismissed before its first, and without a normal row in the competence.
// Runs `q`, whose columns are MATRICULA, CD_FUNCIONA, CARGO and CD_NIVSAL of
// VINCULOS_FUNCIONARIO, and answers its bonds for a normal payroll's run.
std::vector<VinculoACalcular> lerVinculosACalcular(db::Query& q);

int contarVinculosSalarioBase(db::Transaction& tx, const QString& ano, const QString& mes);

// Writes one base-salary row for each of those bonds (QUANTIDADE: 30, or the
// days from an admission in the competence to its 30th day), in one
// statement, and answers the bonds to compute with their calculation's
// arguments, in registration order (one more statement).
std::vector<VinculoACalcular> incluirSalariosBase(db::Transaction& tx, const ParametrosSalariosBase& p);

} // namespace calculation
