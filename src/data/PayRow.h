#pragma once
// A pay row (table FOLHA): one event of one bond in one payroll, a payroll
// being a competence (ANO_REF, MES_REF) of one payroll type (TIPOFOLHA).
// Every subsystem reads pay rows through this type; PayRowStore is the one
// place that writes them.
//
// Amounts and bases are sys::Currency (four places in memory). The database
// keeps two places in VL_TOTAL_PRO, VL_TOTAL_DSP and BASE_PM and three in
// QUANTIDADE and BASE_CALCULO, reduced by the server half away from zero when
// the row is written; nothing else rounds on the way. A row held in memory
// keeps its four places; a row read back has the column's.

#include "platform/system/Currency.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace calculation {

// ------------------------------------------------------------ codes

// TIPOPROV
inline constexpr char kProvento = 'P';    // earning: the amount is in VL_TOTAL_PRO
inline constexpr char kDesconto = 'D';    // deduction: the amount is in VL_TOTAL_DSP
// ACAO
inline constexpr char kAcaoCalculada = 'C';  // recomputed on every run
inline constexpr char kAcaoDigitada = 'D';   // typed by an operator (any value but 'C' is kept)
// FIXO
inline constexpr char kFixo = 'S';
inline constexpr char kNaoFixo = 'N';
// OPERACAO
inline constexpr char kOperacaoValor = 'M';
inline constexpr char kOperacaoPercentual = 'P';
// TIPOFOLHA
inline constexpr char kFolhaNormal = 'N';
inline constexpr char kFolhaComplementar = 'C';
inline constexpr char kFolhaComplementar2 = 'O';
inline constexpr char kFolhaDecimo = 'D';
inline constexpr char kFolhaPasep = 'P';
inline constexpr char kFolhaAdiantamento = 'A';
inline constexpr char kFolhaAdiantamentoFerias = 'F';
// TIPODECIMO
inline constexpr char kDecimoNenhum = 'N';
inline constexpr char kDecimoAdiantamento = 'A';
inline constexpr char kDecimoFinal = 'F';
inline constexpr char kDecimoRescisao = 'R';
// TIPO_CALCULO of rows an engine adds
inline constexpr char kTipoCalculoEngine = '1';

// An FI row (indemnified vacation) that pays an acquisition period due at a
// rescission, rather than the twelfths the indemnified notice projects: its
// REF names the period by its first day ("01/03/2020"), and its QUANTIDADE is
// the twelfths it pays: 12 for a whole period, 24 in double (CLT art. 137);
// for the rest of a period taken in part (art. 134 § 1º), the days owed at
// 12/30 of a twelfth a day, twice that in double (20 days: 8, or 16 in
// double). The notice's FI rows have no REF and fewer than 12 twelfths. A row
// written before REF held the period is told by its 12 or 24 twelfths.
// Such rows of one bond and payroll are one per period, so no rule counts
// them as a repeated event.
inline constexpr int kMesesPeriodoVencido = 12;
// Whether a REF reads as a date "dd/MM/yyyy", as the calculation writes a period's first day.
inline bool refDePeriodo(const std::optional<QString>& ref)
{
    if (!ref)
        return false;
    const QString r = ref->trimmed();
    if (r.size() != 10 || r.at(2) != QLatin1Char('/') || r.at(5) != QLatin1Char('/'))
        return false;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!r.at(i).isDigit() || r.at(i).unicode() > 0x7f)
            return false;
    return true;
}
inline bool linhaPeriodoVencido(const QString& cprov, sys::Currency quantidade, const std::optional<QString>& ref)
{
    return cprov.trimmed() == QLatin1String("FI")
        && (refDePeriodo(ref) || quantidade >= sys::Currency::fromUnits(kMesesPeriodoVencido));
}
// The same condition in SQL: data::condicaoFeriasVencidas (data/FeriasVencidasSql.h).

// ------------------------------------------------------------ the row

