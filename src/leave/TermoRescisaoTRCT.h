#pragma once
// The contract rescission term (TRCT) of one rescission: what is read for it
// (the rescission, bond, person, entity and category, the bond's pay rows of
// the payment competence, the previous month's pay and the union) and the
// record of every field the three pages print, built from those rows by a pure
// function. The rescission's rows are those whose event counts in the net pay;
// their totals are the calculation's (calculation::TotaisLista).
//
// Every value reaches SQL bound; the reading is a few statements whatever the
// number of pay rows.

#include "leave/FeriasVencidasPagas.h"
#include "leave/PeriodosAquisitivos.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace leave {

// Which term: the rescission's registration, the payment competence on the
// screen and the four events the rescission names for the term.
struct ParametrosTRCT
{
    QString matricula;
    QString ano; // "2024"
    QString mes; // "03"
    std::optional<std::int64_t> codAdcInsal;
    std::optional<std::int64_t> codAdcPeric;
    std::optional<std::int64_t> codPensao;
    std::optional<std::int64_t> codRemMesAnt;
};

// One pay row of the bond in the payment competence, payroll type 'N'.
struct LinhaTRCT
{
    std::int64_t cdProvento = 0;
    QString cprov;
    QChar tipoProv = u'P';
    QString nome; // the event's name
    sys::Currency quantidade;
    sys::Currency baseCalculo;
    QString ref;
    sys::Currency vlTotalPro;
    sys::Currency vlTotalDsp;
    // The event counts in the net pay (the payroll's historical flag when it has one, else the event's):
    // only such rows are the rescission's, on the term as on the calculation's screen.
    bool acumLiquido = true;
    // An absence row's unit when the configuration lets each row say it (TIPOFALTA 'D' days, 'H' hours).
    QString tipoFalta;
};

// The descriptive columns, as read.
struct IdentificacaoTRCT
{
    QString matricula;
    QString entCnpj, entNome, entEndereco, entNrua, entBairro, entMunicipio, entUf, entCep, entCnae;
    QString pis, nome, rua, nrua, bairro, municipio, uf, cep, ctps, serieCtps, ufCtps, cpf, mae;
    QDate dataNasc;
    QString categoriaCodigo, categoriaDescricao;
    QDate dtaAdmiss, dtaAviso, dtaDeslig;
    QString codDeslig;
};

struct SindicatoTRCT
{
    QString cnpj;
    QString descricao;
    QString codSindical;
};

// Everything the term is built from.
struct LeituraTRCT
{
    ParametrosTRCT parametros;
    IdentificacaoTRCT identificacao;
    std::vector<LinhaTRCT> linhas;
    // Field 23's remuneration (REMUNERACAO, types N, C, O) of the month the rescission read: the
    // month before the dismissal, or, when the database does not hold it, the month the
    // calculation supplies (calculation::suprirMesesNaoGuardados); a bond without pay in a month
    // the database holds, the latest earlier competence with pay.
    sys::Currency remuneracaoAnterior;
    std::optional<SindicatoTRCT> sindicato;
    // The acquisition period the vacation due (an FI row of a whole period) pays when the row's REF
    // names none (rows written before REF held the period's first day); none without one.
    std::optional<PeriodoAquisitivo> periodoVencido;
    // How absences (FA rows) are counted (PARAMS_SYSTEM.FALTA): "01" days, "02" hours, "03" each
    // row's TIPOFALTA.
    QString unidadeFalta = QStringLiteral("01");
};

// One of the eight places of other credits or debits.
struct ItemTRCT
{
    QString descricao; // "72-NAME" (credits from 72, debits from 115)
    std::optional<sys::Currency> valor;
};

// Every field the term prints. Optional amounts print blank when empty.
struct RegistroTRCT
{
    // Employer
    QString entCnpj, entNome, entEnd, entBairro, entMuni, entUf, entCep, entCnae;
    // Worker
    QString matricula, trabPis, trabNome, trabEnd, trabBairro, trabMuni, trabUf, trabCep, trabCtps, trabCpf, trabMae;
    QDate trabDtaNasc;
    // Contract
    QString sefipCod, sefipDesc, desligDesc, codDeslig, trabCatDes, sindCod, sindCnpjNome;
    QDate dtaAdmiss, dtaAviso, dtaDeslig;
    // Field 23: the amount of the rescission's previous-month event (COD_REM_MES_ANT) when the bond
    // has it, else the remuneration read (LeituraTRCT::remuneracaoAnterior).
    sys::Currency remAnt;
    std::optional<sys::Currency> pensaoTrct, pensaoFgts;
    // Category amounts
    sys::Currency salBas, gra, decPro, adiSal, adcNot, fer, ferTer, dec, salFam, ferPro, hraExt, decProInd, ferInd,
        aviPre, irrf, irrfDec, inssDec, preSoc;
    // Amounts of the rescission's events and the fields without a source
    std::optional<sys::Currency> adcIns, adcPer, remMesAnt, outros;
    // The totals of the rescission's rows (calculation::TotaisLista, as the calculation's screen and the
    // term from the calculation add them).
    sys::Currency totalBruto, totalDeducoes, valorLiquido;
    // The days of the indemnified notice (the AV rows' quantity), printed with field 69; 0 without one.
    sys::Currency aviPreDias;
    // Quantities and references: the months of the proportional vacation (FP), of the notice's
    // thirteenth (DI) and of the notice's vacation (FI rows under a whole period) beside the
    // proportional thirteenth's (DP).
    sys::Currency salBasQtde, hraExtQtde, adcNotQtde, decQtde, decProQtde, ferProQtde, decProIndQtde, ferIndQtde;
    // Field 50's second blank ("líquido de ___ faltas e DSR"): the absences of the rescission's rows
    // (FA), in days and in hours as the configuration counts them; both 0 without an absence.
    sys::Currency faltasDias, faltasHoras;
    // Fields 66.1, 66.2, 66.3 ...: each period of vacation due the rescission pays (its FI rows of a
    // period, whole or the rest of one taken in part), oldest first, each as feriasVencidaDaLinha
    // reads its row (its period, whether in double, CLT art. 137, its days) with its amount
    // (textoPeriodoFeriasVencidas captions it). `fer` is the month's vacation pay (FE) alone, which
    // the term prints as the first of the other credits.
    std::vector<FeriasVencidasPeriodo> ferVencidas;
    QString hraExtRef, ferProRef;
    std::optional<sys::Currency> adcNotRef; // the night additional's BASE_CALCULO
    // Other items
    std::array<ItemTRCT, 8> creditos;
    std::array<ItemTRCT, 8> debitos;
    // Events beyond the seventh summed into the eighth place (0: none folded).
    int creditosNoOitavo = 0;
    int debitosNoOitavo = 0;
};

// The cause text of a dismissal code for field 22; empty for a code not listed.
QString causaDesligamentoTRCT(const QString& codDeslig);

// The record of one term. Pure: the same reading gives the same record.
RegistroTRCT montarRegistroTRCT(const LeituraTRCT& leitura);

// What the operator is told when events were summed into an eighth place; empty otherwise.
QString avisoItensAgrupados(const RegistroTRCT& r);

// Reads the term's rows. None when the registration has no rescission paid in
// that competence, the bond no dismissal code, or no pay row of type 'N' there.
std::optional<LeituraTRCT> lerTRCT(db::Transaction& tx, const ParametrosTRCT& p);

} // namespace leave
