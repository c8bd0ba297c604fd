/*
 * Lays out the contract rescission term as page-high bands over one data row per record, drawn box
 * by box in millimetres. `gerar` reads the record and hands the viewer two things that must agree:
 * `linhas`, which flattens it into named columns, and `definicao`, whose cells look those names
 * up. The number of vacation periods due ties them, since it sets both the FVn columns and the
 * 66.n fields. `pagina1` places as many of those as fit, `continuacao` takes the rest, and
 * `pagina2` and `pagina3` add the homologation and discharge terms.
 */
#include "leave/reports/TRptRescisaoModelo2.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace leave::reports {

namespace {
namespace trct_impl {

using report::Align;
using report::Band;
using report::DataSource;
using report::Element;
using report::Value;

// Amounts as an inspector reads them: thousands grouped, two decimals ("22.600,00").
const QString kMascaraValor = QStringLiteral("###,###,##0.00");
const QString kMascaraCep = QStringLiteral("00000-000");

// Equals the width of an A4 portrait page less the 10 mm margins set in `definicao` (210 - 20); if
// one changes, the other must follow.
constexpr double kLargura = 190;   // printable width, mm
constexpr double kCampo = 8.5;     // height of a numbered field's box
constexpr double kLinhaVerba = 6.6; // height of a line of the amounts
constexpr double kRubrica = 46;    // "Rubrica" column of a pair
// What the caption leaves of a third of the page: 63.33 - 46 = 17.33 mm.
constexpr double kValor = kLargura / 3 - kRubrica;
// A Courier character is 0.6 of the type size wide: 3.3 pt here, about 1.16 mm. The 44.8 mm inside
// a cell (46 less 1.2 of padding) therefore hold 38 of them.
constexpr double kFonteRubrica = 5.5; // 38 characters of Courier in a "Rubrica" cell
// A line of the vacation due (66.1, 66.2 ...): the caption, then its period in up to two lines.
constexpr double kLinhaFerias = 8.2;
constexpr double kCabecalhoPares = 4;  // the "Rubrica" / "Valor" titles
constexpr double kNota = 3.6;          // a line of note under a block of amounts

report::Font fonte(double pt, bool negrito = false) { return report::Font::courier(pt, negrito); }

// An amount that is absent becomes an empty cell and prints blank, which keeps it apart from a
// real zero, printed as 0,00.
Value moeda(const std::optional<sys::Currency>& c) { return c ? Value(*c) : Value(); }

// Field 50's absences: the days ("2", "0" without an absence), the hours ("16h"), or both ("2 + 4h").
QString faltas(const RegistroTRCT& r)
{
    QStringList partes;
    // Zero days are left out just when hours take their place. With both at zero this test still
    // adds the "0", so the blank in the caption of field 50 gets a figure.
    if (!r.faltasDias.isZero() || r.faltasHoras.isZero())
        partes << report::formatValue(Value(r.faltasDias));
    if (!r.faltasHoras.isZero())
        partes << report::formatValue(Value(r.faltasHoras)) + QLatin1Char('h');
    return partes.join(QStringLiteral(" + "));
}
// An invalid date becomes an empty cell; `maisDeUmAno` takes such a cell as an unknown date.
Value data(const QDate& d) { return d.isValid() ? Value(d) : Value(); }

// The record's columns, in the order of the record.
std::vector<std::pair<QString, Value>> colunas(const RegistroTRCT& r)
{
    // `linhas` takes the names from a call with an empty record and the values from a call per
    // record, so the list must have the same entries in the same order whatever the record holds:
    // a field without data gets an empty value, not a skipped entry. Document numbers become
    // formatted text here, while amounts and dates keep their type, so that cells can apply a mask
    // and `maisDeUmAno` can compare.
    std::vector<std::pair<QString, Value>> c = {
        {QStringLiteral("ENT_CNPJ"), report::formatCnpj(r.entCnpj)},
        {QStringLiteral("ENT_NOME"), r.entNome},
        {QStringLiteral("ENT_END"), r.entEnd},
        {QStringLiteral("ENT_BAIRRO"), r.entBairro},
        {QStringLiteral("ENT_MUNI"), r.entMuni},
        {QStringLiteral("ENT_UF"), r.entUf},
        {QStringLiteral("ENT_CEP"), report::formatEditMask(r.entCep, kMascaraCep)},
        {QStringLiteral("ENT_CNAE"), r.entCnae},
        {QStringLiteral("MATRICULA"), r.matricula},
        {QStringLiteral("TRAB_PIS"), report::formatPis(r.trabPis)},
        {QStringLiteral("TRAB_NOME"), r.trabNome},
        {QStringLiteral("TRAB_END"), r.trabEnd},
        {QStringLiteral("TRAB_BAIRRO"), r.trabBairro},
        {QStringLiteral("TRAB_MUNI"), r.trabMuni},
        {QStringLiteral("TRAB_UF"), r.trabUf},
        {QStringLiteral("TRAB_CEP"), report::formatEditMask(r.trabCep, kMascaraCep)},
        {QStringLiteral("TRAB_CTPS"), r.trabCtps},
        {QStringLiteral("TRAB_CPF"), report::formatCpf(r.trabCpf)},
        {QStringLiteral("TRAB_DTANASC"), data(r.trabDtaNasc)},
        {QStringLiteral("TRAB_MAE"), r.trabMae},
        {QStringLiteral("SEFIP_COD"), r.sefipCod},
        {QStringLiteral("SEFIP_DESC"), r.sefipDesc},
        {QStringLiteral("DESLIG_DESC"), r.desligDesc},
        {QStringLiteral("DTA_ADMISS"), data(r.dtaAdmiss)},
        {QStringLiteral("DTA_AVISO"), data(r.dtaAviso)},
        {QStringLiteral("DTA_DESLIG"), data(r.dtaDeslig)},
        {QStringLiteral("COD_DESLIG"), r.codDeslig},
        {QStringLiteral("TRAB_CAT_DES"), r.trabCatDes},
        {QStringLiteral("SIND_COD"), r.sindCod},
        {QStringLiteral("SIND_CNPJ_NOME"), r.sindCnpjNome},
        {QStringLiteral("REM_ANT"), r.remAnt},
        {QStringLiteral("PENSAO_TRCT"), moeda(r.pensaoTrct)},
        {QStringLiteral("PENSAO_FGTS"), moeda(r.pensaoFgts)},
        {QStringLiteral("SAL_BAS"), r.salBas},
        {QStringLiteral("GRA"), r.gra},
        {QStringLiteral("DEC_PRO"), r.decPro},
        {QStringLiteral("ADI_SAL"), r.adiSal},
        {QStringLiteral("ADC_NOT"), r.adcNot},
        {QStringLiteral("FER"), r.fer},
        {QStringLiteral("FER_TER"), r.ferTer},
        {QStringLiteral("DEC"), r.dec},
        {QStringLiteral("SAL_FAM"), r.salFam},
        {QStringLiteral("FER_PRO"), r.ferPro},
        {QStringLiteral("HRA_EXT"), r.hraExt},
        {QStringLiteral("DEC_PRO_IND"), r.decProInd},
        {QStringLiteral("FER_IND"), r.ferInd},
        {QStringLiteral("AVI_PRE"), r.aviPre},
        {QStringLiteral("AVI_PRE_DIAS"), r.aviPreDias},
        {QStringLiteral("IRRF"), r.irrf},
        {QStringLiteral("IRRF_DEC"), r.irrfDec},
        {QStringLiteral("INSS_DEC"), r.inssDec},
        {QStringLiteral("PRE_SOC"), r.preSoc},
        {QStringLiteral("ADC_INS"), moeda(r.adcIns)},
        {QStringLiteral("ADC_PER"), moeda(r.adcPer)},
        {QStringLiteral("REM_MES_ANT"), moeda(r.remMesAnt)},
        {QStringLiteral("OUTROS"), moeda(r.outros)},
        {QStringLiteral("TOTAL_BRUTO"), r.totalBruto},
        {QStringLiteral("TOTAL_DEDUCOES"), r.totalDeducoes},
        {QStringLiteral("VALOR_LIQUIDO"), r.valorLiquido},
        {QStringLiteral("SAL_BAS_QTDE"), r.salBasQtde},
        {QStringLiteral("FALTAS"), faltas(r)},
        {QStringLiteral("HRA_EXT_QTDE"), r.hraExtQtde},
        {QStringLiteral("ADC_NOT_QTDE"), r.adcNotQtde},
        {QStringLiteral("HRA_EXT_REF"), r.hraExtRef},
        {QStringLiteral("ADC_NOT_REF"), moeda(r.adcNotRef)},
        {QStringLiteral("FER_PRO_REF"), r.ferProRef},
        {QStringLiteral("DEC_QTDE"), r.decQtde},
        {QStringLiteral("DEC_PRO_QTDE"), r.decProQtde},
        {QStringLiteral("FER_PRO_QTDE"), r.ferProQtde},
        {QStringLiteral("DEC_PRO_IND_QTDE"), r.decProIndQtde},
        {QStringLiteral("FER_IND_QTDE"), r.ferIndQtde},
    };
    // Eight free credits and eight free debits, named from 1 while the arrays count from 0:
    // `creditos[0]` fills DESC1_V and VAL1_V, `debitos[7]` fills DESC8_D and VAL8_D. `pagina1`
    // names these columns one by one, so a change in the number has to be made there as well.
    for (int i = 0; i < 8; ++i) {
        c.emplace_back(QStringLiteral("DESC%1_V").arg(i + 1), r.creditos[i].descricao);
        c.emplace_back(QStringLiteral("VAL%1_V").arg(i + 1), moeda(r.creditos[i].valor));
        c.emplace_back(QStringLiteral("DESC%1_D").arg(i + 1), r.debitos[i].descricao);
        c.emplace_back(QStringLiteral("VAL%1_D").arg(i + 1), moeda(r.debitos[i].valor));
    }
    return c;
}

// A quantity or reference as the term prints it inside a caption: "30", "7,5".
QString numero(const DataSource& d, int row, const QString& coluna)
{
    return report::formatValue(d.value(row, coluna));
}

// A numbered field: its box, the caption at the top and the value below.
void campo(Band& b, double x, double y, double w, const QString& rotulo, const QString& coluna, double h = kCampo,
           const QString& mascara = {})
{
    b.add(Element::box(QRectF(x, y, w, h)));
    b.add(Element::label(rotulo, QRectF(x + 0.8, y + 0.3, w - 1.6, 3)).withFont(fonte(6)));
    // A field without a column stays an empty captioned box, as field 09 of the first sheet.
    if (coluna.isEmpty())
        return;
    // The value sits under the caption and stops 0.2 mm above the bottom line: 4.9 mm high in the
    // usual 8.5 mm box, 7.9 mm in the 11.5 mm one of field 22.
    Element v = Element::column(coluna, QRectF(x + 0.8, y + 3.4, w - 1.6, h - 3.6), mascara).withFont(fonte(8));
    // The taller boxes hold texts that may need two lines; in the others a text longer than the box
    // is cut at a word inside it, never printed over the next box.
    v.wordWrap = h > kCampo;
    v.cutToWidth = !v.wordWrap;
    b.add(v);
}

void titulo(Band& b, double y, const QString& texto)
{
    b.add(Element::box(QRectF(0, y, kLargura, 4.5), 0.2, QColor(225, 225, 225)));
    b.add(Element::label(texto, QRectF(0, y, kLargura, 4.5), Align::Center).withFont(fonte(8, true)));
}

void cabecalho(Band& b, const QString& texto)
{
    b.add(Element::label(texto, QRectF(0, 0, kLargura, 7), Align::Center).withFont(fonte(11, true)));
}

// One field of the amounts: a caption (fixed, or built from the row) in one or
// two lines, and its value.
struct Verba
{
    // The caption members are alternatives, and `linhasPares` takes the first one set:
    // `colunaRotulo`, `rotulo`, then `linha1` for the first line; `colunaPeriodo`, `rotulo2`, then
    // `linha2` for the second. `coluna` is needed in each case, since the amount cell is added
    // whatever the caption is.
    QString linha1;
    QString linha2;
    report::RowFunction rotulo; // instead of linha1
    report::RowFunction rotulo2; // instead of linha2
    QString coluna;             // the amount
    QString colunaRotulo;       // the caption is a column (the other items)
    QString colunaPeriodo;      // under linha1, wrapped in the lines left: a period of vacation due
    QString mascara = kMascaraValor;
};

// For an item whose caption is known when the report is defined; just the amount comes from the
// row.
Verba fixa(const QString& l1, const QString& coluna, const QString& l2 = {})
{
    Verba v;
    v.linha1 = l1;
    v.linha2 = l2;
    v.coluna = coluna;
    return v;
}

// For a caption computed from the row at drawing time. Without `l2`, and with no `rotulo2` set
// afterwards, the caption may wrap over the height of the cell.
Verba composta(report::RowFunction f, const QString& coluna, const QString& l2 = {})
{
    Verba v;
    v.rotulo = std::move(f);
    v.linha2 = l2;
    v.coluna = coluna;
    return v;
}

// For the free items, whose caption and amount both come from the row because the form gives them
// no fixed name.
Verba outra(const QString& desc, const QString& val)
{
    Verba v;
    v.colunaRotulo = desc;
    v.coluna = val;
    return v;
}

// A caption of one line: longer than its box, it is cut at a word inside it.
Element umaLinha(Element e)
{
    e.cutToWidth = true;
    return e.withFont(fonte(kFonteRubrica));
}

// A caption wrapped at words in its box; the lines the box does not hold are not printed.
Element quebrado(Element e)
{
    e.wordWrap = true;
    return e.withFont(fonte(kFonteRubrica));
}

// Three pairs "Rubrica" / "Valor" of a row, read across.
using LinhaPares = std::array<std::optional<Verba>, 3>;

void cabecalhoPares(Band& b, double y)
{
    // Uses the same thirds and the same split as `linhasPares`, so the titles stand over their
    // columns. It returns nothing: the caller adds `kCabecalhoPares` to its own `y`.
    const double largPar = kLargura / 3;
    for (int p = 0; p < 3; ++p) {
        const double x = p * largPar;
        b.add(Element::box(QRectF(x, y, kRubrica, kCabecalhoPares)));
        b.add(Element::box(QRectF(x + kRubrica, y, kValor, kCabecalhoPares)));
        b.add(Element::label(QStringLiteral("Rubrica"), QRectF(x, y, kRubrica, kCabecalhoPares), Align::Center)
                  .withFont(fonte(7, true)));
        b.add(Element::label(QStringLiteral("Valor"), QRectF(x + kRubrica, y, kValor, kCabecalhoPares), Align::Center)
                  .withFont(fonte(7, true)));
    }
}

// Rows of three pairs, each `altura` high, from `y`; returns the y below them.
double linhasPares(Band& b, double y, const std::vector<LinhaPares>& linhas, double altura = kLinhaVerba)
{
    // Pair `p` starts at p * 63.33 mm, so the second one has its caption cell at 63.33 and its
    // amount cell at 109.33. A row moves `y` down by `altura`: five rows of 6.6 return a `y` 33 mm
    // lower.
    const double largPar = kLargura / 3;
    const double w = kRubrica - 1.2;
    for (const LinhaPares& linha : linhas) {
        for (int p = 0; p < 3; ++p) {
            const double x = p * largPar;
            // Both boxes are drawn before the test for content, so a place without an item still
            // shows its empty cells and the grid stays closed.
            b.add(Element::box(QRectF(x, y, kRubrica, altura)));
            b.add(Element::box(QRectF(x + kRubrica, y, kValor, altura)));
            if (!linha[size_t(p)])
                continue;
            const Verba& v = *linha[size_t(p)];
            // The first line takes the top of the cell and the second what is left: 3.0 mm in a
            // 6.6 mm row, enough for one line, and 4.6 mm in an 8.2 mm vacation row, where the
            // period may wrap onto two.
            const QRectF r1(x + 0.6, y + 0.4, w, 2.8);
            const QRectF r2(x + 0.6, y + 3.2, w, altura - 3.6);
            // Decides how a caption built from the row is drawn: with nothing under it, it has the
            // whole cell and may wrap; with a second line, as in field 50, it is held to one line
            // so the two do not overlap.
            const bool segunda = v.rotulo2 || !v.linha2.isEmpty() || !v.colunaPeriodo.isEmpty();
            if (!v.colunaRotulo.isEmpty())
                b.add(umaLinha(Element::column(v.colunaRotulo, r1)));
            else if (v.rotulo && !segunda)
                // A caption built from the row may need the second line as well (its first line level
                // with the amount).
                b.add(quebrado(Element::expr(v.rotulo, QRectF(x + 0.6, y + 0.7, w, altura - 1.1))));
            else if (v.rotulo)
                b.add(umaLinha(Element::expr(v.rotulo, r1)));
            else
                b.add(umaLinha(Element::label(v.linha1, r1)));
            // Of the three sources of a second line the period alone wraps; the other two are cut
            // to a single line.
            if (!v.colunaPeriodo.isEmpty())
                b.add(quebrado(Element::column(v.colunaPeriodo, r2)));
            else if (v.rotulo2)
                b.add(umaLinha(Element::expr(v.rotulo2, r2)));
            else if (!v.linha2.isEmpty())
                b.add(umaLinha(Element::label(v.linha2, r2)));
            b.add(Element::column(v.coluna, QRectF(x + kRubrica + 0.6, y + 0.4, kValor - 1.2, 2.8), v.mascara,
                                  Align::Right)
                      .withFont(fonte(7)));
        }
        y += altura;
    }
    return y;
}

// Three column lists read top to bottom, as rows read across.
std::vector<LinhaPares> porLinhas(const std::vector<std::vector<Verba>>& colunasPares)
{
    // The longest list sets the number of rows, and a shorter one leaves empty places at its foot.
    // The three deduction lists of six items become six rows, the first with fields 100, 101 and
    // 102. A fourth list would be ignored, since a row has three places.
    size_t n = 0;
    for (const auto& c : colunasPares)
        n = std::max(n, c.size());
    std::vector<LinhaPares> linhas(n);
    for (size_t p = 0; p < colunasPares.size() && p < 3; ++p)
        for (size_t i = 0; i < colunasPares[p].size(); ++i)
            linhas[i][p] = colunasPares[p][i];
    return linhas;
}

// The columns of field 66.n (from 1): the period's words and its amount.
QString colunaPeriodoFerias(int n) { return QStringLiteral("FV%1_PERIODO").arg(n); }
// `linhas` names the columns and `linhasFerias` binds the cells through this pair of functions,
// which keeps the two sides equal.
QString colunaValorFerias(int n) { return QStringLiteral("FV%1_VALOR").arg(n); }

// Fields 66.`primeiro` to 66.`ultimo` (from 1), three a row read across; returns the y below them.
double linhasFerias(Band& b, double y, int primeiro, int ultimo)
{
    std::vector<LinhaPares> linhas;
    for (int n = primeiro; n <= ultimo; ++n) {
        // Rows are counted from `primeiro` and not from 1, so the first field of a sheet lands on
        // the left. For 7 to 8, field 7 opens a row and takes place 0, field 8 takes place 1 and
        // the third place stays an empty cell. The first turn opens a row, so `back` below has one
        // to return.
        if ((n - primeiro) % 3 == 0)
            linhas.emplace_back();
        Verba v = fixa(QStringLiteral("66.%1-Férias Venc. Per. Aquisitivo").arg(n), colunaValorFerias(n));
        v.colunaPeriodo = colunaPeriodoFerias(n);
        linhas.back()[size_t((n - primeiro) % 3)] = v;
    }
    return linhasPares(b, y, linhas, kLinhaFerias);
}

// A note across the amounts.
void nota(Band& b, double y, const QString& texto)
{
    // Fits the text within a strip of `kNota`; the frame around it is drawn by the caller, which
    // also moves `y`.
    Element e = Element::label(texto, QRectF(0.6, y + 0.4, kLargura - 1.2, kNota - 0.8)).withFont(fonte(6.5));
    e.cutToWidth = true;
    b.add(e);
}

// For literals with accents: the bytes are read as UTF-8, so the source has to be stored in that
// encoding.
QString cap(const char* s) { return QString::fromUtf8(s); }

// How many of `n` fields of vacation due, three a row, `espaco` mm hold, leaving a note's room when
// they do not hold them all; always one row.
int camposNaFolha(int n, double espaco)
{
    // Rounds up to whole rows: 7 fields need (7 + 2) / 3 = 3 rows, 24.6 mm. The tiny tolerance in
    // the comparison keeps a rounding error in the added heights from refusing a row that fits
    // exactly.
    const int linhas = (n + 2) / 3;
    if (double(linhas) * kLinhaFerias <= espaco + 1e-6)
        return n;
    // With 20.4 mm free, seven fields do not fit, so the note's 3.6 mm comes off first: 16.8 / 8.2
    // gives 2 rows, 6 fields. The minimum of one row holds even with less room than that, and the
    // loop in `definicao` depends on it to reach its end.
    const int cabem = std::max(1, int((espaco - kNota) / kLinhaFerias));
    return std::min(n, 3 * cabem);
}

// The rescission term's first sheet, with `periodos` fields of vacation due (66.1 ...) in a band
// `altura` high; returns how many of them it holds (the rest go on continuation sheets).
int pagina1(Band& b, int periodos, double altura)
{
    cabecalho(b, cap("TERMO DE RESCISÃO DO CONTRATO DE TRABALHO"));
    // From here on `y` is the top of the next block and grows by the height just drawn. A block
    // added or made taller pushes down what follows and takes its height from the room for fields
    // 66.n.
    double y = 8;
    titulo(b, y, cap("IDENTIFICAÇÃO DO EMPREGADOR"));
    y += 4.5;
    campo(b, 0, y, 50, cap("01 - CNPJ/CEI"), QStringLiteral("ENT_CNPJ"));
    campo(b, 50, y, 140, cap("02 - Razão social/Nome"), QStringLiteral("ENT_NOME"));
    y += kCampo;
    campo(b, 0, y, 120, cap("03 - Endereço(Logradouro,nº,andar,apartamento)"), QStringLiteral("ENT_END"));
    campo(b, 120, y, 70, cap("04 - Bairro"), QStringLiteral("ENT_BAIRRO"));
    y += kCampo;
    campo(b, 0, y, 70, cap("05 - Município"), QStringLiteral("ENT_MUNI"));
    campo(b, 70, y, 15, cap("06 - UF"), QStringLiteral("ENT_UF"));
    campo(b, 85, y, 30, cap("07 - CEP"), QStringLiteral("ENT_CEP"));
    campo(b, 115, y, 30, cap("08 - CNAE"), QStringLiteral("ENT_CNAE"));
    campo(b, 145, y, 45, cap("09 - CNPJ/CEI Tomador/Obra"), {});
    y += kCampo + 1;

    titulo(b, y, cap("IDENTIFICAÇÃO DO TRABALHADOR"));
    y += 4.5;
    campo(b, 0, y, 50, cap("10 - PIS/PASEP"), QStringLiteral("TRAB_PIS"));
    campo(b, 50, y, 140, cap("11 - Nome"), QStringLiteral("TRAB_NOME"));
    y += kCampo;
    campo(b, 0, y, 120, cap("12 - Endereço(Logradouro,nº,andar,apartamento)"), QStringLiteral("TRAB_END"));
    campo(b, 120, y, 70, cap("13 - Bairro"), QStringLiteral("TRAB_BAIRRO"));
    y += kCampo;
    campo(b, 0, y, 60, cap("14 - Município"), QStringLiteral("TRAB_MUNI"));
    campo(b, 60, y, 12, cap("15 - UF"), QStringLiteral("TRAB_UF"));
    campo(b, 72, y, 25, cap("16 - CEP"), QStringLiteral("TRAB_CEP"));
    campo(b, 97, y, 55, cap("17 - Carteira de trabalho(Nº Série,UF)"), QStringLiteral("TRAB_CTPS"));
    campo(b, 152, y, 38, cap("18 - CPF"), QStringLiteral("TRAB_CPF"));
    y += kCampo;
    campo(b, 0, y, 50, cap("19 - Data de nascimento"), QStringLiteral("TRAB_DTANASC"));
    campo(b, 50, y, 140, cap("20 - Nome da mãe"), QStringLiteral("TRAB_MAE"));
    y += kCampo + 1;

    titulo(b, y, cap("DADOS DO CONTRATO"));
    y += 4.5;
    campo(b, 0, y, kLargura, cap("21 - Tipo de Contrato"), QStringLiteral("SEFIP_DESC"));
    y += kCampo;
    // The cause of dismissal gets the taller box, which makes `campo` wrap it instead of cutting
    // it. The same 11.5 has to be added to `y` afterwards.
    campo(b, 0, y, kLargura, cap("22 - Causas do afastamento"), QStringLiteral("DESLIG_DESC"), 11.5);
    y += 11.5;
    // Five boxes of 38 mm; in the next row the last field takes three of them, 114 mm.
    const double q = kLargura / 5;
    campo(b, 0, y, q, cap("23 - Remuneração do Mês Ant"), QStringLiteral("REM_ANT"), kCampo, kMascaraValor);
    campo(b, q, y, q, cap("24 - Data de admissão"), QStringLiteral("DTA_ADMISS"));
    campo(b, 2 * q, y, q, cap("25 - Data do aviso Prévio"), QStringLiteral("DTA_AVISO"));
    campo(b, 3 * q, y, q, cap("26 - Data do afastamento"), QStringLiteral("DTA_DESLIG"));
    campo(b, 4 * q, y, q, cap("27 - Cód. Afastamento"), QStringLiteral("COD_DESLIG"));
    y += kCampo;
    campo(b, 0, y, q, cap("28 - Pensão Alimen (%)TRCT"), QStringLiteral("PENSAO_TRCT"), kCampo, kMascaraValor);
    campo(b, q, y, q, cap("29 - Pensão Alimen (%)FGTS"), QStringLiteral("PENSAO_FGTS"), kCampo, kMascaraValor);
    campo(b, 2 * q, y, 3 * q, cap("30 - Categoria do trabalhador"), QStringLiteral("TRAB_CAT_DES"));
    y += kCampo;
    campo(b, 0, y, 50, cap("31 - Cód. Sindical"), QStringLiteral("SIND_COD"));
    campo(b, 50, y, 140, cap("32 - CNPJ e Nome da Entidade Sindical Laboral"), QStringLiteral("SIND_CNPJ_NOME"));
    y += kCampo + 1;

    titulo(b, y, cap("DISCRIMINAÇÃO DAS VERBAS RESCISÓRIAS"));
    y += 4.5;
    b.add(Element::label(cap("VERBAS RESCISÓRIAS"), QRectF(0, y, kLargura, 4), Align::Center).withFont(fonte(8, true)));
    y += 4;
    // The report keeps these caption functions and calls them with a row when it is drawn, after
    // `pagina1` has returned, so they must not refer to its locals. Twelve days in SAL_BAS_QTDE
    // give "50-Saldo de 12/dias Salário".
    const auto saldo = [](const DataSource& d, int row) -> Value {
        return cap("50-Saldo de ") + numero(d, row, QStringLiteral("SAL_BAS_QTDE")) + cap("/dias Salário");
    };
    // The days of salary in the first blank, the absences taken from them in the second.
    const auto saldo2 = [](const DataSource& d, int row) -> Value {
        return cap("(líquido de ") + numero(d, row, QStringLiteral("FALTAS")) + cap("/faltas e DSR)");
    };
    // Ten hours with a reference that prints as 50 give "56.1-Horas Extras 10 horas a 50".
    const auto horas = [](const DataSource& d, int row) -> Value {
        return cap("56.1-Horas Extras ") + numero(d, row, QStringLiteral("HRA_EXT_QTDE")) + cap(" horas a ")
            + numero(d, row, QStringLiteral("HRA_EXT_REF"));
    };
    const auto noturno = [](const DataSource& d, int row) -> Value {
        return cap("55-Adicional Noturno ") + numero(d, row, QStringLiteral("ADC_NOT_QTDE")) + cap(" Horas a ")
            + numero(d, row, QStringLiteral("ADC_NOT_REF"));
    };
    // The notice's days (Lei 12.506/2011) beside its caption; a notice row that holds no days (a
    // quantity under the 30 days every notice has, as rows written before the days were kept) shows none.
    const auto avisoDias = [](const DataSource& d, int row) -> Value {
        const Value dias = d.value(row, QStringLiteral("AVI_PRE_DIAS"));
        const auto* n = std::get_if<sys::Currency>(&dias);
        return cap("69-Aviso Prévio Indenizado")
            + (n && *n >= sys::Currency::fromUnits(30) ? QLatin1Char(' ') + report::formatValue(dias) + cap(" dias")
                                                        : QString());
    };
    // The twelfths of each proportional or projected item beside its caption, as field 63 has them.
    const auto avos = [](const char* rotulo, const char* coluna) {
        // The pointers are copied, not the texts behind them, so the arguments must be string
        // literals, which outlive the report. A 7 in DEC_PRO_QTDE gives "63-13º Salário
        // Proporcional 7/12avos".
        return [rotulo, coluna](const DataSource& d, int row) -> Value {
            return cap(rotulo) + numero(d, row, QString::fromLatin1(coluna)) + cap("/12avos");
        };
    };
    // The parenthesis opened in the first line closes in the second, which is built from the row:
    // "71-Férias(AvisoPrévio" over "Indenizado) 1/12avos".
    Verba feriasAviso = fixa(cap("71-Férias(AvisoPrévio"), QStringLiteral("FER_IND"));
    feriasAviso.rotulo2 = avos("Indenizado) ", "FER_IND_QTDE");
    // Giving field 50 a `rotulo2` also keeps its first line from wrapping, which leaves the lower
    // part of the cell to the absences.
    Verba saldoVerba = composta(saldo, QStringLiteral("SAL_BAS"));
    saldoVerba.rotulo2 = saldo2;
    // Read across, in the order of the form's numbers.
    const std::vector<LinhaPares> antes{
        {saldoVerba, fixa(cap("51-Comissões"), QStringLiteral("OUTROS")),
         fixa(cap("52-Gratificação"), QStringLiteral("GRA"))},
        {fixa(cap("53-Adicional de Insalubridade"), QStringLiteral("ADC_INS")),
         fixa(cap("54-Adicional de Periculosidade"), QStringLiteral("ADC_PER")),
         composta(noturno, QStringLiteral("ADC_NOT"))},
        {composta(horas, QStringLiteral("HRA_EXT")), fixa(cap("57-Gorjetas"), QStringLiteral("OUTROS")),
         fixa(cap("58-Descanso Semanal"), QStringLiteral("OUTROS"), cap("Remunerado(DSR)"))},
        {fixa(cap("59-Reflexo do DSR sobre Salário"), QStringLiteral("OUTROS"), cap("Variável")),
         fixa(cap("60-Multa Art. 477, § 8º CLT"), QStringLiteral("OUTROS")),
         fixa(cap("62-Salário-Família"), QStringLiteral("SAL_FAM"))},
        {composta(avos("63-13º Salário Proporcional ", "DEC_PRO_QTDE"), QStringLiteral("DEC_PRO")),
         fixa(cap("64.1-13º Salário-Exerc."), QStringLiteral("DEC")),
         composta(avos("65-Férias Proporcionais ", "FER_PRO_QTDE"), QStringLiteral("FER_PRO"))},
    };
    // The amounts are in two lists because the fields 66.n, whose number varies, stand between 65
    // and 68. The number of rows here enters `resto` below, so a row added takes 6.6 mm from those
    // fields.
    const std::vector<LinhaPares> depois{
        {fixa(cap("68-Terço Constitucional de"), QStringLiteral("FER_TER"), cap("Férias")),
         composta(avisoDias, QStringLiteral("AVI_PRE")),
         composta(avos("70-13º Salário(Aviso Prévio) ", "DEC_PRO_IND_QTDE"), QStringLiteral("DEC_PRO_IND"))},
        {feriasAviso, outra(QStringLiteral("DESC1_V"), QStringLiteral("VAL1_V")),
         outra(QStringLiteral("DESC2_V"), QStringLiteral("VAL2_V"))},
        {outra(QStringLiteral("DESC3_V"), QStringLiteral("VAL3_V")),
         outra(QStringLiteral("DESC4_V"), QStringLiteral("VAL4_V")),
         outra(QStringLiteral("DESC5_V"), QStringLiteral("VAL5_V"))},
        {outra(QStringLiteral("DESC6_V"), QStringLiteral("VAL6_V")),
         outra(QStringLiteral("DESC7_V"), QStringLiteral("VAL7_V")),
         outra(QStringLiteral("DESC8_V"), QStringLiteral("VAL8_V"))},
        {fixa(cap("94-Salário do Mês Anterior à"), QStringLiteral("REM_MES_ANT"), cap("Rescisão")),
         fixa(cap("99-Ajuste do Saldo Devedor"), QStringLiteral("OUTROS")),
         fixa(cap("Total Bruto"), QStringLiteral("TOTAL_BRUTO"))},
    };
    Verba aviso = fixa(cap("103-Aviso Prévio Indenizado dias "), QStringLiteral("OUTROS"));
    Verba preSoc = fixa(cap("112.1-Previdência Social"), QStringLiteral("PRE_SOC"));
    // Given column by column, unlike the two lists above, and turned into rows by `porLinhas`. The
    // total of deductions and the net amount end the third list, which puts them at the bottom
    // right of the sheet.
    const std::vector<LinhaPares> deducoes = porLinhas({
        {fixa(cap("100-Pensão Alimentícia"), QStringLiteral("OUTROS")), aviso, fixa(cap("114.1-IRRF"), QStringLiteral("IRRF")),
         outra(QStringLiteral("DESC1_D"), QStringLiteral("VAL1_D")), outra(QStringLiteral("DESC2_D"), QStringLiteral("VAL2_D")),
         outra(QStringLiteral("DESC3_D"), QStringLiteral("VAL3_D"))},
        {fixa(cap("101-Adiantamento Salarial"), QStringLiteral("OUTROS")), preSoc,
         fixa(cap("114.2-IRRF sobre"), QStringLiteral("IRRF_DEC"), cap("13º Salário")),
         outra(QStringLiteral("DESC4_D"), QStringLiteral("VAL4_D")), outra(QStringLiteral("DESC5_D"), QStringLiteral("VAL5_D")),
         outra(QStringLiteral("DESC6_D"), QStringLiteral("VAL6_D"))},
        {fixa(cap("102-Adiantamento 13º Salário"), QStringLiteral("OUTROS")),
         fixa(cap("112.2-Prev Social 13º Salário"), QStringLiteral("INSS_DEC")),
         outra(QStringLiteral("DESC7_D"), QStringLiteral("VAL7_D")), outra(QStringLiteral("DESC8_D"), QStringLiteral("VAL8_D")),
         fixa(cap("Total de Deduções"), QStringLiteral("TOTAL_DEDUCOES")),
         fixa(cap("Valor Líquido"), QStringLiteral("VALOR_LIQUIDO"))},
    });

    // The room the vacation due has on this page: what the fields before and after it leave.
    const double resto = double(depois.size()) * kLinhaVerba + 1 + 4 + kCabecalhoPares
                         + double(deducoes.size()) * kLinhaVerba;
    cabecalhoPares(b, y);
    y = linhasPares(b, y + kCabecalhoPares, antes);
    // Here `y` is 175 and `resto` is 81.6: blocks of 33 and 39.6 plus 9 for the gap, the heading
    // and the titles. Of the 277 mm printable, 20.4 remain, room for two rows or six fields.
    // `resto` repeats the steps `y` takes further down, so a height changed there must be changed
    // in it too, or the deductions run past the page.
    const int naPrimeira = camposNaFolha(periodos, altura - y - resto);
    y = linhasFerias(b, y, 1, naPrimeira);
    // With eight periods the sheet keeps 66.1 to 66.6 and the note names 66.7 to 66.8; with seven
    // a single field is left over and the singular sentence is used. `camposNaFolha` has already
    // set aside the height the note takes.
    if (naPrimeira < periodos) {
        b.add(Element::box(QRectF(0, y, kLargura, kNota)));
        nota(b, y, naPrimeira + 1 == periodos
                       ? QStringLiteral("O campo 66.%1 está na folha de continuação.").arg(periodos)
                       : QStringLiteral("Os campos 66.%1 a 66.%2 estão na folha de continuação.")
                             .arg(naPrimeira + 1)
                             .arg(periodos));
        y += kNota;
    }
    y = linhasPares(b, y, depois) + 1;

    b.add(Element::label(cap("DEDUÇÕES"), QRectF(0, y, kLargura, 4), Align::Center).withFont(fonte(8, true)));
    y += 4;
    cabecalhoPares(b, y);
    linhasPares(b, y + kCabecalhoPares, deducoes);
    return naPrimeira;
}

// A continuation sheet of the rescission term: the form's heading and the employer's and worker's
// identification as on the first sheet, then fields 66.`primeiro` onwards as many as the sheet
// holds; returns the last one it holds.
int continuacao(Band& b, int primeiro, int periodos, double altura)
{
    cabecalho(b, cap("TERMO DE RESCISÃO DO CONTRATO DE TRABALHO"));
    b.add(Element::label(cap("Folha de continuação"), QRectF(0, 7, kLargura, 4), Align::Center)
              .withFont(fonte(8, true)));
    double y = 12;
    titulo(b, y, cap("IDENTIFICAÇÃO DO EMPREGADOR"));
    y += 4.5;
    campo(b, 0, y, 50, cap("01 - CNPJ/CEI"), QStringLiteral("ENT_CNPJ"));
    campo(b, 50, y, 140, cap("02 - Razão social/Nome"), QStringLiteral("ENT_NOME"));
    y += kCampo + 1;
    titulo(b, y, cap("IDENTIFICAÇÃO DO TRABALHADOR"));
    y += 4.5;
    campo(b, 0, y, 50, cap("10 - PIS/PASEP"), QStringLiteral("TRAB_PIS"));
    campo(b, 50, y, 140, cap("11 - Nome"), QStringLiteral("TRAB_NOME"));
    y += kCampo + 1;
    titulo(b, y, cap("DISCRIMINAÇÃO DAS VERBAS RESCISÓRIAS"));
    y += 4.5;
    b.add(Element::label(cap("VERBAS RESCISÓRIAS (continuação)"), QRectF(0, y, kLargura, 4), Align::Center)
              .withFont(fonte(8, true)));
    y += 4;
    cabecalhoPares(b, y);
    y += kCabecalhoPares;
    // A note closes this sheet in either case, so its height comes off before the question is
    // asked. The answer is a count, and `primeiro - 1` turns it into a field number: starting at 7
    // of 8 gives 6 + 2 = 8. The headings leave 220.9 mm, which hold 26 rows, 78 fields.
    const int ultimo = primeiro - 1 + camposNaFolha(periodos - primeiro + 1, altura - y - kNota);
    y = linhasFerias(b, y, primeiro, ultimo);
    b.add(Element::box(QRectF(0, y, kLargura, kNota)));
    // A sheet followed by another points to the fields still to come. The last one says where its
    // amounts are added up, since a continuation sheet has no totals of its own.
    nota(b, y,
         ultimo < periodos
             ? QStringLiteral("Os campos 66.%1 a 66.%2 estão na folha seguinte.").arg(ultimo + 1).arg(periodos)
             : cap("Os valores desta folha estão somados no Total Bruto e no Valor Líquido da primeira folha."));
    return ultimo;
}

// Fields 01 .. 30 (and 31, 32 when `sindicato`) of the homologation and discharge terms.
double identificacao(Band& b, double y, bool sindicato)
{
    // The boxes keep the numbers they have on the first sheet but not their order: 22 and 27 come
    // after 26. Starting at 9, the block returns 74.5 with the union fields and 66 without them, 3
    // mm of that being the gap before the text.
    campo(b, 0, y, 50, cap("01 - CNPJ/CEI"), QStringLiteral("ENT_CNPJ"));
    campo(b, 50, y, 140, cap("02 - Razão social/Nome"), QStringLiteral("ENT_NOME"));
    y += kCampo;
    campo(b, 0, y, 50, cap("10 - PIS/PASEP"), QStringLiteral("TRAB_PIS"));
    campo(b, 50, y, 140, cap("11 - Nome"), QStringLiteral("TRAB_NOME"));
    y += kCampo;
    campo(b, 0, y, 55, cap("17 - Carteira de trabalho(Nº Série,UF)"), QStringLiteral("TRAB_CTPS"));
    campo(b, 55, y, 35, cap("18 - CPF"), QStringLiteral("TRAB_CPF"));
    campo(b, 90, y, 35, cap("19 - Data de nascimento"), QStringLiteral("TRAB_DTANASC"));
    campo(b, 125, y, 65, cap("20 - Nome da mãe"), QStringLiteral("TRAB_MAE"));
    y += kCampo;
    const double q = kLargura / 3;
    campo(b, 0, y, q, cap("24 - Data de admissão"), QStringLiteral("DTA_ADMISS"));
    campo(b, q, y, q, cap("25 - Data do aviso Prévio"), QStringLiteral("DTA_AVISO"));
    campo(b, 2 * q, y, q, cap("26 - Data do afastamento"), QStringLiteral("DTA_DESLIG"));
    y += kCampo;
    campo(b, 0, y, 160, cap("22 - Causas do afastamento"), QStringLiteral("DESLIG_DESC"), 11.5);
    campo(b, 160, y, 30, cap("27 - Cód. Afastamento"), QStringLiteral("COD_DESLIG"), 11.5);
    y += 11.5;
    campo(b, 0, y, 50, cap("29 - Pensão Alimen (%)FGTS"), QStringLiteral("PENSAO_FGTS"), kCampo, kMascaraValor);
    campo(b, 50, y, 140, cap("30 - Categoria do trabalhador"), QStringLiteral("TRAB_CAT_DES"));
    y += kCampo;
    if (sindicato) {
        campo(b, 0, y, 50, cap("31 - Cód. Sindical"), QStringLiteral("SIND_COD"));
        campo(b, 50, y, 140, cap("32 - CNPJ e Nome da Entidade Sindical Laboral"), QStringLiteral("SIND_CNPJ_NOME"));
        y += kCampo;
    }
    return y + 3;
}

// A paragraph whose blank after "R$" holds the net amount.
Element paragrafoComValor(const QString& texto, const QString& lacuna, double y, double h)
{
    // `lacuna` must equal a stretch of `texto` space for space: `replace` changes nothing when it
    // finds no match, and the blank would print unfilled. The comma is part of the blank and is
    // put back after the amount, so 1234.56 gives "R$ 1.234,56,". Both texts are captured by value
    // because the function runs after the page has been built.
    const auto f = [texto, lacuna](const DataSource& d, int row) -> Value {
        QString t = texto;
        const QString valor = report::formatValue(d.value(row, QStringLiteral("VALOR_LIQUIDO")), kMascaraValor);
        return t.replace(lacuna, QStringLiteral("R$ ") + valor + u',');
    };
    Element e = Element::expr(f, QRectF(0, y, kLargura, h)).withFont(fonte(8));
    e.wordWrap = true;
    e.align = Align::Justify;
    return e;
}

Element paragrafo(const QString& texto, double y, double h, double pt = 8, bool negrito = false)
{
    Element e = Element::label(texto, QRectF(0, y, kLargura, h)).withFont(fonte(pt, negrito));
    e.wordWrap = true;
    e.align = Align::Justify;
    return e;
}

// Whether the contract lasted more than a year, from its real dates: the
// dismissal on or after the admission's anniversary. Unknown without both dates.
std::optional<bool> maisDeUmAno(const DataSource& d, int row)
{
    // A pointer is null when its cell does not hold a date, which is how `data` leaves an invalid
    // one; either date missing makes the answer unknown, not false.
    const auto* admissao = std::get_if<QDate>(&d.value(row, QStringLiteral("DTA_ADMISS")));
    const auto* desligamento = std::get_if<QDate>(&d.value(row, QStringLiteral("DTA_DESLIG")));
    if (!admissao || !desligamento || !admissao->isValid() || !desligamento->isValid())
        return std::nullopt;
    // An admission on 10/03/2023 has its anniversary on 10/03/2024: a dismissal on that day gives
    // true, one on the day before gives false. For an admission on 29 February, `addYears` lands
    // on the 28th in a common year.
    return *desligamento >= admissao->addYears(1);
}

// The discharge term's opening paragraph says what the dates say about the
// assistance of the CLT's article 477: owed past a year of service, not owed
// up to it; with a date missing it makes no claim on the duration.
Element paragrafoQuitacao(double y, double h)
{
    const auto f = [](const DataSource& d, int row) -> Value {
        QString t = cap("Foi realizada a rescisão do contrato de trabalho do trabalhador acima qualificado, nos termos "
                        "do artigo n.º 477 da Consolidação das Leis do Trabalho (CLT). ");
        // One optional gives three outcomes: true adds the sentence that assistance is owed, false
        // the one that it is not, and no value leaves the paragraph at its first sentence. The
        // order of the tests matters, as the second takes whatever value the first did not.
        const std::optional<bool> longo = maisDeUmAno(d, row);
        if (longo && *longo)
            t += cap("A assistência à rescisão prevista no § 1º do art. n.º 477 da CLT é devida, tendo em vista a "
                     "duração do contrato de trabalho ser superior a um ano de serviço. ");
        else if (longo)
            t += cap("A assistência à rescisão prevista no § 1º do art. n.º 477 da CLT não é devida, tendo em vista a "
                     "duração do contrato de trabalho não ser superior a um ano de serviço e não existir previsão de "
                     "assistência à rescisão contratual em Acordo ou Convenção Coletiva de Trabalho da categoria a "
                     "qual pertence o trabalhador. ");
        return t;
    };
    Element e = Element::expr(f, QRectF(0, y, kLargura, h)).withFont(fonte(8));
    e.wordWrap = true;
    e.align = Align::Justify;
    return e;
}

const QString& localData()
{
    // Built on the first call and kept from then on, so the reference stays valid; the
    // homologation and discharge terms share the one text.
    static const QString t = QStringLiteral("_________________/___, ____ de _________________ de _______. ");
    return t;
}

const QString& avisoGratuita()
{
    static const QString t = cap("A ASSISTÊNCIA NO ATO DE RESCISÃO CONTRATUAL É GRATUITA. ")
        + cap("Pode o trabalhador iniciar ação judicial quanto aos créditos resultantes das relações de trabalho até o "
              "limite de dois anos após a extinção do contrato de trabalho (Inc. XXIX, Art. 7º da Constituição "
              "Federal/1988).");
    return t;
}

// A signature line with its caption beneath.
void assinatura(Band& b, double x, double y, double w, const QString& rotulo)
{
    // The line stops 3 mm short of each side, so two signatures set at 0 and 95 do not run into
    // one another. Line and caption take 12 mm in all, and callers step down by 15 or more.
    b.add(Element::hline(x + 3, y + 8, w - 6));
    b.add(Element::label(rotulo, QRectF(x, y + 8.5, w, 3.5), Align::Center).withFont(fonte(7)));
}

void caixa(Band& b, double y, double h, const QString& rotulo)
{
    // A frame left empty below its caption. It does not move `y`: callers add the height and the
    // gap themselves, as 24 + 1 after field 155.
    b.add(Element::box(QRectF(0, y, kLargura, h)));
    b.add(Element::label(rotulo, QRectF(0.8, y + 0.3, kLargura - 1.6, 3)).withFont(fonte(7)));
}

void pagina2(Band& b)
{
    cabecalho(b, cap("TERMO DE HOMOLOGAÇÃO DE RESCISÃO DO CONTRATO DE TRABALHO"));
    // The identification starts below the 7 mm heading and returns 74.5. With the fixed steps that
    // follow, the last paragraph ends at 217.5 of the 277 mm, so about 59 mm remain for additions.
    double y = identificacao(b, 9, true);
    b.add(paragrafoComValor(
        cap("Foi prestada, gratuitamente, assistência na rescisão do contrato de trabalho, nos termos do artigo "
            "n.º477, §1º, da Consolidação das Leis do Trabalho(CLT), sendo comprovado neste ato o efetivo pagamento "
            "das verbas rescisórias especificadas no corpo do TRCT, no valor líquido  de R$                    , o "
            "qual, devidamente rubricado pelas partes, é parte integrante do presente Termo de Homologação."),
        cap("R$                    ,"), y, 14));
    y += 15;
    b.add(paragrafo(cap("As partes assistidas no presente ato de rescisão contratual foram identificadas como legítimas "
                        "conforme previsto na Instrução Normativa/SRTn.º15/2010."),
                    y, 7));
    y += 8;
    b.add(paragrafo(cap("Fica ressalvado o direito de o trabalhador pleitear judicialmente os direitos informados no "
                        "campo 155, abaixo."),
                    y, 7));
    y += 10;
    b.add(Element::label(localData(), QRectF(0, y, kLargura, 4), Align::Center).withFont(fonte(8)));
    y += 8;
    assinatura(b, 0, y, 95, cap("150-Assinatura do Empregador ou Preposto"));
    assinatura(b, 95, y, 95, cap("151-Assinatura do Trabalhador"));
    y += 15;
    assinatura(b, 0, y, 95, cap("152-Assinatura do Responsável Legal do Trabalhador"));
    assinatura(b, 95, y, 95, cap("153-Carimbo e Assinatura do Assistente"));
    y += 15;
    // A signature without a neighbour is centred: (190 - 95) / 2 = 47.5.
    assinatura(b, 47.5, y, 95, cap("154-Nome do Órgão Homologador"));
    y += 16;
    // The paragraph on reservations above refers to this box by its number, so the two have to be
    // renumbered together.
    caixa(b, y, 24, cap("155-Ressalvas"));
    y += 25;
    caixa(b, y, 18, cap("156-Informações à CAIXA:"));
    y += 20;
    b.add(paragrafo(avisoGratuita(), y, 11, 7, true));
}

void pagina3(Band& b)
{
    cabecalho(b, cap("TERMO DE QUITAÇÃO DE RESCISÃO DO CONTRATO DE TRABALHO"));
    // Without the union fields the text starts at 66, higher than in `pagina2`. The numbers go
    // from 152 to 156, as this term has no box for the assistant, the homologating body or
    // reservations.
    double y = identificacao(b, 9, false);
    b.add(paragrafoQuitacao(y, 18));
    y += 19;
    // The run of spaces after "R$" is split between two adjacent literals that form one string.
    // The blank passed after the text must hold the spaces of both, or the amount is not filled
    // in.
    b.add(paragrafoComValor(
        cap("No dia ____/____/________ foi realizado, nos termos do art. 23 da Instrução Normativa/SRT n.º 15/2010, "
            "o efetivo pagamento das verbas rescisórias especificadas no corpo do TRCT, no valor líquido de R$        "
            "              ,o qual, devidamente rubricado pelas partes, é parte integrante do presente Termo de "
            "Quitação. "),
        cap("R$                      ,"), y, 14));
    y += 17;
    b.add(Element::label(localData(), QRectF(0, y, kLargura, 4), Align::Center).withFont(fonte(8)));
    y += 8;
    assinatura(b, 0, y, 95, cap("150-Assinatura do Empregador ou Preposto"));
    assinatura(b, 95, y, 95, cap("151-Assinatura do Trabalhador"));
    y += 15;
    assinatura(b, 47.5, y, 95, cap("152-Assinatura do Responsável Legal do Trabalhador"));
    y += 17;
    caixa(b, y, 18, cap("156-Informações à CAIXA:"));
    y += 20;
    b.add(paragrafo(avisoGratuita(), y, 11, 7, true));
}

} // namespace trct_impl
} // namespace

