/*
 * Builds the payroll listing by sector and, from the same bands, the one by bond type, and runs
 * it. The run's constructor reads rates, charges, figures and summary lists, then opens the rows;
 * documento() defines the report and lays the rows out. Groups nest as organ (0), sector or bond
 * (1) and employee (2), and bands, aggregates and child reports refer to them by number. Band
 * closures run during layout and reach figures, lists and charges through pointers, so these must
 * outlive it. A band object is reused, so what a closure changes it must set anew each time.
 */
#include "reports/listings/reports/TRptFolhaSetor.h"

#include "reports/listings/reports/LegendaColuna.h"
#include "reports/listings/reports/TRptFolhaVinculo.h"

#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeral.h"
#include "data/TextosFolha.h"
#include "data/reports/BlocoFechamento.h"

namespace listings::reports {

namespace {
namespace rptfolhasetor_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::PrintContext;
using report::Value;
using report::pxToMm;

// Prints a zero amount as digits. It serves the amounts that show even when they are nothing, such
// as the net pay and the bases.
const QString kMoeda = QStringLiteral("###,###,##0.00");
// Empty when zero.
const QString kMoedaOuVazio = QStringLiteral("###,###,##0.00;-###,###,##0.00;''");

// largura() below computes with this font's 8 points and Courier's fixed width. Changing the size
// here and not there would put captions and values out of step in fluxo().
Font fonte() { return Font::courier(8); }
Font negrito() { return Font::courier(8, true); }

// Width in mm of a caption in the listing's font (Courier: 0.6 em a character).
double largura(const QString& t) { return t.size() * 8 * 0.6 * 25.4 / 72.0 + 1.0; }

// Reads a column of a given row as text, for row functions, which get the data and a row number
// and not a print context.
QString texto(const DataSource& d, int r, const char* coluna)
{
    return report::keyText(d.value(r, QString::fromLatin1(coluna)));
}

// Reads an amount and keeps "no amount" apart from zero: a null, a text or another type gives
// nullopt. An integer counts as whole units, so 15 becomes 15.00.
std::optional<sys::Currency> dinheiro(const DataSource& d, int r, const char* coluna)
{
    const Value& v = d.value(r, QString::fromLatin1(coluna));
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    return std::nullopt;
}

// Reads a whole number from whichever type the column came as. A currency value loses its
// decimals, 12.75 giving 12. Anything else is read as text, and text that is not a number gives 0,
// so a caller that must tell null from 0 tests for null first.
std::int64_t inteiroDe(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return c->raw() / sys::Currency::Scale;
    return report::keyText(v).trimmed().toLongLong();
}

std::int64_t inteiro(const DataSource& d, int r, const char* coluna)
{
    return inteiroDe(d.value(r, QString::fromLatin1(coluna)));
}

// Like dinheiro(), except that a value which is not a number becomes zero, for places that need an
// amount in any case.
sys::Currency valorDe(const Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    return {};
}

Element rotulo(const QString& t, double x, double y, double w, double h = 4, Align a = Align::Left)
{
    return Element::label(t, QRectF(x, y, w, h), a).withFont(negrito());
}

Element textoFixo(const QString& t, double x, double y, double w, double h = 4, Align a = Align::Left)
{
    return Element::label(t, QRectF(x, y, w, h), a).withFont(fonte());
}

Element coluna(const char* campo, double x, double y, double w, const QString& mascara = {}, Align a = Align::Left)
{
    return Element::column(QString::fromLatin1(campo), QRectF(x, y, w, 4), mascara, a).withFont(fonte());
}

// The function is kept in the element and called during layout, so what it captures must be a copy
// or a pointer to something that lives that long.
Element expressao(report::RowFunction f, double x, double y, double w, const QString& mascara = {},
                  Align a = Align::Left)
{
    return Element::expr(std::move(f), QRectF(x, y, w, 4), mascara, a).withFont(fonte());
}

// The items of a heading row placed left to right: an item left out leaves no room,
// so the items after it move left.
struct Item
{
    // Empty when the value brings its own caption; no caption element is made then, and none can
    // be looked up by name.
    QString rotulo;
    Element valor; // its rect's width is the room it takes
};

// Places the items on one row and adds them to the band. With "CH:" first, the caption takes 3 ×
// 1.69 + 1 = 6.08 mm, its 8 mm value runs to 14.08 and the next item starts at 16.08. An empty
// list adds nothing, so callers need not test for it.
void fluxo(Band& b, double y, const std::vector<Item>& itens, double largura_)
{
    double x = 0;
    for (const Item& i : itens) {
        if (!i.rotulo.isEmpty()) {
            // The caption is named after its value plus "Rotulo". The bases band depends on that
            // name to hide a value and its caption together.
            b.add(rotulo(i.rotulo, x, y, largura(i.rotulo)).named(i.valor.name + QStringLiteral("Rotulo")));
            x += largura(i.rotulo);
        }
        // Works on a copy: the position given in the item is replaced, and its width is kept.
        Element v = i.valor;
        v.rect.moveLeft(x);
        v.rect.moveTop(y);
        // An item that would run past the band wraps within the room left to it.
        if (v.rect.right() > largura_) {
            v.rect.setRight(largura_);
            v.wordWrap = v.autoGrow = true;
        }
        b.add(v);
        x += v.rect.width() + 2;
    }
}

// Columns of the event lines and the summaries (mm).
constexpr double kCod = 0, kEvento = 11, kRef = 77, kProv = 100, kDesc = 132, kLiq = 164;
// At 31 mm an amount column ends 1 mm before the next one begins: credits 100 to 131, debits 132
// to 163, net from 164.
constexpr double kValorW = 31;

void linha(Band& b, double y, double largura_)
{
    b.add(Element::hline(0, y, largura_, 0.2));
}

// The event's name of a summary line (NOME), within its column before "Qtde.".
void nomeResumo(Band& d)
{
    // Ends at 11 + 70 = 81 mm; the quantity column starts at 82.
    const QRectF caixa(kEvento, 0, 70, 4);
    d.add(textoFixo(QString(), caixa.x(), caixa.y(), caixa.width(), caixa.height()).named(QStringLiteral("nome")));
    // Takes the band's beforePrint slot, so a band that uses this helper must not be given another
    // closure afterwards, or the names would stay blank.
    d.beforePrint = [caixa](PrintContext& ctx) {
        legendaNaColuna(*ctx.band->element(QStringLiteral("nome")), caixa,
                        report::keyText(ctx.value(QStringLiteral("NOME"))));
    };
}

} // namespace rptfolhasetor_impl
} // namespace

using namespace rptfolhasetor_impl;

// Reads what the groups print at their foot. The payments summary comes after the lists because it
// is handed the employees on leave; without that option it gets nullptr instead. Lists that were
// not asked for stay empty.
ListasSetor ListasSetor::ler(db::Transaction& tx, const OpcoesFolhaSetor& o, FigurasListagem& figuras)
{
    ListasSetor l;
    if (o.afastados) {
        l.afastados = listaAfastados(tx, o, figuras.contador());
        l.desligados = listaDesligados(tx, o, figuras.contador());
    }
    l.eventos = resumoEventos(tx, o, figuras.contador());
    l.pagamentos = resumoPagamentos(tx, o, o.afastados ? &l.afastados : nullptr, figuras.contador());
    if (o.resumoGeral)
        l.eventosOrgao = resumoEventosOrgao(tx, o, figuras.contador());
    return l;
}

