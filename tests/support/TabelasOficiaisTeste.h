#pragma once
// A new database holds the official tax tables and minimum wages (the INSS
// bands of 2024 to 2026, the income-tax versions of 02/2024 and 05/2025 with
// their bands, the monthly reduction of 2026, the family allowance and the
// minimum wage of 2024 to 2026). A fixture that types tables of its own
// deletes them first, so that a validity both hold does not mix their rows.

#include "platform/db/Db.h"

namespace testsupport {

inline void apagarTabelasOficiais(db::Transaction& tx)
{
    for (const char* t : {"ITENS_IRRF", "PIRRF", "IRRF_REDUCAO", "INSS_DESC_PREV", "INSS_SAL_FAMILIA", "CAD_SALARIO"})
        tx.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

} // namespace testsupport