int TRptRescisaoModelo2::camposFeriasVencidas(const std::vector<RegistroTRCT>& registros)
{
    // Starting at 1 gives the term its field 66.1 even with an empty list or records without
    // periods. Records with 0, 3 and 2 periods give 3, because they share one set of columns.
    size_t n = 1;
    for (const RegistroTRCT& r : registros)
        n = std::max(n, r.ferVencidas.size());
    return int(n);
}

report::DataSource TRptRescisaoModelo2::linhas(const std::vector<RegistroTRCT>& registros)
{
    using namespace trct_impl;
    const int campos = camposFeriasVencidas(registros);
    QStringList nomes;
    // An empty record is enough to obtain the names; its values are ignored. The FVn pairs are
    // added after them, period before amount, and the rows below must be filled in that same
    // order.
    for (const auto& [nome, valor] : colunas(RegistroTRCT{}))
        nomes << nome;
    for (int n = 1; n <= campos; ++n)
        nomes << colunaPeriodoFerias(n) << colunaValorFerias(n);
    report::DataSource d(nomes);
    for (const RegistroTRCT& r : registros) {
        std::vector<report::Value> valores;
        for (auto& [nome, valor] : colunas(r))
            valores.push_back(std::move(valor));
        // Field 66.1 prints 0,00 when no period is due; a record with fewer periods than the term's
        // fields leaves the others blank.
        for (int n = 1; n <= campos; ++n) {
            // Both branches push two values, so the row keeps its full length: with three fields
            // and a record of two periods, n = 3 adds an empty period and an empty amount. The
            // list counts from 0, so field n is entry n - 1.
            if (size_t(n) <= r.ferVencidas.size()) {
                const FeriasVencidasPeriodo& f = r.ferVencidas[size_t(n - 1)];
                valores.emplace_back(textoPeriodoFeriasVencidas(f));
                valores.emplace_back(f.valor);
            } else {
                valores.emplace_back(QString());
                valores.push_back(n == 1 ? Value(sys::Currency()) : Value());
            }
        }
        d.appendRow(std::move(valores));
    }
    return d;
}

