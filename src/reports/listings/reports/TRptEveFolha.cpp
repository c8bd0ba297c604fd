#include "reports/listings/reports/TRptEveFolha.h"

#include "data/FuncaoGeral.h"
#include "platform/report/MultiColumn.h"

namespace listings::reports {

namespace {
namespace rpteve_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::Value;
using report::pxToMm;

const QString kTotal = QStringLiteral("###,##0.00");
// The line amount: two decimals and, unlike the designed "0.00;0.00", its minus sign.
const QString kLinha = QStringLiteral("0.00");

Font fonte(bool negrito = false) { return Font::arial(8, negrito); }

QString texto(const Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return s->trimmed();
    return report::formatValue(v);
}
QString texto(const DataSource& d, int r, const char* c) { return texto(d.value(r, QString::fromLatin1(c))); }

std::optional<sys::Currency> dinheiro(const Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    return std::nullopt;
}

// The value column of a row: the credit of an earning ('P'), the debit otherwise.
template <class Ler>
Value valorDe(Ler ler)
{
    const bool provento = texto(ler(QStringLiteral("TIPOPROV"))) == u"P";
    const auto v = dinheiro(ler(provento ? QStringLiteral("VL_TOTAL_PRO") : QStringLiteral("VL_TOTAL_DSP")));
    return v.value_or(sys::Currency());
}
Value valorLinha(const DataSource& d, int r)
{
    return valorDe([&](const QString& c) -> const Value& { return d.value(r, c); });
}
Value valorCelula(const report::CellRow& c)
{
    return valorDe([&](const QString& col) -> const Value& { return c.value(col); });
}

Element rotulo(const QString& t, double x, double y, double w, bool negrito = true, Align a = Align::Left)
{
    return Element::label(t, QRectF(x, y, w, 4), a).withFont(fonte(negrito));
}
Element expressao(report::RowFunction f, double x, double y, double w, const QString& mask = {},
                  Align a = Align::Left)
{
    return Element::expr(std::move(f), QRectF(x, y, w, 4), mask, a).withFont(fonte());
}

// One level of groups as the listing prints it.
struct Nivel
{
    QStringList campos;
    QString titulo;              // header caption ("Evento:", "Órgão:"); empty: bands hidden
    NivelAgrupamento codigoNome; // the columns of the code and name (the event's when empty)
    QString total;               // the caption of the total band
    bool comAno = false;         // the header shows the year (and the month, monthly)
    bool novaPagina = false;
};

std::vector<Nivel> niveis(const OpcoesFolhaEvento& o)
{
    const bool anual = o.anual();
    const NivelAgrupamento ext = nivelExterno(o.agrupamento), in = nivelInterno(o.agrupamento);
    const NivelAgrupamento evento{QStringLiteral("CD_PROVENTO"), QStringLiteral("PNOME"), QStringLiteral("Evento:")};
    const QStringList competencia = anual ? QStringList{QStringLiteral("CD_PROVENTO"), QStringLiteral("ANO_REF")}
                                          : QStringList{QStringLiteral("CD_PROVENTO"), QStringLiteral("ANO_REF"),
                                                        QStringLiteral("MES_REF")};
    const QString totalEvento = QStringLiteral("Total do Evento:");
    if (!ext.vazio())
        return {{competencia, evento.titulo, evento, totalEvento, true, false},
                {{ext.codigo}, ext.titulo, ext, QStringLiteral("Total ") + ext.titulo, false, true},
                {{in.codigo}, in.titulo, in, QStringLiteral("Total ") + in.titulo, false, true}};
    if (!in.vazio())
        return {{competencia, {}, {}, {}, false, false},
                {{QStringLiteral("CD_PROVENTO")}, evento.titulo, evento, totalEvento, false, true},
                {{in.codigo}, in.titulo, in, QStringLiteral("Total ") + in.titulo, false, true}};
    return {{competencia, {}, {}, {}, false, false},
            {{QStringLiteral("CD_PROVENTO")}, evento.titulo, evento, totalEvento, false, true}};
}

// The page header: the frame, then competence (or year), user, payroll type and legend.
void cabecalho(report::Report& r, const OpcoesFolhaEvento& o, const report::EntityInfo& entidade, bool anual)
{
    const double W = r.width();
    report::FrameOptions fo;
    fo.title = TRptEveFolha::titulo();
    fo.dateTime = o.dataHora;
    report::addPageFrame(r, entidade, fo);

    // Under the frame: one line, and the six legend lines with "Legenda".
    Band b(QStringLiteral("cabEvento"), BandKind::PageHeader, o.legenda ? 27 : 5.5);
    if (anual) {
        b.add(rotulo(QStringLiteral("Exercício:"), 0, 0.5, 20));
        b.add(rotulo(o.escolhas.ano, 20, 0.5, 40, false).named(QStringLiteral("exercicio")));
    } else {
        b.add(rotulo(QStringLiteral("Competência:"), 0, 0.5, 22));
        b.add(rotulo(FuncaoGeral::Comp_Extenso(o.escolhas.ano + o.escolhas.mes), 22, 0.5, 50, false)
                  .named(QStringLiteral("competencia")));
        b.add(rotulo(QStringLiteral("Usuário:"), 75, 0.5, 15));
        b.add(rotulo(o.usuario, 90, 0.5, 45, false));
        b.add(rotulo(QStringLiteral("Folha:"), 137, 0.5, 11));
        b.add(rotulo(o.tipoFolhaTexto, 148, 0.5, W - 148, false).named(QStringLiteral("folha")));
    }
    if (o.legenda) {
        const std::pair<const char*, QString> linhas[] = {
            {"Órgão:", o.legOrgao.isEmpty() ? QStringLiteral("TODOS") : o.legOrgao},
            {"Lotação:", o.legLotacao.isEmpty() ? QStringLiteral("TODAS") : o.legLotacao},
            {"Cargo:", o.legCargo.isEmpty() ? QStringLiteral("TODOS") : o.legCargo},
            {"Depto:", o.legDepto.isEmpty() ? QStringLiteral("TODOS") : o.legDepto},
            {"Setor:", o.legSetor.isEmpty() ? QStringLiteral("TODOS") : o.legSetor},
            {"Fonte:", o.legFonte.isEmpty() ? QStringLiteral("TODAS") : o.legFonte},
        };
        double y = 5;
        for (const auto& [t, v] : linhas) {
            b.add(rotulo(QString::fromUtf8(t), 0, y, 16));
            b.add(rotulo(v, 16, y, W - 16, false));
            y += 3.5;
        }
    }
    b.add(Element::hline(0, b.height - 0.3, W));
    r.addBand(b);
}

// The columns of the detail and of the employee lines: the third column (position or
// CPF) and the hours, which move left into the third column's place when it is not printed.
struct Colunas
{
    double terceira = 96, ch = 152;
};
Colunas colunas(const OpcoesFolhaEvento& o)
{
    Colunas c;
    if (o.terceira == TerceiraColuna::Nenhuma)
        c.ch = c.terceira;
    return c;
}

void cabecalhosColunas(Band& b, const OpcoesFolhaEvento& o, bool comRefValor, double W)
{
    const Colunas c = colunas(o);
    b.add(rotulo(QStringLiteral("Matrícula"), 0, 0.5, 18));
    b.add(rotulo(QStringLiteral("Funcionário"), 19, 0.5, 70));
    if (o.cargaHoraria)
        b.add(rotulo(QStringLiteral("CH"), c.ch, 0.5, 10).named(QStringLiteral("tituloCH")));
    if (o.terceira != TerceiraColuna::Nenhuma)
        b.add(rotulo(o.terceira == TerceiraColuna::Cargo ? QStringLiteral("Cargo") : QStringLiteral("CPF"), c.terceira,
                     0.5, 50)
                  .named(QStringLiteral("tituloTerceira")));
    if (comRefValor) {
        b.add(rotulo(QStringLiteral("Ref"), 164, 0.5, 12));
        b.add(rotulo(QStringLiteral("Valor"), W - 22, 0.5, 22, true, Align::Right));
    }
    b.add(Element::hline(0, 4.8, W));
}

void funcionario(Band& b, const OpcoesFolhaEvento& o, double y, bool negrito)
{
    const Colunas c = colunas(o);
    b.add(Element::column(QStringLiteral("MATRICULA"), QRectF(0, y, 18, 4)).withFont(fonte(negrito)));
    b.add(Element::column(QStringLiteral("FNOME"), QRectF(19, y, 76, 4)).withFont(fonte(negrito)));
    if (o.terceira != TerceiraColuna::Nenhuma)
        b.add(Element::column(o.terceira == TerceiraColuna::Cargo ? QStringLiteral("CNOME") : QStringLiteral("CPF"),
                              QRectF(c.terceira, y, 54, 4))
                  .withFont(fonte(negrito))
                  .named(QStringLiteral("terceira")));
    if (o.cargaHoraria)
        b.add(expressao([](const DataSource& d, int r) -> Value { return texto(d, r, "HORAS_TRAB"); }, c.ch, y, 10)
                  .withFont(fonte(negrito))
                  .named(QStringLiteral("ch")));
}

// Groups, their header and total bands, and the aggregates; `valor` the value
// column of a row (a packed row's sum of cells in the yearly listing).
void grupos(report::Report& r, const OpcoesFolhaEvento& o, const report::RowFunction& valor, bool anual)
{
    const double W = r.width();
    const std::vector<Nivel> ns = niveis(o);
    for (int i = 0; i < int(ns.size()); ++i) {
        const Nivel& n = ns[size_t(i)];
        report::Group g;
        g.name = QStringLiteral("nivel%1").arg(i);
        g.fields = n.campos;
        g.pageBreakBefore = i == 0 ? !n.titulo.isEmpty() : n.novaPagina;
        // A level that starts together with its enclosing one, which has already
        // turned the page, starts on that page.
        if (i > 0 && n.novaPagina) {
            QStringList acima;
            for (int k = 0; k < i; ++k)
                acima << ns[size_t(k)].campos;
            const bool acimaQuebra = i - 1 == 0 ? !ns[0].titulo.isEmpty() : ns[size_t(i - 1)].novaPagina;
            g.beforePrint = [acima, acimaQuebra, i](report::PrintContext& ctx) {
                bool comeca = ctx.row == 0;
                for (const QString& c : acima)
                    if (!comeca && report::keyText(ctx.data->value(ctx.row, c)) != report::keyText(ctx.data->value(ctx.row - 1, c)))
                        comeca = true;
                ctx.report.groups[i].pageBreakBefore = !(comeca && acimaQuebra);
            };
        }
        r.groups << g;

        report::Aggregate soma;
        soma.name = QStringLiteral("valor%1").arg(i);
        soma.expression = valor;
        soma.resetGroup = i;
        report::Aggregate vinculos;
        vinculos.name = QStringLiteral("vinculos%1").arg(i);
        vinculos.kind = report::AggregateKind::DistinctCount;
        vinculos.field = QStringLiteral("MATRICULA");
        vinculos.resetGroup = i;
        r.aggregates << soma << vinculos;

        if (n.titulo.isEmpty())
            continue;
        const NivelAgrupamento cn = n.codigoNome;
        const bool comAno = n.comAno;
        Band h(QStringLiteral("cab%1").arg(i), BandKind::GroupHeader, 5.5, i);
        h.add(rotulo(n.titulo, 0, 0.5, 24));
        h.add(expressao(
                  [cn, comAno, anual](const DataSource& d, int row) -> Value {
                      QString t = texto(d.value(row, cn.codigo)) + QStringLiteral(" - ") + texto(d.value(row, cn.nome));
                      if (comAno)
                          t += QStringLiteral("   ") + texto(d, row, "ANO_REF")
                               + (anual ? QString() : u'/' + texto(d, row, "MES_REF"));
                      return t;
                  },
                  24, 0.5, W - 24)
                  .bold()
                  .named(QStringLiteral("titulo%1").arg(i)));
        r.addBand(h);

        Band t(QStringLiteral("total%1").arg(i), BandKind::GroupFooter, 6, i);
        t.add(Element::hline(0, 0.3, W));
        t.add(rotulo(QStringLiteral("Total de Vínculos:"), 0, 1, 30));
        t.add(Element::sum(vinculos.name, QRectF(30, 1, 20, 4), QStringLiteral("0"), Align::Left).withFont(fonte(true)));
        t.add(rotulo(n.total, W - 90, 1, 60, true, Align::Right));
        t.add(Element::sum(soma.name, QRectF(W - 30, 1, 30, 4), kTotal).withFont(fonte(true)));
        r.addBand(t);
    }
}

} // namespace rpteve_impl
} // namespace