// Describes both listings, and porTipo marks each place where they differ. Options are settled
// here, once: a part not asked for is either not added or made invisible, and only texts that vary
// by row are left to closures. `linhas` is looked at for its first row alone, to learn the kind of
// payroll.
report::Report TRptFolhaSetor::definicao(const OpcoesFolhaSetor& o, FigurasListagem& figuras, const ListasSetor& listas,
                                         const EncargosFolhaSetor& encargos, const report::EntityInfo& entidade,
                                         const report::DataSource& linhas)
{
    report::Report r;
    // The listing by bond: the same bands grouped by organ and bond type.
    const bool porTipo = o.soVinculo;
    r.title = porTipo ? TRptFolhaVinculo::titulo() : titulo();
    r.page = report::PageSetup::letter();
    const double W = r.width();
    const bool numerado = figuras.numerado();
    // Closures capture this pointer and not the reference parameter; they call into the figures
    // while pages are made, after this function has returned.
    FigurasListagem* f = &figuras;
    const QString ano = o.ano(), mes = o.mes();

    report::FrameOptions fo;
    fo.title = r.title;
    fo.titleCaption = QStringLiteral("RELATÓRIO:");
    fo.dateTime = o.dataHora;
    fo.showCnpjInFooter = !porTipo;
    fo.info = o.informacoes.trimmed();
    // The header takes 68 px when there is an information text and 51 when there is none, so no
    // blank line is left for it.
    fo.headerHeight = pxToMm(fo.info.isEmpty() ? 51 : 68);
    report::addPageFrame(r, entidade, fo);

    // ---- groups: organ, sector (and bond type), employee
    report::Group orgao;
    orgao.name = QStringLiteral("orgao");
    orgao.fields = {QStringLiteral("CD_ORGAO")};
    orgao.pageBreakAfter = true;
    report::Group setor;
    setor.name = QStringLiteral("setor");
    // The organ is part of the sector's key, so sector 1 of organ 1 followed by sector 1 of organ
    // 2 still starts a new group. The child reports further down rebuild the same key in
    // chaveSetor; change both together.
    setor.fields = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR")};
    if (porTipo)
        setor.fields = {QStringLiteral("CD_ORGAO"), QStringLiteral("VINCULO")};
    else if (o.porVinculo)
        setor.fields << QStringLiteral("VINCULO");
    // Every group ends its page; by bond the first one follows the filter's title bands.
    setor.pageBreakBefore = !porTipo;
    setor.pageBreakAfter = true;
    report::Group funcionario;
    funcionario.name = QStringLiteral("funcionario");
    funcionario.fields = {QStringLiteral("MATRICULA")};
    funcionario.keepTogether = true;
    r.groups << orgao << setor << funcionario;

    // ---- aggregates
    const auto soma = [&r](const char* nome, const char* campo, int grupo) -> report::Aggregate& {
        report::Aggregate a;
        a.name = QString::fromLatin1(nome);
        a.field = QString::fromLatin1(campo);
        a.resetGroup = grupo;
        r.aggregates.append(a);
        return r.aggregates.last();
    };
    soma("proFunc", "VL_TOTAL_PRO", 2);
    soma("dspFunc", "VL_TOTAL_DSP", 2);
    // The net is summed row by row, a missing side counting as zero: a row with a credit of 2,500
    // adds 2,500, the next with a debit of 400 adds -400, and the total is 2,100. The column name
    // is empty because the expression supplies the value.
    soma("liqFunc", "", 2).expression = [](const DataSource& d, int row) -> Value {
        return dinheiro(d, row, "VL_TOTAL_PRO").value_or(sys::Currency())
               - dinheiro(d, row, "VL_TOTAL_DSP").value_or(sys::Currency());
    };

    // ---- sector header (a new page before it)
    {
        Band b(QStringLiteral("cabSetor"), BandKind::GroupHeader, 15, 1);
        b.add(rotulo(QStringLiteral("Órgão:"), 0, 1, 14));
        b.add(expressao(
            [numerado](const DataSource& d, int row) -> Value {
                // An entity that numbers its organs sees NUM_ORGAO, another one CD_ORGAO. The
                // sector's code below follows the same choice.
                return texto(d, row, numerado ? "NUM_ORGAO" : "CD_ORGAO") + u' ' + texto(d, row, "ONOME");
            },
            14, 1, 96).named(QStringLiteral("orgao")));
        b.add(rotulo(QStringLiteral("Competência:"), 112, 1, 24));
        b.add(expressao([](const DataSource& d, int row) -> Value { return FuncaoGeral::Comp_Extenso(texto(d, row, "COMP")); },
                        136, 1, W - 136)
                  .named(QStringLiteral("competencia")));
        b.add(rotulo(QStringLiteral("Tipo:"), 0, 5.5, 10));
        b.add(textoFixo(o.tipoFolhaTexto, 10, 5.5, 100).named(QStringLiteral("tipoFolha")));
        b.add(rotulo(QStringLiteral("Emissão:"), 112, 5.5, 17));
        b.add(textoFixo(o.emissao, 129, 5.5, W - 129).named(QStringLiteral("emissao")));
        b.add(expressao(
                  [numerado](const DataSource& d, int row) -> Value {
                      return texto(d, row, numerado ? "NUM_SETOR" : "CD_SETOR") + u' ' + texto(d, row, "NSETOR");
                  },
                  0, 10, 110)
                  .bold()
                  .named(QStringLiteral("setor")));
        b.add(coluna("REFSETOR", 112, 10, 40).named(QStringLiteral("refSetor")));
        // Shown only by sector and only with numbered organs: CD_ORG_TCM 02 and CD_UNID_ORC_TCM 05
        // print as "Cód. UO: 02.05".
        if (numerado && !porTipo)
            b.add(expressao(
                      [](const DataSource& d, int row) -> Value {
                          return QStringLiteral("Cód. UO: ") + texto(d, row, "CD_ORG_TCM") + u'.'
                                 + texto(d, row, "CD_UNID_ORC_TCM");
                      },
                      152, 10, W - 152)
                      .named(QStringLiteral("codUO")));
        linha(b, 14.5, W);
        r.addBand(b);
    }

    // ---- employee heading: 17, 56 or 73 px as its rows
    {
        // Tops of the four rows, 18 px apart. They are fixed, so a row left empty keeps its place
        // and the ones below it do not move up.
        const double r1 = pxToMm(1), r2 = pxToMm(19), r3 = pxToMm(37), r4 = pxToMm(55);
        const bool segunda = o.vinculo || o.lotacao || o.cargasHorarias || o.admissao;
        // By bond the hours stay on the second row; a third row alone still gets its room.
        const bool terceira = o.nivelSalarial || o.cargo2 || (o.cargasHorarias && !porTipo);
        const bool quarta = o.beneficio || o.expedienteNomeacao;
        // The last row in use decides the height. The benefit alone gives 73 px, with rows two and
        // three blank; the salary level alone gives 56 px, as the second row alone does; nothing
        // chosen gives 17.
        const double altura = pxToMm(quarta ? 73 : (segunda || terceira) ? 56 : 17);
        Band b(QStringLiteral("cabFuncionario"), BandKind::GroupHeader, altura, 2);
        // Only the first seven characters of the registration print. At 1.69 mm each they take
        // about 11.9 of the 16 mm, which leaves room for the heavier type.
        b.add(expressao([](const DataSource& d, int row) -> Value { return texto(d, row, "MATRICULA").left(7); }, 0, r1,
                        16)
                  .bold()
                  .named(QStringLiteral("matricula")));
        b.add(coluna("NFUNC", 17, r1, 95).bold().named(QStringLiteral("nome")));
        b.add(coluna("CNOME", 113, r1, W - 113).named(QStringLiteral("cargo")));

        // The zero positions in the items below are placeholders: fluxo() sets them, and only the
        // widths count. The order of pushing is the order of printing.
        std::vector<Item> linha2, linha3, linha4;
        if (o.vinculo)
            linha2.push_back({QStringLiteral("Vínc.:"), coluna("VNOME", 0, 0, 36).named(QStringLiteral("vinculo"))});
        if (o.lotacao)
            linha2.push_back({QStringLiteral("Lotação.:"),
                              expressao([](const DataSource& d, int row) -> Value {
                                  return texto(d, row, "CD_LOTA") + u'-' + texto(d, row, "LNOME");
                              },
                                        0, 0, 52)
                                  .named(QStringLiteral("lotacao"))});
        if (o.cargasHorarias)
            linha2.push_back({QStringLiteral("CH:"), coluna("HORAS_TRAB", 0, 0, 8).named(QStringLiteral("ch"))});
        if (o.admissao)
            linha2.push_back({QStringLiteral("Dta. Admiss.:"),
                              coluna("DAT_ADMISS", 0, 0, 20, QStringLiteral("dd/mm/yyyy")).named(QStringLiteral("admissao"))});
        if (o.nivelSalarial)
            linha3.push_back({QStringLiteral("Nível Salarial:"),
                              expressao([f](const DataSource& d, int row) -> Value {
                                  // inteiro() cannot report a null, so the test is made here; a
                                  // bond without a salary level prints an empty value and is not
                                  // looked up.
                                  const Value& n = d.value(row, QStringLiteral("CD_NIVSAL"));
                                  return report::isNull(n) ? QString() : f->nivelSalarial(inteiro(d, row, "CD_NIVSAL"));
                              },
                                        0, 0, 50)
                                  .named(QStringLiteral("nivel"))});
        if (o.cargo2)
            linha3.push_back({QStringLiteral("Cargo 2"),
                              expressao([f, porTipo](const DataSource& d, int row) -> Value {
                                  // The row's function, else the bond's (by bond, the bond's).
                                  const char* c = porTipo || report::isNull(d.value(row, QStringLiteral("CD_FUNCAO")))
                                                      ? "FUNCAO"
                                                      : "CD_FUNCAO";
                                  // The chosen column may itself be null, and then there is no
                                  // second post to name. Testing it here keeps a null from being
                                  // looked up as code 0.
                                  if (report::isNull(d.value(row, QString::fromLatin1(c))))
                                      return QString();
                                  return f->contraCheque().nomeCargo(inteiro(d, row, c));
                              },
                                        0, 0, 55)
                                  .named(QStringLiteral("cargo2"))});
        if (o.cargasHorarias && !porTipo) {
            linha3.push_back({QStringLiteral("CHP:"), coluna("CHP", 0, 0, 8).named(QStringLiteral("chp"))});
            linha3.push_back({QStringLiteral("JORNADA:"), coluna("JORNADA", 0, 0, 8).named(QStringLiteral("jornada"))});
        }
        if (o.expedienteNomeacao) {
            // Shared by the three items below, each of which asks again for the row's employee.
            // There may be no result, so each use tests it before reading from it.
            const auto exp = [f](const DataSource& d, int row) { return f->expediente(texto(d, row, "MATRICULA")); };
            linha4.push_back({QStringLiteral("Exp. Nomeação:"),
                              expressao([exp](const DataSource& d, int row) -> Value {
                                  const auto e = exp(d, row);
                                  return e ? e->numero : QString();
                              },
                                        0, 0, 18)
                                  .named(QStringLiteral("expNumero"))});
            linha4.push_back({QStringLiteral("Data:"), expressao([exp](const DataSource& d, int row) -> Value {
                                                            const auto e = exp(d, row);
                                                            // An invalid date is replaced by an empty value, so
                                                            // the date mask is not given a date that does not
                                                            // exist.
                                                            return e && e->data.isValid() ? Value(e->data) : Value();
                                                        },
                                                                  0, 0, 18, QStringLiteral("dd/mm/yyyy"))
                                                            .named(QStringLiteral("expData"))});
            linha4.push_back({QStringLiteral("Tipo:"), expressao([exp](const DataSource& d, int row) -> Value {
                                                            const auto e = exp(d, row);
                                                            return e ? e->tipo : QString();
                                                        },
                                                                  0, 0, 18)
                                                            .named(QStringLiteral("expTipo"))});
        }
        if (o.beneficio)
            // The caption only when the bond has a type: the value carries it.
            linha4.push_back({QString(), expressao([f](const DataSource& d, int row) -> Value {
                                              const QString t = f->tipoBeneficio(texto(d, row, "MATRICULA"));
                                              return t.isEmpty() ? QString() : QStringLiteral("Tipo de Benefício : ") + t;
                                          },
                                                    0, 0, 100)
                                              .named(QStringLiteral("beneficio"))});
        fluxo(b, r2, linha2, W);
        fluxo(b, r3, linha3, W);
        fluxo(b, r4, linha4, W);
        r.addBand(b);

        // The column titles belong to group 2, the employee, and not to the page, so they come
        // with each employee's block.
        Band c(QStringLiteral("colunasFuncionario"), BandKind::ColumnHeader, 4.5, 2);
        c.add(rotulo(QStringLiteral("Cód."), kCod, 0, 10));
        c.add(rotulo(QStringLiteral("Evento"), kEvento, 0, 60));
        c.add(rotulo(QStringLiteral("Referência"), kRef, 0, 22));
        c.add(rotulo(QStringLiteral("Proventos"), kProv, 0, kValorW, 4, Align::Right));
        c.add(rotulo(QStringLiteral("Descontos"), kDesc, 0, kValorW, 4, Align::Right));
        c.add(rotulo(QStringLiteral("Valor Líquido"), kLiq, 0, W - kLiq, 4, Align::Right));
        linha(c, 4.2, W);
        r.addBand(c);
    }

    // ---- event lines
    {
        Band b(QStringLiteral("linhaEvento"), BandKind::Detail, 4);
        b.add(coluna("CD_PROVENTO", kCod, 0, 10).named(QStringLiteral("codigo")));
        // The event's caption within its column (a vacation period's is longer than the column).
        const QRectF caixaEvento(kEvento, 0, kRef - kEvento - 1, 4);
        b.add(textoFixo(QString(), caixaEvento.x(), caixaEvento.y(), caixaEvento.width(), caixaEvento.height())
                  .named(QStringLiteral("evento")));
        // The caption is composed for each row from the event, its quantity and its reference,
        // then fitted into the 77 - 11 - 1 = 65 mm box. Year and month are captured as copies
        // because the closure runs after this function has ended.
        b.beforePrint = [f, ano, mes, caixaEvento](PrintContext& ctx) {
            const DataSource& d = *ctx.data;
            const int row = ctx.row;
            // Left without a value when REF is null, so that a null and an empty text reach
            // nomeEvento() as different things.
            std::optional<QString> ref;
            if (!report::isNull(d.value(row, QStringLiteral("REF"))))
                ref = report::keyText(d.value(row, QStringLiteral("REF")));
            legendaNaColuna(*ctx.band->element(QStringLiteral("evento")), caixaEvento,
                            f->nomeEvento(texto(d, row, "NPROV"), texto(d, row, "CPROV"), dinheiro(d, row, "QUANTIDADE"),
                                          ano, mes, texto(d, row, "MATRICULA"), ref));
        };
        // Gathers the row's figures into one structure and lets the figures object word the
        // reference. A quantity or base that is missing is passed on as missing and not as zero,
        // and REF is set only when it is not null. The variant tells which of the two listings is
        // asking.
        b.add(expressao(
                  [f, ano, mes, porTipo](const DataSource& d, int row) -> Value {
                      payslips::LinhaReferencia l;
                      l.cprov = texto(d, row, "CPROV");
                      if (!report::isNull(d.value(row, QStringLiteral("REF"))))
                          l.ref = report::keyText(d.value(row, QStringLiteral("REF")));
                      l.quantidade = dinheiro(d, row, "QUANTIDADE");
                      l.base = dinheiro(d, row, "BASE_CALCULO");
                      l.tipoFalta = texto(d, row, "TIPOFALTA");
                      l.operacao = texto(d, row, "OPERACAO");
                      l.tipoDecimo = texto(d, row, "TIPODECIMO");
                      return f->referencia(l,
                                           porTipo ? payslips::VarianteReferencia::ListagemVinculo
                                                   : payslips::VarianteReferencia::ListagemSetor,
                                           inteiro(d, row, "VINCULO"),
                                           inteiro(d, row, "CD_FUNCIONA"), texto(d, row, "MATRICULA"), ano, mes);
                  },
                  kRef, 0, kProv - kRef - 1)
                  .named(QStringLiteral("referencia")));
        // A zero side prints blank, so an event with an amount on one side only shows a single
        // figure.
        b.add(coluna("VL_TOTAL_PRO", kProv, 0, kValorW, kMoedaOuVazio, Align::Right).named(QStringLiteral("provento")));
        b.add(coluna("VL_TOTAL_DSP", kDesc, 0, kValorW, kMoedaOuVazio, Align::Right).named(QStringLiteral("desconto")));
        r.addBand(b);
    }

    // ---- employee totals, bases and note
    {
        // The three sums are the aggregates of group 2, so they cover this employee's rows only.
        // Credits and debits go blank at zero, but the net uses the other mask: when debits equal
        // credits, a zero net is printed.
        Band b(QStringLiteral("totaisFuncionario"), BandKind::GroupFooter, 5, 2);
        b.add(Element::hline(kProv, 0.3, W - kProv, 0.2));
        b.add(rotulo(QStringLiteral("CPF:"), 0, 0.8, 9));
        b.add(expressao([](const DataSource& d, int row) -> Value { return report::formatCpf(texto(d, row, "CPF")); },
                        9, 0.8, 26)
                  .named(QStringLiteral("cpf")));
        // Bank, branch and account are joined with dashes, as in 001-1234-56789. The dashes print
        // even where a part is empty.
        if (o.contas) {
            b.add(rotulo(QStringLiteral("CC:"), 37, 0.8, 7));
            b.add(expressao(
                      [](const DataSource& d, int row) -> Value {
                          return texto(d, row, "BANCO") + u'-' + texto(d, row, "AGENCIA") + u'-' + texto(d, row, "CONTA");
                      },
                      44, 0.8, 44)
                      .named(QStringLiteral("conta")));
        }
        b.add(rotulo(QStringLiteral("Totais"), 88, 0.8, 12));
        b.add(Element::sum(QStringLiteral("proFunc"), QRectF(kProv, 0.8, kValorW, 4), kMoedaOuVazio)
                  .withFont(negrito())
                  .named(QStringLiteral("totalProventos")));
        b.add(Element::sum(QStringLiteral("dspFunc"), QRectF(kDesc, 0.8, kValorW, 4), kMoedaOuVazio)
                  .withFont(negrito())
                  .named(QStringLiteral("totalDescontos")));
        b.add(Element::sum(QStringLiteral("liqFunc"), QRectF(kLiq, 0.8, W - kLiq, 4), kMoeda)
                  .withFont(negrito())
                  .named(QStringLiteral("liquido")));
        r.addBand(b);
    }
    {
        // The bases line: bases, PIS/PASEP and the fixed own-scheme base on one row; the
        // employee's signature under the bases, or alone (not under PIS/PASEP alone).
        // By bond: the employee's FGTS, PIS/PASEP and signature, each on request.
        const bool assinatura = o.assinaturaFuncionario && (porTipo || o.bases || !o.pisPasep);
        const bool fgtsFunc = porTipo && o.fgts;
        const bool primeira = o.bases || o.pisPasep || o.baseFixaPm || fgtsFunc;
        Band b(QStringLiteral("basesFuncionario"), BandKind::GroupFooter, 0, 2);
        std::vector<Item> itens;
        // An empty label that the closure fills for each employee, finding it by its name. The
        // width given here is the room fluxo() reserves for the value.
        const auto valor = [](const char* nome, double w) {
            return Element::label(QString(), QRectF(0, 0, w, 4), Align::Left).withFont(fonte()).named(QString::fromLatin1(nome));
        };
        if (o.bases) {
            itens.push_back({QStringLiteral("BASE INSS"), valor("baseInss", 22)});
            itens.push_back({QStringLiteral("BASE PM"), valor("basePm", 22)});
            itens.push_back({QStringLiteral("BASE IRRF"), valor("baseIrrf", 22)});
            itens.push_back({QStringLiteral("FGTS"), valor("fgts", 22)});
        }
        // Named apart from the "fgts" of the bases, since by bond both can be on the row: this one
        // is filled from the charges, the other from the bases.
        if (fgtsFunc)
            itens.push_back({QStringLiteral("FGTS"), valor("fgtsFuncionario", 26)});
        if (o.pisPasep)
            itens.push_back({porTipo ? QStringLiteral("PisPasep") : QStringLiteral("Pis/Pasep:"), valor("pisPasep", 24)});
        if (o.baseFixaPm)
            itens.push_back({QStringLiteral("BASE FIXA PM"), valor("baseFixaPm", 22)});
        fluxo(b, 0.5, itens, W);
        // Height without the thirteenth: 5 for the first row and 7 more for the signature, so 12
        // with both and 7 for a signature alone.
        double altura = primeira ? 5 : 0;
        // The thirteenth a rescission pays is taxed apart: its bases on a line of their own under
        // the month's, shown only for an employee whose payroll has it.
        const double alturaDecimo = 5;
        if (o.bases) {
            // A helper band that is not added to the report. fluxo() lays the thirteenth's items
            // out in it, 5 + 0.5 = 5.5 mm down, and they are then copied into the real band with
            // their positions. The captions are elements of their own, so the loop hides them as
            // well.
            Band linhaDecimo(QString(), BandKind::GroupFooter, 0, 2);
            fluxo(linhaDecimo, altura + 0.5,
                  {{QStringLiteral("BASE INSS 13º"), valor("baseInssDecimo", 22)},
                   {QStringLiteral("BASE PM 13º"), valor("basePmDecimo", 22)},
                   {QStringLiteral("BASE IRRF 13º"), valor("baseIrrfDecimo", 22)}},
                  W);
            for (Element el : linhaDecimo.elements) {
                el.visible = false;
                b.add(el);
            }
        }
        // The top is 2 mm below what comes before. After the 7 are added the same place is the
        // height minus 5, which is how the closure finds it again.
        if (assinatura) {
            b.add(textoFixo(QStringLiteral("Assinatura: ______________________________________"), 0, altura + 2, 120, 4)
                      .named(QStringLiteral("assinatura")));
            altura += 7;
        }
        // Nothing of it chosen: the line takes no room.
        b.height = altura;
        b.visible = altura > 0;
        const QString tipoFolha = o.escolhas.tipoFolha;
        const bool bases = o.bases, pis = o.pisPasep, fixa = o.baseFixaPm;
        const EncargosFolhaSetor* e = &encargos;
        // Kept as a constant because the closure changes the band's own height and could not read
        // the starting height back from it.
        const double alturaSemDecimo = altura;
        // Fills the line for one employee. The captured flags are the ones that decided which
        // elements were added above, so each part looks up only elements that exist.
        b.beforePrint = [f, e, ano, mes, tipoFolha, bases, pis, fixa, fgtsFunc, alturaSemDecimo,
                         alturaDecimo](PrintContext& ctx) {
            Band& band = *ctx.band;
            const QString matricula = report::keyText(ctx.value(QStringLiteral("MATRICULA")));
            if (fgtsFunc)
                band.element(QStringLiteral("fgtsFuncionario"))->text =
                    report::formatNumber(e->fgtsFuncionario(matricula), kMoeda);
            if (bases) {
                // One lookup gives the month's bases, the thirteenth's and the pension scheme. The
                // row contributes its bond and its fixed base, a BASE_PM that is not a number
                // going in as zero.
                const BasesListagem v =
                    f->bases(ano, mes, tipoFolha, matricula, inteiroDe(ctx.value(QStringLiteral("VINCULO"))),
                             report::keyText(ctx.value(QStringLiteral("FIXAR_BASE_PM"))),
                             valorDe(ctx.value(QStringLiteral("BASE_PM"))));
                // An own-scheme bond pays no INSS and a general-scheme one no own scheme.
                const bool semInss = v.regimePrevidencia == u"2", semPm = v.regimePrevidencia == u"1";
                // A base that does not apply to the scheme prints as zero and not as a blank:
                // under scheme "2" an INSS base of 1,000 is written as zero. The thirteenth's
                // bases follow the same rule, while IRRF and FGTS are written under either scheme.
                const auto escrever = [&](const char* nome, sys::Currency valor, bool zero) {
                    band.element(QString::fromLatin1(nome))->text =
                        report::formatNumber(zero ? sys::Currency() : valor, kMoeda);
                };
                escrever("baseInss", v.inss, semInss);
                escrever("basePm", v.pm, semPm);
                escrever("baseIrrf", v.irrf, false);
                escrever("fgts", v.fgts, false);
                escrever("baseInssDecimo", v.inssDecimo, semInss);
                escrever("basePmDecimo", v.pmDecimo, semPm);
                escrever("baseIrrfDecimo", v.irrfDecimo, false);
                // The band is the same object for every employee: each one sets the thirteenth's line anew.
                for (const char* nome : {"baseInssDecimo", "basePmDecimo", "baseIrrfDecimo"}) {
                    band.element(QString::fromLatin1(nome))->visible = v.decimo;
                    band.element(QString::fromLatin1(nome) + QStringLiteral("Rotulo"))->visible = v.decimo;
                }
                // With a signature the band is 12 mm high without a thirteenth and 12 + 5 = 17
                // with one, and the signature's top goes from 12 - 5 = 7 to 12. Both are worked
                // out from the constant, so nothing adds up from one employee to the next.
                band.height = alturaSemDecimo + (v.decimo ? alturaDecimo : 0);
                if (Element* a = band.element(QStringLiteral("assinatura")))
                    a->rect.moveTop(alturaSemDecimo - 5 + (v.decimo ? alturaDecimo : 0));
            }
            if (pis)
                band.element(QStringLiteral("pisPasep"))->text = report::keyText(ctx.value(QStringLiteral("PIS_PASEP")));
            if (fixa) {
                // The fixed base shows when the mark is "S" and an amount is present, even an
                // amount of zero. Otherwise the text is cleared and the caption hidden, since the
                // employee before may have had one.
                const bool fixada = report::keyText(ctx.value(QStringLiteral("FIXAR_BASE_PM"))).trimmed() == u"S"
                                    && !report::isNull(ctx.value(QStringLiteral("BASE_PM")));
                band.element(QStringLiteral("baseFixaPm"))->text =
                    fixada ? report::formatNumber(valorDe(ctx.value(QStringLiteral("BASE_PM"))), kMoeda) : QString();
                band.element(QStringLiteral("baseFixaPmRotulo"))->visible = fixada;
            }
        };
        r.addBand(b);
    }
    {
        Band b(QStringLiteral("obsFuncionario"), BandKind::GroupFooter, 4.5, 2);
        b.add(rotulo(QStringLiteral("Obs.:"), 0, 0.3, 11));
        b.add(textoFixo(QString(), 11, 0.3, W - 11).named(QStringLiteral("obs")));
        const bool ferias = o.ferias;
        // The note is composed once per employee, and the band is dropped when there is none, so
        // "Obs.:" does not stand alone.
        b.beforePrint = [f, ano, mes, ferias](PrintContext& ctx) {
            const QString nota =
                f->observacao(ano, mes, report::keyText(ctx.value(QStringLiteral("MATRICULA"))), ferias);
            ctx.band->element(QStringLiteral("obs"))->text = nota;
            ctx.print = !nota.isEmpty();
        };
        r.addBand(b);
    }

    // ---- at the foot of each sector: the lists, the summary, the payment block
    QStringList chaveSetor = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_SETOR")};
    // chaveSetor names the key's columns in the listing's rows and in the summaries, chaveVinculo
    // the same key in the two employee lists. They pair by position, so whatever is added to one
    // must be added to the other at the same place.
    QStringList chaveVinculo = {QStringLiteral("ORGAO"), QStringLiteral("SETOR")};
    if (porTipo) {
        // These branches mirror the choice made for setor.fields. By bond the bond type replaces
        // the sector, and this is tested first; otherwise the bond may join organ and sector as a
        // third part. A key that differed from the group's would hang rows under the wrong foot.
        chaveSetor = {QStringLiteral("CD_ORGAO"), QStringLiteral("VINCULO")};
        chaveVinculo = {QStringLiteral("ORGAO"), QStringLiteral("VINCULO")};
    } else if (o.porVinculo) {
        chaveSetor << QStringLiteral("VINCULO");
        chaveVinculo << QStringLiteral("VINCULO");
    }
    // Builds the child report of employees on leave or dismissed, at the foot of group 1. It keeps
    // the address of `dados`, so pass a member of listas. The first line of an entry has employee,
    // post and bond; the second, 4 mm lower, has the leave's reason and period, or the dismissal's
    // date and type.
    const auto lista = [&](const QString& nome, const QString& titulo, const DataSource& dados, bool desligados) {
        report::ChildReport c;
        c.name = nome;
        c.data = &dados;
        c.masterFields = chaveSetor;
        c.childFields = chaveVinculo;
        c.attachGroup = 1;
        Band h(nome + QStringLiteral("Cab"), BandKind::ChildHeader, 10);
        h.add(rotulo(titulo, 0, 1.5, W));
        h.add(rotulo(QStringLiteral("MATRÍCULA"), 0, 5.5, 16));
        h.add(rotulo(QStringLiteral("NOME"), 17, 5.5, 60));
        h.add(rotulo(QStringLiteral("CARGO"), 90, 5.5, 50));
        h.add(rotulo(QStringLiteral("VÍNCULO"), 145, 5.5, 50));
        linha(h, 9.7, W);
        c.bands << h;
        Band d(nome + QStringLiteral("Linha"), BandKind::ChildDetail, 8.5);
        d.add(coluna("MATRICULA", 0, 0, 16));
        d.add(coluna("NOME", 17, 0, 72));
        d.add(expressao([](const DataSource& s, int row) -> Value { return texto(s, row, "CCOD") + u'-' + texto(s, row, "CNOME"); },
                        90, 0, 54));
        d.add(expressao([](const DataSource& s, int row) -> Value { return texto(s, row, "VCOD") + u'-' + texto(s, row, "VNOME"); },
                        145, 0, W - 145));
        if (!desligados) {
            d.add(rotulo(QStringLiteral("Motivo:"), 17, 4, 15));
            d.add(coluna("T_AFAST", 32, 4, 68));
            d.add(rotulo(QStringLiteral("Período:"), 102, 4, 17));
            d.add(expressao(
                [](const DataSource& s, int row) -> Value {
                    const auto data = [&](const char* c) {
                        const Value& v = s.value(row, QString::fromLatin1(c));
                        return report::formatValue(v, QStringLiteral("dd/mm/yyyy"));
                    };
                    return data("DATA_INICIAL") + QStringLiteral(" a ") + data("DATA_FINAL");
                },
                119, 4, W - 119));
        } else {
            d.add(rotulo(QStringLiteral("Data:"), 17, 4, 11));
            d.add(coluna("DATA_DESLIG", 28, 4, 20, QStringLiteral("dd/mm/yyyy")));
            d.add(rotulo(QStringLiteral("TIPO:"), 50, 4, 11));
            Element motivo = Element::memo(QString(), QRectF(61, 4, W - 61, 4), QStringLiteral("MOTIVO")).withFont(fonte());
            d.add(motivo);
        }
        c.bands << d;
        r.children << c;
    };
    if (o.afastados) {
        lista(QStringLiteral("afastados"), QStringLiteral("Funcionários Afastados"), listas.afastados, false);
        lista(QStringLiteral("desligados"), QStringLiteral("Funcionários Desligados"), listas.desligados, true);
    }
    {
        // The events summed for the group, closed by its totals and charges. Its rows use the same
        // column names as the listing, so chaveSetor serves on both sides.
        report::ChildReport c;
        c.name = QStringLiteral("resumoSetor");
        c.data = &listas.eventos;
        c.masterFields = chaveSetor;
        c.childFields = chaveSetor;
        c.attachGroup = 1;
        Band h(QStringLiteral("resumoSetorCab"), BandKind::ChildHeader, 10);
        // With this option the summary starts on a page of its own, apart from the employee lines
        // and lists before it.
        h.pageBreakBefore = o.quebra;
        h.add(rotulo(porTipo ? QStringLiteral("RESUMO DO VÍNCULO") : QStringLiteral("RESUMO DO SETOR"), 0, 1.5, W, 4,
                     Align::Center));
        h.add(rotulo(QStringLiteral("Cód."), kCod, 5.5, 10));
        h.add(rotulo(QStringLiteral("Descrição"), kEvento, 5.5, 60));
        h.add(rotulo(QStringLiteral("Qtde."), 82, 5.5, 15, 4, Align::Right));
        h.add(rotulo(QStringLiteral("Proventos"), kProv, 5.5, kValorW, 4, Align::Right));
        h.add(rotulo(QStringLiteral("Descontos"), kDesc, 5.5, kValorW, 4, Align::Right));
        h.add(rotulo(QStringLiteral("Totais"), kLiq, 5.5, W - kLiq, 4, Align::Right));
        linha(h, 9.7, W);
        c.bands << h;
        Band d(QStringLiteral("resumoSetorLinha"), BandKind::ChildDetail, 4);
        d.add(coluna("CD_PROVENTO", kCod, 0, 10));
        nomeResumo(d);
        d.add(coluna("QTDE_FUNC", 82, 0, 15, QString(), Align::Right));
        d.add(coluna("TOTAL_PRO", kProv, 0, kValorW, kMoedaOuVazio, Align::Right));
        d.add(coluna("TOTAL_DSP", kDesc, 0, kValorW, kMoedaOuVazio, Align::Right));
        c.bands << d;

        // The sector's totals, bases and charges; the 13th-salary lines only in a final
        // thirteenth (payroll type D, 13th kind F, as the listing's first row has them).
        const bool decimo = texto(linhas, 0, "TIPOFOLHA") == u"D" && texto(linhas, 0, "TIPODECIMO") == u"F";
        // The captions start under the event names and may run to 11 + 120 = 131 mm, across the
        // quantity and credit columns; the values go under "Totais", which the event lines leave
        // blank.
        data::LayoutFechamento lf;
        lf.xRotulo = kEvento;
        lf.larguraRotulo = 120;
        lf.xValor = kLiq;
        lf.larguraValor = W - kLiq;
        lf.fonte = negrito();
        const EncargosFolhaSetor* e = &encargos;
        const QStringList chave = chaveSetor;
        // The closure rebuilds the group's key from the row, in the order of chaveSetor: organ 1
        // and sector 5 give {"1", "5"}, and split by bond 3 as well, {"1", "5", "3"}. It returns
        // an address into the charges, so these must still be there during layout.
        Band t = data::bandaFechamento(QStringLiteral("resumoSetorTotais"), BandKind::ChildFooter, -1,
                                       encargos.linhasSetor(decimo, o.totalOrcamentario), lf,
                                       [e, chave](const PrintContext& ctx) {
                                           QStringList k;
                                           for (const QString& c : chave)
                                               k << report::keyText(ctx.value(c));
                                           return &e->setor(k);
                                       });
        t.add(Element::hline(kProv, 0.3, W - kProv, 0.2));
        c.bands << t;
        r.children << c;
    }
    {
        // The payment lines of the group, followed by its count of bonds. A plain rule stands in
        // for column titles, as the columns line up with those of the summary above.
        report::ChildReport c;
        c.name = QStringLiteral("pagamentos");
        c.data = &listas.pagamentos;
        c.masterFields = chaveSetor;
        c.childFields = chaveSetor;
        c.attachGroup = 1;
        Band h(QStringLiteral("pagamentosCab"), BandKind::ChildHeader, 2);
        linha(h, 1, W);
        c.bands << h;
        Band d(QStringLiteral("pagamentosLinha"), BandKind::ChildDetail, 4);
        d.add(coluna("TIPO_PAG", kEvento, 0, 70));
        d.add(coluna("QTDE_FUNC", 82, 0, 15, QString(), Align::Right));
        d.add(coluna("TOTAL_LIQ", kLiq, 0, W - kLiq, kMoeda, Align::Right));
        c.bands << d;
        Band t(QStringLiteral("pagamentosTotal"), BandKind::ChildFooter, 5);
        t.add(rotulo(QStringLiteral("Total de Vínculos:"), kEvento, 0.8, 50));
        t.add(Element::label(QString(), QRectF(82, 0.8, 15, 4), Align::Right).withFont(negrito()).named(QStringLiteral("totalVinculos")));
        // The count is the sum of the quantities on the payment lines plus NUM_AFASTADOS: 30 and 8
        // on the lines and 2 in NUM_AFASTADOS print as 40. NUM_AFASTADOS is read from one row and
        // not summed over the lines. A value that is not an integer, null included, counts as 0.
        t.beforePrint = [](PrintContext& ctx) {
            const Value q = ctx.aggregate(QStringLiteral("qtdeVinculos"));
            const std::int64_t bonds = std::holds_alternative<std::int64_t>(q) ? std::get<std::int64_t>(q) : 0;
            const Value a = ctx.value(QStringLiteral("NUM_AFASTADOS"));
            const std::int64_t afastados = std::holds_alternative<std::int64_t>(a) ? std::get<std::int64_t>(a) : 0;
            ctx.band->element(QStringLiteral("totalVinculos"))->text = QString::number(bonds + afastados);
        };
        c.bands << t;
        // Belongs to this child report and not to `r`: it sums the block's own rows, and the
        // footer asks for it by this name.
        report::Aggregate q;
        q.name = QStringLiteral("qtdeVinculos");
        q.field = QStringLiteral("QTDE_FUNC");
        c.aggregates << q;
        r.children << c;
    }

    // ---- the organ's general summary after its last sector (with "Resumo Geral")
    if (o.resumoGeral) {
        // Linked by the organ alone and attached to group 0, where the sector's blocks use the
        // whole key and group 1.
        report::ChildReport c;
        c.name = QStringLiteral("resumoGeral");
        c.data = &listas.eventosOrgao;
        c.masterFields = {QStringLiteral("CD_ORGAO")};
        c.childFields = {QStringLiteral("CD_ORGAO")};
        c.attachGroup = 0;
        // Has one more group of digits than the sector's mask, and a single section, so a zero
        // prints as digits here where the sector's summary leaves a blank.
        const QString kMoedaOrgao = QStringLiteral("###,###,###,##0.00");
        Band h(QStringLiteral("resumoGeralCab"), BandKind::ChildHeader, 15);
        h.pageBreakBefore = true;
        h.add(rotulo(QStringLiteral("RESUMO GERAL"), 0, 1, W, 4, Align::Center));
        h.add(rotulo(QStringLiteral("Emissão:"), 0, 5.5, 17));
        h.add(textoFixo(o.emissao, 17, 5.5, 30));
        h.add(rotulo(QStringLiteral("Competência:"), 50, 5.5, 24));
        h.add(textoFixo(FuncaoGeral::Comp_Extenso(o.competencia()), 74, 5.5, 50));
        h.add(rotulo(QStringLiteral("Tipo:"), 126, 5.5, 10));
        h.add(textoFixo(o.tipoFolhaTexto, 136, 5.5, W - 136));
        h.add(rotulo(QStringLiteral("Cód."), kCod, 10, 10));
        h.add(rotulo(QStringLiteral("Descrição"), kEvento, 10, 60));
        h.add(rotulo(QStringLiteral("Qtde."), 82, 10, 15, 4, Align::Right));
        h.add(rotulo(QStringLiteral("Proventos"), kProv, 10, kValorW, 4, Align::Right));
        h.add(rotulo(QStringLiteral("Descontos"), kDesc, 10, kValorW, 4, Align::Right));
        h.add(rotulo(QStringLiteral("Totais"), kLiq, 10, W - kLiq, 4, Align::Right));
        linha(h, 14.5, W);
        c.bands << h;
        Band d(QStringLiteral("resumoGeralLinha"), BandKind::ChildDetail, 4);
        d.add(coluna("CD_PROVENTO", kCod, 0, 10));
        nomeResumo(d);
        d.add(coluna("QTDE_VINC", 82, 0, 15, QString(), Align::Right));
        d.add(coluna("TOTAL_PROVENTOS", kProv, 0, kValorW, kMoedaOrgao, Align::Right));
        d.add(coluna("TOTAL_DESPESAS", kDesc, 0, kValorW, kMoedaOrgao, Align::Right));
        c.bands << d;

        // The same test as in the sector's closing. The two must stay alike, or the sectors and
        // their organ would close with different lines.
        const bool decimo = texto(linhas, 0, "TIPOFOLHA") == u"D" && texto(linhas, 0, "TIPODECIMO") == u"F";
        data::LayoutFechamento lf;
        lf.xRotulo = kEvento;
        lf.larguraRotulo = 120;
        lf.xValor = kLiq;
        lf.larguraValor = W - kLiq;
        lf.fonte = negrito();
        const EncargosFolhaSetor* e = &encargos;
        // The organ's charges are found by one text, its code, and not by a list of key parts as
        // the sector's are.
        Band t = data::bandaFechamento(QStringLiteral("resumoGeralTotais"), BandKind::ChildFooter, -1,
                                       encargos.linhasOrgao(decimo, o.totalOrcamentario), lf,
                                       [e](const PrintContext& ctx) {
                                           return &e->orgao(report::keyText(ctx.value(QStringLiteral("CD_ORGAO"))));
                                       });
        t.add(Element::hline(kProv, 0.3, W - kProv, 0.2));
        c.bands << t;

        if (o.assinaturaResponsavel) {
            // "Pague-se", with the organ's responsible person beside it when the first signature is empty.
            const bool semAss1 = figuras.assinaturas().nome[0].isEmpty();
            // "Pague-se" takes the first third of the width and the responsible person the other
            // two.
            const double slot = W / 3;
            Band a(QStringLiteral("resumoGeralAssinatura"), BandKind::ChildFooter, 20);
            a.add(textoFixo(QStringLiteral("Pague-se em __/__/____"), 0, 6, slot, 4, Align::Center));
            if (semAss1) {
                a.add(textoFixo(QString(), slot, 6, slot * 2, 4).named(QStringLiteral("responsavelNome")));
                a.add(textoFixo(QString(), slot, 10, slot * 2, 4).named(QStringLiteral("responsavelCargo")));
                a.beforePrint = [f](PrintContext& ctx) {
                    // Asked for at each organ, as the person depends on its code. The three spaces
                    // are part of the text and move it in from the slot's left edge.
                    const Responsavel p = f->responsavel(inteiroDe(ctx.value(QStringLiteral("CD_ORGAO"))));
                    const QString margem(3, u' ');
                    ctx.band->element(QStringLiteral("responsavelNome"))->text = margem + p.nome + margem;
                    ctx.band->element(QStringLiteral("responsavelCargo"))->text = margem + p.cargo + margem;
                };
            }
            c.bands << a;
        }
        r.children << c;
    }

    // ---- signatures of those responsible (with "Ass. responsável")
    {
        const Assinaturas& a = figuras.assinaturas();
        // Decides how the width is shared. By sector, three signatures fill the three slots and
        // "Pague-se" is left out; with fewer it takes the first slot. By bond, three signatures
        // and "Pague-se" make four slots, and fewer signatures three.
        const bool todas = !a.nome[0].isEmpty() && !a.nome[1].isEmpty() && !a.nome[2].isEmpty();
        Band b(QStringLiteral("assinaturas"), BandKind::GroupFooter, 24, 1);
        b.visible = o.assinaturaResponsavel;
        // By bond "Pague-se" prints beside all three signatures too: four slots then.
        const bool pagueSe = porTipo || !todas;
        const double slot = W / ((porTipo && todas) ? 4 : 3);
        const QString traco = QStringLiteral("___________________________");
        int pos = 0;
        // Each call takes the next slot by moving `pos` on, so signatures stand left to right in
        // the order of the calls. The rule, the name and the post are at 10, 14 and 18 mm from the
        // band's top.
        const auto assinatura = [&](const QString& nome, const QString& cargo, const QString& id) {
            const double x = slot * pos++;
            b.add(textoFixo(traco, x, 10, slot, 4, Align::Center));
            b.add(textoFixo(nome, x, 14, slot, 4, Align::Center).named(id + QStringLiteral("Nome")));
            b.add(textoFixo(cargo, x, 18, slot, 4, Align::Center).named(id + QStringLiteral("Cargo")));
        };
        if (pagueSe) {
            b.add(textoFixo(QStringLiteral("Pague-se em __/__/____"), 0, 6, slot, 4, Align::Center)
                      .named(QStringLiteral("pagueSe")));
            ++pos;
        }
        // The first signature decides the branch: the second and third print only when the first
        // is filled, and without it the organ's responsible person takes their room.
        if (!a.nome[0].isEmpty()) {
            // An empty signature is passed over without using a slot. With the first and third
            // filled they stand in the slots right after "Pague-se", yet keep the names ass1 and
            // ass3.
            for (int i = 0; i < 3; ++i)
                if (!a.nome[size_t(i)].isEmpty())
                    assinatura(a.nome[size_t(i)], a.cargo[size_t(i)], QStringLiteral("ass%1").arg(i + 1));
        } else {
            // No first signature: the organ's responsible person (or the entity's manager) beside "Pague-se".
            b.add(textoFixo(QString(), slot, 10, slot * 2, 4, Align::Left).named(QStringLiteral("responsavelNome")));
            b.add(textoFixo(QString(), slot, 14, slot * 2, 4, Align::Left).named(QStringLiteral("responsavelCargo")));
            // By bond the organ's person as stored, with no stand-in.
            b.beforePrint = [f, porTipo](PrintContext& ctx) {
                // Here porTipo is passed on as a second argument, which the call in the general
                // summary leaves out.
                const Responsavel p = f->responsavel(inteiroDe(ctx.value(QStringLiteral("CD_ORGAO"))), porTipo);
                const QString margem(3, u' ');
                ctx.band->element(QStringLiteral("responsavelNome"))->text = margem + p.nome + margem;
                ctx.band->element(QStringLiteral("responsavelCargo"))->text = margem + p.cargo + margem;
            };
        }
        r.addBand(b);
    }

    // ---- the filter and the bond types (with "Dados do filtro")
    {
        // Drops blank lines from the end only; one between two filled lines stays and keeps its
        // room. Two filled lines with a blank between them and two blanks after leave three lines,
        // so the band is 5.5 + 4 × 3 = 17.5 mm high.
        const QStringList filtros = [&] {
            QStringList l = o.filtros;
            while (!l.isEmpty() && l.last().trimmed().isEmpty())
                l.removeLast();
            return l;
        }();
        // By bond, once before the first group.
        const BandKind kind = porTipo ? BandKind::Title : BandKind::GroupFooter;
        // -1 goes with the title band, which belongs to no group; 1 places the band at the foot of
        // the sector.
        const int nivel = porTipo ? -1 : 1;
        Band b(QStringLiteral("filtros"), kind, 5.5 + 4 * double(filtros.size()), nivel);
        b.visible = o.dadosFiltro && !filtros.isEmpty();
        b.add(rotulo(QStringLiteral("Filtros:"), 0, 1, 20));
        for (int i = 0; i < filtros.size(); ++i)
            b.add(textoFixo(filtros[i], 0, 5 + 4 * i, W));
        r.addBand(b);

        // The bond types are looked up only with the option. Unlike the filter's band, which also
        // needs at least one line, this one shows its caption even when the list comes back empty.
        const QStringList vinculos = o.dadosFiltro ? data::linhasVinculos(figuras.tiposVinculo(o.escolhas.vinculos))
                                                   : QStringList();
        Band v(QStringLiteral("vinculos"), kind, 5.5 + 4 * double(vinculos.size()), nivel);
        v.visible = o.dadosFiltro;
        v.add(rotulo(QStringLiteral("VÍNCULOS:"), 0, 1, 24));
        for (int i = 0; i < vinculos.size(); ++i)
            v.add(textoFixo(vinculos[i], 0, 5 + 4 * i, W).named(QStringLiteral("vinculos%1").arg(i + 1)));
        r.addBand(v);
    }
    return r;
}