report::Report TRptRescisaoModelo2::definicao(int periodosVencidos)
{
    using namespace trct_impl;
    // The count should be the one the source was built for: a higher one would bind cells to FVn
    // columns that do not exist there. Zero is raised to 1 to match `camposFeriasVencidas`.
    const int periodos = std::max(1, periodosVencidos);
    report::Report r;
    r.title = QStringLiteral("TERMO DE RESCISÃO DO CONTRATO DE TRABALHO");
    r.page = report::PageSetup::a4().margins(10, 10, 10, 10);
    // 297 less the two 10 mm margins, 277 mm. The bands are as tall as the printable area, so each
    // takes a page and a record prints as a run of pages.
    const double altura = r.page.printableHeight();
    Band p1(QStringLiteral("pagina1"), report::BandKind::Detail, altura);
    int feitos = pagina1(p1, periodos, altura);
    r.addBand(p1);
    // The fields of vacation due the first sheet does not hold, on the form's continuation sheets.
    for (int folha = 1; feitos < periodos; ++folha) {
        Band c(QStringLiteral("continuacao%1").arg(folha), report::BandKind::Detail, altura);
        // Takes up at the field after the last one printed and gets at least one more each turn.
        // Eight periods go 6, then 8, on one continuation sheet; ninety go 6, 84, 90, on two. The
        // number in the band's name keeps the sheets apart.
        feitos = continuacao(c, feitos + 1, periodos, altura);
        r.addBand(c);
    }
    Band p2(QStringLiteral("pagina2"), report::BandKind::Detail, altura);
    pagina2(p2);
    Band p3(QStringLiteral("pagina3"), report::BandKind::Detail, altura);
    pagina3(p3);
    // Added after the loop, so that the continuation sheets directly follow the first sheet and
    // the two closing terms come last.
    r.addBand(p2);
    r.addBand(p3);
    return r;
}

bool TRptRescisaoModelo2::gerar(db::Transaction& tx, const ParametrosTRCT& p, data::MessageSink& mensagens,
                                const MostrarRelatorio& mostrar)
{
    const std::optional<LeituraTRCT> leitura = lerTRCT(tx, p);
    // Nothing read for the parameters: the operator is told, `mostrar` is not called and the
    // caller gets false.
    if (!leitura) {
        mensagens.show(data::kAppTitle, QStringLiteral("Essa consulta não retornou nenhum registro"),
                       data::MessageSink::Icon::Information);
        return false;
    }
    const RegistroTRCT registro = montarRegistroTRCT(*leitura);
    // The notice on grouped items informs and does not stop the report; it is shown before the
    // report opens, and an empty text means there is nothing to tell.
    const QString aviso = avisoItensAgrupados(registro);
    if (!aviso.isEmpty())
        mensagens.show(data::kAttentionTitle, aviso, data::MessageSink::Icon::Information);
    // The same single record goes into both calls. `linhas` counts its periods again with the same
    // function, so the fields drawn and the columns supplied agree.
    mostrar(definicao(camposFeriasVencidas({registro})), linhas({registro}));
    return true;
}

} // namespace leave::reports