struct PayRow
{
    std::optional<std::int64_t> codigo;     // CODIGO; none until the row is added
    QDate datGerar;                         // DAT_GERAR
    QString anoRef;                         // ANO_REF "2024"
    QString mesRef;                         // MES_REF "01".."13"
    QString usuario;                        // USUARIO
    std::int64_t cdFunciona = 0;            // CD_FUNCIONA (the person)
    QString matricula;                      // MATRICULA (the bond)
    std::int64_t cdProvento = 0;            // CD_PROVENTO (the event)
    QString cprov;                          // CPROV (the event's category when written)
    QChar tipoProv = QChar(kProvento);      // TIPOPROV
    QChar operacao = QChar(kOperacaoValor); // OPERACAO
    QChar fixo = QChar(kNaoFixo);           // FIXO
    sys::Currency quantidade;               // QUANTIDADE numeric(9,3)
    sys::Currency baseCalculo;              // BASE_CALCULO numeric(9,3)
    std::optional<sys::Currency> vlTotalPro; // VL_TOTAL_PRO numeric(18,2)
    std::optional<sys::Currency> vlTotalDsp; // VL_TOTAL_DSP numeric(18,2)
    QChar acao = QChar(kAcaoCalculada);     // ACAO
    QChar tipoFolha = QChar(kFolhaNormal);  // TIPOFOLHA
    QChar tipoDecimo = QChar(kDecimoNenhum); // TIPODECIMO
    QChar tipoCalculo = QChar(kTipoCalculoEngine); // TIPO_CALCULO
    std::int64_t cdOrgao = 0;               // CD_ORGAO
    std::int64_t cdUnidOrc = 0;             // CD_UNID_ORC
    std::int64_t cdSetor = 0;               // CD_SETOR
    std::int64_t cdLota = 0;                // CD_LOTA
    std::int64_t cdFonte = 0;               // CD_FONTE
    std::int64_t cdDepto = 0;               // CD_DEPTO
    std::int64_t cdCargo = 0;               // CD_CARGO
    std::int64_t vinculo = 0;               // VINCULO (bond type)
    std::optional<QString> ref;             // REF varchar(10)
    std::optional<std::int64_t> depIr;      // DEP_IR
    std::optional<QChar> tipoFalta;         // TIPOFALTA
    std::optional<std::int64_t> cdLota2;    // CD_LOTA2
    std::optional<std::int64_t> chDif;      // CH_DIF
    std::optional<sys::Currency> basePm;    // BASE_PM numeric(10,2)
    std::optional<std::int64_t> cdFuncao;   // CD_FUNCAO

    // The row's amount: VL_TOTAL_PRO of an earning, VL_TOTAL_DSP of a deduction (null as 0).
    sys::Currency valor() const;
    // Writes the amount into the column of its kind (TIPOPROV).
    void setValor(sys::Currency v);

    bool operator==(const PayRow&) const = default;
};

// The column definitions of FOLHA as the program reads and writes them (the
// shared dataset over the table declares its fields from this list too).
struct PayRowColumn
{
    const char* name;
    enum Kind { Integer, Numeric, Text, Date } kind;
    int size;      // characters of a text column
    int scale;     // places of a numeric column
    bool required;
};
const std::vector<PayRowColumn>& payRowColumns();

// ------------------------------------------------------------ rounding

// What the column keeps of a value: half away from zero to its places
// (2 for amounts and BASE_PM, 3 for QUANTIDADE and BASE_CALCULO).
sys::Currency storedAmount(sys::Currency v);      // 2 places
sys::Currency storedQuantity(sys::Currency v);    // 3 places
// A quantity used as a whole number (days, months): nearest, ties to even.
std::int64_t wholeQuantity(sys::Currency q);
// An amount written into a statement: two places, half away from zero, as
// the text literal of the amount stored it.
sys::Currency statementAmount(sys::Currency v);

// ------------------------------------------------------------ net pay

// Net pay of a bond's rows: the sum of VL_TOTAL_PRO minus the sum of
// VL_TOTAL_DSP (nulls as 0) over the rows whose event accumulates into the
// net (ACUM_LIQUIDO 'S'); `acumulaLiquido` answers for an event code.
template <class Pred>
sys::Currency netPay(const std::vector<PayRow>& rows, Pred acumulaLiquido)
{
    sys::Currency total;
    for (const PayRow& r : rows) {
        if (!acumulaLiquido(r.cdProvento))
            continue;
        total += r.vlTotalPro.value_or(sys::Currency());
        total -= r.vlTotalDsp.value_or(sys::Currency());
    }
    return total;
}

} // namespace calculation
