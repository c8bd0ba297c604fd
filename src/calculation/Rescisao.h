#pragma once
// The items of a contract rescission (rows with TIPODECIMO 'R'): the base of
// the rescission items, proportional vacation (FP) and its third (TP),
// proportional thirteenth (DP), indemnified vacation (FI) and thirteenth
// (DI), and the thirteenth's deductions a rescission adds: INSS (ID), own
// scheme (PS) and income tax (RD).
//
// On the shape of the item routines (ItemContext.h): pure functions of the
// loaded inputs and the row being computed; the rows they add are returned
// as data for the engine to write. CargaRescisao (RescisaoLoads.h) fills
// DadosRescisao for every bond with a fixed number of statements.

#include "calculation/ItemContext.h"
#include "calculation/TabelasImpostos.h"

#include <QDate>
#include <QHash>

#include <optional>
#include <set>
#include <vector>

namespace calculation {

// What the rescission routines read besides the item routines' loads.
struct DadosRescisao
{
    QString decProporcional;                      // PARAMS_SYSTEM.DEC_PROPORCIONAL
    std::set<std::int64_t> eventosAcum3Ferias;    // events with ACUM_3FERIAS 'S'
    QHash<QString, QDate> dataDeslig;             // DATA_DESLIG of the dismissed bonds, by MATRICULA
    // RESCISAO.TIPO of each dismissed bond's rescission (the one of its
    // current dismissal date, else its latest), by MATRICULA; none without one.
    QHash<QString, QString> tipoRescisao;
    // The rows of the month before each dismissal (every payroll type), for
    // the dismissed bonds the loads were asked for; read when that month lies
    // outside the competences the item routines' rows cover.
    QHash<QString, std::vector<PayRow>> mesAnteriorDeslig;
};

// One rescission routine's call: the item routines' context and the rescission inputs.
struct RescisaoContext
{
    const ItemContext& item;
    const DadosRescisao& dados;

