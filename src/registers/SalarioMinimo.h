#pragma once
// Minimum wages: the history of values and the base salary of the posts paid
// a number of minimum wages, rewritten from the value in force after every
// save and delete.

#include "platform/db/Db.h"
#include "registers/RegisterDescription.h"

#include <cstdint>

namespace registers {

// The value in force is the largest VALOR of the latest DAT_VIRG, whether or
// not that date lies in the future; every post with SALARIO_MINIMO 'S' gets it
// times its QTDE_SMIN. One statement over all posts.
inline const QString kSqlAtualizaCargosSalarioMinimo = QStringLiteral(
    "UPDATE CARGOS C SET C.SALARIO_BASE = (SELECT MAX(VALOR) FROM CAD_SALARIO WHERE DAT_VIRG = "
    "(SELECT MAX(DAT_VIRG) FROM CAD_SALARIO))*C.QTDE_SMIN WHERE C.SALARIO_MINIMO = 'S'");

inline const QString kMsgTabelaSalarioVazia = QStringLiteral("Você não deve deixar essa tabela vazia.");

// Runs the update (no commit: the caller commits retaining); the posts changed.
std::int64_t atualizarCargosSalarioMinimo(db::Transaction& tx);
// False when CAD_SALARIO holds exactly one row (the last value may not be deleted).
bool podeExcluirSalarioMinimo(db::Transaction& tx);

RegisterDescription descricaoSalario();

} // namespace registers
