#include "data/reports/BlocoFechamento.h"

#include "platform/report/Format.h"

namespace data {

report::Band bandaFechamento(const QString& nome, report::BandKind tipo, int nivelGrupo,
                             std::vector<LinhaFechamento> linhas, const LayoutFechamento& layout,
                             std::function<const ValoresGrupo*(const report::PrintContext&)> grupo)
{
    report::Band b(nome, tipo, layout.margem + layout.alturaLinha * double(linhas.size()), nivelGrupo);
    for (size_t i = 0; i < linhas.size(); ++i) {
        const QString id = nome + QString::number(i);
        b.add(report::Element::label(linhas[i].rotulo, QRectF(layout.xRotulo, 0, layout.larguraRotulo, layout.alturaLinha))
                  .withFont(layout.fonte)
                  .named(id + QStringLiteral("Rotulo")));
        b.add(report::Element::label(QString(), QRectF(layout.xRotulo, 0, layout.xValor - layout.xRotulo, layout.alturaLinha))
                  .withFont(layout.fonte)
                  .named(id + QStringLiteral("Taxa")));
        b.add(report::Element::label(QString(), QRectF(layout.xValor, 0, layout.larguraValor, layout.alturaLinha),
                                     report::Align::Right)
                  .withFont(layout.fonte)
                  .named(id + QStringLiteral("Valor")));
        if (layout.larguraQtde > 0)
            b.add(report::Element::label(QString(), QRectF(layout.xQtde, 0, layout.larguraQtde, layout.alturaLinha),
                                         report::Align::Right)
                      .withFont(layout.fonte)
                      .named(id + QStringLiteral("Qtde")));
    }
    b.beforePrint = [linhas = std::move(linhas), layout, grupo = std::move(grupo), nome](report::PrintContext& ctx) {
        static const ValoresGrupo nenhum;
        const ValoresGrupo* g = grupo ? grupo(ctx) : nullptr;
        if (!g)
            g = &nenhum;
        double y = layout.margem;
        for (size_t i = 0; i < linhas.size(); ++i) {
            const LinhaFechamento& l = linhas[i];
            const QString id = nome + QString::number(i);
            report::Element* rotulo = ctx.band->element(id + QStringLiteral("Rotulo"));
            report::Element* taxa = ctx.band->element(id + QStringLiteral("Taxa"));
            report::Element* valor = ctx.band->element(id + QStringLiteral("Valor"));
            const bool mostra = l.mostrada(*g);
            rotulo->visible = taxa->visible = valor->visible = mostra;
            report::Element* qtde = ctx.band->element(id + QStringLiteral("Qtde"));
            if (qtde) {
                qtde->visible = mostra && !l.qtde.isEmpty();
                qtde->rect.moveTop(y);
                qtde->text = l.qtde.isEmpty() ? QString() : QString::number(g->valor(l.qtde).raw() / sys::Currency::Scale);
            }
            if (!mostra)
                continue;
            rotulo->rect.moveTop(y);
            valor->rect.moveTop(y);
            taxa->rect.moveTop(y);
            // The rate follows the caption (Courier: 0.6 em a character).
            const double largura = l.rotulo.size() * layout.fonte.pointSize * 0.6 * 25.4 / 72.0 + 1.0;
            taxa->rect.setLeft(layout.xRotulo + largura);
            taxa->rect.setRight(layout.xValor);
            taxa->text = l.taxa ? l.taxa(*g) : QString();
            valor->text = report::formatNumber(l.valor ? l.valor(*g) : sys::Currency(), l.mascara);
            y += layout.alturaLinha;
        }
        ctx.band->height = y;
        ctx.print = y > layout.margem;
    };
    return b;
}

} // namespace data
