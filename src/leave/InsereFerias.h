#pragma once
// The periods of a vacation paid in a competence: the proposal for one bond
// and the record that stores them.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace leave {

// Enjoyment and acquisition periods.
struct PeriodosFerias
{
    QDate gozoInicio;
    QDate gozoFim;
    QDate aquisicaoInicio;
    QDate aquisicaoFim;
};

// The bond and the payroll a vacation record is written for.
struct RegistroFerias
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    QString ano;         // "YYYY"
    QString mes;         // "01".."12"
    QString tipoFolha;   // payroll type letter
};

// The proposal for a vacation paid in `ano`/`mes` of a bond admitted on
// `admissao`: enjoyment over the whole month; acquisition ending on the
// admission's day and month in that year (29 February becomes 28 February in
// a common year) and beginning one year earlier. Dates invalid when the
// competence or the admission is.
PeriodosFerias propostaCompetencia(const QDate& admissao, int ano, int mes);

// The bond's admission date; invalid when no bond has the registration.
QDate admissaoDoVinculo(db::Transaction& tx, const QString& matricula);

// Whether the bond already has a vacation record paid in the competence, of any payroll type.
bool temFeriasNaCompetencia(db::Transaction& tx, const QString& matricula, const QString& ano, const QString& mes);

// Appends the vacation record (key from GEN_FERIAS_ID); returns its key.
std::int64_t gravarFerias(db::Transaction& tx, const RegistroFerias& r, const PeriodosFerias& p);

} // namespace leave
