#pragma once
// The tax routines: INSS contribution and income tax withheld, on the same
// shape as the item routines (see ItemContext.h): pure functions of the
// loaded inputs and the row being computed, returning the row's values.
//
// The tax tables are kept in versions by validity (ANO_VIRG, MES_VIRG); the
// version in force for a competence is the one whose ANO_VIRG||MES_VIRG is
// the greatest not greater than the competence, compared as text. Within a
// version the bands are taken in a fixed order (lower limit, then CODIGO)
// and, when several bands hold a value, the last one wins.

#include "calculation/ItemContext.h"
#include "calculation/TipoDecimo.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace calculation {

// ---------------------------------------------------------------- tables

// A band of the INSS contribution table (INSS_DESC_PREV).
struct LinhaInss
{
    std::int64_t codigo = 0;
    QString anoVirg;                        // ANO_VIRG "2024"
    QString mesVirg;                        // MES_VIRG "01"
    sys::Currency minimo;                   // MINIMO
    sys::Currency maximo;                   // MAXIMO
    sys::Currency servPerc;                 // SERV_PERC (percent)
    std::optional<sys::Currency> tetoMax;   // TETOMAX
};

// A version of the income-tax table (PIRRF).
struct VersaoIrrf
{
    std::int64_t codTab = 0;                // COD_TAB
    QString anoVirg;
    QString mesVirg;
    sys::Currency dedDep;                   // DED_DEP, per dependant
    sys::Currency depApon;                  // DEP_APON, the retiree's exempt portion
};

// A band of an income-tax version (ITENS_IRRF).
struct FaixaIrrf
{
    std::int64_t codigo = 0;
    std::int64_t codTab = 0;
    sys::Currency valorMin;                 // VALOR_MIN
    sys::Currency valorMax;                 // VALOR_MAX
    sys::Currency aliquota;                 // ALIQUOTA (percent)
    sys::Currency deducao;                  // DEDUCAO
};

// A version of the monthly reduction of the income tax (IRRF_REDUCAO): from
// 2026 the tax withheld on a month's income is lowered by Lei 9.250/1995,
// art. 3º-A. With R the month's taxable income and T the tax by the table:
// up to `limiteIsencao` the reduction is T, at most `reducaoMaxima`; above it
// and up to `limiteSuperior` it is `parcelaFixa` - R x `percentual` %, never
// below 0 nor above T; above `limiteSuperior` there is none.
struct VersaoReducaoIrrf
{
    std::int64_t codigo = 0;                // CODIGO
    QString anoVirg;                        // ANO_VIRG
    QString mesVirg;                        // MES_VIRG
    sys::Currency limiteIsencao;            // LIMITE_ISENCAO (5,000.00 in 2026)
    sys::Currency reducaoMaxima;            // REDUCAO_MAXIMA (312.89)
    sys::Currency parcelaFixa;              // PARCELA_FIXA (978.62)
    sys::Currency percentual;               // PERC_RENDIMENTO, percent of R (13.3145 for the law's 0.133145)
    sys::Currency limiteSuperior;           // LIMITE_SUPERIOR (7,350.00)
};

// A band of the family-allowance table (INSS_SAL_FAMILIA).
struct LinhaSalarioFamilia
{
    std::int64_t codigo = 0;
    QString anoVirg;
    QString mesVirg;
    sys::Currency minimo;
    sys::Currency maximo;
    std::optional<sys::Currency> valor;     // VALOR per qualifying dependant
};

struct TabelasImpostos
{
    std::vector<LinhaInss> inss;
    std::vector<VersaoIrrf> irrf;
    std::vector<FaixaIrrf> itensIrrf;
    std::vector<LinhaSalarioFamilia> salarioFamilia;
    std::vector<VersaoReducaoIrrf> reducaoIrrf;
};

// The greatest validity ("YYYYMM") of `validades` not greater than
// `competencia` ("YYYYMM"), compared as text; empty when none.
QString ValidadeVigente(const std::vector<QString>& validades, const QString& competencia);

