/*
 * Draws the GPS, GPM and DARF payment guides as forms of absolutely placed boxes, each page
 * holding the same form twice. Each definicao hands duasCopias a callback that draws one copy at a
 * given top offset, and the copy functions append their elements to the band through a few shared
 * helpers. Row values are bound by column name and read at layout, while filter texts, periods and
 * rates are fixed into the definition. linhasGuia and the linhas methods build the rows, so their
 * column names must match those the forms use.
 */
#include "federal/reports/TRptGuias.h"

#include "data/reports/EntidadeRelatorio.h"

#include <functional>

namespace federal::reports {

namespace {
namespace rptguias_impl {

using namespace report;

// Amounts on the boxed guides carry no currency sign; the detail guides print theirs with kReais,
// which adds the prefix.
const QString kValor = QStringLiteral("###,##0.00");
const QString kCnpj = QStringLiteral("00.000.000/0000-00;0;_");

// A box with its caption in small letters at its top-left corner.
void caixa(Band& b, double x, double y, double w, double h, const QStringList& legenda)
{
    // Each caption line starts 2.6 below the one before. Two lines therefore sit at y + 0.6 and y
    // + 3.2 and end at y + 6, which still fits the lowest box used here, 8.5 high.
    b.add(Element::box(QRectF(x, y, w, h)));
    for (int i = 0; i < legenda.size(); ++i)
        b.add(Element::label(legenda[i], QRectF(x + 1, y + 0.6 + i * 2.6, w - 2, 2.8)).size(5.5).bold());
}

// The string is fixed when the definition is built, so it is the same on every page. Text that
// changes with the row has to go through campo or an expression instead.
void texto(Band& b, const QString& t, const QRectF& r, double pt = 7, bool negrito = false, Align a = Align::Left)
{
    b.add(Element::label(t, r, a).size(pt).bold(negrito));
}

void campo(Band& b, const QString& coluna, const QRectF& r, const QString& mascara = {}, Align a = Align::Left,
           double pt = 8)
{
    b.add(Element::column(coluna, r, mascara, a).size(pt));
}

// The row's text, or the filter's when it is filled.
Element linhaEstrutura(const QString& coluna, const QString& doFiltro, const QRectF& r)
{
    // The lambda outlives this call, since it is kept in the element and run for a row at layout.
    // That is why it captures the column name and the filter text by value; references would
    // dangle.
    return Element::expr(
               [coluna, doFiltro](const DataSource& d, int row) -> Value {
                   if (!doFiltro.isEmpty())
                       return doFiltro;
                   return d.value(row, coluna);
               },
               r)
        .size(7);
}

// Box 1 of both guides: corporate name, address with postcode, municipality and
// state, the filter line, the organ, sector and source lines.
void caixaContribuinte(Band& b, double y, double w, const OpcoesGuia& o)
{
    // The seven lines below run from y + 4 to y + 29.6, inside this 32-high box. Both callers put
    // box 2 exactly 32 below the top of box 1, so a taller box or an eighth line means moving what
    // follows.
    caixa(b, 0, y, w, 32, {QStringLiteral("1 - NOME OU RAZÃO SOCIAL /FONE/ENDEREÇO")});
    // Taken after the box and its caption were added, so the loop at the end marks just the text
    // lines and leaves the frame and caption as they are.
    const qsizetype primeiro = b.elements.size();
    campo(b, QStringLiteral("RAZAO_SOCIAL"), QRectF(2, y + 4, w - 4, 3.6), {}, Align::Left, 8);
    b.add(Element::expr(
              [](const DataSource& d, int row) -> Value {
                  // The postcode label is part of the expression, so it is printed even when the
                  // address or the postcode is empty.
                  return formatValue(d.value(row, QStringLiteral("ENDERECO"))) + QStringLiteral("   CEP: ")
                       + report::formatCep(formatValue(d.value(row, QStringLiteral("CEP"))));
              },
              QRectF(2, y + 8, w - 4, 3.4))
              .size(7));
    b.add(Element::expr(
              [](const DataSource& d, int row) -> Value {
                  return formatValue(d.value(row, QStringLiteral("NOME_MUNICIPIO"))) + QStringLiteral(" - ")
                       + formatValue(d.value(row, QStringLiteral("COD_UF")));
              },
              QRectF(2, y + 11.6, w - 4, 3.4))
              .size(7));
    texto(b, o.linhaFiltro, QRectF(2, y + 15.4, w - 4, 3.4), 7, true);
    b.add(linhaEstrutura(QStringLiteral("ORGAO"), o.orgaoFiltro, QRectF(2, y + 19, w - 4, 3.4)));
    b.add(linhaEstrutura(QStringLiteral("SETOR"), o.setorFiltro, QRectF(2, y + 22.6, w - 4, 3.4)));
    b.add(linhaEstrutura(QStringLiteral("FONTE"), o.fonteFiltro, QRectF(2, y + 26.2, w - 4, 3.4)));
    // Box 1's lines stop at its edge, before the numbered boxes beside it.
    for (qsizetype i = primeiro; i < b.elements.size(); ++i)
        b.elements[i].cutToWidth = true;
}

// One box of the right column: caption on the left, the value right-aligned.
void caixaDireita(Band& b, double x, double y, double w, double h, const QStringList& legenda)
{
    // Draws only the frame and caption. The callers place the value themselves, because several of
    // the numbered boxes stay blank.
    caixa(b, x, y, w, h, legenda);
}

struct Linha
{
    // Captions contain accented letters and are decoded as UTF-8; column names are plain ASCII and
    // are decoded as Latin-1. An accented column name would not survive that second path.
    const char* rotulo;
    const char* coluna;
};

void blocoDetalhe(Band& b, double y, const std::vector<Linha>& linhas, double largRotulo)
{
    // Rows are 3.8 apart, and amounts are right-aligned in a 28-wide column that starts where the
    // caption ends. With largRotulo 46 the amounts lie between x = 48 and x = 76, so their
    // decimals line up down the block.
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const double yy = y + double(i) * 3.8;
        texto(b, QString::fromUtf8(linhas[i].rotulo), QRectF(2, yy, largRotulo, 3.6), 7.5, false);
        campo(b, QString::fromLatin1(linhas[i].coluna), QRectF(2 + largRotulo, yy, 28, 3.6), kValor, Align::Right, 7.5);
    }
}

void memoVinculosBloco(Band& b, double x, double y, double w, const QStringList& memo, int maxLinhas)
{
    // Returning before the heading keeps a lone "VÍNCULOS:" off guides that have no memo.
    if (memo.isEmpty())
        return;
    texto(b, QStringLiteral("VÍNCULOS:"), QRectF(x, y, w, 3.4), 7, true);
    // The limit comes from the room each form has left: with maxLinhas 6 a ten-line memo prints
    // its first six lines. The fixed-pitch font keeps text padded with spaces in columns.
    for (int i = 0; i < memo.size() && i < maxLinhas; ++i)
        b.add(Element::label(memo[i], QRectF(x, y + 3.6 + i * 3.0, w, 3.0)).withFont(Font::courier(6)));
}

// One copy of the GPS at the band's offset `y`.
void copiaGps(Band& b, double y, double w, const OpcoesGuia& o, bool segunda)
{
    // The left column takes 56 % of the width and stacks the header (20 high), box 1 (32) and box
    // 2 (11), ending at y + 63. The numbered boxes fill the remaining 44 % from the same top. All
    // offsets are relative to y, which lets one function draw both copies.
    const double esq = w * 0.56;
    const double dir = w - esq;
    // Half a unit lower than the boxes of copiaGpm: nine of them take 76.5 instead of 81, on a
    // letter page that is shorter than A4.
    const double altBox = 8.5;
    // Header.
    b.add(Element::box(QRectF(0, y, esq, 20)));
    const char* cab[] = {"MINISTÉRIO DA PREVIDÊNCIA SOCIAL - MPS", "INSTITUTO NACIONAL DE SEGURO SOCIAL - INSS",
                         "SECRETARIA DA RECEITA PREVIDENCIÁRIA -SRP", "GUIA DA PREVIDÊNCIA SOCIAL - GPS"};
    for (int i = 0; i < 4; ++i)
        texto(b, QString::fromUtf8(cab[i]), QRectF(2, y + 1.5 + i * 4.3, esq - 4, 4), i == 3 ? 9 : 7, true);
    caixaContribuinte(b, y + 20, esq, o);
    caixa(b, 0, y + 52, esq, 11, {QStringLiteral("2 - VENCIMENTO"), QStringLiteral("(Uso exclusivo do INSS)")});

    struct Caixa
    {
        // A box shows its column when one is named, otherwise its fixed text, otherwise nothing.
        // The mask applies to columns only; fixed text is printed as given.
        QStringList legenda;
        QString coluna;
        QString fixo;
        QString mascara;
    };
    // The order of the entries is the order down the page, as each box's position comes from its
    // index. Box 6 takes the amount without other entities, box 9 takes theirs, and box 11 reads
    // the total from its own column; nothing is added up here.
    const std::vector<Caixa> caixas{
        {{QStringLiteral("3 - CÓDIGO DE"), QStringLiteral("PAGAMENTO")}, QStringLiteral("GPS"), {}, {}},
        {{QStringLiteral("4 - COMPETÊNCIA")}, {}, o.competencia, {}},
        {{QStringLiteral("5 - IDENTIFICADOR")}, QStringLiteral("INSCRICAO"), {}, kCnpj},
        {{QStringLiteral("6 - VALOR DO INSS")}, QStringLiteral("VALOR_SEM_OUTRAS"), {}, kValor},
        {{QStringLiteral("7 -")}, {}, {}, {}},
        {{QStringLiteral("8 -")}, {}, {}, {}},
        {{QStringLiteral("9 - VALOR OUTRAS"), QStringLiteral("ENTIDADES")}, QStringLiteral("OUTRAS"), {}, kValor},
        {{QStringLiteral("10 - ATM/MULTA E"), QStringLiteral("JUROS")}, {}, {}, {}},
        {{QStringLiteral("11- TOTAL")}, QStringLiteral("VALOR"), {}, kValor},
    };
    for (std::size_t i = 0; i < caixas.size(); ++i) {
        const double yy = y + double(i) * altBox;
        caixaDireita(b, esq, yy, dir, altBox, caixas[i].legenda);
        // The value area starts at 42 % of the box and is 56 % wide, which leaves 2 % of clear
        // space before the right edge for right-aligned values.
        const QRectF r(esq + dir * 0.42, yy + 2.5, dir * 0.56, 4.5);
        if (!caixas[i].coluna.isEmpty())
            campo(b, caixas[i].coluna, r, caixas[i].mascara, Align::Right, 9);
        else if (!caixas[i].fixo.isEmpty())
            texto(b, caixas[i].fixo, r, 9, true, Align::Right);
    }
    // Starts right below the ninth box. The 9 is written out here, so adding or removing an entry
    // in caixas means changing this line too.
    caixa(b, esq, y + 9 * altBox, dir, 34, {QStringLiteral("12- AUTENTICAÇÃO BANCÁRIA")});
    b.add(Element::memo(QStringLiteral("ATENÇÃO: É vedada a utilização de GPS para recolhimento de receita de valor "
                                       "inferior ao estipulado em resolução publicada pelo INSS. A receita que "
                                       "resultar valor inferior deverá ser adicionada à contribuição ou importância "
                                       "correspondente nos meses subsequentes, até que o total seja igual ou superior "
                                       "ao valor mínimo fixado."),
                        QRectF(1, y + 64, esq - 2, 14))
              .size(6));
    // Seven rows starting at y + 80 end at y + 106.4, just above the memo of the second copy at y
    // + 108. An eighth row would overlap it.
    blocoDetalhe(b, y + 80,
                 {{"Valor Patronal------------:", "PATRONAL"},
                  {"RAT-----------------------:", "RAT"},
                  {"Outras Entidades----------:", "OUTRAS"},
                  {"Contrib. Empregados-------:", "EMPREGADOS"},
                  {"Salário Família-----------:", "SAL_FAM"},
                  {"Licença Maternidade-------:", "LIC_MAT"},
                  {"Base de cálculo-----------:", "BASE_INSS"}},
                 46);
    // The bond list appears on the lower copy alone, so the two copies of a page differ here.
    if (segunda)
        memoVinculosBloco(b, 0, y + 108, w, o.vinculos, 6);
}

// The own scheme's bonds left out of the employer share, under the boxes of each copy.
void avisoPatronal(Band& b, double y, double w, const QString& aviso)
{
    // An empty notice adds no element. The height of 10 is what callers must keep free below the
    // offset they pass.
    if (!aviso.isEmpty())
        b.add(Element::memo(aviso, QRectF(0, y, w, 10)).size(7).bold());
}

void copiaGpm(Band& b, double y, double w, const OpcoesGuia& o, bool segunda)
{
    // Same left stack as copiaGps, but with boxes 9 high and no notice under box 2, so the detail
    // lines can already start at y + 66.
    const double esq = w * 0.56;
    const double dir = w - esq;
    const double altBox = 9;
    b.add(Element::box(QRectF(0, y, esq, 20)));
    // The 17-wide logo lies between x = 1.5 and x = 18.5, and the header texts start at x = 20
    // whether or not there is a logo, so leaving it out does not shift them.
    if (!o.logo.isEmpty())
        b.add(Element::image(QRectF(1.5, y + 1.5, 17, 17), o.logo));
    // A long institute name wraps within its box, on two lines above the title, instead of running
    // under box 3 ("3 - CÓDIGO DE PAGAMENTO") beside it.
    Element instituto = Element::column(QStringLiteral("INSTITUTO"), QRectF(20, y + 1.5, esq - 22, 8.5)).size(8).bold();
    // The wrapped name has 8.5 of height, from y + 1.5 to y + 10, and the title starts at y +
    // 11.5. More height or a larger font needs the title moved down.
    instituto.wordWrap = true;
    b.add(instituto);
    texto(b, QStringLiteral("GUIA DA PREVIDÊNCIA MUNICIPAL - GPM"), QRectF(20, y + 11.5, esq - 22, 5), 9, true);
    caixaContribuinte(b, y + 20, esq, o);
    caixa(b, 0, y + 52, esq, 11, {QStringLiteral("2 - VENCIMENTO")});

    struct Caixa
    {
        QStringList legenda;
        QString coluna;
        QString fixo;
        QString mascara;
    };
    // Boxes 3, 9 and 10 have neither column nor text and print blank. Boxes 6 and 11 read the same
    // column, so the value and the total are the same figure.
    const std::vector<Caixa> caixas{
        {{QStringLiteral("3 - CÓDIGO DE"), QStringLiteral("PAGAMENTO")}, {}, {}, {}},
        {{QStringLiteral("4 - COMPETÊNCIA")}, {}, o.competencia, {}},
        {{QStringLiteral("5 - IDENTIFICADOR")}, QStringLiteral("INSCRICAO"), {}, kCnpj},
        {{QStringLiteral("6 - VALOR")}, QStringLiteral("VALOR"), {}, kValor},
        {{QStringLiteral("7 -")}, {}, {}, {}},
        {{QStringLiteral("8 -")}, {}, {}, {}},
        {{QStringLiteral("9 - VALOR OUTRAS"), QStringLiteral("ENTIDADES")}, {}, {}, {}},
        {{QStringLiteral("10 - ATM/MULTA E"), QStringLiteral("JUROS")}, {}, {}, {}},
        {{QStringLiteral("11- TOTAL")}, QStringLiteral("VALOR"), {}, kValor},
    };
    for (std::size_t i = 0; i < caixas.size(); ++i) {
        const double yy = y + double(i) * altBox;
        caixaDireita(b, esq, yy, dir, altBox, caixas[i].legenda);
        const QRectF r(esq + dir * 0.42, yy + 2.8, dir * 0.56, 4.5);
        if (!caixas[i].coluna.isEmpty())
            campo(b, caixas[i].coluna, r, caixas[i].mascara, Align::Right, 9);
        else if (!caixas[i].fixo.isEmpty())
            texto(b, caixas[i].fixo, r, 9, true, Align::Right);
    }
    // Runs from y + 81 to y + 121; the notice drawn last starts at y + 122 over the full width, so
    // this box cannot grow without moving it.
    caixa(b, esq, y + 9 * altBox, dir, 40, {QStringLiteral("12- AUTENTICAÇÃO BANCÁRIA")});
    blocoDetalhe(b, y + 66,
                 {{"Valor Patronal:", "PATRONAL_PM"},
                  {"Contrib. Empregados:", "EMPREGADOS_PM"},
                  {"Salário Família", "SAL_FAM_PM"},
                  {"Auxílio Doença", "AUX_DOENCA"},
                  {"Licença Maternidade", "LIC_MAT_PM"},
                  {"Base de cálculo:", "BASE_PM"}},
                 40);
    // Limited to the left column, because box 12 still occupies the right one at this height.
    // Eight lines end at y + 118.6, clear of the notice at y + 122.
    if (segunda)
        memoVinculosBloco(b, 0, y + 91, esq, o.vinculos, 8);
    avisoPatronal(b, y + 122, w, o.foraDaPatronal);
}

void copiaDarf(Band& b, double y, double w, const QString& periodo, const QString& vencimento, const QString& via)
{
    // Nine boxes of 10 on the right put the authentication box at y + 90 and its end at y + 120.
    // The left column stops earlier, at y + 80, after the header (24), box 01 (16) and the notice
    // box (40).
    const double esq = w * 0.55;
    const double dir = w - esq;
    const double alt = 10;
    b.add(Element::box(QRectF(0, y, esq, 24)));
    const char* cab[] = {"MINISTÉRIO DA FAZENDA", "SECRETARIA DA RECEITA FEDERAL DO BRASIL",
                         "Documento de Arrecadações de Receitas Federais", "DARF"};
    for (int i = 0; i < 4; ++i)
        texto(b, QString::fromUtf8(cab[i]), QRectF(2, y + 1.5 + i * 5, esq - 4, 4.6), i == 3 ? 12 : 8, true);
    // Shares the height of the "DARF" title but is right-aligned to end 2 before the column's
    // edge, so the copy's number and the title sit at opposite ends of the header.
    texto(b, via, QRectF(esq - 22, y + 17, 20, 4.6), 8, true, Align::Right);
    caixa(b, 0, y + 24, esq, 16, {QStringLiteral("01 NOME / TELEFONE")});
    campo(b, QStringLiteral("RAZAO_SOCIAL"), QRectF(2, y + 28.5, esq - 4, 4), {}, Align::Left, 8);
    campo(b, QStringLiteral("TELEFONE"), QRectF(2, y + 33, esq - 4, 4), {}, Align::Left, 8);
    b.add(Element::box(QRectF(0, y + 40, esq, 40)));
    texto(b, QStringLiteral("ATENÇÃO"), QRectF(2, y + 42, esq - 4, 4), 8, true);
    const char* aviso[] = {"É vedado o recolhimento de tributos e contribuições ",
                           "administrativas pela Secretaria da Receita Federal cujo valor ",
                           "inferior a R$ 10,00. Ocorrendo tal situação, adicione esse valor ",
                           "ao tributo/contribuição de mesmo código de períodos",
                           "subseqüentes, até o total seja igual ou superior a R$ 10,00."};
    for (int i = 0; i < 5; ++i)
        texto(b, QString::fromUtf8(aviso[i]), QRectF(2, y + 47 + i * 3.8, esq - 4, 3.6), 7);

    struct Campo
    {
        QStringList legenda;
        QString coluna;
        QString fixo;
        QString mascara;
    };
    // The period and due date come in as finished text and the revenue code is a constant, so
    // these three are the same for every row; an empty period or due date leaves its box blank.
    // Fields 07 and 10 both read VALOR, since fine and interest are left blank.
    const std::vector<Campo> campos{
        {{QStringLiteral("02 PERÍODO DE APURAÇÃO")}, {}, periodo, {}},
        {{QStringLiteral("03 NÚMERO DO CPF OU CNPJ")}, QStringLiteral("INSCRICAO"), {}, kCnpj},
        {{QStringLiteral("04 CÓDIGO DA RECEITA")}, {}, QString::fromLatin1(kCodigoReceitaDarf), {}},
        {{QStringLiteral("05 NÚMERO DE REFERÊNCIA")}, {}, {}, {}},
        {{QStringLiteral("06 DATA DE VENCIMENTO")}, {}, vencimento, {}},
        {{QStringLiteral("07 VALOR DO PRINCIPAL")}, QStringLiteral("VALOR"), {}, kValor},
        {{QStringLiteral("08 VALOR DA MULTA")}, {}, {}, {}},
        {{QStringLiteral("09 VALOR DOS JUROS E / OU"), QStringLiteral("ENCARGOS DL - 1.-025/69")}, {}, {}, {}},
        {{QStringLiteral("10 VALOR TOTAL")}, QStringLiteral("VALOR"), {}, kValor},
    };
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const double yy = y + double(i) * alt;
        caixa(b, esq, yy, dir, alt, campos[i].legenda);
        const QRectF r(esq + dir * 0.45, yy + 4, dir * 0.53, 4.6);
        if (!campos[i].coluna.isEmpty())
            campo(b, campos[i].coluna, r, campos[i].mascara, Align::Right, 9);
        else if (!campos[i].fixo.isEmpty())
            texto(b, campos[i].fixo, r, 9, true, Align::Right);
    }
    // The factor 9 is the number of entries in campos and has to follow it when a field is added
    // or removed.
    caixa(b, esq, y + 9 * alt, dir, 30,
          {QStringLiteral("11 AUTENTICAÇÃO BANCÁRIA (Somente nas 1ª e 2ª vias)")});
}

// ------------------------------------------------------------------ detail guides

const QString kReais = QStringLiteral("'R$ '###,###,##0.00");

// Serves both lists of copiaDetalhe. In a box caption a line break splits the caption into lines,
// and an empty column leaves the box blank; a detail line is drawn with its column in all cases,
// so there it has to be named.
struct Rotulo
{
    QString texto;
    QString coluna;
};

// One copy of a detail guide: header lines, box 1 from the row, the numbered boxes,
// the detail lines and, beside the second copy, the filter memo.
void copiaDetalhe(Band& b, double y, double w, const OpcoesGuia& o, bool segunda, const QStringList& cabecalho,
                  const std::vector<Rotulo>& caixas, const std::vector<Rotulo>& detalhes)
{
    const double esq = w * 0.56;
    const double dir = w - esq;
    const double alt = 9;
    b.add(Element::box(QRectF(0, y, esq, 20)));
    // The last line is taken as the form's title and set larger. Empty strings keep their place,
    // so a caller can push the title down by passing them first.
    for (int i = 0; i < cabecalho.size(); ++i)
        texto(b, cabecalho[i], QRectF(2, y + 1.5 + i * 4.3, esq - 4, 4), i == cabecalho.size() - 1 ? 9 : 7, true);
    caixa(b, 0, y + 20, esq, 32, {QStringLiteral("1 - NOME OU RAZÃO SOCIAL /FONE/ENDEREÇO")});
    // These names must be columns of the rows for both detail guides. A line whose value is empty
    // keeps its slot, and the ones below do not move up. The seventh line ends at y + 50.5, inside
    // the box that closes at y + 52.
    const char* linhas[] = {"RAZAO_SOCIAL", "ENDERECO", "BAIRRO_MUNICIPIO", "CEP", "SUBENTIDADE", "ORGAO", "SETOR"};
    for (int i = 0; i < 7; ++i) {
        campo(b, QString::fromLatin1(linhas[i]), QRectF(2, y + 23.5 + i * 3.9, esq - 4, 3.6), {}, Align::Left, 7);
        b.elements.back().cutToWidth = true; // box 1's lines stop before the boxes beside it
    }
    caixa(b, 0, y + 52, esq, 11, {QStringLiteral("2 - VENCIMENTO")});
    for (std::size_t i = 0; i < caixas.size(); ++i) {
        const double yy = y + double(i) * alt;
        QStringList legenda = caixas[i].texto.split(u'\n');
        caixa(b, esq, yy, dir, alt, legenda);
        const QRectF r(esq + dir * 0.42, yy + 2.8, dir * 0.56, 4.5);
        if (!caixas[i].coluna.isEmpty())
        {
            const QString& c = caixas[i].coluna;
            // The mask is chosen by column name: the registration gets the CNPJ mask, the payment
            // code and the period are printed as they are, and any other column is treated as
            // money. A new column that is not an amount needs its own case here.
            const QString mascara = c == QLatin1String("INSCRICAO") ? kCnpj
                                  : (c == QLatin1String("GPS") || c == QLatin1String("COMPETENCIA")) ? QString()
                                                                                                       : kReais;
            campo(b, c, r, mascara, Align::Right, 9);
        }
    }
    // The authentication box takes what the numbered ones leave, so the right column ends at y +
    // 112 whatever their count: nine boxes end at y + 81 and leave 31.
    const double fim = y + double(caixas.size()) * alt;
    caixa(b, esq, fim, dir, 112 - double(caixas.size()) * alt, {QStringLiteral("12- AUTENTICAÇÃO BANCÁRIA")});
    for (std::size_t i = 0; i < detalhes.size(); ++i) {
        // Room for six rows: the sixth ends at y + 88.6, and the filter memo of the second copy
        // starts at y + 90.
        const double yy = y + 66 + double(i) * 3.8;
        texto(b, detalhes[i].texto, QRectF(2, yy, 50, 3.6), 7.5);
        campo(b, detalhes[i].coluna, QRectF(52, yy, 34, 3.6), kReais, Align::Right, 7.5);
    }
    if (segunda && !o.vinculos.isEmpty()) {
        texto(b, QStringLiteral("Filtros.:"), QRectF(0, y + 90, 30, 3.4), 7, true);
        // Six lines end at y + 111.6, level with the foot of the right column; further ones are
        // not printed.
        for (int i = 0; i < o.vinculos.size() && i < 6; ++i)
            b.add(Element::label(o.vinculos[i], QRectF(0, y + 93.6 + i * 3.0, esq, 3.0)).withFont(Font::courier(6)));
    }
}

// Boxes 9 and 10 are bound to the ZERO column, so they print a zero amount where copiaGps leaves
// box 10 blank. Boxes 6 and 11 both show VALOR, as no part for other entities is split off in this
// guide.
std::vector<Rotulo> caixasDetalheGps()
{
    return {{QStringLiteral("3 - CÓDIGO DE\nPAGAMENTO"), QStringLiteral("GPS")},
            {QStringLiteral("4 - COMPETÊNCIA"), QStringLiteral("COMPETENCIA")},
            {QStringLiteral("5 - IDENTIFICADOR"), QStringLiteral("INSCRICAO")},
            {QStringLiteral("6 - VALOR DO INSS"), QStringLiteral("VALOR")},
            {QStringLiteral("7 -"), {}},
            {QStringLiteral("8 -"), {}},
            {QStringLiteral("9 - VALOR OUTRAS\nENTIDADES"), QStringLiteral("ZERO")},
            {QStringLiteral("10 - ATM/MULTA E\nJUROS"), QStringLiteral("ZERO")},
            {QStringLiteral("11- TOTAL"), QStringLiteral("VALOR")}};
}

// A guide's page: two copies of one form, the second below a cut line at half height. `copia`
// draws one copy at the top `y` over the width `w`; `segunda` tells it which copy it draws.
Report duasCopias(const QString& titulo, const PageSetup& pagina,
                  const std::function<void(Band& b, double y, double w, bool segunda)>& copia)
{
    Report r;
    r.title = titulo;
    r.page = pagina;
    // The band fills nearly the whole printable height, so two rows cannot share a page and each
    // row gets its own. No page frame is added, which is what leaves that height free.
    Band b(QStringLiteral("guia"), BandKind::Detail, r.page.printableHeight() - 0.5);
    const double w = r.width();
    // For a printable height of 280 the cut line falls at 138 and the second copy starts at 142,
    // while the band ends at 279.5. A copy therefore has at most 137.5 to itself, and anything
    // taller runs past the band.
    const double metade = r.page.printableHeight() / 2;
    copia(b, 0, w, false);
    b.add(Element::hline(0, metade - 2, w, 0.1));
    copia(b, metade + 2, w, true);
    r.addBand(b);
    return r;
}

} // namespace rptguias_impl
} // namespace