report::Report TRptEveFolha::definicao(const OpcoesFolhaEvento& o, const payslips::ContextoReferencia& ref,
                                       const report::EntityInfo& entidade)
{
    using namespace rpteve_impl;
    report::Report r;
    r.title = titulo();
    r.page = report::PageSetup::letter();
    const double W = r.width();
    cabecalho(r, o, entidade, false);
    grupos(r, o, valorLinha, false);
    const int interno = int(r.groups.size()) - 1;

    Band ch(QStringLiteral("titulos"), BandKind::ColumnHeader, 5.5, interno);
    cabecalhosColunas(ch, o, true, W);
    r.addBand(ch);

    Band d(QStringLiteral("detalhe"), BandKind::Detail, 4.2);
    d.borderBottom = o.separadores;
    funcionario(d, o, 0.2, false);
    d.add(expressao(
              [ref](const DataSource& ds, int row) -> Value {
                  payslips::LinhaReferencia l;
                  l.cprov = texto(ds, row, "CPROV");
                  const Value& rv = ds.value(row, QStringLiteral("REF"));
                  if (!report::isNull(rv))
                      l.ref = texto(rv);
                  l.quantidade = dinheiro(ds.value(row, QStringLiteral("QUANTIDADE")));
                  l.base = dinheiro(ds.value(row, QStringLiteral("BASE_CALCULO")));
                  l.tipoFalta = texto(ds, row, "TIPOFALTA");
                  l.operacao = texto(ds, row, "OPERACAO");
                  return payslips::textoReferencia(l, ref, payslips::VarianteReferencia::ListagemEvento);
              },
              164, 0.2, 24)
              .named(QStringLiteral("ref")));
    d.add(expressao(valorLinha, W - 30, 0.2, 30, kLinha, Align::Right).named(QStringLiteral("valor")));
    r.addBand(d);
    return r;
}

