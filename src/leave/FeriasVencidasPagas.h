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

// The days of vacation of a whole acquisition period (CLT art. 130).
inline constexpr int kDiasPeriodoFerias = 30;

// One period of vacation due as a rescission pays it and its papers print it:
// the acquisition period (none when the row names none), whether it is paid in
// double (CLT art. 137), the days of it paid (a whole period's 30) and the
// amount. Every caption of such a period is made from it, here.
struct FeriasVencidasPeriodo
{
    std::optional<PeriodoAquisitivo> periodo;
    bool dobro = false;
    int dias = kDiasPeriodoFerias;
    sys::Currency valor;
};

// The period a pay row of vacation due (linhaFeriasVencidas) pays: `periodo`
// as its REF names it, in double by its twelfths (linhaFeriasEmDobro), a whole
// period's days, its credit.
FeriasVencidasPeriodo feriasVencidasDaLinha(sys::Currency quantidade, sys::Currency valor,
                                            const std::optional<PeriodoAquisitivo>& periodo);

// "Férias Vencidas 01/03/2025-28/02/2026", then, in brackets, the days when
// not a whole period's and "dobro" for a period paid in double ("(dobro)",
// "(20 dias, dobro)"); without a period, "Férias Vencidas".
QString textoFeriasVencidas(const FeriasVencidasPeriodo& f);
QString textoFeriasVencidas(const std::optional<PeriodoAquisitivo>& periodo, bool dobro = false);
// The TRCT's words for the same: "01/03/2025 a 28/02/2026", with "(em dobro)",
// "(20 dias, em dobro)" or "(20 dias)"; without a period only the brackets.
QString textoPeriodoFeriasVencidas(const FeriasVencidasPeriodo& f);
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