report::DataSource linhasGuia(FuncaoGeral::QryTemp& q)
{
    // The columns are taken before the first step, so a query without rows still gives a source
    // with its columns and no pages to print. The loop reads forward to the end, leaving the query
    // used up.
    report::DataSource rows(data::colunasRelatorio(q.query()));
    while (q.next())
        rows.appendRow(data::linhaRelatorio(q.query()));
    return rows;
}

report::Report TrptGPS::definicao(const OpcoesGuia& o)
{
    using namespace rptguias_impl;
    // The callback may capture by reference because duasCopias runs it twice and returns before o
    // goes out of scope. Expressions stored inside the band do not have that freedom.
    return duasCopias(QStringLiteral("GPS"), PageSetup::letter().margins(10, 8, 10, 8),
                      [&](Band& b, double y, double w, bool segunda) { copiaGps(b, y, w, o, segunda); });
}

report::Report TrptGPMFolha::definicao(const OpcoesGuia& o)
{
    using namespace rptguias_impl;
    return duasCopias(QStringLiteral("GPM"), PageSetup::a4().margins(10, 8, 10, 8),
                      [&](Band& b, double y, double w, bool segunda) { copiaGpm(b, y, w, o, segunda); });
}

report::Report TRptDarf::definicao(const QString& periodo, const QString& vencimento)
{
    using namespace rptguias_impl;
    return duasCopias(QStringLiteral("DARF"), PageSetup::a4().margins(10, 8, 10, 8),
                      [&](Band& b, double y, double w, bool segunda) {
                          copiaDarf(b, y, w, periodo, vencimento,
                                    segunda ? QStringLiteral("2ª Via") : QStringLiteral("1ª Via"));
                      });
}

