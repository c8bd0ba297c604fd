#pragma once

#include "data/FuncaoGeralLookups.h"

#include "platform/db/Db.h"

#include <QString>

namespace ui {
class TFrmFiltroBase;
}

namespace bank::forms {

// The filled selection fields of a remittance filter as its history row lists them:
// ". Funcionário: 12. Setor: 3..." in the filter's order, empty fields left out.
QString camposSelecaoRemessa(const ui::TFrmFiltroBase& f);

// The history row's key of a remittance: the chosen person's first registration, the
// organ's and the sector's numbers, each filled to 10 characters.
QString metadadosRemessa(const ui::TFrmFiltroBase& f, const FuncaoGeral::DbCtx& db);

// What the files of a remittance of the filter's payroll to the bank `banco` are recorded under
// (data::registrarArquivosGerados): "REMESSA 001 202405 N", the bank, the competence, the payroll type.
QString origemRemessa(const ui::TFrmFiltroBase& f, const QString& banco);

// Before another file of a payroll whose remittance was made already: asks the clerk ("A remessa
// da folha 05/2024 (Normal) já foi gerada em 31/05/2024 (arquivo ...). Gerar outra?"). True to go
// on, also when no file of it was made; false when the clerk answers No.
bool confirmarOutraRemessa(ui::TFrmFiltroBase& f, db::Transaction& tx, const QString& origem);

} // namespace bank::forms
