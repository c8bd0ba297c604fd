#pragma once
// The rescission calculation, without widgets: one rescission record turned
// into pay rows of the bond in the payroll of its receipt competence (one row
// per rescission category that applies), the bond recomputed in rescission
// mode, and the bond's rows of that month with their totals.
//
// The run is one unit: the rows added and removed and the engine's work are
// committed together (retaining) or, on a failure, rolled back together with
// the database's message, leaving the month as it was.

#include "leave/PeriodosAquisitivos.h"
#include "leave/Rescisao.h"
#include "calculation/TotaisItens.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace leave {

inline const QString kMsgCompetenciaRescisaoFechada = QStringLiteral(
    "A competência referente de recebimento da rescisão está fechada. Não é possível calcular a rescisão.");
inline const QString kMsgCompetenciaRescisaoNaoAberta = QStringLiteral(
    "A competência referente a data do desligamento não está aberta. Não é possível calcular a rescisão para essa "
    "competência");
inline const QString kTituloEventosRescisao = QStringLiteral("Eventos Rescisão");
// The one message of a run that found no event for some categories (`categorias`
// as the event register's picker names them), saying where to create them.
QString mensagemSemEventosRescisao(const QStringList& categorias);
// A base-salary row typed by the operator that pays more days than were worked.
QString mensagemSaldoDigitado(int diasLinha, int diasTrabalhados, const QDate& dataDeslig);
// "Férias Vencidas" ticked and no completed acquisition period left to pay.
QString mensagemSemFeriasVencidas(const QDate& dataDeslig);
// The chooser's label for the category's name.
QString textoEscolhaEvento(const QString& nomeCategoria);

// What each kind of rescission (RESCISAO.TIPO) is owed beside the balance of
// salary and the vacation due of a completed period.
// - The indemnified notice (AV) and the thirteenth and vacation it projects
//   (DI, FI): a dismissal without cause ('2') or a retirement ('4') with the
//   notice indemnified ('2'). A resignation ('1') gives no notice credit
//   whatever its notice: the employer may instead discount the notice not
//   worked (CLT art. 487 § 2º), a debit the clerk posts or not. A dismissal
//   with just cause ('3') gives none.
// - The proportional thirteenth (DP) and the proportional vacation with its
//   third (FP, TP): every kind but just cause (Lei 4.090/1962 with Decreto
//   57.155/1965 art. 7º; CLT art. 146 sole paragraph).
bool pagaAvisoIndenizado(const QString& tipo, const QString& tAvisoPrevio);
bool pagaProporcionais(const QString& tipo);

// The record the calculation works on (RESCISAO).
struct RescisaoCalculo
{
    std::optional<std::int64_t> codigo;   // CODIGO: the run stamps the record it computed (DADOS_CALCULO)
    QString matricula;
    QDate dtaAdmiss;
    QDate dataDeslig;
    QString tipo;           // '1' .. '4'
    QString tAvisoPrevio;   // '1' worked, '2' indemnified, '3' blank
    bool feriasVencidas = false;   // FERIAS_VENCIDAS 'S': the vacation due is paid
};

// An acquisition period a rescission pays as vacation due (CLT art. 146):
// complete by the dismissal (the dismissal day being the last day worked) and
// shown by the vacation register not taken whole: without a record and not
// lost to a leave without vacation rights, or with records of fewer than its
// 30 days (a period enjoyed in parts, art. 134 § 1º), which owes the rest.
// Paid in double (CLT art. 137) when its concession period (art. 134) ended
// before the dismissal.
struct PeriodoVencido
{
    PeriodoAquisitivo periodo;
    QDate fimConcessivo;
    bool dobro = false;
    int dias = kDiasFeriasPeriodo;   // the days owed: 30 a whole period
    bool parcial() const { return dias < kDiasFeriasPeriodo; }
    // The twelfths its FI row pays (QUANTIDADE): 12 a whole period, the days
    // owed at 12/30 of a twelfth a day, twice in double (20 days in double: 16).
    sys::Currency dozeAvos() const;
};
// Every such period of the bond, oldest first; none without one.
std::vector<PeriodoVencido> periodosVencidos(const DadosFerias& dados, const QDate& dataDeslig);
// The last of them; none when there is no such period.
std::optional<PeriodoAquisitivo> periodoVencido(const DadosFerias& dados, const QDate& dataDeslig);
// The REF of the FI row that pays a period: the period's first day
// ("02/01/2022", REF's ten characters), which names the row's period on the
// documents (periodoQueComeca) and sets the rows of several periods apart.
QString refPeriodoVencido(const PeriodoAquisitivo& p);
// The period an FI row of vacation due names by its REF; none for a REF
// that is not a period's first day (rows written before REF held it).
std::optional<PeriodoAquisitivo> periodoDaRef(const QDate& admissao, const std::optional<QString>& ref);
// The periods as the calculation and the rescission form name them:
// "02/01/2022 a 01/01/2023 (em dobro: concessivo vencido em 01/01/2024)", a
// period owed in part with its days ("01/03/2020 a 28/02/2021 (20 dias; em
// dobro: concessivo vencido em 28/02/2022)", "(20 dias)"), one a line.
QString textoPeriodosVencidos(const std::vector<PeriodoVencido>& periodos);
// What the rescission form says of the bond's periods due by the dismissal
// (each named, the double ones marked); empty without one.
QString textoFormPeriodosVencidos(const std::vector<PeriodoVencido>& periodos);
// "Férias Vencidas" not ticked on a bond with periods due: what is left unpaid.
QString mensagemPeriodosNaoPagos(const std::vector<PeriodoVencido>& periodos, const QDate& dataDeslig);
// The record by its CODIGO; none when it does not exist.
std::optional<RescisaoCalculo> lerRescisao(db::Transaction& tx, std::int64_t codigo);

