#include "reports/listings/reports/TRptfolha.h"

#include "reports/listings/reports/LegendaColuna.h"

#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeral.h"
#include "data/TextosFolha.h"
#include "data/reports/BlocoFechamento.h"
#include "platform/report/Format.h"

namespace listings::reports {

namespace {
namespace rptfolha_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::PrintContext;
using report::Value;
using report::pxToMm;

// The dataset's format of a pay row's amounts; the sums print with their sign.
const QString kLtLinha = QStringLiteral("###,###,##0.00;-###,###,##0.00");
const QString kLtSoma = QStringLiteral("###,###,##0.00");

QString textoLt(const DataSource& d, int r, const char* coluna) { return report::keyText(d.value(r, QString::fromLatin1(coluna))); }

std::optional<sys::Currency> dinheiroLt(const DataSource& d, int r, const char* coluna)
{
    const Value& v = d.value(r, QString::fromLatin1(coluna));
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    return std::nullopt;
}

std::int64_t inteiroLt(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return c->raw() / sys::Currency::Scale;
    return report::keyText(v).trimmed().toLongLong();
}

// The report's type: 11 px, or 13 px with "Letras Grandes" (in points at 96 px an inch).
struct Tipos
{
    double pt;
    Font normal() const { return Font::arial(pt); }
    Font negrito() const { return Font::arial(pt, true); }
};

// Columns (mm).
constexpr double kLtEvento = 0, kLtRef = 84, kLtProv = 108, kLtDesc = 140, kLtLiq = 172;
constexpr double kLtValorW = 30;

} // namespace rptfolha_impl
} // namespace


ListasLotacao ListasLotacao::ler(db::Transaction& tx, const OpcoesFolhaLotacao& o, FigurasListagem& figuras)
{
    using namespace rptfolha_impl;
    ListasLotacao l;
    // Without a competence the lists cannot be asked for; the openers that set the option set it.
    if (o.funcSemProc && !o.ano.isEmpty() && !o.mes.isEmpty()) {
        l.afastados = afastadosLotacao(tx, o, figuras.contador());
        l.desligados = desligadosLotacao(tx, o, figuras.contador());
    }
    l.eventos = resumoEventosLotacao(tx, o, figuras.contador());
    return l;
}

