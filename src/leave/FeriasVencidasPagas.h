#pragma once
// The vacation due a rescission pays (its FI rows of a whole period) as the
// documents name it: "Férias Vencidas" with the acquisition period each row
// pays, rather than the event's own name, which the notice's indemnified
// twelfths share. A row names its period by its REF, the period's first day
// (refPeriodoVencido); a row written before REF held it pays the one period
// the calculation then paid: the last complete period by the dismissal of the
// rescission received in that competence that the vacation register shows
// neither taken nor lost.
//
// The periods of a competence are read at once, for the bonds with such a row
// only: two statements per competence, whatever the number of rows printed.

#include "leave/PeriodosAquisitivos.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QString>

#include <map>
#include <optional>

namespace leave {

inline const QString kTextoFeriasVencidas = QStringLiteral("Férias Vencidas");

// Whether a pay row is the vacation due of a whole period, not the notice's twelfths.
bool linhaFeriasVencidas(const QString& cprov, sys::Currency quantidade);

// "01/03/2025 a 28/02/2026".
QString textoPeriodo(const PeriodoAquisitivo& p);

// "Férias Vencidas 01/03/2025-28/02/2026", with " (dobro)" for a period paid
// in double; without a period, "Férias Vencidas".
QString textoFeriasVencidas(const std::optional<PeriodoAquisitivo>& periodo, bool dobro = false);
// Whether such a row pays its period in double (CLT art. 137): two whole periods' twelfths.
bool linhaFeriasEmDobro(sys::Currency quantidade);

// The CTPS as the rescission documents print it: number, series and state, the
// empty parts left out ("1234567 / 00012 / SP").
QString textoCtps(const QString& numero, const QString& serie, const QString& uf);

// The periods of the vacation due paid in the competences asked for, each
// competence read once.
class PeriodosFeriasVencidas
{
public:
    explicit PeriodosFeriasVencidas(db::Transaction& tx) : m_tx(tx) {}

    // The period a row of the bond's vacation due of that payroll pays
    // (normal payroll of the competence `ano`/`mes`), by the row's REF: the
    // period beginning on the day it holds; for a REF that holds none, the
    // period the calculation paid before REF held it. None when the bond has
    // no such row, or the REF no period and there is no rescission received
    // there or no period left due.
    std::optional<PeriodoAquisitivo> periodo(const QString& ano, const QString& mes, const QString& matricula,
                                             const std::optional<QString>& ref = std::nullopt);

    // Statements run so far.
    int comandos() const { return m_comandos; }

private:
    db::Transaction& m_tx;
    int m_comandos = 0;
    struct Vinculo
    {
        QDate admissao;
        std::optional<PeriodoAquisitivo> semRef;   // the period of a row whose REF names none
    };
    // By year and month, then by registration as trimmed.
    std::map<QString, std::map<QString, Vinculo>> m_competencias;
};

} // namespace leave
