#pragma once
// The item routines: pure functions of an ItemContext and the row being
// computed (see ItemContext.h for the shape they share).

#include "calculation/ItemContext.h"
#include "calculation/TipoDecimo.h"

namespace calculation {

// ---------------------------------------------------------------- base salary and simple items

// The BASE_CALCULO of a calculated SB row: the bond's salary level (less its
// CS percentages, proportional to the workload when the bond asks for it) or
// post, as SALBASE says; the row's own base otherwise.
sys::Currency BaseCalculoSalBase(const ItemContext& c, const PayRow& linha);
// The BASE_CALCULO of a calculated CS row: the level's salary times the
// level's percentage for this event, or the post `cd_cargo` without a level.
sys::Currency BaseCalculoCompSal(const ItemContext& c, const PayRow& linha, std::int64_t cd_cargo);

// The amount of an ordinary event (typed amount 'M', or a percentage 'P' of
// one of twelve bases); with `usar_base` the base instead. `base` of the
// result is the row's BASE_CALCULO after the fixed-value rule. A debit with
// an alimony pensioner updates or adds the pensioner's credit row (normal
// payroll only).
ResultadoItem CalculaProvDspSimples(const ItemContext& c, const PayRow& linha, QChar tipoCalc, bool usar_base);

// `valor_base` percent of the registered base of `cd_provento` (an SB row
// enters with its full BASE_CALCULO) times `quantidade`; 0 unless 'P'.
sys::Currency perc_fixos(const ItemContext& c, QChar tipoCalc, std::int64_t cd_provento, sys::Currency valor_base,
                         sys::Currency quantidade);

// Entry points without effect, kept for their callers.
inline void BaseCalculoProDspSimples() {}
inline bool ValorSalbase() { return false; }

// ---------------------------------------------------------------- absences

// The value of one absence unit (a day: monthly pay / 30; an hour: / HORAS_TRAB)
// by `modo` ('01' day, '02' hour, '03' by `tipoFalta`: 'H' hour, else day).
sys::Currency BasecalculoFaltas(const ItemContext& c, const QString& modo, std::optional<QChar> tipoFalta);
// An absence row: a typed one deducts its BASE_CALCULO; a calculated one
// gets the unit value as base and QUANTIDADE × base as deduction.
ResultadoItem CalculaFaltas(const ItemContext& c, const PayRow& linha);

// ---------------------------------------------------------------- advance

// The salary advance: the simple-item rule of the row's event on the normal
// payroll of the previous competence, with the row's percentage and quantity.
ResultadoItem CalculaAdiantamentoSalario(const ItemContext& c, const PayRow& linha);
// The sixth part: the first SB row's amount of the payroll, / 6.
sys::Currency CalculaSextaParte(const ItemContext& c);
// The advance already paid: the first AS row's amount in the advance payroll 'A' of the competence.
sys::Currency CalculaDescAdiantamentoSalario(const ItemContext& c);
// IRRF withheld in the normal payroll of the competence.
sys::Currency AbatIRRF_FolNormal(const ItemContext& c);
// IRRF withheld in the previous competence, every payroll type.
sys::Currency AbatIRRF_FolMesAnt(const ItemContext& c);

// ---------------------------------------------------------------- thirteenth salary

// The thirteenth salary of the bond in the competence, advance or final, by
// the configured rule; `REF` receives the months counted ("NN/12") where the
// rule counts them. `BasePM` restricts the sums to the own scheme's events
// (final rules and advance rule '05'). `atual` is the row being computed,
// left out of every sum. The months of the year before this competence that
// the database does not hold are supplied (MesesAnteriores.h) and every rule
// reads them as held; `aviso` then receives what the calculation says of them.
sys::Currency S13VALORACUM(const ItemContext& c, TTipoDecimo TipoDecimo_In, QString& REF, bool BasePM,
                           const PayRow* atual = nullptr, QString* aviso = nullptr);
// The base (and REF, QUANTIDADE) of a calculated DS row.
ResultadoItem BAseCalculoS13SALARIO(const ItemContext& c, const PayRow& linha, TTipoDecimo TipoDecimo);
// A DS row: its base as amount, quantity 1 (a typed row keeps its base).
ResultadoItem CalculaS13Salario(const ItemContext& c, const PayRow& linha, TTipoDecimo TipoDecimo);
// Why a calculated DS row of a thirteenth payroll (advance or final) found no
// base (its base not above 0), for the operator; empty when it has one or is
// no such row.
QString SemBaseS13Salario(const ItemContext& c, const PayRow& linha, TTipoDecimo TipoDecimo);

// ---------------------------------------------------------------- rows computed without a base

// The message of a calculated row whose category routine found no base: the
// row's event and item, the amount stored and `motivo` (why). It names no
// bond, so that a run over many bonds shows it once with their number.
QString mensagemSemBase(const ItemContext& c, const PayRow& linha, const QString& item, const QString& motivo);

// ---------------------------------------------------------------- time-of-service additions

// The kinds: yearly (AE), every two (DE), three (TR) or five years (QE).
enum class TempoServico { Anuenio, Duenio, Trienio, Quinquenio };

// The completed periods (QUANTIDADE, on a calculated row) and the percentage
// per period (BASE_CALCULO, from an event with a fixed value) of the row.
ResultadoItem BaseTempoServico(const ItemContext& c, const PayRow& linha, TempoServico tipo);
// The base routine, then the amount: periods × base of the kind × percentage / 100.
ResultadoItem CalculaTempoServico(const ItemContext& c, const PayRow& linha, TempoServico tipo);

inline ResultadoItem BAseCalculoAnuenio(const ItemContext& c, const PayRow& l) { return BaseTempoServico(c, l, TempoServico::Anuenio); }
inline ResultadoItem BAseCalculoDuenio(const ItemContext& c, const PayRow& l) { return BaseTempoServico(c, l, TempoServico::Duenio); }
inline ResultadoItem BAseCalculoTrienio(const ItemContext& c, const PayRow& l) { return BaseTempoServico(c, l, TempoServico::Trienio); }
inline ResultadoItem BAseCalculoQuinquenio(const ItemContext& c, const PayRow& l) { return BaseTempoServico(c, l, TempoServico::Quinquenio); }
inline ResultadoItem CalculaAnuenio(const ItemContext& c, const PayRow& l) { return CalculaTempoServico(c, l, TempoServico::Anuenio); }
inline ResultadoItem CalculaDuenio(const ItemContext& c, const PayRow& l) { return CalculaTempoServico(c, l, TempoServico::Duenio); }
inline ResultadoItem CalculaTriquenio(const ItemContext& c, const PayRow& l) { return CalculaTempoServico(c, l, TempoServico::Trienio); }
inline ResultadoItem CalculaQuinquenio(const ItemContext& c, const PayRow& l) { return CalculaTempoServico(c, l, TempoServico::Quinquenio); }

// ---------------------------------------------------------------- hour-based items

// Night work (AN, AD at 20 %), overtime at 50 % (HE), 75 % (HS), 100 % (HC),
// per day (HD), on-call hours (HA) and workload supplement (SC).
enum class ItemHora { AN, AD, HE, HS, HC, HD, HA, SC };

// The member's remuneration base R = base salary + amount events +
// time-of-service percentages + percentage events, over the events flagged
// for the member (the row being computed left out).
sys::Currency RemuneracaoHora(const ItemContext& c, const PayRow& linha, ItemHora item);
// The hourly rate written to BASE_CALCULO (none for a night-work mode
// outside '01'..'07'). `ch`: the row's own workload, 0 for the bond's.
ResultadoItem BaseCalculoHora(const ItemContext& c, const PayRow& linha, ItemHora item, std::int64_t ch = 0);
// The amount: rate × whole hours (halves to even), with the cap of
// MAX_HORAS_EXTRAS rewriting QUANTIDADE where the member has it.
ResultadoItem CalculaHora(const ItemContext& c, const PayRow& linha, ItemHora item, std::int64_t ch = 0);

// Special hours (HP): the event's simple base per hour plus the event's percentage.
ResultadoItem BaseCalculoHoraEspeciais(const ItemContext& c, const PayRow& linha, std::int64_t ch);
ResultadoItem CalculaHEspeciais(const ItemContext& c, const PayRow& linha, std::int64_t ch);
// Class hours (HL): the level's salary per hour of the bond's workload;
// `valor` receives the exact hourly value. No level: nothing written.
ResultadoItem BaseCalculoHoraAula(const ItemContext& c, const PayRow& linha, std::optional<sys::Currency>* valor = nullptr);
ResultadoItem CalculaHoraAulas(const ItemContext& c, const PayRow& linha);

// The message of a percentage of the minimum wage without any minimum wage.
QString mensagemSemSalarioMinimo();

} // namespace calculation