    // The bond's dismissal date; invalid when it has none.
    QDate dataDeslig() const { return dados.dataDeslig.value(item.vinculo.matricula); }
    // The kind of the bond's rescission ('1' .. '4'); empty without one.
    QString tipoRescisao() const { return dados.tipoRescisao.value(item.vinculo.matricula); }
};

// The competence ("YYYYMM") whose rows base a rescission dismissed on `deslig`:
// the month before the dismissal's month (January goes to December before).
QString CompetenciaBaseRescisao(const QDate& deslig);

// What the calculation says of the rescission's base when the month before
// the dismissal is one the database does not hold and is supplied
// (MesesAnteriores.h); empty otherwise.
QString AvisoBaseRescisao(const RescisaoContext& c);

// The base of the rescission items: credits minus debits of the bond's rows
// in the month before its dismissal (supplied, when the database does not
// hold it, from the bond's first month held), in the context's payroll type, over the
// events of the kind asked (`ferias`: ACUM_3FERIAS; `s13`: ACUM_13SALARIO;
// neither: INSS for the general regime, 'G' or '1', the own scheme's AC_PMSS
// for any other regime), leaving out categories FP and DP. 0 without a
// dismissal date. `atual`, the row being computed, is never summed.
sys::Currency base_rescisao(const RescisaoContext& c, QChar regPrev, bool ferias, bool s13,
                            const PayRow* atual = nullptr);
// Why a calculated rescission row (AV, FI, DI, DP, FP, TP) found no base
// (its base not above 0), for the clerk: what to type or where; empty when
// it has one or is no such row. `regPrev` as the engine passed it to
// base_rescisao.
QString SemBaseRescisao(const RescisaoContext& c, const PayRow& linha, QChar regPrev);

// The sum of VL_TOTAL_PRO of the bond's FP rows in the competence and payroll type.
sys::Currency base_terco_prop(const ItemContext& c, const PayRow* atual = nullptr);
// The vacation of the competence and payroll type whose constitutional third
// (Constitution art. 7, XVII) the TP rows pay: the credits of the proportional
// (FP) and indemnified (FI) vacation and, when the payroll has no third of its
// own (no UT row), of the vacation due (FE).
sys::Currency base_terco_ferias(const ItemContext& c, const PayRow* atual = nullptr);
// salario / 3, to four places (halves to even).
sys::Currency calcula_terco_prop(sys::Currency salario);
// The vacation due of a period (an FI row of linhaPeriodoVencido, data/PayRow.h):
// salario x its twelfths (QUANTIDADE: 12 a whole period, 24 in double, the
// days owed of a period taken in part at 12/30 of a twelfth a day) / 12,
// rounded once (20 days in double of 3.000,00: 16 twelfths, 4.000,00).
sys::Currency calcula_ferias_vencidas(sys::Currency salario, sys::Currency dozeAvos);

// The full years of service from the admission to the dismissal, the
// dismissal day being the last day worked (admitted 01/03/2020: one year on
// 28/02/2021; admitted 29/02/2024: the first year ends on 28/02/2025, the
// fourth on 28/02/2028), by FuncaoGeral::AnosServicoCompletos.
int anosCompletosServico(const QDate& admissao, const QDate& deslig);
// The days of the indemnified notice: in a dismissal without cause (TIPO
// '2'), 30 days plus 3 for each full year of service, at most 90 (Lei
// 12.506/2011); any other kind of rescission 30 days.
int diasAvisoPrevio(const QString& tipoRescisao, const QDate& admissao, const QDate& deslig);
// The indemnified notice (AV): `quantidade` the days of diasAvisoPrevio and
// the amount salario / 30 x the days, rounded once.
ResultadoItem calcula_aviso_previo(const RescisaoContext& c, sys::Currency salario, const QDate& admissao,
                                   const QDate& deslig);

// The months a rescission pays of the thirteenth and of the vacation. With the
// notice indemnified the contract ends, for both, on the projected date: the
// dismissal plus the notice's days (CLT art. 487 § 1º).
// - decimo (DP): the calendar months of the dismissal's year, from the later
//   of the admission and 1 January, with 15 days or more of service up to the
//   dismissal (FuncaoGeral::MesesDecimoTerceiro);
// - decimoAviso (DI): the further calendar months the projection gives 15
//   days or more, those of the next year too when it crosses the year end;
// - ferias (FP): the months of service of the current acquisition period
//   (inicioPeriodoAtual) up to the dismissal (FuncaoGeral::MesesServicoFerias,
//   counted from the admission like the periods themselves);
// - feriasAviso (FI): the further months of service up to the projected end,
//   the next period's included when the projection completes the current one.
// Without a notice (diasAviso 0) the two notice counts are 0. All 0 without
// valid dates or with a dismissal before the admission.
struct MesesRescisao
{
    int decimo = 0;
    int decimoAviso = 0;
    int ferias = 0;
    int feriasAviso = 0;
    QDate inicioPeriodo;   // the current acquisition period's first day
    QDate fimProjetado;    // the dismissal plus the notice's days
};
MesesRescisao mesesRescisao(const QDate& admissao, const QDate& deslig, int diasAviso);
// The months of a rescission whose notice is indemnified, for the bond of the
// context: its admission and dismissal and the notice's days of its kind of
// rescission (diasAvisoPrevio).
MesesRescisao mesesAvisoIndenizado(const RescisaoContext& c);
// The thirteenth (DI) and the vacation (FI) the indemnified notice projects:
// `quantidade` the months of mesesAvisoIndenizado, the amount
// salario x months / 12 rounded once.
ResultadoItem calcula_13_indenizado(const RescisaoContext& c, sys::Currency salario);
ResultadoItem calcula_ferias_indenizadas(const RescisaoContext& c, sys::Currency salario);

// The first day of the acquisition period running on the dismissal: the day
// after the last full year of service (anosCompletosServico; the dismissal day
// is the last day worked, so a period ending on it is complete), as the
// vacation register counts periods. An admission on 29 February starts its
// later periods on 1 March, or on 29 February in a leap year.
QDate inicioPeriodoAtual(const QDate& admissao, const QDate& deslig);
// Proportional vacation: the months of service of the current acquisition
// period only (inicioPeriodoAtual to the dismissal, CLT art. 146 sole
// paragraph), times salario / 12 rounded once; `quantidade` = the months. A
// completed period is never proportional: it is the vacation due (FI of
// kMesesPeriodoVencido).
ResultadoItem calcula_ferias_prop(const ItemContext& c, sys::Currency salario, const QDate& dta_admiss,
                                  const QDate& dta_deslig);
// Proportional thirteenth by DEC_PROPORCIONAL: '01' the calendar months with
// 15 days or more of service from the later of the admission and 1 January of
// the dismissal year to the dismissal (MesesRescisao::decimo) times
// salario / 12; otherwise `base` = the year's
// thirteenth earnings on INSS events (payroll types other than 'P', 'A',
// 'F'), the amount that / 12 and `quantidade` the competences with such
// earnings. `atual` is never summed.
ResultadoItem calcula_dec_prop(const RescisaoContext& c, sys::Currency salario, const QDate& dta_admissao,
                               const QDate& dta_deslig, const PayRow* atual = nullptr);

// The thirteenth's deduction rows a rescission adds, not yet written: the
// first event (lowest CODIGO) of category ID, PS or RD, the bond's person and
// structure codes, BASE_CALCULO the INSS band rate of `salario` (FaixaInss),
// TIPOPROV 'D', QUANTIDADE 1, VL_TOTAL_DSP 0, OPERACAO 'P', FIXO 'S',
// TIPODECIMO 'N', ACAO 'C'. None without an event of the category.
std::optional<PayRow> insere_inss_dec(const ImpostoContext& c, sys::Currency salario);
std::optional<PayRow> insere_pm_dec(const ImpostoContext& c, sys::Currency salario);
// The RD row, then valued by CalculaIRRF13 (no thirteenth kind): its rate
// and amount, and the BASES row of the thirteenth's income-tax base.
struct LinhaIrrfRescisao
{
    PayRow linha;
    BaseIrrf13 bases;
};
std::optional<LinhaIrrfRescisao> insere_irrf_dec(const ImpostoContext& c, sys::Currency salario);

} // namespace calculation
