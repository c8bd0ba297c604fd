#pragma once
// Salary levels and the CS events attached to them: only events of category
// CS, and the percentages of one level adding up to at most 100.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"
#include "registers/RegisterDescription.h"

#include <cstdint>
#include <optional>

namespace registers {

inline const QString kMsgEventoNivelNaoCS =
    QStringLiteral("Os eventos cadastrados devem ser da categoria CS - Nível Salarial.");
inline const QString kMsgPercentualNivelExcede =
    QStringLiteral("A soma do percentual dos eventos não deve ultrapassar 100%.");

// The message refusing an event row of a level, or empty when it may be saved:
// the event must be of category CS; the stored percentages of the level
// (without the edited row itself, `idEditado`) plus `percentual` must not
// exceed 100.00 (exactly 100.00 is accepted).
QString validarEventoNivel(db::Transaction& tx, std::int64_t nivel, const db::Value& provento,
                           sys::Currency percentual, std::optional<std::int64_t> idEditado);

RegisterDescription descricaoNiveisSalariais();
// The events of a level (parameter NIVEL) with their names, in the order they were added.
QString sqlEventosDoNivel();
inline const QString kPaginaNivel = QStringLiteral("Dados Básicos");
inline const QString kPaginaEventosNivel = QStringLiteral(" Eventos - Use F2 para pesquisar ");

} // namespace registers
