#pragma once
// The error of one bond in a run over many: the operator reads which bond
// failed and why.

#include "platform/db/Db.h"

#include <QString>

namespace data {

// Rethrows the error being handled as one whose text is "Erro no <acao> da
// matrícula <m>:" and the text the operator would have seen for it (database
// errors translated), the original nested. An error already shown, or a
// silent one, goes on as it is.
[[noreturn]] void relancarComMatricula(const QString& acao, const QString& matricula, db::Transaction& tx);

} // namespace data