report::Report TRptfolha::definicao(const OpcoesFolhaLotacao& o, FigurasListagem& figuras, const ListasLotacao& listas,
                                    const EncargosFolhaLotacao& encargos, const report::EntityInfo& entidade)
{
    using namespace rptfolha_impl;
    report::Report r;
    r.title = titulo();
    r.page = report::PageSetup::letter();
    const double W = r.width();
    const Tipos tp{(o.letrasGrandes ? 13.0 : 11.0) * 0.75};
    const double h = o.letrasGrandes ? 5.0 : 4.2; // a text row
    FigurasListagem* f = &figuras;
    const QString ano = o.ano, mes = o.mes;

    const auto rotulo = [&](const QString& t, double x, double y, double w, Align a = Align::Left) {
        return Element::label(t, QRectF(x, y, w, h), a).withFont(tp.negrito());
    };
    const auto fixo = [&](const QString& t, double x, double y, double w, Align a = Align::Left) {
        return Element::label(t, QRectF(x, y, w, h), a).withFont(tp.normal());
    };
    const auto coluna = [&](const char* campo, double x, double y, double w, const QString& mascara = {},
                            Align a = Align::Left) {
        return Element::column(QString::fromLatin1(campo), QRectF(x, y, w, h), mascara, a).withFont(tp.normal());
    };
    const auto expressao = [&](report::RowFunction fn, double x, double y, double w, const QString& mascara = {},
                               Align a = Align::Left) {
        return Element::expr(std::move(fn), QRectF(x, y, w, h), mascara, a).withFont(tp.normal());
    };

    report::FrameOptions fo;
    fo.title = titulo();
    fo.titleCaption = QStringLiteral("RELATÓRIO:");
    fo.dateTime = o.mostrarDataHora;
    fo.info = o.informacoes.trimmed();
    report::addPageFrame(r, entidade, fo);

    // ---- the filter data under the page header (with "Dados do filtro")
    if (o.mostrarFiltros) {
        const auto ou = [](const QString& v, const char* vazio) {
            return v.trimmed().isEmpty() ? QString::fromLatin1(vazio) : v;
        };
        const QStringList vinculos = data::linhasVinculos(figuras.tiposVinculo(o.escolhas.vinculos));
        Band b(QStringLiteral("filtros"), BandKind::PageHeader, 3 * h + 1.5 + h * double(vinculos.size()));
        const double c2 = W / 2;
        const std::pair<const char*, QString> itens[] = {
            {"ÓRGÃO:", ou(o.orgao, "TODOS")},     {"SETOR:", ou(o.setor, "TODOS")},
            {"FONTE:", ou(o.fonte, "TODAS")},     {"LOTAÇÃO:", ou(o.lotacao, "TODAS")},
            {"DEPTO:", ou(o.departamento, "TODOS")}, {"CARGO:", ou(o.cargo, "TODOS")}};
        for (int i = 0; i < 6; ++i) {
            const double x = (i % 2) ? c2 : 0, y = 0.5 + h * (i / 2);
            const QString t = QString::fromUtf8(itens[i].first);
            constexpr double kRotuloW = 24;
            b.add(rotulo(t, x, y, kRotuloW));
            b.add(fixo(itens[i].second, x + kRotuloW, y, c2 - kRotuloW - 2)
                      .named(QStringLiteral("filtro%1").arg(i)));
        }
        b.add(rotulo(QStringLiteral("VÍNCULOS:"), 0, 0.5 + 3 * h, 24));
        for (int i = 0; i < vinculos.size(); ++i)
            b.add(Element::label(vinculos[i], QRectF(24, 0.5 + 3 * h + h * i, W - 24, h))
                      .withFont(Font::courier(tp.pt))
                      .named(QStringLiteral("vinculos%1").arg(i + 1)));
        b.add(Element::hline(0, b.height - 0.3, W, 0.2));
        r.addBand(b);
    }

    // ---- groups: posting (a new page each), bond
    report::Group lotacao;
    lotacao.name = QStringLiteral("lotacao");
    lotacao.fields = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_LOTA")};
    lotacao.pageBreakBefore = true;
    report::Group vinculo;
    vinculo.name = QStringLiteral("vinculo");
    vinculo.fields = {QStringLiteral("MATRICULA")};
    vinculo.keepTogether = true;
    r.groups << lotacao << vinculo;

    const auto soma = [&r](const char* nome, const char* campo) {
        report::Aggregate a;
        a.name = QString::fromLatin1(nome);
        a.field = QString::fromLatin1(campo);
        a.resetGroup = 1;
        r.aggregates.append(a);
    };
    soma("proVinculo", "TOTAL_PRO");
    soma("dspVinculo", "TOTAL_DSP");
    soma("liqVinculo", "VALOR_LIQUIDO");

    // ---- posting header
    {
        Band b(QStringLiteral("cabLotacao"), BandKind::GroupHeader, 3 * h + 2, 0);
        b.add(rotulo(QStringLiteral("ORGAO:"), 0, 0.5, 16));
        b.add(coluna("ONOME", 16, 0.5, W - 16).named(QStringLiteral("orgao")));
        b.add(expressao([](const DataSource& d, int row) -> Value {
                  const QString c = textoLt(d, row, "LOTACAO").trimmed();
                  return c.isEmpty() || c == u"0" ? QString() : c;
              },
                        0, 0.5 + h, 14)
                  .bold()
                  .named(QStringLiteral("codigoLotacao")));
        b.add(coluna("LNOME", 15, 0.5 + h, 100).named(QStringLiteral("lotacao")));
        b.add(rotulo(QStringLiteral("COMPETÊNCIA:"), 118, 0.5 + h, 28));
        b.add(fixo(ano.isEmpty() && mes.isEmpty() ? QString() : FuncaoGeral::Comp_Extenso(ano + mes), 146, 0.5 + h,
                   W - 146)
                  .named(QStringLiteral("competencia")));
        b.add(rotulo(QStringLiteral("EMISSÃO:"), 0, 0.5 + 2 * h, 20));
        b.add(fixo(o.emissao, 20, 0.5 + 2 * h, 60).named(QStringLiteral("emissao")));
        b.add(rotulo(QStringLiteral("TIPO:"), 118, 0.5 + 2 * h, 12));
        b.add(fixo(o.tipoFolha, 130, 0.5 + 2 * h, 30).named(QStringLiteral("tipo")));
        b.add(Element::hline(0, 3 * h + 1.5, W, 0.2));
        r.addBand(b);
    }

    // ---- bond title: registration, name, position; the second row with the level or the act
    {
        const bool segunda = o.mostrarNivel || o.expNomeacao;
        Band b(QStringLiteral("cabVinculo"), BandKind::GroupHeader, (segunda ? 2 : 1) * h + 1, 1);
        b.add(coluna("MATRICULA", 0, 0.5, 20).bold().named(QStringLiteral("matricula")));
        b.add(coluna("NFUNC", 21, 0.5, 95).named(QStringLiteral("nome")));
        b.add(coluna("CNOME", 118, 0.5, W - 118).named(QStringLiteral("cargo")));
        if (segunda) {
            const double y = 0.5 + h;
            b.add(expressao(
                      [f](const DataSource& d, int row) -> Value {
                          const Value& n = d.value(row, QStringLiteral("CD_NIVSAL"));
                          return report::isNull(n) ? QString() : f->contraCheque().refNivel(inteiroLt(n)).trimmed();
                      },
                      0, y, 40)
                      .named(QStringLiteral("nivel")));
            if (o.expNomeacao) {
                const auto exp = [f](const DataSource& d, int row) {
                    return f->expediente(textoLt(d, row, "MATRICULA").left(7));
                };
                b.add(rotulo(QStringLiteral("Exp. Nomeação:"), 42, y, 30));
                b.add(expressao([exp](const DataSource& d, int row) -> Value {
                          const auto e = exp(d, row);
                          return e ? e->numero : QString();
                      },
                                72, y, 30)
                          .named(QStringLiteral("expNumero")));
                b.add(rotulo(QStringLiteral("Data:"), 104, y, 12));
                b.add(expressao([exp](const DataSource& d, int row) -> Value {
                          const auto e = exp(d, row);
                          return e && e->data.isValid() ? Value(e->data) : Value();
                      },
                                116, y, 24, QStringLiteral("dd/mm/yyyy"))
                          .named(QStringLiteral("expData")));
                b.add(rotulo(QStringLiteral("Tipo:"), 142, y, 12));
                b.add(expressao([exp](const DataSource& d, int row) -> Value {
                          const auto e = exp(d, row);
                          return e ? e->tipo : QString();
                      },
                                154, y, W - 154)
                          .named(QStringLiteral("expTipo")));
            }
        }
        r.addBand(b);

        Band c(QStringLiteral("colunasVinculo"), BandKind::ColumnHeader, h + 0.5, 1);
        c.add(rotulo(QStringLiteral("EVENTO"), kLtEvento, 0, kLtRef - kLtEvento));
        c.add(rotulo(QStringLiteral("REFERÊNCIA"), kLtRef, 0, kLtProv - kLtRef));
        c.add(rotulo(QStringLiteral("PROVENTOS"), kLtProv, 0, kLtValorW, Align::Right));
        c.add(rotulo(QStringLiteral("DESCONTOS"), kLtDesc, 0, kLtValorW, Align::Right));
        c.add(rotulo(QStringLiteral("VALOR LÍQUIDO"), kLtLiq, 0, W - kLtLiq, Align::Right));
        c.add(Element::hline(0, h + 0.2, W, 0.2));
        r.addBand(c);
    }

    // ---- pay rows
    {
        Band b(QStringLiteral("linha"), BandKind::Detail, h);
        // The event's caption within its column: the vacation due of a period named by it, as
        // the listing by sector names it.
        const QRectF caixaEvento(kLtEvento, 0, kLtRef - kLtEvento - 1, h);
        b.add(fixo(QString(), caixaEvento.x(), 0, caixaEvento.width()).named(QStringLiteral("evento")));
        b.beforePrint = [f, caixaEvento](PrintContext& ctx) {
            const DataSource& d = *ctx.data;
            const int row = ctx.row;
            std::optional<QString> ref;
            if (!report::isNull(d.value(row, QStringLiteral("REF"))))
                ref = report::keyText(d.value(row, QStringLiteral("REF")));
            legendaNaColuna(*ctx.band->element(QStringLiteral("evento")), caixaEvento,
                            f->nomeEvento(textoLt(d, row, "NPROV"), textoLt(d, row, "CPROV"),
                                          dinheiroLt(d, row, "QUANTIDADE"), textoLt(d, row, "ANO"),
                                          textoLt(d, row, "MES"), textoLt(d, row, "MATRICULA"), ref));
        };
        b.add(expressao(
                  [f](const DataSource& d, int row) -> Value {
                      payslips::LinhaReferencia l;
                      l.cprov = textoLt(d, row, "CPROV").trimmed();
                      if (!report::isNull(d.value(row, QStringLiteral("REF"))))
                          l.ref = report::keyText(d.value(row, QStringLiteral("REF")));
                      l.quantidade = dinheiroLt(d, row, "QUANTIDADE");
                      l.base = dinheiroLt(d, row, "BASE_CALCULO");
                      l.tipoFalta = textoLt(d, row, "TIPOFALTA");
                      l.operacao = textoLt(d, row, "OPERACAO").trimmed();
                      l.tipoDecimo = textoLt(d, row, "TIPODECIMO");
                      return f->referencia(l, payslips::VarianteReferencia::ListagemLotacao,
                                           inteiroLt(d.value(row, QStringLiteral("VINCULO"))),
                                           inteiroLt(d.value(row, QStringLiteral("CD_FUNCIONA"))),
                                           textoLt(d, row, "MATRICULA"), textoLt(d, row, "ANO"), textoLt(d, row, "MES"));
                  },
                  kLtRef, 0, kLtProv - kLtRef - 1)
                  .named(QStringLiteral("referencia")));
        b.add(coluna("TOTAL_PRO", kLtProv, 0, kLtValorW, kLtLinha, Align::Right).named(QStringLiteral("provento")));
        b.add(coluna("TOTAL_DSP", kLtDesc, 0, kLtValorW, kLtLinha, Align::Right).named(QStringLiteral("desconto")));
        r.addBand(b);
    }

    // ---- bond totals: bond type, hours, totals; admission; note and signature
    {
        Band b(QStringLiteral("totaisVinculo"), BandKind::GroupFooter, h + 1, 1);
        b.add(Element::hline(kLtProv, 0.3, W - kLtProv, 0.2));
        b.add(rotulo(QStringLiteral("VÍNCULO:"), 0, 0.8, 20));
        b.add(coluna("VNOME", 20, 0.8, 45).named(QStringLiteral("vinculo")));
        if (o.mostrarCh) {
            b.add(rotulo(QStringLiteral("CH:"), 66, 0.8, 8));
            b.add(coluna("HORAS_TRAB", 74, 0.8, 12).named(QStringLiteral("ch")));
        }
        b.add(rotulo(QStringLiteral("TOTAIS"), 90, 0.8, 17));
        for (const auto& [agregado, x, nome] : {std::tuple{"proVinculo", kLtProv, "totalProventos"},
                                                std::tuple{"dspVinculo", kLtDesc, "totalDescontos"},
                                                std::tuple{"liqVinculo", kLtLiq, "liquido"}})
            b.add(Element::sum(QString::fromLatin1(agregado), QRectF(x, 0.8, x == kLtLiq ? W - kLtLiq : kLtValorW, h), kLtSoma,
                               Align::Right)
                      .withFont(tp.negrito())
                      .named(QString::fromLatin1(nome)));
        r.addBand(b);

        if (o.mostrarAdmissao) {
            Band a(QStringLiteral("admissaoVinculo"), BandKind::GroupFooter, h, 1);
            a.add(rotulo(QStringLiteral("Dta. Admiss.:"), 0, 0, 28));
            a.add(coluna("DAT_ADMISS", 28, 0, 30, QStringLiteral("dd/mm/yyyy")).named(QStringLiteral("admissao")));
            r.addBand(a);
        }

        Band n(QStringLiteral("obsVinculo"), BandKind::GroupFooter, h + 1.5, 1);
        n.add(rotulo(QStringLiteral("Obs.:"), 0, 0.5, 12));
        n.add(fixo(QString(), 12, 0.5, 90).named(QStringLiteral("obs")));
        if (o.assinaturaFunc)
            n.add(fixo(QStringLiteral("Assinatura: ______________________________________"), 104, 0.5, W - 104)
                      .named(QStringLiteral("assinatura")));
        const bool ferias = o.ferias, assinatura = o.assinaturaFunc;
        n.beforePrint = [f, ano, mes, ferias, assinatura](PrintContext& ctx) {
            QString nota;
            if (!ano.isEmpty() && !mes.isEmpty()) {
                const QString m = report::keyText(ctx.value(QStringLiteral("MATRICULA"))).trimmed();
                const QString comp = ano + mes;
                const QString codigo = f->contraCheque().codigoAfastamento(m, comp, comp);
                if (!codigo.isEmpty())
                    nota = notaAfastamentoLotacao(codigo);
                else if (ferias && f->feriasNoMes(ano, mes, m))
                    nota = QStringLiteral("GOZANDO FÉRIAS");
            }
            ctx.band->element(QStringLiteral("obs"))->text = nota;
            ctx.print = !nota.isEmpty() || assinatura;
        };
        r.addBand(n);
    }

    // ---- at the foot of each posting: the lists, then the summary
    const QStringList chave = {QStringLiteral("CD_ORGAO"), QStringLiteral("CD_LOTA")};
    const auto lista = [&](const QString& nome, const QString& tituloLista, const DataSource& dados, bool desligados) {
        report::ChildReport c;
        c.name = nome;
        c.data = &dados;
        c.masterFields = chave;
        c.childFields = {QStringLiteral("ORGAO"), QStringLiteral("LOTACAO")};
        c.attachGroup = 0;
        Band hd(nome + QStringLiteral("Cab"), BandKind::ChildHeader, 2 * h + 2.5);
        hd.add(rotulo(tituloLista, 0, 1, W));
        hd.add(rotulo(QStringLiteral("MATRÍCULA"), 0, 1 + h, 20));
        hd.add(rotulo(QStringLiteral("NOME"), 21, 1 + h, 60));
        hd.add(rotulo(QStringLiteral("CARGO"), 90, 1 + h, 50));
        hd.add(rotulo(QStringLiteral("VÍNCULO"), 145, 1 + h, 50));
        hd.add(Element::hline(0, 2 * h + 1.5, W, 0.2));
        c.bands << hd;
        Band d(nome + QStringLiteral("Linha"), BandKind::ChildDetail, 2 * h + 0.5);
        d.add(coluna("MATRICULA", 0, 0, 20));
        d.add(coluna("NOME", 21, 0, 68));
        d.add(expressao([](const DataSource& s, int row) -> Value { return textoLt(s, row, "CCOD") + u'-' + textoLt(s, row, "CNOME"); },
                        90, 0, 54));
        d.add(expressao([](const DataSource& s, int row) -> Value { return textoLt(s, row, "VCOD") + u'-' + textoLt(s, row, "VNOME"); },
                        145, 0, W - 145));
        if (!desligados) {
            d.add(rotulo(QStringLiteral("Motivo:"), 21, h, 16));
            d.add(coluna("T_AFAST", 37, h, 64));
            d.add(rotulo(QStringLiteral("Período:"), 103, h, 18));
            d.add(expressao(
                [](const DataSource& s, int row) -> Value {
                    const auto data = [&](const char* c) {
                        return report::formatValue(s.value(row, QString::fromLatin1(c)), QStringLiteral("dd/mm/yyyy"));
                    };
                    return data("DATA_INICIAL") + QStringLiteral(" a ") + data("DATA_FINAL");
                },
                121, h, W - 121));
        } else {
            d.add(rotulo(QStringLiteral("Data:"), 21, h, 12));
            d.add(coluna("DATA_DESLIG", 33, h, 22, QStringLiteral("dd/mm/yyyy")));
            d.add(rotulo(QStringLiteral("TIPO:"), 57, h, 12));
            d.add(Element::memo(QString(), QRectF(69, h, W - 69, h), QStringLiteral("MOTIVO")).withFont(tp.normal()));
        }
        c.bands << d;
        r.children << c;
    };
    if (o.funcSemProc) {
        lista(QStringLiteral("afastados"), QStringLiteral("Funcionários Afastados"), listas.afastados, false);
        lista(QStringLiteral("desligados"), QStringLiteral("Funcionários Desligados"), listas.desligados, true);
    }

    const Assinaturas& ass = figuras.assinaturas();
    const bool semAssinaturas = ass.nome[0].isEmpty() && ass.nome[1].isEmpty() && ass.nome[2].isEmpty();
    {
        report::ChildReport c;
        c.name = QStringLiteral("resumoLotacao");
        c.data = &listas.eventos;
        c.masterFields = chave;
        c.childFields = chave;
        c.attachGroup = 0;
        Band hd(QStringLiteral("resumoCab"), BandKind::ChildHeader, 2 * h + 2.5);
        hd.pageBreakBefore = o.quebraResumo;
        hd.add(rotulo(QStringLiteral("RESUMO DA LOTAÇÃO"), 0, 1, W, Align::Center));
        hd.add(rotulo(QStringLiteral("CÓD"), 0, 1 + h, 12));
        hd.add(rotulo(QStringLiteral("DESCRIÇÃO"), 13, 1 + h, 60));
        hd.add(rotulo(QStringLiteral("QTDE"), 84, 1 + h, 20, Align::Right));
        hd.add(rotulo(QStringLiteral("PROVENTOS"), kLtProv, 1 + h, kLtValorW, Align::Right));
        hd.add(rotulo(QStringLiteral("DESPESAS"), kLtDesc, 1 + h, kLtValorW, Align::Right));
        hd.add(rotulo(QStringLiteral("TOTAIS"), kLtLiq, 1 + h, W - kLtLiq, Align::Right));
        hd.add(Element::hline(0, 2 * h + 1.5, W, 0.2));
        c.bands << hd;
        Band d(QStringLiteral("resumoLinha"), BandKind::ChildDetail, h);
        d.add(coluna("CD_PROVENTO", 0, 0, 12));
        const QRectF caixaNome(13, 0, 70, h);
        d.add(fixo(QString(), caixaNome.x(), 0, caixaNome.width()).named(QStringLiteral("nome")));
        d.beforePrint = [caixaNome](PrintContext& ctx) {
            legendaNaColuna(*ctx.band->element(QStringLiteral("nome")), caixaNome,
                            report::keyText(ctx.value(QStringLiteral("NPROV"))));
        };
        d.add(coluna("QTDE_VINC", 84, 0, 20, QString(), Align::Right));
        d.add(coluna("TOTAL_PROVENTOS", kLtProv, 0, kLtValorW, kLtSoma, Align::Right));
        d.add(coluna("TOTAL_DESPESAS", kLtDesc, 0, kLtValorW, kLtSoma, Align::Right));
        c.bands << d;
        for (const auto& [nome, campo] : {std::pair{"somaPro", "TOTAL_PROVENTOS"}, std::pair{"somaDsp", "TOTAL_DESPESAS"}}) {
            report::Aggregate a;
            a.name = QString::fromLatin1(nome);
            a.field = QString::fromLatin1(campo);
            c.aggregates << a;
        }

        // The sums of the event lines, with their sign.
        Band t(QStringLiteral("resumoTotais"), BandKind::ChildFooter, 3 * h + 1.5);
        t.add(Element::hline(kLtProv, 0.3, W - kLtProv, 0.2));
        const char* const totais[] = {"TOTAL DE PROVENTOS", "TOTAL DE DESCONTOS", "TOTAL LÍQUIDO"};
        for (int i = 0; i < 3; ++i) {
            t.add(rotulo(QString::fromUtf8(totais[i]), 13, 0.8 + h * i, 90));
            t.add(Element::label(QString(), QRectF(kLtLiq, 0.8 + h * i, W - kLtLiq, h), Align::Right)
                      .withFont(i == 2 ? tp.negrito() : tp.normal())
                      .named(QStringLiteral("total%1").arg(i)));
        }
        t.beforePrint = [](PrintContext& ctx) {
            const auto valor = [&](const char* nome) {
                const Value v = ctx.aggregate(QString::fromLatin1(nome));
                if (const auto* c = std::get_if<sys::Currency>(&v))
                    return *c;
                if (const auto* i = std::get_if<std::int64_t>(&v))
                    return sys::Currency::fromUnits(*i);
                return sys::Currency();
            };
            const sys::Currency pro = valor("somaPro"), dsp = valor("somaDsp");
            ctx.band->element(QStringLiteral("total0"))->text = report::formatNumber(pro, kLtSoma);
            ctx.band->element(QStringLiteral("total1"))->text = report::formatNumber(dsp, kLtSoma);
            ctx.band->element(QStringLiteral("total2"))->text = report::formatNumber(pro - dsp, kLtSoma);
        };
        c.bands << t;

        // Bases, charges, payment split and the count of bonds.
        data::LayoutFechamento lf;
        lf.xRotulo = 13;
        lf.larguraRotulo = 80;
        lf.xQtde = 84;
        lf.larguraQtde = 20;
        lf.xValor = kLtLiq;
        lf.larguraValor = W - kLtLiq;
        lf.alturaLinha = h;
        lf.fonte = tp.negrito();
        const EncargosFolhaLotacao* e = &encargos;
        c.bands << data::bandaFechamento(QStringLiteral("resumoEncargos"), BandKind::ChildFooter, -1, encargos.linhas(),
                                         lf, [e](const PrintContext& ctx) {
                                             return &e->lotacao({report::keyText(ctx.value(QStringLiteral("CD_ORGAO"))),
                                                                 report::keyText(ctx.value(QStringLiteral("CD_LOTA")))});
                                         });

        // "Pague-se" with the responsible of the posting's own organ, when no signature is configured.
        if (o.assinaturaGestor && semAssinaturas) {
            Band a(QStringLiteral("gestor"), BandKind::ChildFooter, 4 * h + 4);
            a.add(fixo(QStringLiteral("Pague-se em  ____ /____ /________"), 0, 2, W, Align::Center));
            a.add(fixo(QStringLiteral("______________________________________"), 0, 2 + 2 * h, W, Align::Center));
            a.add(fixo(QString(), 0, 2 + 3 * h, W, Align::Center).named(QStringLiteral("gestorNome")));
            a.add(fixo(QString(), 0, 2 + 4 * h, W, Align::Center).named(QStringLiteral("gestorCargo")));
            a.height = 3 + 5 * h;
            a.beforePrint = [f](PrintContext& ctx) {
                const Responsavel p = f->responsavel(inteiroLt(ctx.value(QStringLiteral("CD_ORGAO"))));
                const QString margem(3, u' ');
                ctx.band->element(QStringLiteral("gestorNome"))->text = margem + p.nome + margem;
                ctx.band->element(QStringLiteral("gestorCargo"))->text = margem + p.cargo + margem;
            };
            c.bands << a;
        }
        r.children << c;
    }

    // ---- the signature band at the end of the report
    if (o.assinaturaGestor && !semAssinaturas) {
        Band b(QStringLiteral("assinaturas"), BandKind::Summary, 4 * h + 8);
        const double slot = W / 3;
        const bool todas = ass.nome[0].isEmpty();
        for (int i = 0; i < 3; ++i) {
            if (!todas && ass.nome[size_t(i)].isEmpty())
                continue;
            const double x = slot * i;
            b.add(fixo(QStringLiteral("___________________________"), x, 8, slot, Align::Center));
            b.add(fixo(ass.nome[size_t(i)], x, 8 + h, slot, Align::Center).named(QStringLiteral("ass%1Nome").arg(i + 1)));
            b.add(fixo(ass.cargo[size_t(i)], x, 8 + 2 * h, slot, Align::Center).named(QStringLiteral("ass%1Cargo").arg(i + 1)));
        }
        r.addBand(b);
    }
    return r;
}

