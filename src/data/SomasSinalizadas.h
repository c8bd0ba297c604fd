#pragma once
// The flagged sums of every bond of one payroll at once: credits minus debits of
// the bond's rows whose event carries the flag (INSS, IR, AC_PMSS) in the
// payroll's own copy of the event flags (PROVENTOS_HISTORICOS), and its
// base-salary row. These are the sums FuncaoGeral::RetornaBases makes one bond at
// a time; a whole payroll costs three statements, whatever its size.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QHash>
#include <QString>
#include <optional>

namespace data {

struct SomasSinalizadas
{
    sys::Currency inss;                      // rows whose event has INSS 'S'
    sys::Currency ir;                        // IR 'S'
    sys::Currency pm;                        // AC_PMSS 'S'
    int linhasPm = 0;                        // rows counted in `pm` (a fixed own-scheme base needs one)
    std::optional<sys::Currency> salarioBase; // VL_TOTAL_PRO of the first 'SB' row (by CODIGO)
};

// By bond (MATRICULA): every bond with rows in the payroll, or, with `pessoa`,
// every bond of that person with rows in it. `comandos` counts the statements run.
QHash<QString, SomasSinalizadas> somasSinalizadasFolha(db::Transaction& tx, const QString& ano, const QString& mes,
                                                       const QString& tipoFolha,
                                                       std::optional<std::int64_t> pessoa = std::nullopt,
                                                       int* comandos = nullptr);

} // namespace data
