#pragma once
// The vacation's one third in the payroll that pays it. A vacation record
// (FERIAS) names the payroll that pays it: year, month and payroll type. When
// that payroll is a normal or complementary one, the bond's pay there is its
// month's pay plus the constitutional third; the third is a row of a UT event,
// which the calculation computes from the payroll's credits flagged for it.
// The opening of that payroll and the register's save put the row in for the
// bonds that lack it; nothing here computes or commits (the caller computes
// the bonds answered, in its own unit).
//
// A vacation-advance payroll ('F') has its own rows (every FE and UT event,
// written by its opening) and is left alone.

#include "calculation/CalculoAbertura.h"
#include "calculation/CalculoLote.h"
#include "calculation/NovoMesNormal.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace calculation {

// Whether a vacation paid in a payroll of this type gets its third's row
// there: the normal and the complementary payrolls.
bool folhaRecebeTercoFerias(QChar tipoFolha);

// The vacation-third events (CPROV 'UT'), code and name, ordered by name.
std::vector<std::pair<std::int64_t, QString>> eventosTercoFerias(db::Transaction& tx);

// Whether some vacation record is paid in the payroll (a picker is asked only then).
bool temFeriasNaFolha(db::Transaction& tx, const QString& ano, const QString& mes, QChar tipoFolha);

// The text of the event picker when several UT events exist.
inline const QString kTextoEscolhaTercoFerias = QStringLiteral(
    "Existem vários eventos cadastrados como 1/3 de férias, selecione aquele que deseja inserir nas férias "
    "pagas nesta folha.");

struct ParametrosTercoFerias
{
    QString ano, mes;           // the payroll's competence
    QChar tipoFolha;            // 'N', 'C' or 'O'
    std::int64_t evento = 0;    // the UT event written
    QString usuario;            // USUARIO of the rows
    QDate hoje;                 // DAT_GERAR of the rows
    QString matricula;          // one bond; empty: every bond
};

// The bonds that lack the row: a vacation record paid in the payroll, no UT
// row of any event in it and, in a normal payroll, rows of the bond in it (a
// bond outside the month's payroll is not paid there). Counted, for `p`
// without its event.
int contarVinculosSemTerco(db::Transaction& tx, const ParametrosTercoFerias& p);

// Writes the row for each of those bonds (quantity 1, computed, the bond's
// structure codes), in one statement, and answers the bonds to compute with
// their calculation's arguments, in registration order (one more statement).
std::vector<VinculoACalcular> incluirTercosFerias(db::Transaction& tx, const ParametrosTercoFerias& p);

// The message of a run that found bonds (registrations) with a vacation paid
// in the payroll and no third's row; empty when none. Lists the first ones of a
// long list and their count.
QString mensagemSemTercoFerias(const QStringList& matriculas);

} // namespace calculation