// Reads charges, figures and summaries, and opens the rows last. Missing employer rates do not
// stop it at once: whether they matter is known only when the cursor tells if there are rows, so
// the exception is kept and thrown at the end.
ExecucaoFolhaSetor::ExecucaoFolhaSetor(db::Transaction& tx, OpcoesFolhaSetor opcoes)
    : m_opcoes(std::move(opcoes)), m_figuras(tx)
{
    // The parameter has been moved from by now, so everything below reads the options from the
    // member.
    const OpcoesFolhaSetor& o = m_opcoes;
    // The conditions are checked before anything is read; the competence's rates
    // next, refused (below) only when there is something to list.
    filtroPagamentos(o);
    std::optional<data::TaxasAusentes> semTaxas;
    // Only TaxasAusentes is held back; another exception ends the construction. When it is caught,
    // m_encargos holds no value.
    try {
        const data::TaxasPatronais taxas = data::lerTaxasPatronais(tx, o.ano(), o.mes(), m_figuras.contador());
        m_motor = std::make_unique<calculation::MotorImpostos>(tx);
        m_encargos.emplace(tx, o, taxas, *m_motor, m_figuras.contador());
    } catch (const data::TaxasAusentes& x) {
        semTaxas = x;
    }
    // The five flags are the options whose parts need figures of their own: bases, vacations in
    // the note, appointment, benefit and the signatures. A new part that draws on them has to be
    // reflected here too, not only in definicao().
    m_figuras.preparar(o.ano(), o.mes(), o.escolhas.tipoFolha, o.bases, o.ferias, o.expedienteNomeacao, o.beneficio,
                       o.assinaturaResponsavel);
    // The summaries are read with opcoesResumos(o), while the rows and the charges take the
    // options as they are. Keep the difference in mind when changing a condition, as the totals
    // and the lines may not share it.
    m_listas = ListasSetor::ler(tx, opcoesResumos(o), m_figuras);
    m_linhas = cursorFolhaSetor(tx, o, m_figuras.numerado(), m_figuras.contador());
    // This test has to follow the opening of the rows. With nothing to list the kept exception is
    // let go; otherwise a copy of it is thrown, with its own type, and no object is made.
    if (semTaxas && !vazia())
        throw *semTaxas;
}

// Defined in this file, where the included engine header gives the complete type that deleting
// m_motor needs.
ExecucaoFolhaSetor::~ExecucaoFolhaSetor() = default;

report::Document ExecucaoFolhaSetor::documento(const report::EntityInfo& entidade, const report::Progress* progress,
                                               report::PageStorage storage)
{
    // m_encargos holds a value whenever there is something to list, but may have none for an empty
    // listing without rates, so call this only after vazia() has returned false. The definition
    // keeps pointers to the members and is used up within this call. It is built before the layout
    // starts because it reads the first row.
    const report::Report r = TRptFolhaSetor::definicao(m_opcoes, m_figuras, m_listas, *m_encargos, entidade, m_linhas);
    return report::layout(r, m_linhas, progress, storage);
}

} // namespace listings::reports
