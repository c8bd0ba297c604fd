#pragma once
// The items of a bond on vacation or on leave: the vacation pay and its one
// third, the vacation base and the pecuniary allowance, the bases of the sick
// aid and of the maternity leave, and the days of a month left after a leave.
//
// They follow the shape of ItemContext.h: pure functions of the bond's
// context, the settings, the leaves and the pay rows; what they compute comes
// back as data. What they read beyond ItemContext (their settings, the
// vacation flags of the events, the latest competence of the payroll table,
// the leaves ending in the month and the earlier rows of bonds on leave) is in
// DadosLicencas, which CargaLicencas (LicencasLoads.h) fills for a whole
// competence with a fixed number of statements.

#include "calculation/ItemContext.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace calculation {

// The settings the vacation and leave items read (PARAMS_SYSTEM).
struct ConfiguracaoLicencas
{
    QString feriasChar;        // FERIASCHAR: '01' last month's remuneration, '02' this month's
    QString tercoFerias;       // TERCOFERIAS: '01' the month's remuneration, '02' by the months worked
    QString auxDoenca;         // AUX_DOENCA: '02' computes the sick aid's base
    QString licMaternidade;    // LIC_MATERNIDADE: '02' computes the maternity leave's base
};

// The leave of a bond that ends in the competence (AFASTAMENTO).
struct AfastamentoFinal
{
    QDate dataFinal;           // DATA_FINAL
    QString codAfast;          // COD_AFAST, two digits
    bool pagInst = false;      // PAG_INST 'S': paid by the social-security institute
};

// What the vacation and leave items read for one competence, for every bond.
struct DadosLicencas
{
    QString competencia;                        // "YYYYMM" these data are of
    ConfiguracaoLicencas configuracao;
    std::set<std::int64_t> eventosFerias;       // events with AC_FERIAS 'S'
    std::set<std::int64_t> eventosTercoFerias;  // events with ACUM_3FERIAS 'S'
    // The latest competence present in the payroll table (any bond) before
    // this one; none when there is none.
    std::optional<QString> competenciaAnterior;
    // By MATRICULA: the leave ending in the competence's month; of several,
    // the latest DATA_FINAL (on the same day, the first registered).
    QHash<QString, AfastamentoFinal> afastamentos;
    // By MATRICULA: the earlier rows of the bonds with a leave row (sick aid
    // or maternity) in the month before the competence, back to the month
    // their leave's base is taken from; CODIGO order. Rows also present in
    // FolhasItens may appear here too (they are told apart by CODIGO).
    QHash<QString, std::vector<PayRow>> historico;
};

// One call of a vacation or leave item: the item context and these data
// (of the same competence).
struct LicencaContext
{
    const ItemContext& item;
    const DadosLicencas& licencas;

    // Data of another competence than the item context's are a program fault.
    void conferir() const
    {
        if (licencas.competencia != item.ano + item.mes)
            throw std::logic_error("vacation and leave data of another competence");
    }
};

// ---------------------------------------------------------------- vacation pay and its one third

// The vacation base (FE): the credits of the events with AC_FERIAS in the
// normal payroll of the latest competence before this one ('01') or of this
// one ('02'); 0 for any other setting. Debits never reduce it. `atual`, the
// row being computed, is left out.
sys::Currency ValorFERIAS(const LicencaContext& c, const PayRow* atual = nullptr);
// The one-third base (UT, the caller divides by 3): the credits P of the
// events with ACUM_3FERIAS in this competence and payroll type less the
// absences A of the first such FA row; '01' P − A, '02' (P − A) × m / 12 for
// m months of service (12 from one whole year); 0 for any other setting.
// Throws data::ConversionError for a month outside 01..12.
sys::Currency ValorS3FERIAS(const LicencaContext& c, const PayRow* atual = nullptr);
// A UT row: quantity 1; a calculated row also gets ValorS3FERIAS as base.
ResultadoItem BAseCalculoS3FERIAS(const LicencaContext& c, const PayRow& linha);
// Why a calculated FE or UT row (its base just computed, `linha` as posted)
// has no base (not above 0), for the operator: the setting that gives none,
// no credit of an event with the row's incidence in the payroll the base is
// read from, absences above those credits, no month of service. Empty when
// the row has a base, was typed or is of another category.
QString SemBaseFerias(const LicencaContext& c, const PayRow& linha);

// The months of service counted by the proportional one third at the end of
// the competence month `fim`: 12 from one whole calendar year, else the days
// ÷ 30.4375, halves to even; never below 0.
std::int64_t MesesTercoFerias(const QDate& admissao, const QDate& fim);

// ---------------------------------------------------------------- vacation base and pecuniary allowance

// The vacation base of a row, by FERIASCHAR read as a number: 1 the credits
// (TIPOPROV 'P') of AC_FERIAS events in the normal payroll of the latest
// competence before this one; 2 the same in this competence and payroll
// type; otherwise no base (the row keeps its own).
ResultadoItem Basecalculoferias(const LicencaContext& c, const PayRow& linha);
// The pecuniary allowance (AP): ten days of the AC_FERIAS remuneration of the
// bond's own latest competence before this one (the row's payroll type) plus
// their third, each to four places; quantity 1, base = the allowance (the
// amount is left to the caller).
ResultadoItem Basecalculo_Abono_Pecuniario(const LicencaContext& c, const PayRow& linha);
// The same, with the allowance as the row's amount.
ResultadoItem calcula_Abono_Pecuniario(const LicencaContext& c, const PayRow& linha);

// ---------------------------------------------------------------- sick aid and maternity leave

// The competence a leave's base is taken from: the month before the first
// month of the unbroken run of leave months (`mesesLicenca`, "YYYYMM") that
// ends at `competencia`; the month before `competencia` when the month before
// it is no leave month.
QString CompetenciaBaseLicenca(const std::set<QString>& mesesLicenca, const QString& competencia);

// The base of a sick-aid row (XD) with AUX_DOENCA '02': the INSS-relevant
// (own scheme: AC_PMSS) credits less debits of the month before the leave
// began, every payroll type, without DS, DP, UT and FE. Any other setting:
// no base (the row keeps its own).
ResultadoItem BaseCalculoAuxDoenca(const LicencaContext& c, const PayRow& linha);
// The same for a maternity row (LM, LP) with LIC_MATERNIDADE '02', without DS, DP and UT.
ResultadoItem BaseCalculoLicencaMaternidade(const LicencaContext& c, const PayRow& linha);

// The days of competence ano/mes left after the end of the bond's leave that
// ends in it: a month under 30 days counts 30, code '04' counts at most 30,
// code '11' gives 30, never below 0; no leave: the month's days (at least 30).
// Throws data::ConversionError for a month outside 01..12.
int DiasRestantesLicencaComp(int ano, int mes, const std::optional<AfastamentoFinal>& afastamento);
int DiasRestantesLicencaComp(const LicencaContext& c);

} // namespace calculation
