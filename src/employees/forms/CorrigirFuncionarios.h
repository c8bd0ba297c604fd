#pragma once
// The one-off correction of the person records behind the employee register's
// hidden "Corrigir" button: every CPF left-padded with '0' to 11 characters and
// then kept to its digits, and every empty mother's name set to
// "INDETERMINADO". Runs on the caller's transaction; the caller commits.

#include "platform/db/Db.h"

namespace employees::forms {

// The CPF as the correction writes it: padded to 11 with '0' on the left, then only its digits.
QString CpfCorrigido(const QString& cpf);

// Corrects every person; answers how many rows changed.
int CorrigirCpfEMae(db::Transaction& tx);

} // namespace employees::forms
