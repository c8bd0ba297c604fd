/*
 * Shared building blocks for reports: running a prepared selection, drawing a ruled totals box,
 * printing the filter choices and hiding form controls. The filter summary takes two steps:
 * resumoFiltroEmColunas packs the filter lines into multi-column rows, and adicionarResumoFiltro
 * adds a child report that prints them. Both must get the same column count, or the packed rows
 * and the printed cells disagree.
 */
#include "reports/employees/reports/FichaFrequenciaComum.h"

#include "platform/report/Format.h"

#include "platform/report/MultiColumn.h"

#include <QLabel>
#include <QWidget>

namespace reports_employees {

// Binds each value by its parameter name, so the order of s.params does not matter. The query is
// returned already executed.
db::Query executarConsulta(db::Transaction& tx, const data::ConsultaSelecao& s)
{
    db::Query q(tx, s.sql);
    for (const auto& [nome, valor] : s.params)
        q.bind(nome, valor);
    q.execute();
    return q;
}

void adicionarQuadroTotais(report::Band& b, double topo, double largura, double altura)
{
    using report::Element;
    using report::Font;
    const Font f = Font::arial(7, true);
    b.add(Element::box(QRectF(0, topo, largura, altura)));
    const double linha = altura / 2;
    b.add(Element::hline(0, topo + linha, largura));
    // Three pairs on the first line: caption and "Qtde." cell.
    const double par = largura * 0.6 / 3;
    const QStringList itens = {QStringLiteral("Horas Extras"), QStringLiteral("Adic. Noturno"), QStringLiteral("Faltas")};
    for (int i = 0; i < 3; ++i) {
        const double x = i * par;
        b.add(Element::label(itens.at(i), QRectF(x + 1, topo + 0.8, par * 0.6, 3.5)).withFont(f));
        b.add(Element::vline(x + par * 0.6, topo, linha));
        b.add(Element::label(QStringLiteral("Qtde."), QRectF(x + par * 0.6 + 1, topo + 0.8, par * 0.4 - 1, 3.5)).withFont(f));
        b.add(Element::vline(x + par, topo, linha));
    }
    b.add(Element::label(QStringLiteral("Observações"), QRectF(largura * 0.6 + 1, topo + 0.8, largura * 0.4 - 2, 3.5))
              .withFont(f));
    b.add(Element::label(QStringLiteral("Ass. Responsável"), QRectF(1, topo + linha + 0.8, 60, 3.5)).withFont(f));
}

report::DataSource resumoFiltroEmColunas(const std::vector<data::LinhaFiltro>& linhas, int colunas)
{
    report::DataSource d({QStringLiteral("TIPO"), QStringLiteral("DESCRICAO")});
    for (const data::LinhaFiltro& l : linhas)
        d.appendRow({report::Value(l.tipo), report::Value(l.descricao)});
    return report::packCells(d, {QStringLiteral("TIPO")}, colunas);
}

void adicionarResumoFiltro(report::Report& r, const report::DataSource* dados, int colunas)
{
    using report::Element;
    using report::Font;
    const double w = r.width();
    report::ChildReport c;
    c.name = QStringLiteral("dadosFiltro");
    // Only the pointer is passed on, so the caller keeps dados alive while the report uses it.
    c.data = dados;
    c.attachGroup = -2;
    report::Band h(QStringLiteral("dadosFiltroTitulo"), report::BandKind::ChildHeader, 8);
    h.pageBreakBefore = true;
    h.add(Element::label(QStringLiteral("Dados do Filtro"), QRectF(0, 1, w, 5), report::Align::Center)
              .withFont(Font::arial(10, true)));
    c.bands << h;
    report::Band d(QStringLiteral("dadosFiltroLinha"), report::BandKind::ChildDetail, 9);
    d.add(Element::column(QStringLiteral("TIPO"), QRectF(0, 0.5, w, 4)).withFont(Font::arial(8, true)).named(QStringLiteral("tipo")));
    const double celula = w / colunas;
    report::addCells(d, colunas, celula,
                     {{Element::column(QStringLiteral("DESCRICAO"), QRectF(2, 5, celula - 3, 4)).withFont(Font::arial(7)), {}}});
    // The heading only where a TIPO starts.
    d.beforePrint = [](report::PrintContext& ctx) {
        const QString tipo = report::formatValue(ctx.value(QStringLiteral("TIPO")));
        // Compares with the previous row, so rows of one TIPO must be adjacent or its heading
        // repeats.
        const bool primeiro = ctx.row == 0 || report::formatValue(ctx.data->value(ctx.row - 1, QStringLiteral("TIPO"))) != tipo;
        report::Element* e = ctx.band->element(QStringLiteral("tipo"));
        e->visible = primeiro;
        const double desloca = primeiro ? 0 : -4.5;
        // Without a heading the unnamed cells move up from 5 to 0.5 and the band shrinks from 9 to
        // 4.5. Both cases set absolute positions, so nothing carries over from the row before. A
        // cell given a name would not move.
        for (report::Element& x : ctx.band->elements)
            if (x.name != QStringLiteral("tipo") && x.name.isEmpty())
                x.rect.moveTop(5 + desloca);
        ctx.band->height = primeiro ? 9 : 4.5;
    };
    c.bands << d;
    r.children << c;
}

void ocultarComRotulo(QWidget* controle)
{
    if (controle == nullptr)
        return;
    controle->hide();
    // The caption is found by its buddy link, so a label without one stays visible.
    if (QWidget* pai = controle->parentWidget())
        for (QLabel* l : pai->findChildren<QLabel*>())
            if (l->buddy() == controle)
                l->hide();
}

} // namespace reports_employees
