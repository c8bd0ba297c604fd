#pragma once
// Bond types: the register's description and the pension-regime code it
// stores.

#include "registers/RegisterDescription.h"

namespace registers {

// REG_PREV as saved: '1' and '2' as they are, any other stored value as '3'
// (the form shows it as "3 - Regime Próprio (Opcional)"); empty stays empty.
QString regPrevGravado(const QString& valor);

RegisterDescription descricaoVinculos(const QString& uf);
inline const QString kPaginaVinculoCE = QStringLiteral("Dados TCM-CE");

} // namespace registers
