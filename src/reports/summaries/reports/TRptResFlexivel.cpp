#include "reports/summaries/reports/TRptResFlexivel.h"

#include "data/FuncaoGeral.h"
#include "platform/report/Layout.h"

namespace summaries::reports {

namespace {
namespace resflex_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::Element;
using report::Font;

Element textoFlex(const QString& t, double x, double y, double w, bool negrito = true, Align a = Align::Left)
{
    return Element::label(t, QRectF(x, y, w, 4), a).withFont(Font::courier(8, negrito));
}

Element colunaFlex(const char* campo, double x, double w, const char* mascara = "", Align a = Align::Left)
{
    return Element::column(QString::fromLatin1(campo), QRectF(x, 0, w, 4), QString::fromLatin1(mascara), a)
        .withFont(Font::courier(8))
        .named(QString::fromLatin1(campo));
}

} // namespace resflex_impl
} // namespace

using namespace resflex_impl;

ExecucaoResumoFlexivel::ExecucaoResumoFlexivel(db::Transaction& tx, TipoResumoGeral tipo, const ParametrosResumo& p,
                                               data::CondicaoFiltro comum)
    : m_parametros(p),
      m_titulo(QStringLiteral("RESUMO DA FOLHA DE PAGAMENTO ") + sufixoFlexivel(tipo)),
      m_resumo(tx, p.ano, p.mes, p.tipoFolha.left(1), p.filtro1, std::move(comum), &m_comandos)
{
    if (p.vinculos.isEmpty())
        throw data::FiltroBaseErro(QStringLiteral("Selecione pelo menos um tipo de vínculo."));
    // The groups with every group's figures, in a fixed few statements over the selection.
    for (const auto& grupo : m_resumo.grupos(tipo))
        m_algumCredito = m_resumo.gerar(grupo) || m_algumCredito;
    m_dados = m_resumo.dados();
}

