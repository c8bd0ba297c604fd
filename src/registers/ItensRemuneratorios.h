#pragma once
// The Ceará court's remuneration-item records (IR_TCM_CE), one per pay event:
// the register's description and its save rules. No widgets.

#include "registers/RegisterDescription.h"

#include "platform/db/Db.h"

#include <optional>

namespace registers {

inline const QString kMsgClassificacaoDespesa =
    QStringLiteral("O campo Classificação de ser informado como branco para uma despesa");
inline const QString kMsgCodigoTcm = QStringLiteral("O campo Código TCM deve possuir três caracteres numéricos. ");

// The records of one event, in key order (bound :CD_PROVENTO).
inline const QString kSqlItensDoEvento = QStringLiteral("SELECT * FROM IR_TCM_CE WHERE CD_PROVENTO = :CD_PROVENTO ORDER BY CODIGO");

RegisterDescription descricaoItensRemuneratorios();

// The save's checks in their order: a debit event must be classified 'B', the
// court code must have three characters. Empty: the record may be posted.
std::optional<QString> validarItemRemuneratorio(db::Transaction& tx, const db::Value& evento,
                                                const QString& classificacao, const QString& cdTcm);

} // namespace registers