// The version in force for the competence `ano`||`mes`, its bands in the
// fixed order (lower limit, then CODIGO). Empty when no version holds yet.
std::vector<LinhaInss> TabelaVigente(const std::vector<LinhaInss>& tabela, const QString& ano, const QString& mes);
std::vector<LinhaSalarioFamilia> TabelaVigente(const std::vector<LinhaSalarioFamilia>& tabela, const QString& ano,
                                               const QString& mes);
// The income-tax version in force (the lowest COD_TAB of its validity) and
// its bands in the fixed order; no version when none holds yet.
struct IrrfVigente
{
    std::optional<VersaoIrrf> versao;
    std::vector<FaixaIrrf> faixas;
};
IrrfVigente TabelaVigente(const TabelasImpostos& tabelas, const QString& ano, const QString& mes);
// The reduction's version in force for the competence `ano`||`mes` (the
// lowest CODIGO of its validity); none when no version holds yet.
std::optional<VersaoReducaoIrrf> ReducaoVigente(const TabelasImpostos& tabelas, const QString& ano, const QString& mes);

// ---------------------------------------------------------------- bonds and settings

// A dependant of a person (DEPENDENTES).
struct DependenteImposto
{
    QDate datNasc;                          // DAT_NASC
    bool depSf = false;                     // DEP_SF 'S'
    QDate dtaVencSf;                        // DTA_VENC_SF (null when none)
    QString tipoDep;                        // TIPO_DEP ('05' disabled child)
    bool irrf = false;                      // IRRF 'S'
    std::optional<int> idadeIrrf;           // IDADE_IRRF
};

// What the tax routines read of a bond (VINCULOS_FUNCIONARIO with its type
// and person).
struct VinculoImposto
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    QChar regPrev = QChar('1');             // VINCULOS.REG_PREV of its type
    bool autonomo = false;                  // VINCULOS.AUTONOMO 'S'
    QString inssBruto2Vinculos;             // INSS_BRUTO_2VINCULOS 'S', 'N' or empty
    bool deduzirInssOutroVinc = false;      // DEDUZIR_INNS_OUTROVINC 'S'
    std::optional<sys::Currency> inssOutro; // INSS_OUTRO
    QString irrfBruto2Vinculos;             // IRRF_BRUTO_2VINCULOS 'S', 'N' or empty
    QString deduzirIrOutroVinc;             // DEDUZIR_IR_OUTROVINC 'S', 'N' or empty
    bool aposentado = false;                // APOSENTADO 'S'
    bool pinss = false;                     // PINSS 'S' (contributes to INSS, not to the own scheme)
    bool fixarBasePm = false;               // FIXAR_BASE_PM 'S'
    std::optional<sys::Currency> basePm;    // BASE_PM
    QString tipoVinculo;                    // VINCULOS.TIPO_VINCULO of its type
    QDate dataNasc;                         // FUNCIONARIO.DATANASC
};

// The settings the tax routines read (PARAMS_SYSTEM).
struct ConfiguracaoImpostos
{
    bool calcInssIndiv = false;             // CALC_INSS_INDIV 'S'
    QString calcIrrfIndiv;                  // CALC_IRRF_INDIV
    bool notDescIrrfMenos10 = false;        // NOT_DESC_IRRF_MENOS_10 'S'
    QString salarioFamilia;                 // SALARIO_FAMILIA '01'..'04'
    bool calcSfProporcional = false;        // CALC_SF_PROPORCIONAL 'S'
    bool tabInssSfPm = false;               // ENTIDADE.TABINSS_SFPM 'S' of the entity in use
    bool tetoPm = false;                    // ENTIDADE.TETOPM 'S'
    bool pisoPmSm = false;                  // ENTIDADE.PISO_PM_SM 'S'
    bool basePmss13 = false;                // BASE_PMSS13 'S'
};