report::Report ExecucaoResumoFlexivel::definicao(const report::EntityInfo& entidade) const
{
    report::Report r;
    r.title = m_titulo;
    r.page = report::PageSetup::letter();
    const double W = r.width();

    // ---- page header
    {
        Band h(QStringLiteral("cabecalho"), BandKind::PageHeader, 22);
        if (!entidade.logo.isEmpty())
            h.add(Element::image(QRectF(0, 0, 18, 18), entidade.logo));
        h.add(Element::label(m_titulo, QRectF(20, 1, W - 60, 5)).withFont(Font::courier(10, true)).named(QStringLiteral("RLLTitulo")));
        h.add(Element::label(entidade.name, QRectF(20, 7, W - 60, 4)).withFont(Font::courier(8, true)).named(QStringLiteral("RLLEntidade")));
        Element pagina = Element::sys(report::SystemValue::PageOfPages, QRectF(W - 40, 1, 40, 4), Align::Right);
        pagina.text = QStringLiteral("PÁGINA %1 DE %2");
        h.add(pagina.withFont(Font::courier(8)));
        h.add(textoFlex(QStringLiteral("Referência:"), 20, 12, 24));
        h.add(textoFlex(FuncaoGeral::Comp_Extenso(m_parametros.ano + m_parametros.mes), 44, 12, 60, false)
                  .named(QStringLiteral("RLLCpt")));
        h.add(textoFlex(QStringLiteral("Tipo:"), 106, 12, 12));
        h.add(textoFlex(m_parametros.tipoFolha, 118, 12, W - 118, false).named(QStringLiteral("RLLTipoFolha")));
        h.add(Element::hline(0, 21, W));
        r.addBand(h);
    }
    // ---- groups: the first level, the first two levels, the block
    for (const auto& campos : {QStringList{QStringLiteral("COD_GROUP1")},
                               QStringList{QStringLiteral("COD_GROUP1"), QStringLiteral("COD_GROUP2")},
                               QStringList{QStringLiteral("COD_GROUP1"), QStringLiteral("COD_GROUP2"), QStringLiteral("TIPO")}}) {
        report::Group g;
        g.name = QStringLiteral("grupo%1").arg(r.groups.size() + 1);
        g.fields = campos;
        // A new page for every group (the first level changes only with the second).
        g.pageBreakBefore = campos.size() == 2;
        r.groups << g;
    }
    const bool comGrupo1 = !m_dados.isEmpty() && !report::keyText(m_dados.value(0, QStringLiteral("COD_GROUP1"))).isEmpty();
    const bool comGrupo2 = !m_dados.isEmpty() && !report::keyText(m_dados.value(0, QStringLiteral("COD_GROUP2"))).isEmpty();
    {
        // The first level's name when it starts, the second's on every group; each hidden
        // when the first line has no code of its level.
        Band g(QStringLiteral("grupo"), BandKind::GroupHeader, 12, 1);
        g.add(Element::column(QStringLiteral("DESC_GROUP1"), QRectF(0, 1, W, 4)).withFont(Font::courier(9, true))
                  .named(QStringLiteral("DESC_GROUP1")));
        g.add(Element::column(QStringLiteral("DESC_GROUP2"), QRectF(0, 7, W, 4)).withFont(Font::courier(9, true))
                  .named(QStringLiteral("DESC_GROUP2")));
        g.beforePrint = [comGrupo1, comGrupo2](report::PrintContext& ctx) {
            const QString codigo = report::keyText(ctx.value(QStringLiteral("COD_GROUP1")));
            const bool novo = ctx.row == 0
                              || report::keyText(ctx.data->value(ctx.row - 1, QStringLiteral("COD_GROUP1"))) != codigo;
            const bool primeiro = comGrupo1 && novo;
            Element* um = ctx.band->element(QStringLiteral("DESC_GROUP1"));
            Element* dois = ctx.band->element(QStringLiteral("DESC_GROUP2"));
            um->visible = primeiro;
            dois->visible = comGrupo2;
            dois->rect.moveTop(primeiro ? 7 : 1);
            ctx.band->height = (primeiro ? 6 : 0) + (comGrupo2 ? 6 : 0);
            ctx.print = primeiro || comGrupo2;
        };
        r.addBand(g);
        Band t(QStringLiteral("bloco"), BandKind::GroupHeader, 6, 2);
        t.add(Element::column(QStringLiteral("TIPO"), QRectF(0, 1, W, 4)).withFont(Font::courier(8, true)));
        t.add(Element::hline(0, 5.5, W));
        r.addBand(t);
    }
    // ---- the line: left and right columns, each half bold by its flag
    {
        Band d(QStringLiteral("linha"), BandKind::Detail, 4);
        const double meio = W / 2;
        d.add(colunaFlex("COD_COL1", 0, 10));
        d.add(colunaFlex("DESC_COL1", 11, meio - 50));
        d.add(colunaFlex("QTDE_COL1", meio - 38, 10, "", Align::Right));
        d.add(colunaFlex("VLR_FOL1", meio - 27, 26, "###,###,###,##0.00", Align::Right));
        d.add(colunaFlex("COD_COL2", meio + 3, 10));
        d.add(colunaFlex("DESC_COL2", meio + 14, meio - 52));
        d.add(colunaFlex("QTDE_COL2", W - 38, 10, "", Align::Right));
        d.add(colunaFlex("VLR_COL2", W - 27, 27, "###,###,###,##0.00", Align::Right));
        d.beforePrint = [](report::PrintContext& ctx) {
            const bool esquerda = report::keyText(ctx.value(QStringLiteral("NEGRITO1"))) == u"S";
            const bool direita = report::keyText(ctx.value(QStringLiteral("NEGRITO2"))) == u"S";
            for (const char* c : {"COD_COL1", "DESC_COL1", "VLR_FOL1"})
                ctx.band->element(QString::fromLatin1(c))->font.bold = esquerda;
            for (const char* c : {"COD_COL2", "DESC_COL2", "QTDE_COL2", "VLR_COL2"})
                ctx.band->element(QString::fromLatin1(c))->font.bold = direita;
        };
        r.addBand(d);
    }
    // ---- filters
    {
        const QStringList& filtros = m_parametros.filtros;
        Band f(QStringLiteral("filtros"), BandKind::Summary, 6 + 4 * double(filtros.size()));
        f.visible = m_parametros.mostraFiltros && !filtros.isEmpty();
        f.add(textoFlex(QStringLiteral("FILTROS"), 0, 1, 40));
        for (int i = 0; i < filtros.size(); ++i)
            f.add(textoFlex(filtros[i], 0, 5.5 + 4 * i, W, false));
        r.addBand(f);
    }
    return r;
}

report::Document ExecucaoResumoFlexivel::documento(const report::EntityInfo& entidade, const report::Progress* progress,
                                                   report::PageStorage storage)
{
    return report::layout(definicao(entidade), m_dados, progress, storage);
}

} // namespace summaries::reports
