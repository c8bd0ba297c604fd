#pragma once
// The payroll's own copy of the event flags (PROVENTOS_HISTORICOS): one row per
// payroll (year, month, payroll type) and event that has pay rows in it, with
// the flags of PROVENTOS as they stood when the payroll was calculated. The
// payslips' bases, the maintenance form's totals and the rescission read the
// flags of a payroll from it, so that changing an event later leaves the past
// payrolls as they were.
//
// Who writes it:
//  - a calculation run over a payroll (the opening, a recalculation, the
//    generation of a payroll) copies the flags of every event of the payroll,
//    updating the rows already there while the payroll is open;
//  - one bond's calculation does the same for the events of that bond's rows
//    (the maintenance form's "Calcular" after an event's flags changed: the
//    reports then read the flags the calculation used);
//  - the closing adds the events still missing, in its own transaction, before
//    it marks the payroll closed;
//  - from the first closing row of a payroll (FP_GERADA, of the whole body or of
//    an organ) on, its rows are frozen: a run only adds missing events, it no
//    longer changes the flags of the rows there. Reopening the payroll thaws them.
//
// Each is one statement for the whole payroll (one for the bond), run in the
// caller's transaction; nothing is committed here. The flags are read from
// PROVENTOS in that transaction, as the calculation read them.

#include "platform/db/Db.h"

#include <QChar>
#include <QString>

#include <cstdint>

namespace data {

// A calculation run over the payroll: every event with pay rows in it gets its
// row; the rows there take the current flags unless the payroll has a closing
// row. Returns the rows written (added or changed).
std::int64_t atualizarHistoricoEventos(db::Transaction& tx, const QString& ano, const QString& mes, QChar tipoFolha);

// The closing, and what needs the payroll's copy complete without touching the
// rows there: every event with pay rows and no row gets one with its current
// flags. Returns the rows added.
std::int64_t completarHistoricoEventos(db::Transaction& tx, const QString& ano, const QString& mes, QChar tipoFolha);

// One bond's calculation: as atualizarHistoricoEventos, over the events of the
// bond's rows of the payroll only. Returns the rows written (added or changed).
std::int64_t atualizarHistoricoEventosVinculo(db::Transaction& tx, const QString& matricula, const QString& ano,
                                              const QString& mes, QChar tipoFolha);

} // namespace data
