#pragma once
// The registers of the tax tables (INSS contribution bands, family-allowance
// bands, income-tax versions and their bands): their descriptions, the
// validity-month list and the ceiling copies run after their saves and deletes.

#include "platform/db/Db.h"
#include "registers/RegisterDescription.h"

#include <cstdint>

namespace registers {

inline const QString kPaginaTabelasIRRF = QStringLiteral("Tabelas");
inline const QString kPaginaItensIRRF = QStringLiteral("Itens da Tabela");
inline const QString kPaginaReducaoIRRF = QStringLiteral("Redução Mensal");

// The twelve items of the validity-month list ("01 - Janeiro" ... "12 - Dezembro";
// "11-Novembro" when `novembroSemEspacos`).
// The stored value is the item's first two characters.
QStringList mesesVigencia(bool novembroSemEspacos = false);

// The INSS version ceiling: every band of the version ANO_VIRG/MES_VIRG gets
// `teto`. A null ceiling copies nothing (0 rows). No commit.
std::int64_t copiarTetoDaVersao(db::Transaction& tx, const QString& ano, const QString& mes, const db::Value& teto);

// The greatest TETOMAX of the latest INSS version (greatest ANO_VIRG||MES_VIRG);
// null when there is none or the version has no ceiling.
db::Value tetoMaximoVigente(db::Transaction& tx);

// Every bond with INO_TETO_MAX = 'S' gets INSS_OUTRO := tetoMaximoVigente().
// Without a ceiling nothing is written (INSS_OUTRO is never blanked).
// Answers the bonds changed. No commit.
std::int64_t copiarTetoMaximoVinculos(db::Transaction& tx);

RegisterDescription descricaoDescPrev();
RegisterDescription descricaoSalFam();
RegisterDescription descricaoIRRF();

} // namespace registers
