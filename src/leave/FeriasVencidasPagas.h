#pragma once
// The vacation due a rescission pays (its FI rows of a period) as the
// documents name it: "Férias Vencidas" with the acquisition period each row
// pays, "dobro" when in double and the days of a period owed in part, rather
// than the event's own name, which the notice's indemnified twelfths share.
//
// One reading of such a row serves every document and count
// (feriasVencidaDaLinha): by its REF, the period's first day
// (refPeriodoVencido), the period; by its twelfths (QUANTIDADE: 12 a whole
// period, 24 in double, the days owed at 12/30 of a twelfth a day) and the
// period's concession end against the dismissal, whether in double, and so
// the days it pays. A row written before REF held the period pays the one
// period the calculation then paid: the last complete period by the dismissal
// of the rescission received in that competence that the vacation register
// shows neither taken nor lost.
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

// Whether a pay row is the vacation due of a period (whole, or the rest of one
// taken in part), not the notice's twelfths: an FI row whose REF names a
// period's first day, or with a whole period's twelve or twenty-four twelfths
// (calculation::linhaPeriodoVencido, the engines' rule).
bool linhaFeriasVencidas(const QString& cprov, sys::Currency quantidade, const std::optional<QString>& ref);
// The same condition in SQL over the FOLHA row of alias `a` ("F"): data::condicaoFeriasVencidas.
QString sqlLinhaFeriasVencidas(const QString& a);

// What one such row pays.
struct FeriasVencidaDaLinha
{
    std::optional<PeriodoAquisitivo> periodo;   // none for an older row whose period is not known
    bool dobro = false;                         // paid in double (CLT art. 137)
    int dias = kDiasFeriasPeriodo;              // the days of the period it pays: 30 a whole period
    bool parcial() const { return dias < kDiasFeriasPeriodo; }
};
// The one reading of a row of the bond admitted on `admissao` and dismissed on
// `deslig`: none for a row that is no vacation due. Its period by its REF (none
// when the REF names no period of the admission); in double when it pays more
// than a whole simple period's twelfths, or its period's concession ended
// before the dismissal (fimConcessivo); its days its twelfths at 12/30 of a
// twelfth a day, halved in double (16 twelfths in double: 20 days).
std::optional<FeriasVencidaDaLinha> feriasVencidaDaLinha(const QString& cprov, sys::Currency quantidade,
                                                         const std::optional<QString>& ref, const QDate& admissao,
                                                         const QDate& deslig);

// "01/03/2025 a 28/02/2026".
QString textoPeriodo(const PeriodoAquisitivo& p);

// One period of vacation due as the TRCT prints it in its own field (66.1,
// 66.2 ...): what its row pays, as read by feriasVencidaDaLinha, and the row's
// amount.
struct FeriasVencidasPeriodo : FeriasVencidaDaLinha
{
    sys::Currency valor;
};

// The caption of the payslips, listings and the term: "Férias Vencidas
// 01/03/2020-28/02/2021", then " (dobro)", " (20 dias)" or " (20 dias, dobro)";
// without a period, "Férias Vencidas" with the same note.
QString textoFeriasVencidas(const FeriasVencidaDaLinha& f);
// The period as the TRCT prints it: "01/03/2020 a 28/02/2021", then
// " (em dobro)", " (20 dias)" or " (20 dias, em dobro)"; without a period the note alone.
QString textoPeriodoFeriasVencidas(const FeriasVencidaDaLinha& f);

// The CTPS as the rescission documents print it: number, series and state, the
// empty parts left out ("1234567 / 00012 / SP").
QString textoCtps(const QString& numero, const QString& serie, const QString& uf);

// The rows of the vacation due paid in the competences asked for, each
// competence read once.
class PeriodosFeriasVencidas
{
public:
    explicit PeriodosFeriasVencidas(db::Transaction& tx) : m_tx(tx) {}

    // What a row of the bond's normal payroll of the competence `ano`/`mes`
    // pays (feriasVencidaDaLinha with the bond's admission and the dismissal of
    // the rescission received there, else the bond's): none for a row that is
    // no vacation due; for an older row without a period in its REF, the period
    // the calculation paid then.
    std::optional<FeriasVencidaDaLinha> linha(const QString& ano, const QString& mes, const QString& matricula,
                                              const QString& cprov, sys::Currency quantidade,
                                              const std::optional<QString>& ref);

    // Statements run so far.
    int comandos() const { return m_comandos; }

private:
    db::Transaction& m_tx;
    int m_comandos = 0;
    struct Vinculo
    {
        QDate admissao;
        QDate desligamento;
        std::optional<PeriodoAquisitivo> semRef;   // the period of a row whose REF names none
    };
    // By year and month, then by registration as trimmed.
    std::map<QString, std::map<QString, Vinculo>> m_competencias;
};

} // namespace leave