// The days of salary the receipt competence `ano`/`mes` owes a bond dismissed
// on `dataDeslig` (the last day worked): the dismissal day in its own month
// (30 on the month's last day, at most 30), none in a later month; no limit
// (none) when the dismissal comes after the competence or has no date.
std::optional<int> diasSaldoSalario(const QDate& dataDeslig, const QString& ano, const QString& mes);

// Whether a rescission may be computed into the receipt competence: only into
// the latest competence present in the pay rows (`maxcomp`, "YYYYMM", empty
// without rows).
enum class PortaoRescisao { Aberta, Fechada, NaoAberta };
PortaoRescisao portaoCompetencia(const QString& maxcomp, const QString& ano, const QString& mes);

// An event offered by the chooser.
struct EventoRescisao
{
    std::int64_t codigo = 0;
    QString nome;
};
// The chooser over two or more events of a category: the code chosen.
using EscolhaEventoRescisao =
    std::function<std::int64_t(const QString& nomeCategoria, const std::vector<EventoRescisao>& eventos)>;

// A row of the bond's month as the calculation shows it and the term prints it.
struct LinhaRescisao
{
    calculation::PayRow linha;
    QString nome;                // PROVENTOS.NOME
    bool acumLiquido = false;    // the payroll's historical ACUM_LIQUIDO when it has one, else the event's
    bool inss = false;           // PROVENTOS.INSS 'S'
    QString tipoEvento;          // PROVENTOS.TIPO '+' / '-'
    // VL_TOTAL_PRO minus VL_TOTAL_DSP, nulls as 0.
    sys::Currency liquido() const;
};
// The totals of a rescission's rows: calculation::TotaisLista over the rows
// whose event counts in the net pay, the one rule of the calculation's screen,
// the term from the calculation and the TRCT.
calculation::Totais totaisRescisao(const std::vector<LinhaRescisao>& linhas);

struct ExibicaoRescisao
{
    QString nomeFuncionario;
    std::vector<LinhaRescisao> linhas;   // by the event's TIPO and ORDEM
    calculation::Totais totais;
};

class CalculoRescisao
{
public:
    CalculoRescisao(AmbienteRescisao ambiente, EscolhaEventoRescisao escolha);

    // The run into the receipt competence `ano`/`mes`; false when the gate
    // refused it or the kind disagrees with the bond's dismissal cause
    // (divergenciaTipoCausa; its message shown, nothing changed) or it failed
    // (rolled back, the database's message shown). A run that went through
    // stamps the record (carimboCalculoRescisao) in the same unit.
    bool calcular(const RescisaoCalculo& rescisao, const QString& ano, const QString& mes);

    // The bond's rows of the receipt competence, payroll 'N', with the totals
    // of the rows that count for the net.
    ExibicaoRescisao exibir(const QString& matricula, const QString& ano, const QString& mes);

    // The categories' event lookups shown to the operator so far (tests).
    int escolhasMostradas() const { return m_escolhas; }

private:
    std::optional<std::int64_t> retornacod_evento(const QString& cprov, const QString& nome);
    // The base-salary rows the program computes take the days worked; typed ones are told.
    void diasDoSaldo(calculation::PayRowStore& store, const calculation::PayrollKey& folha,
                     const RescisaoCalculo& rescisao);
    void mensagem(const QString& titulo, const QString& texto, data::MessageSink::Icon icone);

    AmbienteRescisao m_amb;
    EscolhaEventoRescisao m_escolha;
    int m_escolhas = 0;
    QStringList m_semEvento;   // categories without an event in this run
};

} // namespace leave
