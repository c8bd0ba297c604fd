#include "reports/summaries/EsqueletoPorTipo.h"

#include "data/FuncaoGeral.h"
#include "data/reports/BlocoFechamento.h"
#include "platform/report/Format.h"

#include <memory>

namespace summaries {

namespace {
namespace esqueletopor_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::DataSource;
using report::Element;
using report::Font;
using report::PrintContext;
using report::Value;

QString textoPor(const DataSource& d, int row, const QString& coluna) { return report::keyText(d.value(row, coluna)); }

Element rotuloPor(const QString& t, double x, double y, double w, bool negrito = true)
{
    return Element::label(t, QRectF(x, y, w, 4)).withFont(Font::courier(8, negrito));
}

sys::Currency dinheiroPor(const Value& v)
{
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    return {};
}

Element campoPor(std::function<QString(const DataSource&, int)> f, double x, double y, double w, const char* nome)
{
    return Element::expr([f = std::move(f)](const DataSource& s, int row) -> Value { return f(s, row); },
                         QRectF(x, y, w, 4))
        .withFont(Font::courier(8))
        .named(QString::fromLatin1(nome));
}

} // namespace esqueletopor_impl
} // namespace

using namespace esqueletopor_impl;

report::Report definicaoResumoPor(const ConteudoResumoPor& c, const FigurasPorTipo& figuras,
                                  const report::EntityInfo& entidade)
{
    const bool porVinculo = c.por == ResumoPor::Vinculo;
    const ParametrosResumo& p = c.parametros;
    const QString titulo = QStringLiteral("RESUMO DA GERAL DA FOLHA DE PAGAMENTO");
    report::Report r;
    r.title = titulo;
    r.page = report::PageSetup::letter();
    r.operatorName = p.usuario;
    const double W = r.width();

    report::FrameOptions fo;
    fo.title = titulo;
    fo.showOperator = true;
    fo.operatorCaption = QStringLiteral("Usuário: ");
    // By bond type the date and hour always print; by modality "Data/Hora" hides them, the caption kept.
    fo.dateTime = true;
    fo.info = p.informacao;
    fo.headerHeight = report::pxToMm(p.informacao.isEmpty() ? 50 : 66);
    report::addPageFrame(r, entidade, fo);
    if (!porVinculo && !p.dataHora) {
        Element* dt = r.element(report::kFrameHeader, QStringLiteral("frameDateTime"));
        dt->kind = report::ElementKind::Label;
        dt->text = QStringLiteral("Data/Hora:");
    }

    // ---- groups
    report::Group externo;
    externo.name = QStringLiteral("externo");
    externo.fields = porVinculo ? QStringList{QStringLiteral("COMP")} : QStringList{QStringLiteral("OCODIGO")};
    externo.pageBreakAfter = !porVinculo;
    r.groups << externo;
    report::Group interno;
    interno.name = QStringLiteral("interno");
    interno.fields = porVinculo ? QStringList{QStringLiteral("VCODIGO")}
                                : QStringList{QStringLiteral("OCODIGO"), QStringLiteral("SCODIGO")};
    interno.pageBreakAfter = true;
    r.groups << interno;

    for (const auto& [nome, coluna] : {std::pair{"proventos", "TOTAL_PROVENTOS"}, std::pair{"descontos", "TOTAL_DESPESAS"},
                                       std::pair{"liquido", "TOTAL_LIQUIDO"}}) {
        report::Aggregate a;
        a.name = QString::fromLatin1(nome);
        a.field = QString::fromLatin1(coluna);
        a.resetGroup = 1;
        r.aggregates << a;
    }

    // ---- the group's title
    {
        Band t(QStringLiteral("tituloGrupo"), BandKind::GroupHeader, porVinculo ? 13 : 18, 1);
        t.add(rotuloPor(QStringLiteral("Emissão:"), 0, 1, 18));
        t.add(rotuloPor(p.dataEmissao, 18, 1, 30, false).named(QStringLiteral("emissao")));
        t.add(rotuloPor(QStringLiteral("Competência:"), 50, 1, 26));
        t.add(campoPor([](const DataSource& s, int row) { return FuncaoGeral::Comp_Extenso(textoPor(s, row, QStringLiteral("COMP"))); },
                    76, 1, 50, "competencia"));
        t.add(rotuloPor(QStringLiteral("Tipo:"), 128, 1, 12));
        t.add(rotuloPor(c.tipoFolha, 140, 1, W - 140, false).named(QStringLiteral("tipo")));
        if (porVinculo) {
            t.add(rotuloPor(QStringLiteral("Vínculo:"), 0, 6, 18));
            t.add(campoPor([](const DataSource& s, int row) {
                          return textoPor(s, row, QStringLiteral("CODVINC")) + QStringLiteral(" - ")
                                 + textoPor(s, row, QStringLiteral("VNOME"));
                      }, 18, 6, W - 18, "vinculo"));
        } else {
            const bool num = c.numerado;
            t.add(rotuloPor(QStringLiteral("Órgão:"), 0, 6, 26));
            t.add(campoPor([num](const DataSource& s, int row) {
                          return textoPor(s, row, num ? QStringLiteral("NUM_ORGAO") : QStringLiteral("OCODIGO")) + u' '
                                 + textoPor(s, row, QStringLiteral("ONOME"));
                      }, 26, 6, W - 26, "orgao"));
            t.add(rotuloPor(QStringLiteral("Mod. Siope:"), 0, 11, 26));
            t.add(campoPor([num](const DataSource& s, int row) {
                          return textoPor(s, row, num ? QStringLiteral("NUM_SETOR") : QStringLiteral("SCODIGO")) + u' '
                                 + textoPor(s, row, QStringLiteral("SNOME"));
                      }, 26, 11, W - 26, "modalidade"));
        }
        t.add(Element::hline(0, t.height - 0.5, W));
        r.addBand(t);
    }
    // ---- column heads
    {
        Band h(QStringLiteral("cabecalho"), BandKind::ColumnHeader, 5, 1);
        h.add(rotuloPor(QStringLiteral("Cód."), 0, 0.5, 12));
        h.add(rotuloPor(QStringLiteral("Descrição"), 14, 0.5, 60));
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
        const FigurasPorTipo* f = &figuras;
        Band b = data::bandaFechamento(
            QStringLiteral("fechamento"), BandKind::GroupFooter, 1, linhasResumoPor(c.por, figuras.taxas()), lf,
            [f, atual, porVinculo](const PrintContext& ctx) {
                const QStringList chave = porVinculo
                    ? QStringList{textoPor(*ctx.data, ctx.row, QStringLiteral("VCODIGO"))}
                    : QStringList{textoPor(*ctx.data, ctx.row, QStringLiteral("OCODIGO")),
                                  textoPor(*ctx.data, ctx.row, QStringLiteral("SCODIGO"))};
                *atual = f->grupo(chave);
                for (const char* n : {"proventos", "descontos", "liquido"})
                    atual->definir(QString::fromLatin1(n), dinheiroPor(ctx.aggregate(QString::fromLatin1(n))));
                return atual.get();
            });
        b.add(Element::hline(0, 0.5, W));
        r.addBand(b);
    }
    // ---- filters and bond types
    {
        Band b(QStringLiteral("filtros"), BandKind::GroupFooter, 5.5 + 4 * double(p.filtros.size()), 1);
        b.visible = p.mostraFiltros && !p.filtros.isEmpty();
        b.add(rotuloPor(porVinculo ? QStringLiteral("Filtros:") : QStringLiteral("FILTROS:"), 0, 1, 30));
        for (int i = 0; i < p.filtros.size(); ++i)
            b.add(rotuloPor(p.filtros[i], 0, 5 + 4 * i, W, false));
        r.addBand(b);
    }
    {
        Band b(QStringLiteral("vinculos"), BandKind::GroupFooter, 5.5 + 4 * double(c.linhasVinculos.size()), 1);
        b.visible = p.mostraFiltros;
        b.add(rotuloPor(QStringLiteral("VÍNCULOS:"), 0, 1, 30));
        for (int i = 0; i < c.linhasVinculos.size(); ++i)
            b.add(rotuloPor(c.linhasVinculos[i], 0, 5 + 4 * i, W, false));
        r.addBand(b);
    }
    // ---- the note: after each competence by bond type, after each modality group by modality
    {
        Band b(QStringLiteral("observacao"), BandKind::GroupFooter, 6, porVinculo ? 0 : 1);
        b.visible = !p.observacao.trimmed().isEmpty();
        b.add(rotuloPor(QStringLiteral("Obs.:"), 0, 1, 12));
        b.add(Element::memo(p.observacao, QRectF(12, 1, W - 12, 4)).withFont(Font::courier(8)));
        r.addBand(b);
    }
    return r;
}

} // namespace summaries
