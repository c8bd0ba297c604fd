#include "reports/summaries/EsqueletoResumo.h"

#include "data/FuncaoGeral.h"
#include "data/reports/BlocoFechamento.h"
#include "platform/report/Format.h"

#include <memory>

namespace summaries {

namespace {
namespace esqueleto_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::PrintContext;
using report::Value;

QString texto(const DataSource& d, int row, const QString& coluna) { return report::keyText(d.value(row, coluna)); }

Element rotulo(const QString& t, double x, double y, double w, bool negrito = true)
{
    return Element::label(t, QRectF(x, y, w, 4)).withFont(Font::courier(8, negrito));
}

sys::Currency dinheiro(const Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    return {};
}

} // namespace esqueleto_impl
} // namespace

using namespace esqueleto_impl;

report::Report definicaoResumo(const ConteudoResumo& c, const FigurasResumo& figuras, const report::EntityInfo& entidade)
{
    const DescricaoVariante& d = descricao(c.variante);
    const ParametrosResumo& p = c.parametros;
    report::Report r;
    r.title = d.titulo;
    r.page = report::PageSetup::letter();
    r.operatorName = p.usuario;
    const double W = r.width();

    report::FrameOptions fo;
    fo.title = d.titulo;
    fo.showOperator = d.usuario;
    fo.operatorCaption = QStringLiteral("Usuário: ");
    fo.dateTime = p.dataHora || d.rotuloDataHora;
    fo.info = p.informacao;
    fo.headerHeight = report::pxToMm(p.informacao.isEmpty() ? 50 : 66);
    report::addPageFrame(r, entidade, fo);
    if (!p.dataHora && d.rotuloDataHora) {
        // The date and hour hidden, the caption kept.
        Element* dt = r.element(report::kFrameHeader, QStringLiteral("frameDateTime"));
        dt->kind = report::ElementKind::Label;
        dt->text = QStringLiteral("Data/Hora:");
    }

    // ---- groups
    report::Group externo;
    externo.name = QStringLiteral("externo");
    externo.fields = d.quebraPorOrgao ? QStringList{QStringLiteral("OCODIGO")} : QStringList{QStringLiteral("COMP")};
    externo.pageBreakAfter = d.quebraPorOrgao;
    r.groups << externo;
    report::Group interno;
    interno.name = QStringLiteral("interno");
    const bool soOrgao = d.codigo.isEmpty();
    interno.fields = soOrgao ? QStringList{QStringLiteral("OCODIGO")} : QStringList{QStringLiteral("OCODIGO"), d.codigo};
    interno.pageBreakAfter = true;
    r.groups << interno;

    // ---- running sums of the group's lines
    for (const auto& [nome, campo] : {std::pair{"proventos", "TOTAL_PROVENTOS"}, std::pair{"descontos", "TOTAL_DESPESAS"},
                                      std::pair{"liquido", "TOTAL_LIQUIDO"}}) {
        report::Aggregate a;
        a.name = QString::fromLatin1(nome);
        a.field = QString::fromLatin1(campo);
        a.resetGroup = 1;
        r.aggregates << a;
    }

    // ---- the group's title
    {
        Band t(QStringLiteral("tituloGrupo"), BandKind::GroupHeader, d.dotacao ? 22 : soOrgao ? 13 : 18, 1);
        const QString tipo = c.tipoFolha;
        const QString emissao = p.dataEmissao;
        t.add(rotulo(QStringLiteral("Competência:"), 0, 1, 28));
        t.add(Element::expr([](const DataSource& s, int row) -> Value {
                  return FuncaoGeral::Comp_Extenso(texto(s, row, QStringLiteral("COMP")));
              }, QRectF(28, 1, 60, 4)).withFont(Font::courier(8)).named(QStringLiteral("competencia")));
        t.add(rotulo(QStringLiteral("Tipo:"), 90, 1, 12));
        t.add(rotulo(tipo, 102, 1, 60, false).named(QStringLiteral("tipo")));
        // The summary by organ alone titles the competence, the type and the organ only.
        if (!soOrgao) {
            t.add(rotulo(QStringLiteral("Emissão:"), 160, 1, 18));
            t.add(rotulo(emissao, 178, 1, W - 178, false).named(QStringLiteral("emissao")));
        }
        const bool orgaoNum = c.numerado;
        t.add(rotulo(QStringLiteral("Órgão:"), 0, 6, 28));
        t.add(Element::expr([orgaoNum](const DataSource& s, int row) -> Value {
                  return texto(s, row, orgaoNum ? QStringLiteral("NUM_ORGAO") : QStringLiteral("OCODIGO")) + u' '
                         + texto(s, row, QStringLiteral("ONOME"));
              }, QRectF(28, 6, W - 28, 4)).withFont(Font::courier(8)).named(QStringLiteral("orgao")));
        const bool grupoNum = c.numerado && d.numeroSetor;
        const QString codigo = d.codigo, nome = d.nome;
        if (!soOrgao) {
            t.add(rotulo(d.rotuloGrupo, 0, 11, 28));
            t.add(Element::expr([grupoNum, codigo, nome](const DataSource& s, int row) -> Value {
                      return texto(s, row, grupoNum ? QStringLiteral("NUM_SETOR") : codigo) + u' ' + texto(s, row, nome);
                  }, QRectF(28, 11, W - 28, 4)).withFont(Font::courier(8)).named(QStringLiteral("grupo")));
        }
        if (d.dotacao) {
            t.add(rotulo(QStringLiteral("Dotação:"), 0, 16, 28));
            t.add(Element::column(QStringLiteral("REF"), QRectF(28, 16, W - 28, 4)).withFont(Font::courier(8)));
        }
        t.add(Element::hline(0, t.height - 0.5, W));
        r.addBand(t);
    }
    // ---- column heads
    {
        Band h(QStringLiteral("cabecalho"), BandKind::ColumnHeader, 5, 1);
        h.add(rotulo(QStringLiteral("Cód."), 0, 0.5, 12));
        h.add(rotulo(QStringLiteral("Descrição"), 14, 0.5, 60));
        h.add(Element::label(QStringLiteral("Qtde"), QRectF(90, 0.5, 20, 4), Align::Right).withFont(Font::courier(8, true)));
        h.add(Element::label(QStringLiteral("Proventos"), QRectF(112, 0.5, 28, 4), Align::Right).withFont(Font::courier(8, true)));
        h.add(Element::label(QStringLiteral("Despesas"), QRectF(142, 0.5, 28, 4), Align::Right).withFont(Font::courier(8, true)));
        h.add(Element::label(QStringLiteral("Totais"), QRectF(172, 0.5, W - 172, 4), Align::Right).withFont(Font::courier(8, true)));
        h.add(Element::hline(0, 4.8, W));
        r.addBand(h);
    }
    // ---- event lines
    {
        Band l(QStringLiteral("eventos"), BandKind::Detail, 4);
        l.add(Element::column(QStringLiteral("CD_PROVENTO"), QRectF(0, 0, 12, 4)).withFont(Font::courier(8)));
        l.add(Element::column(QStringLiteral("NPROV"), QRectF(14, 0, 74, 4)).withFont(Font::courier(8)));
        l.add(Element::column(p.qtdeEventos ? QStringLiteral("QTDE") : QStringLiteral("QTDE_VINC"), QRectF(90, 0, 20, 4),
                              p.qtdeEventos ? QStringLiteral("0") : QString(), Align::Right)
                  .withFont(Font::courier(8)).named(QStringLiteral("qtde")));
        l.add(Element::column(QStringLiteral("TOTAL_PROVENTOS"), QRectF(112, 0, 28, 4), QStringLiteral("###,###,##0.00"),
                              Align::Right).withFont(Font::courier(8)));
        l.add(Element::column(QStringLiteral("TOTAL_DESPESAS"), QRectF(142, 0, 28, 4), QStringLiteral("###,###,##0.00"),
                              Align::Right).withFont(Font::courier(8)));
        r.addBand(l);
    }
    // ---- closing lines
    {
        data::LayoutFechamento lf;
        lf.larguraRotulo = 100;
        lf.xValor = 130;
        lf.larguraValor = 35;
        lf.xQtde = 168;
        lf.larguraQtde = 20;
        lf.margem = 1.5;
        auto atual = std::make_shared<data::ValoresGrupo>();
        const FigurasResumo* f = &figuras;
        const QString codigo = d.codigo;
        Band b = data::bandaFechamento(
            QStringLiteral("fechamento"), BandKind::GroupFooter, 1, linhasResumo(c.variante, figuras.taxas()), lf,
            [f, atual, codigo](const PrintContext& ctx) {
                QStringList chave{texto(*ctx.data, ctx.row, QStringLiteral("OCODIGO"))};
                if (!codigo.isEmpty())
                    chave << texto(*ctx.data, ctx.row, codigo);
                *atual = f->grupo(chave);
                for (const char* n : {"proventos", "descontos", "liquido"})
                    atual->definir(QString::fromLatin1(n), dinheiro(ctx.aggregate(QString::fromLatin1(n))));
                return atual.get();
            });
        b.add(Element::hline(0, 0.5, W));
        r.addBand(b);
    }
    if (d.vinculosSelecionados) {
        Band s(QStringLiteral("vinculosSelecionados"), BandKind::GroupFooter, 5, 1);
        s.add(rotulo(QStringLiteral("Vínculos Selecionados:"), 0, 0.5, 60));
        r.addBand(s);
    }
    // ---- last blocks
    const auto filtros = [&] {
        Band b(QStringLiteral("filtros"), BandKind::GroupFooter, 5.5 + 4 * double(p.filtros.size()), 1);
        b.visible = p.mostraFiltros && !p.filtros.isEmpty();
        b.add(rotulo(QStringLiteral("FILTROS:"), 0, 1, 30));
        for (int i = 0; i < p.filtros.size(); ++i)
            b.add(rotulo(p.filtros[i], 0, 5 + 4 * i, W, false));
        r.addBand(b);
    };
    const auto vinculos = [&] {
        Band b(QStringLiteral("vinculos"), BandKind::GroupFooter, 5.5 + 4 * double(c.linhasVinculos.size()), 1);
        b.visible = p.mostraFiltros;
        b.add(rotulo(QStringLiteral("VÍNCULOS:"), 0, 1, 30));
        for (int i = 0; i < c.linhasVinculos.size(); ++i)
            b.add(rotulo(c.linhasVinculos[i], 0, 5 + 4 * i, W, false));
        r.addBand(b);
    };
    if (d.vinculosAntesFiltros) {
        vinculos();
        filtros();
    } else {
        filtros();
        vinculos();
    }
    {
        Band b(QStringLiteral("observacao"), BandKind::GroupFooter, 6, 1);
        b.visible = !p.observacao.trimmed().isEmpty();
        b.add(rotulo(QStringLiteral("Obs.:"), 0, 1, 12));
        b.add(Element::memo(p.observacao, QRectF(12, 1, W - 12, 4)).withFont(Font::courier(8)));
        r.addBand(b);
    }
    return r;
}

} // namespace summaries
