#pragma once
// The calculation of many bonds of one payroll in one run (a month's opening,
// a payroll's recalculation, the generation of a thirteenth, advance or
// vacation payroll).
//
// The competence is read once, set-based (carregarCompetenciaMotor, plus the
// running loans and the bond types for the older engine); the engine's
// compute step runs bond by bond in memory, and the rows loaded are kept up
// to date after each bond (rows posted, added, deleted, written codes, loan
// instalments), so that what one bond reads of another (the other bonds'
// contributions and tax, the person's gross, the alimony credit on the
// pensioner's bond) is what the one-bond Calcula would read from the
// database. Each bond's change set is written right after it through the
// pay-row store, every statement prepared once for the run; rows that existed
// keep their CODIGO. After the last bond the payroll's copy of the event flags
// is brought up to date in one statement (data/HistoricoEventos.h).
//
// The run is one unit inside the caller's transaction: on a failure or a
// cancel, everything it wrote is undone (a savepoint) and the error goes on;
// nothing is ever committed.

#include "calculation/CalculoFolha.h"
#include "calculation/TipoDecimo.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace calculation {

// One bond of a run: the arguments of its Calcula besides the competence and the payroll type.
struct VinculoLote
{
    QString matricula;
    std::int64_t cdFunciona = 0;             // written into CD_FUNCIONA of rows added
    std::optional<std::int64_t> nivsal;      // the bond's salary level, none when empty
    std::int64_t cdCargo = 0;                // the bond's post; 0 keeps the bond's own
    TTipoDecimo tipoDecimo = tdNone;
};

// What a run computes and with what.
struct CalculoLote
{
    db::Transaction& tx;                     // the caller's transaction (never committed here)
    QString ano;                             // "2024"
    QString mes;                             // "01".."13"
    QChar tipoFolha = QChar('N');            // the payroll type of every bond of the run
    std::optional<Motor> motor;              // the engine; none: the configured one (CALCULOS_NOVOS)
    QString usuario;                         // USUARIO of rows added
    QDate hoje;                              // DAT_GERAR of rows added
    data::MessageSink& mensagens;            // the engines' messages, shown once each at the end
    // Told the registration of the bond whose failure ends the run, before
    // the run is undone (a run that goes on without that bond starts again).
    std::function<void(const QString& matricula)> aoFalhar = {};
};

// Progress of a run: (bond n, of total), asked before each bond; false cancels.
using ProgressoLote = std::function<bool(int, int)>;

// Computes the payroll `lote.tipoFolha` of every bond of `vinculos` in the
// competence. Bonds run in the list's order, except that bonds flagged
// IRRF_BRUTO_2VINCULOS or INSS_BRUTO_2VINCULOS come last (in that order of
// the flags, stable otherwise): their tax reads the other bonds' rows.
//
// `progresso(n, total)` is asked before each bond; a false answer undoes the
// run and raises data::Abort. A failing bond undoes the run and raises an
// error whose text is "Erro no cálculo da matrícula M:" followed by the text
// the operator would have seen for it (the original error nested); an error
// already shown or silent goes on unchanged. The engines' messages (a
// category without an event, ...) are gathered and shown once each, with
// their number of bonds, after the last bond. Nothing is committed.
void calcularVinculosLote(const CalculoLote& lote, const std::vector<VinculoLote>& vinculos,
                          const ProgressoLote& progresso = {});

} // namespace calculation
