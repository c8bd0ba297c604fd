#pragma once
// The bonds whose net pay in the chosen payroll is below zero, as a plain-text
// listing of the central filter: registration, name and net per line, 61 lines
// on the first page and 60 on each further one, each page closed by its number.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"
#include "platform/textprint/TextDocument.h"
#include "reports/listings/FolhaCentral.h"

#include <vector>

namespace listings::reports {

struct LiquidoNegativo
{
    QString matricula;
    QString nome;
    sys::Currency liquido;
};

// The bonds of the selection with a negative net (the mode's statement, one read).
std::vector<LiquidoNegativo> lerLiquidosNegativos(db::Transaction& tx, const EscolhasFolhaCentral& e);

// The listing; `cliente` is the entity's name. A further page is begun only when a
// line follows the full one.
textprint::TextDocument listagemLiquidosNegativos(const std::vector<LiquidoNegativo>& linhas, const QString& cliente);

} // namespace listings::reports