// Everything the tax routines read besides the item routines' loads.
struct DadosImpostos
{
    ConfiguracaoImpostos configuracao;
    TabelasImpostos tabelas;
    QHash<QString, VinculoImposto> vinculos;            // by MATRICULA
    QHash<std::int64_t, std::vector<QString>> porPessoa; // the person's bonds, by CD_FUNCIONA
    QHash<std::int64_t, std::vector<DependenteImposto>> dependentes; // by the person's code
    std::set<std::int64_t> eventosAcumFamilia;          // events with ACUM_FAMILIA 'S'

    const VinculoImposto* vinculo(const QString& matricula) const
    {
        auto it = vinculos.constFind(matricula);
        return it == vinculos.cend() ? nullptr : &*it;
    }
    // Fills porPessoa from vinculos (bonds in registration order).
    void indexar();
};

// One tax routine's call: the item routines' context and the tax inputs.
struct ImpostoContext
{
    const ItemContext& item;
    const DadosImpostos& dados;

    const VinculoImposto& vinculo() const;  // the bond of item (throws when not loaded)
};

// ---------------------------------------------------------------- INSS

// From March 2020 the general regime's contribution is progressive (each
// band's rate on the part of the base inside it: Emenda Constitucional
// 103/2019, art. 28); before, the rate of the band the whole base falls in
// applies to all of it. "13" is read as "12".
bool InssProgressivo(const QString& ano, const QString& mes);
// The contribution on `base` by the table in force ("13" read as "12"),
// before the ceiling. From March 2020: each band from the previous band's
// upper limit (0 for the first) to its own, at its rate, the slices summed
// exactly and rounded once to four places; a base above every band pays every
// band whole, one below the first band's lower limit nothing. Before: the rate
// of the band holding the base on the whole base (0 without a band). 0 for a
// base not above 0.
sys::Currency ContribuicaoInss(const TabelasImpostos& t, const QString& mes, const QString& ano, sys::Currency base);
// The rate (percent) of the band holding `salinss` in the table in force
// ("13" read as "12"); 0 when none. From March 2020 the effective rate of the
// progressive contribution (contribution / base x 100, three places, half to
// even), so that rows and reports that show the rate stay meaningful; a base
// not above 0 gets the rate of the band holding it, as before.
sys::Currency FaixaInss(const TabelasImpostos& t, const QString& mes, const QString& ano, const QString& matricula,
                        QChar sTipoFolha, sys::Currency salinss);
// The ceiling (TETOMAX) of the table in force, 0 when null or none.
sys::Currency TetoMaximoINSS(const TabelasImpostos& t, const QString& ano, const QString& mes);
// True when no other bond of the person with rows in the payroll takes the
// contribution on the gross of all bonds.
bool verifica_inssvinc(const ImpostoContext& c, QChar regime);
// The monthly and the thirteenth contribution bases of the context's bond:
// a rescission's thirteenth (DP, DI) enters the thirteenth's base only.
sys::Currency SalInss(const ImpostoContext& c);
sys::Currency SalInss13(const ImpostoContext& c);
// The contribution already withheld in the competence's other payrolls.
sys::Currency InssOutrasFolhas(const ImpostoContext& c, TTipoDecimo TipoDecimo, const PayRow* atual = nullptr);
// An IN row: its rate (base) and amount. A deduction is never negative.
ResultadoItem calculaINSS(const ImpostoContext& c, const PayRow& linha, TTipoDecimo TipoDecimo);
// An ID row (thirteenth salary): its rate and amount, never negative.
ResultadoItem calculaINSS13(const ImpostoContext& c, const PayRow& linha, TTipoDecimo TipoDecimo);
inline void basecalculoINSS(QChar) {}

// ---------------------------------------------------------------- family allowance

// The dependants who qualify in the competence (`mes` '01'..'12'): `ir` 'S'
// for the income tax, 'N' for the family allowance, 0 for any other value.
// A child counts up to the month of the 14th birthday (or of DTA_VENC_SF)
// included, a disabled child ('05') at any age; one born on or after the
// month's last day does not. A month outside '01'..'12' throws
// std::invalid_argument.
int NumDepend(const std::vector<DependenteImposto>& dependentes, const QString& mes, const QString& ano,
              const QString& ir);
