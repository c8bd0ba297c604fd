#pragma once
// Yearly acquisition periods of a bond's vacations and which of them are
// taken, due or lost to a leave without vacation rights.
//
// Period 1 begins on the admission date; period k ends when k years of
// service from the admission are complete, by the one rule of months and
// years of service (FuncaoGeral::AniversarioServico): on the day before the
// admission's day and month k years later, or on 28 February where the
// admission is on 29 February and that year is a common one. The next period
// begins the day after (an admission on 29/02/2024: 01/03/2025, 01/03/2026,
// 01/03/2027, 29/02/2028 ...). The number of complete periods is the number
// of full years of service up to the day before the given one. A period is
// taken when some vacation record of the bond begins on its first day; for
// the admission on 29 February a record on 28 February of the period's first
// year, where the periods began before the rule above, also counts; nothing
// else is compared.
//
// Everything here is pure: the caller reads the bond's records once
// (lerDadosFerias / lerDadosFeriasTodos) and passes the clock in.

#include "platform/db/Db.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace leave {

// A leave without vacation rights (AFASTAMENTO.FERIAS = 'N'); `fim` invalid when
// the leave has no end date.
struct AfastamentoSemDireito
{
    QDate inicio;
    QDate fim;
    QString descricao;   // T_AFAST
};

// The days of vacation an acquisition period gives (CLT art. 130).
inline constexpr int kDiasFeriasPeriodo = 30;

// A vacation record's share of its period: the days it takes.
struct FeriasRegistrada
{
    QDate inicioAquisitivo;   // INIAQUIS
    // The enjoyment's days (GOZOINI to GOZOFIM), 30 for a record over one whole
    // calendar month (a month of vacation, as the automatic and collective
    // records are made), and the ten days of a sold third (art. 143) when the
    // payroll that paid the record holds the bond's pecuniary allowance (AP);
    // kDiasFeriasPeriodo when the dates give no length (the end before the start).
    int dias = kDiasFeriasPeriodo;
};

// What a bond's periods are computed from.
struct DadosFerias
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    QDate admissao;
    std::vector<QDate> iniciosFerias;                 // FERIAS.INIAQUIS of every record
    std::vector<AfastamentoSemDireito> afastamentos;  // leaves with FERIAS = 'N', by start
    // Each record with its days, by INIAQUIS; read by lerDadosFerias and
    // lerDadosFeriasDe only (diasLidos): the readers of every bond, for the
    // registers and forecasts, which count a period with a record as taken, do not.
    std::vector<FeriasRegistrada> ferias;
    bool diasLidos = false;
};

// How a leave without vacation rights makes a period without a record lost.
enum class RegraPerda {
    // Vacation register: the leave starts or ends inside the period, or starts
    // before it and ends after it; a leave without an end loses the period only
    // when it starts inside it.
    Cadastro,
    // Vacation forecast: the leave covers some day from the period's first day to
    // the next period's first day; a leave without an end covers nothing.
    Previsao,
};

enum class Situacao { Gozado, AGozar, Perdido };

struct PeriodoAquisitivo
{
    int numero = 0;   // 1 = the period that begins on the admission date
    QDate inicio;
    QDate fim;
    Situacao situacao = Situacao::AGozar;
};

struct SituacaoFerias
{
    std::vector<PeriodoAquisitivo> periodos;   // the complete periods 1..N
    int gozadas = 0;
    int aGozar = 0;
};

// The first day of period `numero` (1 = the admission date): the day after
// `numero` - 1 full years of service. Invalid for an invalid admission or
// numero < 1.
QDate inicioPeriodo(const QDate& admissao, int numero);
// The period `numero`: its first day and the day before the next begins.
PeriodoAquisitivo periodo(const QDate& admissao, int numero);

// The last day of period `numero`'s concession period (CLT art. 134): the
// twelve months after it ends, that is the last day of the next period.
QDate fimConcessivo(const QDate& admissao, int numero);
// The period of the admission that begins on `inicio`; none when no period
// does (up to period 200).
std::optional<PeriodoAquisitivo> periodoQueComeca(const QDate& admissao, const QDate& inicio);

// The complete periods of the bond on `hoje` and their counts. A bond without a
// valid admission date has none.
SituacaoFerias periodosAquisitivos(const DadosFerias& dados, const QDate& hoje, RegraPerda regra);

// The days of vacation the bond's records take of a period (those that count it
// as taken), at most kDiasFeriasPeriodo; 0 without a record. Every record counts
// whole when the days were not read (DadosFerias::diasLidos). A period is taken
// whole by its 30 days: one registered in parts of fewer owes the rest at a
// rescission (art. 134 § 1º).
int diasRegistrados(const DadosFerias& dados, const PeriodoAquisitivo& p);

// The proposed acquisition period of a new record: the period after the taken
// ones (`gozadas` + 1), as the register proposes it.
PeriodoAquisitivo proposta(const QDate& admissao, int gozadas);

// The bond's admission, person, vacation records with their days and leaves
// without vacation rights, in one bound statement. `std::nullopt` when no bond
// has the registration.
std::optional<DadosFerias> lerDadosFerias(db::Transaction& tx, const QString& matricula);

// The same for every bond, in one statement, keyed by registration.
std::map<QString, DadosFerias> lerDadosFeriasTodos(db::Transaction& tx);

// The same for the bonds whose registrations a statement of the program selects
// (`matriculas`: "SELECT ... MATRICULA FROM ...", its parameters in `params`), in
// one statement.
std::map<QString, DadosFerias> lerDadosFeriasDe(db::Transaction& tx, const QString& matriculas,
                                                const std::vector<std::pair<QString, db::Value>>& params);

// Every registration's leaves without vacation rights and, with `comInicios`,
// its vacation starts, in one statement, keyed by registration as stored, for a
// caller that read the bonds themselves: admission and person are not read
// (left invalid and 0), and a registration without a bond is kept.
QHash<QString, DadosFerias> lerRegistrosFeriasTodos(db::Transaction& tx, bool comInicios);

} // namespace leave