// ------------------------------------------------------------------ detail guides

report::Report TFrmGPS::definicao(const OpcoesGuia& o, bool porSetor)
{
    using namespace rptguias_impl;
    const QStringList cab{QStringLiteral("MINISTÉRIO DA PREVIDÊNCIA SOCIAL - MPS"),
                          QStringLiteral("INSTITUTO NACIONAL DE SEGURO SOCIAL - INSS"),
                          QStringLiteral("GUIA DA PREVIDÊNCIA SOCIAL - GPS")};
    std::vector<Rotulo> det{{QStringLiteral("Valor Patronal:"), QStringLiteral("PATRONAL")},
                            {QStringLiteral("Contrib. Empregados:"), QStringLiteral("EMPREGADOS")},
                            {QStringLiteral("Salário Família"), QStringLiteral("SAL_FAM")},
                            {QStringLiteral("Licença Maternidade"), QStringLiteral("LIC_MAT")}};
    // Only the printed line depends on porSetor; linhas fills BASE in both cases, so the same rows
    // serve either form.
    if (!porSetor)
        det.push_back({QStringLiteral("Base de cálculo:"), QStringLiteral("BASE")});
    return duasCopias(QStringLiteral("Guia da Previdência Social"), PageSetup::letter().margins(10, 8, 10, 8),
                      [&](Band& b, double y, double w, bool segunda) {
                          copiaDetalhe(b, y, w, o, segunda, cab, caixasDetalheGps(), det);
                      });
}