report::DataSource TRptEveFolha1::gradeAnual(const report::DataSource& linhas, const OpcoesFolhaEvento& o)
{
    using namespace rpteve_impl;
    QStringList chaves;
    for (const Nivel& n : niveis(o))
        chaves << n.campos;
    chaves << QStringLiteral("MATRICULA");
    return report::packCells(linhas, chaves, 4);
}

report::Report TRptEveFolha1::definicao(const OpcoesFolhaEvento& o, const report::EntityInfo& entidade)
{
    using namespace rpteve_impl;
    report::Report r;
    r.title = TRptEveFolha::titulo();
    r.page = report::PageSetup::letter();
    const double W = r.width();
    cabecalho(r, o, entidade, true);
    const report::RowFunction somaCelulas = report::sumOfCells(valorCelula);
    grupos(r, o, somaCelulas, true);
    const int interno = int(r.groups.size()) - 1;

    Band ch(QStringLiteral("titulos"), BandKind::ColumnHeader, 5.5, interno);
    cabecalhosColunas(ch, o, false, W);
    r.addBand(ch);

    // The employee: its line, its grid of months, its total.
    report::Group emp;
    emp.name = QStringLiteral("funcionario");
    emp.fields = {QStringLiteral("MATRICULA")};
    r.groups << emp;
    const int nivelEmp = int(r.groups.size()) - 1;
    report::Aggregate somaEmp;
    somaEmp.name = QStringLiteral("valorFuncionario");
    somaEmp.expression = somaCelulas;
    somaEmp.resetGroup = nivelEmp;
    r.aggregates << somaEmp;

    Band h(QStringLiteral("cabFuncionario"), BandKind::GroupHeader, 4.6, nivelEmp);
    h.borderBottom = o.separadores;
    funcionario(h, o, 0.3, true);
    r.addBand(h);

    Band d(QStringLiteral("grade"), BandKind::Detail, 4.2);
    const double celula = W / 4;
    report::addCells(d, 4, celula,
                     {{Element::column(QStringLiteral("MES_EXTENSO"), QRectF(4, 0.2, 9, 4)).withFont(fonte(true)), {}},
                      {Element::label(QStringLiteral(":"), QRectF(13, 0.2, 2, 4)).withFont(fonte()), {}},
                      {Element::expr({}, QRectF(15, 0.2, 25, 4), kLinha, Align::Right).withFont(fonte()), valorCelula}});
    r.addBand(d);

    Band t(QStringLiteral("totalFuncionario"), BandKind::GroupFooter, 4.6, nivelEmp);
    t.add(rotulo(QStringLiteral("Total"), 4, 0.3, 20));
    t.add(Element::sum(somaEmp.name, QRectF(15, 0.3, 25, 4), kTotal).withFont(fonte(true)));
    r.addBand(t);
    return r;
}

