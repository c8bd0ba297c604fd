// The multi-column detail: rows packed into cells within their key, forward over a
// cursor without holding it, the cells placed left to right and empty ones blank,
// and the sum over a packed row's cells.

#include "platform/report/MultiColumn.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

namespace {
namespace multicoluna_teste {

using report::DataSource;
using report::Value;

std::vector<std::pair<QString, int>> linhas()
{
    return {{"A", 1}, {"A", 2}, {"A", 3}, {"A", 4}, {"A", 5}, {"B", 6}, {"B", 7}};
}

DataSource tabela()
{
    DataSource d({"K", "V"});
    for (const auto& [k, v] : linhas())
        d.appendRow({k, std::int64_t(v)});
    return d;
}

DataSource cursor()
{
    auto i = std::make_shared<size_t>(0);
    return DataSource::cursor({"K", "V"}, [i](std::vector<Value>& row) {
        const auto l = linhas();
        if (*i >= l.size())
            return false;
        row = {l[*i].first, std::int64_t(l[*i].second)};
        ++*i;
        return true;
    });
}

// Each packed row as "key:cell values".
QStringList resumo(const DataSource& p)
{
    QStringList r;
    for (int row = 0; p.hasRow(row); ++row) {
        QString t = report::keyText(p.value(row, "K")) + u':';
        for (int k = 1; k <= report::cellCount(p, row); ++k)
            t += report::keyText(p.value(row, report::cellColumn("V", k)));
        r << t;
        p.release(row);
    }
    return r;
}

TEST(MultiColumn, PacksRowsWithinTheirKeyForTablesAndCursors)
{
    const QStringList esperado = {"A:12", "A:34", "A:5", "B:67"};
    EXPECT_EQ(resumo(report::packCells(tabela(), {"K"}, 2)), esperado);
    const DataSource fonte = cursor();
    const DataSource p = report::packCells(fonte, {"K"}, 2);
    EXPECT_TRUE(p.isCursor());
    EXPECT_EQ(resumo(p), esperado);
    EXPECT_LE(fonte.peakHeldRows(), 4) << "the source is read forward, not held";
    EXPECT_EQ(resumo(report::packCells(tabela(), {}, 3)), QStringList({"A:123", "A:456", "B:7"}));
    EXPECT_THROW(report::packCells(tabela(), {"X"}, 2), std::invalid_argument);
}

TEST(MultiColumn, CellsFlowAcrossTheBandAndEmptyCellsStayBlank)
{
    report::Report r;
    r.page = report::PageSetup::a4();
    report::Band d(QStringLiteral("grade"), report::BandKind::Detail, 5);
    report::addCells(d, 3, 40,
                     {{report::Element::label(QStringLiteral("V="), QRectF(0, 0, 8, 4)), {}},
                      {report::Element::column(QStringLiteral("V"), QRectF(8, 0, 10, 4)), {}},
                      {report::Element::expr({}, QRectF(20, 0, 10, 4)),
                       [](const report::CellRow& c) -> Value {
                           return std::get<std::int64_t>(c.value(QStringLiteral("V"))) * 10;
                       }}});
    r.addBand(d);
    report::Aggregate soma;
    soma.name = QStringLiteral("soma");
    soma.expression = report::sumOfCells([](const report::CellRow& c) { return c.value(QStringLiteral("V")); });
    r.aggregates << soma;
    report::Band s(QStringLiteral("total"), report::BandKind::Summary, 5);
    s.add(report::Element::sum(QStringLiteral("soma"), QRectF(0, 0, 20, 4), QStringLiteral("0")));
    r.addBand(s);

    const report::Document doc = report::layout(r, report::packCells(tabela(), {"K"}, 3));
    ASSERT_EQ(doc.pageCount(), 1);
    const auto page = doc.pageAt(0);
    QStringList linhasTexto;
    for (const report::PlacedBand& b : page->bands) {
        QStringList t;
        for (const report::PlacedElement& e : b.elements)
            if (!e.text.isEmpty())
                t << QStringLiteral("%1@%2").arg(e.text).arg(int(e.element.rect.left() - page->bands[0].rect.left()));
        linhasTexto << t.join(u' ');
    }
    ASSERT_EQ(linhasTexto.size(), 4);
    EXPECT_EQ(linhasTexto[0], "V=@0 1@8 10@20 V=@40 2@48 20@60 V=@80 3@88 30@100");
    EXPECT_EQ(linhasTexto[1], "V=@0 4@8 40@20 V=@40 5@48 50@60") << "the third cell is empty";
    EXPECT_EQ(linhasTexto[2], "V=@0 6@8 60@20 V=@40 7@48 70@60");
    EXPECT_EQ(linhasTexto[3], "28@0");
}

} // namespace multicoluna_teste
} // namespace