report::DataSource TFrmGPS::linhas(const EntidadeGuia& e, const std::vector<GuiaGpsDetalhe>& guias,
                                   const QString& competencia, const QString& subentidade)
{
    report::DataSource d({QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO_MUNICIPIO"),
                          QStringLiteral("CEP"), QStringLiteral("SUBENTIDADE"), QStringLiteral("ORGAO"),
                          QStringLiteral("SETOR"), QStringLiteral("GPS"), QStringLiteral("INSCRICAO"),
                          QStringLiteral("COMPETENCIA"), QStringLiteral("VALOR"), QStringLiteral("ZERO"),
                          QStringLiteral("PATRONAL"), QStringLiteral("EMPREGADOS"), QStringLiteral("SAL_FAM"),
                          QStringLiteral("LIC_MAT"), QStringLiteral("BASE")});
    for (const GuiaGpsDetalhe& g : guias) {
        const ValoresGpsDetalhe& v = g.valores;
        // Values are matched to the columns above by position, so both lists must change together.
        // The form has no line of its own for RAT, so it is added to the employer share: 2,000.00
        // and 300.00 print as 2,300.00. The default-constructed Currency feeds the ZERO column.
        d.appendRow({e.razaoSocial, e.endereco, e.bairroMunicipio, e.cep, subentidade, g.orgaoLinha, g.setorLinha,
                     e.gps, e.inscricao, competencia, v.total, sys::Currency(), v.patronal + v.rat, v.empregados,
                     v.salarioFamilia, v.licencaMaternidade, v.base});
    }
    return d;
}

