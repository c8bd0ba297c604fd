#pragma once
// Questions about competences and the pay rows of a bond that read the
// database: whether a competence or a payroll is closed (the read side of
// FP_GERADA), which payrolls are still open, and a bond's gross pay,
// contribution bases, loan margin, absences, leave days, service years and
// months for the thirteenth salary. They read only, keep no state, and run
// their statements through SelectSQL; values reach the statements as bound
// parameters. The pure rules they feed live in FuncaoGeral.h.
//
// A competence is the text "YYYYMM"; year and month are texts of four and two
// characters as the pay rows hold them.

#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"

#include <QString>

namespace ds {
class Dataset;
}

namespace FuncaoGeral {

// ------------------------------------------------------------- state of payrolls

// "ABERTA", "FECHADA", "ENQUADRADA" or "CONTABILIZADA" for the competence as a
// whole: open when it has no pay rows or any of its payroll types lacks the
// entity-wide closing; else the least advanced state of those closings.
QString SituacaoCompetencia(const DbCtx& c, const QString& competencia);

// True when the payroll of that type is closed for the whole entity or, when
// an organ is given, for that organ; without an organ, when every organ of its
// pay rows is closed. A payroll without pay rows and without a closing is not
// closed, nor is one whose pay rows lack an organ.
bool VerificaFolhaFechada(const DbCtx& c, const QString& competencia, const QString& tipoFolha,
                          const QString& orgao = {});

// The names of the payroll types that have pay rows in the competence and are
// not closed, joined by "," (no blank); `excluir` leaves one type out.
QString FolhasAbertas(const DbCtx& c, const QString& competencia, const QString& excluir = {});

// True when the pay rows hold that year.
bool AnoValido(const DbCtx& c, const QString& ano);

// ------------------------------------------------------------- figures of a bond

// The bond's credits in that payroll.
sys::Currency SalBruto(const DbCtx& c, const QString& ano, const QString& mes, const QString& tipoFolha,
                       const QString& matricula);

// The bond's remuneration in that payroll, as the database's REMUNERACAO
// object gives it; 0 when it has none.
sys::Currency FuncionarioRemuneracao(const DbCtx& c, const QString& matricula, const QString& ano,
                                     const QString& mes, const QString& tipoFolha);

// The free margin for payroll-deductible loans: percentage of the credits
// minus debits of the events that count for the margin, minus the loan
// instalments already debited; never below 0.
sys::Currency MargemConsig(const DbCtx& c, const QString& matricula, const QString& mes, const QString& ano,
                           const QString& tipoFolha, sys::Currency percentual);

// The calculation engine's figures that the bases routines need. The
// calculation subsystem supplies them; each reads the database only.
class MotorBases
{
public:
    virtual ~MotorBases() = default;
    // Deductions from the bond's income-tax base in that payroll.
    virtual sys::Currency DeducoesIRRF(const QString& pessoa, const QString& matricula, const QString& mes,
                                       const QString& tipoFolha, const QString& ano) = 0;
    // The bond's own-scheme contribution base; `tipoDecimo` is the engine's
    // code of the thirteenth-salary kind (CodigoTipoDecimo).
    virtual sys::Currency BaseCalculoPMSS(const QString& matricula, const QString& mes, const QString& ano,
                                          const QString& tipoFolha, int tipoDecimo) = 0;
    // The same for the thirteenth salary.
    virtual sys::Currency BaseCalculoPMSS13(const QString& matricula, const QString& mes, const QString& ano,
                                            const QString& tipoFolha, int tipoDecimo) = 0;
};

// The engine's code of a thirteenth-salary kind: "A" 1, "F" 2, "R" 3, other 0.
int CodigoTipoDecimo(const QString& tipoDecimo);

struct BasesFolha
{
    sys::Currency inss;        // general regime
    sys::Currency irrf;        // income tax, after the engine's deductions, never below 0
    sys::Currency pm;          // own pension scheme
    sys::Currency fgts;        // the INSS base when the entity pays FGTS
    sys::Currency salarioBase; // the bond's base-salary row
    bool operator==(const BasesFolha&) const = default;
};

// The contribution bases of a bond's payroll. Re-runs TDm tblEntidade on the
// entity in use. A failure is raised (after SelectSQL's message), never read
// as a base of 0.
BasesFolha RetornaBases(const DbCtx& c, MotorBases& motor, const QString& pessoa, const QString& matricula,
                        const QString& ano, const QString& mes, const QString& tipoFolha);

// The total own-scheme contribution base of the bonds in `folha` (rows with
// ANO_REF, MES_REF, TIPOFOLHA, TIPODECIMO and MATRICULA), plus the
// proportional thirteenth paid in payrolls other than the thirteenth's. Reads
// the configuration's BASE_PMSS13 (TDm tblCOnfig). Leaves `folha` at its end.
// `rescisaoPelo13`: a rescission's thirteenth (payroll D, kind R) takes the
// thirteenth's base; false where the rule has no such case (the employer's
// yearly table), which then asks the month's routine.
sys::Currency BaseCalculoPMSSColetiva(const DbCtx& c, MotorBases& motor, ds::Dataset& folha,
                                      bool rescisaoPelo13 = true);

// Months counted for the thirteenth salary up to the month.
int QtdeMesesDecimo(const DbCtx& c, const QString& ano, const QString& mes, const QString& matricula);

// Whole years for the annual service bonus at the end of the competence; 0
// for a bond that does not exist. Year or month that are no numbers throw
// ConversionError.
int AnosAnuenio(const DbCtx& c, const QString& matricula, const QString& ano, const QString& mes);

// Days of absence of the bond in the year (quantities of the absence rows).
int DiasFaltasAnoPorMatric(const DbCtx& c, const QString& matricula, const QString& ano);

// Days of the bond's leaves that fall in the year. A year that is no number
// throws ConversionError.
int DiasLicencaAnoPorMatric(const DbCtx& c, const QString& matricula, const QString& ano);

// The statement (not run) giving, per pay row group of bonds of the general
// regime, the contribution for harmful agents in `valor`. Its columns carry
// every pay-row column a report's selection names (the person, CD_FUNCIONA,
// included), so the selection can be appended over it.
QString RetornaSQLVlrAgenteNocivo();

// Shows the pending-occurrence alert when the person (kind "1") or the bond
// (kind "2") has an occurrence marked for alert; true when shown. Another
// kind throws std::invalid_argument.
bool VerificaAlertaOcorrencia(const DbCtx& c, const QString& codigo, const QString& tipo);

} // namespace FuncaoGeral