ExecucaoFolhaLotacao::ExecucaoFolhaLotacao(db::Transaction& tx, OpcoesFolhaLotacao opcoes)
    : m_opcoes(std::move(opcoes)), m_figuras(tx)
{
    using namespace rptfolha_impl;
    const OpcoesFolhaLotacao& o = m_opcoes;
    // The conditions are checked before anything is read.
    filtroPagamentosLotacao(o);
    const TaxasEntidade taxas = lerTaxasEntidade(tx, m_figuras.contador());
    m_motor = std::make_unique<calculation::MotorImpostos>(tx);
    m_encargos.emplace(tx, o, taxas, *m_motor, m_figuras.contador());
    const QString ano = o.ano.isEmpty() ? o.escolhas.ano : o.ano;
    const QString mes = o.mes.isEmpty() ? o.escolhas.mes : o.mes;
    m_figuras.preparar(ano, mes, o.escolhas.tipoFolha, false, o.ferias && !o.ano.isEmpty(), o.expNomeacao, false,
                       o.assinaturaGestor);
    m_listas = ListasLotacao::ler(tx, o, m_figuras);
    m_linhas = cursorFolhaLotacao(tx, o, m_figuras.contador());
}

ExecucaoFolhaLotacao::~ExecucaoFolhaLotacao() = default;

report::Document ExecucaoFolhaLotacao::documento(const report::EntityInfo& entidade, const report::Progress* progress,
                                                 report::PageStorage storage)
{
    using namespace rptfolha_impl;
    const report::Report r = TRptfolha::definicao(m_opcoes, m_figuras, m_listas, *m_encargos, entidade);
    return report::layout(r, m_linhas, progress, storage);
}

} // namespace listings::reports