report::Report TFrmRptGPM::definicao(const OpcoesGuia& o, const ValoresGpmDetalhe& v)
{
    using namespace rptguias_impl;
    const QStringList cab{QStringLiteral("INSTITUTO"), QStringLiteral("Guia de Recolhimento da Previdência Municipal")};
    const std::vector<Rotulo> caixas{{QStringLiteral("3 - CÓDIGO DE\nPAGAMENTO"), {}},
                                     {QStringLiteral("4 - COMPETÊNCIA"), QStringLiteral("COMPETENCIA")},
                                     {QStringLiteral("5 - IDENTIFICADOR"), QStringLiteral("INSCRICAO")},
                                     {QStringLiteral("6 - VALOR"), QStringLiteral("VALOR")},
                                     {QStringLiteral("7 -"), {}},
                                     {QStringLiteral("8 -"), {}},
                                     {QStringLiteral("9 - VALOR OUTRAS\nENTIDADES"), QStringLiteral("ZERO")},
                                     {QStringLiteral("10 - ATM/MULTA E\nJUROS"), QStringLiteral("ZERO")},
                                     {QStringLiteral("11- TOTAL"), QStringLiteral("VALOR")}};
    // The rates become part of the captions and the notice part of the page, so this definition
    // belongs to one set of values: linhas has to be given the same v, or the percentages will not
    // match the amounts. A rate of 14 is written with two decimals.
    const std::vector<Rotulo> det{
        {QStringLiteral("Valor patronal (%1 %):").arg(formatNumber(v.aliquota, QStringLiteral("0.00"))),
         QStringLiteral("PATRONAL")},
        {QStringLiteral("Contrib. empregados (%1 %):").arg(formatNumber(v.aliquotaEmpregado, QStringLiteral("0.00"))),
         QStringLiteral("EMPREGADOS")},
        {QStringLiteral("Salário Família"), QStringLiteral("SAL_FAM")},
        {QStringLiteral("Licença Maternidade"), QStringLiteral("LIC_MAT")},
        {QStringLiteral("Auxílio Doença"), QStringLiteral("AUX_DOENCA")},
        {QStringLiteral("Base de cálculo:"), QStringLiteral("BASE")}};
    return duasCopias(QStringLiteral("GPM"), PageSetup::a4().margins(10, 8, 10, 8),
                      [&](Band& b, double y, double w, bool segunda) {
                          // Two empty header lines move the title to the third slot, at y + 10.1.
                          // The first slot is then free for the institute's name, which comes from
                          // the row and is drawn over it below.
                          copiaDetalhe(b, y, w, o, segunda, {QString(), QString(), cab[1]}, caixas, det);
                          // Two below the foot of the right column, which copiaDetalhe fixes at y
                          // + 112.
                          avisoPatronal(b, y + 114, w, v.foraDaPatronal);
                          // A long institute name stops at its box, before box 3 beside it.
                          Element instituto = Element::column(QStringLiteral("INSTITUTO"),
                                                              QRectF(2, y + 2, w * 0.56 - 4, 4))
                                                  .size(8)
                                                  .bold();
                          instituto.cutToWidth = true;
                          b.add(instituto);
                      });
}

