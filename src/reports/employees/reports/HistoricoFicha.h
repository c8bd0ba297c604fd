#pragma once

#include <QString>

namespace db {
class Transaction;
}
namespace ui {
class TFrmFiltroBase;
}

namespace reports_employees {

// The history row's key of a record's emission: the typed person's first bond, then the
// organ's and the sector's numbers as typed, each filled to 10 characters; empty ones left out.
QString metadadosFicha(db::Transaction& tx, const ui::TFrmFiltroBase& f);

// The filled selection fields as the history row's operation lists them
// (". Funcionário: 12. Setor: 3..."), in the filter's order.
QString camposFicha(const ui::TFrmFiltroBase& f);

} // namespace reports_employees