int NumDepend(const DadosImpostos& d, std::int64_t cd_funciona, const QString& mes, const QString& ano,
              const QString& ir);
// The amount per dependant of the band holding the bond's (with '03' the
// person's) family remuneration; 0 when it is not above 0 or in no band.
sys::Currency FaixaSalarioFamilia(const ImpostoContext& c);
// The SF row's quantity (when calculated and counted) and amount per
// dependant, prorated by days in the month of admission or dismissal.
struct BaseSalarioFamilia
{
    std::optional<sys::Currency> quantidade; // the new QUANTIDADE, when counted
    sys::Currency base;                      // the new BASE_CALCULO
};
BaseSalarioFamilia BaseCalculoSalarioFamilia(const ImpostoContext& c, const PayRow& linha, const QDate& dta_admiss,
                                             const QDate& dta_deslig);

// ---------------------------------------------------------------- income tax

// The band holding `base` (limits included, the last in the fixed order
// wins); none when no band holds it.
const FaixaIrrf* BandaIrrf(const IrrfVigente& tabela, sys::Currency base);
// From May 2023 (Medida Provisória 1.171/2023 and the laws after it) the
// monthly base is the taxable income less the greater of the legal deductions
// (the debits of income-tax events that are not reductions of the income,
// dependants, the thirteenth advance's contribution) and the simplified
// discount; the retiree's exempt portion is subtracted besides. The
// thirteenth salary ('D' payroll and the RD rows), taxed on its own, keeps the
// legal deductions alone. "13" is read as "12".
bool IrrfComDescontoSimplificado(const QString& ano, const QString& mes, QChar tipoFolha);
// The simplified monthly discount of a version: 25 % of the upper limit of its
// zero-rate band (564.80 for 02/2024, 607.20 for 05/2025); 0 without such a band.
sys::Currency DescontoSimplificado(const IrrfVigente& tabela);
// The monthly reduction of the tax `imposto` (T, computed by the table) on
// the taxable income `rendimento` (R: the income before the legal deductions,
// the dependants, the retiree's portion and the simplified discount), by the
// reduction's version in force for `ano`||`mes` (the caller reads "13" as
// "12" where it does); 0 without a version or when T is not above 0. Four
// places, ties to even: the caller withholds T - the reduction.
sys::Currency ReducaoIRRF(const TabelasImpostos& t, const QString& ano, const QString& mes, sys::Currency rendimento,
                          sys::Currency imposto);