report::DataSource TFrmRptGPM::linhas(const EntidadeGuia& e, const ValoresGpmDetalhe& v, const QString& competencia,
                                      const QString& subentidade)
{
    report::DataSource d({QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO_MUNICIPIO"),
                          QStringLiteral("CEP"), QStringLiteral("SUBENTIDADE"), QStringLiteral("ORGAO"),
                          QStringLiteral("SETOR"), QStringLiteral("INSTITUTO"), QStringLiteral("INSCRICAO"),
                          QStringLiteral("COMPETENCIA"), QStringLiteral("VALOR"), QStringLiteral("ZERO"),
                          QStringLiteral("PATRONAL"), QStringLiteral("EMPREGADOS"), QStringLiteral("SAL_FAM"),
                          QStringLiteral("LIC_MAT"), QStringLiteral("AUX_DOENCA"), QStringLiteral("BASE")});
    // One row, hence one page. ORGAO and SETOR are passed empty because copiaDetalhe prints both
    // columns for either guide; here they leave two blank lines at the bottom of box 1. The order
    // must follow the column list above.
    d.appendRow({e.razaoSocial, e.endereco, e.bairroMunicipio, e.cep, subentidade, QString(), QString(), e.instituto,
                 e.inscricao, competencia, v.total, sys::Currency(), v.patronal, v.empregados, v.salarioFamilia,
                 v.licencaMaternidade, v.auxilioDoenca, v.baseCalculo()});
    return d;
}

} // namespace federal::reports
