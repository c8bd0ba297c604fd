#pragma once

#include "data/FuncaoGeralLookups.h"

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

} // namespace bank::forms
