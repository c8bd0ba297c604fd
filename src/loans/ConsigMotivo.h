#pragma once
// The Banco do Brasil instalments of the latest normal competence that were not deducted
// (RETORNO_MARGEM with STATUS 'N') and for which the payroll holds no deduction of the same
// event and value for a bond of the person (types 1, 2, 3 and 9) that no return row claims yet:
// the rows the payroll office gives a reason for.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QString>

#include <vector>

namespace loans {

struct MotivoConsig
{
    qint64 id = 0; // RETORNO_MARGEM.ID
    QString matricula, nome, cpf;
    sys::Currency valor;
    QString motivo;
};

// The rows to be given a reason, in the order of their registration and key. Read set-based: the
// return rows, and the competence's deductions of their events by CPF, once each.
std::vector<MotivoConsig> motivosSemDesconto(db::Transaction& tx);

// Records the reason on the return row (which stays not deducted) and commits retaining.
// False when the row is gone.
bool salvarMotivo(db::Transaction& tx, qint64 id, const QString& motivo);

} // namespace loans