// ALIQUOTA of the band of `salIr` in the table in force ("13" read as "12"); 0 when none.
sys::Currency Faixa_IRRF(const TabelasImpostos& t, const QString& mes, const QString& ano, sys::Currency salIr);
// Whole calendar years from `nascimento` to `fim` (a birthday not yet
// reached in `fim`'s year not counted).
int AnosCompletos(const QDate& nascimento, const QDate& fim);
// DEP_APON of `tabela` for a retired bond older than 64 on the day after the
// competence's last day; 0 otherwise.
sys::Currency DedAposentado(const ImpostoContext& c, const IrrfVigente& tabela);
// The monthly and the thirteenth taxable bases (never below 0); a
// rescission's thirteenth (DP, DI) is taxed in the thirteenth's base only.
sys::Currency SalIRRF(const ImpostoContext& c, TTipoDecimo TipoDecimo, const PayRow* atual = nullptr);
sys::Currency SalIRRF13(const ImpostoContext& c, TTipoDecimo TipoDecimo, const PayRow* atual = nullptr);
// The taxable income of the monthly reduction (R), from the rows SalIRRF sums
// (same bonds and payroll types): the income-tax flagged credits less the
// flagged debits that reduce the income itself (absences, advance
// deductions); the legal deductions (INSS, own scheme, alimony and the other
// debits), the dependants, the retiree's portion and the simplified discount
// are not subtracted. 0 where SalIRRF's base is 0 because another bond takes
// the tax on the gross of all.
sys::Currency RendimentoIRRF(const ImpostoContext& c, const PayRow* atual = nullptr);
// The same for the thirteenth salary (the rows SalIRRF13 sums): the DP and
// DI credits less their debits, without the thirteenth's contributions (ID, PS).
sys::Currency RendimentoIRRF13(const ImpostoContext& c, const PayRow* atual = nullptr);
// An IR row: its rate (base) and amount. From the reduction's first version
// (2026/01) the tax by the table on the month's combined base is lowered by
// ReducaoIRRF before the tax withheld on other bonds and payrolls of the month
// and the rebates are subtracted.
ResultadoItem CalculaIRRF(const ImpostoContext& c, const PayRow& linha, TTipoDecimo TipoDecimo);
// The BASES row of the thirteenth's income-tax base, written by the caller.
struct BaseIrrf13
{
    QString matricula;
    QString ano;
    QString mes;
    QChar tipoFol;                           // TIPO_FOL
    sys::Currency baseIrrf;                  // BASE_IRRF
};
struct ResultadoIrrf13
{
    ResultadoItem linha;                     // the RD row's rate and amount
    BaseIrrf13 bases;                        // the BASES row to edit or append
};
// The RD row's tax is reduced as the monthly one, on the thirteenth's own
// income (RendimentoIRRF13), before the other bonds' tax and the rebates.
ResultadoIrrf13 CalculaIRRF13(const ImpostoContext& c, const PayRow& linha, TTipoDecimo TipoDecimo);
// What the payslip subtracts from the bond's income-tax flagged sum: the
// dependants and the retiree's portion, on the person's first bond with rows
// in the payroll only. From May 2023 (not the thirteenth) the dependants give
// way to the simplified discount where it is greater than the legal
// deductions: `deducoesEventos` is the bond's legal-deduction debits already
// inside the flagged sum (the rows' own when not given).
sys::Currency DeducoesIRRF(const ImpostoContext& c, std::optional<sys::Currency> deducoesEventos = std::nullopt);
// The tax of an autonomous worker (no month-13 rule, no floor; 0 without a band);
// from May 2023 the contribution and the dependants give way to the simplified
// discount where it is greater; the reduction in force lowers the tax, R being
// the gross.
sys::Currency CalculaIRRF_Autonomo(const TabelasImpostos& t, const QString& Ano, const QString& mes, int Dependentes,
                                   sys::Currency Bruto, sys::Currency Previdencia);
inline void BaseCalculoIRRF(const QString&) {}

// ---------------------------------------------------------------- own pension scheme

// The rate (percent): VALOR of the first PM event (lowest CODIGO), 0 without one.
sys::Currency BasePMSS(const TabelasItens& t);
// The contribution: rate x base, capped by the INSS ceiling in force when
// the entity asks for it ("13" read as "12"); never below 0.
sys::Currency Calcula_PMSS(const ImpostoContext& c, sys::Currency valor_base, sys::Currency base_calc);
// The monthly base, truncated to cents. `s13ValorAcum` is the accumulated
// thirteenth of the bond (S13VALORACUM), the base of a final thirteenth
// payroll when BASE_PMSS13 asks for it.
sys::Currency BaseCalculoPMSS(const ImpostoContext& c, TTipoDecimo TipoDecimo_in, sys::Currency s13ValorAcum);
// The same with the accumulated thirteenth the rule needs (S13VALORACUM of
// the own scheme's events, in a final thirteenth payroll under BASE_PMSS13).
sys::Currency BaseCalculoPMSS(const ImpostoContext& c, TTipoDecimo TipoDecimo_in);
// The base on the thirteenth salary by the final's or the advance's mode,
// truncated to cents.
sys::Currency BaseCalculoPMSS13(const ImpostoContext& c, TTipoDecimo TipoDecimo);

} // namespace calculation