payslips::ContextoReferencia contextoReferenciaEvento(db::Transaction& tx)
{
    using namespace rpteve_impl;
    payslips::ContextoReferencia c;
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 ADCIONAL_NOTURNO, FALTA FROM PARAMS_SYSTEM ORDER BY CODIGO"));
    q.execute();
    if (q.next()) {
        c.adicionalNoturno = q.value(0).toString().trimmed();
        c.falta = q.value(1).toString().trimmed();
    }
    return c;
}

ExecucaoFolhaEvento::ExecucaoFolhaEvento(db::Transaction& tx, OpcoesFolhaEvento opcoes)
    : m_opcoes(std::move(opcoes))
{
    using namespace rpteve_impl;
    if (!m_opcoes.anual()) {
        m_ref = contextoReferenciaEvento(tx);
        ++m_comandos;
    }
    m_linhas = cursorFolhaEvento(tx, m_opcoes, &m_comandos);
}

report::Document ExecucaoFolhaEvento::documento(const report::EntityInfo& entidade, const report::Progress* progress,
                                                report::PageStorage storage)
{
    if (m_opcoes.anual())
        return report::layout(TRptEveFolha1::definicao(m_opcoes, entidade), TRptEveFolha1::gradeAnual(m_linhas, m_opcoes),
                              progress, storage);
    return report::layout(TRptEveFolha::definicao(m_opcoes, m_ref, entidade), m_linhas, progress, storage);
}

} // namespace listings::reports
