#include "ReportFixtures.h"

#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

#include <QFontInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace {

struct Where
{
    int page;
    const PlacedBand* band;
};

std::vector<Where> find(const Document& doc, const QString& bandName)
{
    std::vector<Where> out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PlacedBand& b : doc.pages[size_t(p)].bands)
            if (b.name == bandName)
                out.push_back({p, &b});
    return out;
}

QString textOf(const PlacedBand& b, const QString& element)
{
    for (const PlacedElement& e : b.elements)
        if (e.element.name == element)
            return e.text;
    return QStringLiteral("<none>");
}

// A plain report on a small custom sheet: group header 8 mm, detail 10 mm, footer 6 mm.
Report smallGrouped()
{
    Report r;
    r.page = PageSetup::custom(165, 203).margins(5, 5, 5, 5); // 193 mm of printable height
    Group g;
    g.name = QStringLiteral("g");
    g.fields = QStringList{"G"};
    r.groups << g;
    Band gh(QStringLiteral("gh"), BandKind::GroupHeader, 8, 0);
    gh.add(Element::column(QStringLiteral("G"), QRectF(0, 1, 40, 5)).named(QStringLiteral("g")));
    r.addBand(gh);
    Band d(QStringLiteral("d"), BandKind::Detail, 10);
    d.add(Element::column(QStringLiteral("N"), QRectF(0, 1, 40, 5)).named(QStringLiteral("n")));
    d.add(Element::column(QStringLiteral("V"), QRectF(50, 1, 40, 5), QStringLiteral("#,##0.00"), Align::Right)
              .named(QStringLiteral("v")));
    r.addBand(d);
    Band gf(QStringLiteral("gf"), BandKind::GroupFooter, 6, 0);
    gf.add(Element::sum(QStringLiteral("gsum"), QRectF(50, 1, 40, 5), QStringLiteral("#,##0.00")).named(QStringLiteral("sum")));
    r.addBand(gf);
    Aggregate a;
    a.name = QStringLiteral("gsum");
    a.field = QStringLiteral("V");
    a.resetGroup = 0;
    r.aggregates << a;
    return r;
}

DataSource rows(const std::vector<std::pair<const char*, int>>& groups)
{
    DataSource ds(QStringList{"G", "N", "V"});
    int n = 0;
    for (const auto& [g, count] : groups)
        for (int i = 0; i < count; ++i)
            ds.appendRow({{"G", QString::fromLatin1(g)}, {"N", std::int64_t(++n)}, {"V", sys::Currency::fromCents(n)}});
    return ds;
}

TEST(Pagination, KeepTogetherMovesAWholeGroupThatFitsOnTheNextPage)
{
    // Group A takes 8 + 12*10 + 6 = 134 mm; B needs 8 + 5*10 + 6 = 64 mm, more than the 59 left.
    const DataSource data = rows({{"A", 12}, {"B", 5}});
    Report loose = smallGrouped();
    const Document apart = layout(loose, data);
    ASSERT_EQ(find(apart, "gh").size(), 2u);
    EXPECT_EQ(find(apart, "gh")[1].page, 0) << "without keep-together B starts on page 1";

    Report kept = smallGrouped();
    kept.groups[0].keepTogether = true;
    const Document together = layout(kept, data);
    ASSERT_EQ(together.pageCount(), 2);
    const auto headers = find(together, "gh");
    EXPECT_EQ(headers[1].page, 1);
    EXPECT_DOUBLE_EQ(headers[1].band->rect.top(), 5.0);
    for (const Where& w : find(together, "d")) {
        if (w.band->row >= 12) {
            EXPECT_EQ(w.page, 1);
        }
    }

    // A group taller than a page is not pushed on for nothing: it starts where it is.
    const Document big = layout(kept, rows({{"A", 3}, {"B", 25}}));
    EXPECT_EQ(find(big, "gh")[1].page, 0);
}

TEST(Pagination, PageBreakBeforeAndAfterGroups)
{
    Report r = smallGrouped();
    r.groups[0].pageBreakBefore = true;
    const Document doc = layout(r, rows({{"A", 2}, {"B", 2}, {"C", 2}}));
    ASSERT_EQ(doc.pageCount(), 3);
    const auto headers = find(doc, "gh");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(headers[size_t(i)].page, i);
        EXPECT_DOUBLE_EQ(headers[size_t(i)].band->rect.top(), 5.0) << "the header opens its page";
    }
    Report after = smallGrouped();
    after.groups[0].pageBreakAfter = true;
    Band summary(QStringLiteral("summary"), BandKind::Summary, 5);
    after.addBand(summary);
    const Document doc2 = layout(after, rows({{"A", 2}, {"B", 2}}));
    EXPECT_EQ(doc2.pageCount(), 3) << "the summary follows the last group's break";
    EXPECT_EQ(find(doc2, "gf")[0].page, 0);
    EXPECT_EQ(find(doc2, "gh")[1].page, 1);
}

TEST(Pagination, MemoGrowsItsBandAndBandsAreNeverSplit)
{
    Report r;
    r.page = PageSetup::custom(165, 203).margins(5, 5, 5, 5);
    Band d(QStringLiteral("d"), BandKind::Detail, 5);
    d.add(Element::memo(QString(), QRectF(0, 0.5, 40, 4), QStringLiteral("TEXTO")).named(QStringLiteral("memo")));
    r.addBand(d);
    DataSource ds(QStringList{"TEXTO"});
    ds.appendRow({{"TEXTO", QStringLiteral("curto")}});
    ds.appendRow({{"TEXTO", QStringLiteral("um texto longo que não cabe em uma linha de quarenta milímetros e "
                                           "precisa quebrar em várias linhas dentro da faixa")}});
    ds.appendRow({{"TEXTO", QStringLiteral("curto")}});
    const Document doc = layout(r, ds);
    const auto bands = find(doc, "d");
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_DOUBLE_EQ(bands[0].band->rect.height(), 5.0);
    const double grown = bands[1].band->rect.height();
    EXPECT_GT(grown, 12.0) << "three or more lines of 8 pt";
    EXPECT_DOUBLE_EQ(bands[2].band->rect.top(), bands[1].band->rect.bottom());
    // The memo's own rectangle grew with it, so the whole text is painted.
    EXPECT_GT(bands[1].band->elements[0].element.rect.height(), 10.0);

    // A grown band that does not fit in what is left of the page moves whole to the next.
    DataSource many(QStringList{"TEXTO"});
    for (int i = 0; i < 37; ++i)
        many.appendRow({{"TEXTO", QStringLiteral("linha")}}); // 37 * 5 = 185 of 193 mm
    many.appendRow({{"TEXTO", ds.value(1, "TEXTO")}});
    const Document paged = layout(r, many);
    ASSERT_EQ(paged.pageCount(), 2);
    const auto last = find(paged, "d").back();
    EXPECT_EQ(last.page, 1);
    EXPECT_DOUBLE_EQ(last.band->rect.top(), 5.0);
}

TEST(Pagination, AMemoTallerThanAPageContinuesOnTheNext)
{
    Report r;
    r.page = PageSetup::custom(165, 203).margins(5, 5, 5, 5);
    Band pf(QStringLiteral("pf"), BandKind::PageFooter, 10);
    r.addBand(pf);
    Band d(QStringLiteral("d"), BandKind::Detail, 8);
    d.add(Element::label(QStringLiteral("Observações:"), QRectF(0, 0.5, 30, 4)).named(QStringLiteral("cap")));
    d.add(Element::memo(QString(), QRectF(32, 0.5, 100, 4), QStringLiteral("TEXTO")).named(QStringLiteral("memo")));
    r.addBand(d);
    QStringList words;
    for (int i = 0; i < 900; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    DataSource ds(QStringList{"TEXTO"});
    ds.appendRow({{"TEXTO", QStringLiteral("primeira linha")}});
    ds.appendRow({{"TEXTO", words.join(u' ')}});
    const Document doc = layout(r, ds);
    ASSERT_GE(doc.pageCount(), 3);
    QStringList printed;
    for (const Where& w : find(doc, "d")) {
        EXPECT_LE(w.band->rect.bottom(), 188.0 + 1e-6) << "page " << w.page;
        if (w.band->row == 1)
            printed << textOf(*w.band, "memo");
    }
    // Every word printed once, in order, over the pages; the caption only on the first part.
    EXPECT_EQ(printed.join(u' ').split(QRegularExpression(QStringLiteral("\\s+"))), words);
    const auto parts = find(doc, "d");
    EXPECT_EQ(textOf(*parts[1].band, "cap"), QStringLiteral("Observações:"));
    EXPECT_EQ(textOf(*parts[2].band, "cap"), QStringLiteral("<none>"));
    EXPECT_EQ(parts[1].page, 0) << "the long memo starts right under the first row";
}

TEST(Pagination, GroupHeadersKeepTheirFirstBandAndFootersTheirLast)
{
    // 193 mm per page: group header 8 mm, detail 10 mm, group footer 6 mm.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, int>> groups;
        const char* band;  // band checked
        int index;         // its occurrence
        int page;          // expected page
        int rowBefore;     // the row of the band right before it on that page (-1: it opens the page)
    };
    const Case cases[] = {
        // A: 8 + 17 * 10 + 6 = 184 mm; B's header would fit in the 9 mm left, its detail not.
        {"header at the page end moves on", {{"A", 17}, {"B", 3}}, "gh", 1, 1, -1},
        // A: 8 + 18 * 10 = 188 mm; its footer would open page 2 alone: the last detail goes with it.
        {"footer never alone at the top", {{"A", 18}}, "gf", 0, 1, 17},
        // The footer fits: nothing moves.
        {"footer that fits stays", {{"A", 17}}, "gf", 0, 0, 16},
        // A header with room for itself and its first detail stays.
        {"header with its detail stays", {{"A", 16}, {"B", 3}}, "gh", 1, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Document doc = layout(smallGrouped(), rows(c.groups));
        const auto found = find(doc, QString::fromLatin1(c.band));
        ASSERT_GT(found.size(), size_t(c.index));
        const Where& w = found[size_t(c.index)];
        EXPECT_EQ(w.page, c.page);
        // The band printed right before it on its page.
        const auto& bands = doc.pages[size_t(w.page)].bands;
        int before = -1;
        for (const PlacedBand& b : bands) {
            if (&b == w.band)
                break;
            before = b.row;
        }
        EXPECT_EQ(before, c.rowBefore);
        // A header is always followed by a detail on its own page.
        for (const Where& h : find(doc, "gh")) {
            const auto& onPage = doc.pages[size_t(h.page)].bands;
            const auto at = std::find_if(onPage.begin(), onPage.end(), [&](const PlacedBand& b) { return &b == h.band; });
            ASSERT_NE(at + 1, onPage.end()) << "a header ends page " << h.page;
            EXPECT_EQ((at + 1)->name, QStringLiteral("d"));
        }
    }

    // Two footers (inner 3 mm, outer 6 mm): 8 + 18 * 10 + 3 = 191 mm leaves the outer one
    // alone for the next page, so the last detail and both footers go there together.
    Report nested = smallGrouped();
    Group inner;
    inner.name = QStringLiteral("inner");
    inner.fields = QStringList{"G"};
    nested.groups << inner;
    nested.addBand(Band(QStringLiteral("innerFooter"), BandKind::GroupFooter, 3, 1));
    const Document doc = layout(nested, rows({{"A", 18}}));
    ASSERT_EQ(doc.pageCount(), 2);
    const auto& second = doc.pages[1].bands;
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].row, 17);
    EXPECT_EQ(second[1].name, QStringLiteral("innerFooter"));
    EXPECT_EQ(second[2].name, QStringLiteral("gf"));

    // Two headers (8 mm and an inner 4 mm) that fill the 12 mm left after A
    // (8 + 4 + 16 * 10 + 3 + 6 = 181 mm) go to the next page with B's first detail.
    Report headed = nested;
    headed.addBand(Band(QStringLiteral("innerHeader"), BandKind::GroupHeader, 4, 1));
    const Document both = layout(headed, rows({{"A", 16}, {"B", 2}}));
    ASSERT_EQ(both.pageCount(), 2);
    EXPECT_EQ(both.pages[0].bands.back().name, QStringLiteral("gf"));
    const auto& next = both.pages[1].bands;
    ASSERT_GE(next.size(), 3u);
    EXPECT_EQ(next[0].name, QStringLiteral("gh"));
    EXPECT_EQ(next[1].name, QStringLiteral("innerHeader"));
    EXPECT_EQ(next[2].row, 16);
}

TEST(Pagination, PageBandsSeeTheirOwnPage)
{
    // A long memo over several pages between two plain rows; the page total, the carried
    // total and the row each page footer shows.
    Report r;
    r.page = PageSetup::custom(165, 203).margins(5, 5, 5, 5);
    Band d(QStringLiteral("d"), BandKind::Detail, 8);
    d.add(Element::column(QStringLiteral("V"), QRectF(0, 0.5, 30, 4), QStringLiteral("#,##0.00")));
    d.add(Element::memo(QString(), QRectF(32, 0.5, 100, 4), QStringLiteral("TEXTO")).named(QStringLiteral("memo")));
    r.addBand(d);
    Aggregate page;
    page.name = QStringLiteral("page");
    page.field = QStringLiteral("V");
    page.resetGroup = Aggregate::kPageTotal;
    Aggregate carried = page;
    carried.name = QStringLiteral("carried");
    carried.resetGroup = Aggregate::kCarriedTotal;
    r.aggregates << page << carried;
    Band cf(QStringLiteral("cf"), BandKind::ColumnFooter, 6);
    cf.add(Element::sum(QStringLiteral("page"), QRectF(0, 1, 40, 4), QStringLiteral("#,##0.00")).named(QStringLiteral("p")));
    cf.add(Element::sum(QStringLiteral("carried"), QRectF(50, 1, 40, 4), QStringLiteral("#,##0.00")).named(QStringLiteral("c")));
    r.addBand(cf);
    Band pf(QStringLiteral("pf"), BandKind::PageFooter, 6);
    pf.add(Element::column(QStringLiteral("N"), QRectF(0, 1, 40, 4)).named(QStringLiteral("n")));
    r.addBand(pf);
    QStringList words;
    for (int i = 0; i < 900; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    DataSource ds(QStringList{"N", "V", "TEXTO"});
    ds.appendRow({{"N", QStringLiteral("primeira")}, {"V", sys::Currency::fromCents(100)}, {"TEXTO", QStringLiteral("curto")}});
    ds.appendRow({{"N", QStringLiteral("memo")}, {"V", sys::Currency::fromCents(200)}, {"TEXTO", words.join(u' ')}});
    ds.appendRow({{"N", QStringLiteral("última")}, {"V", sys::Currency::fromCents(400)}, {"TEXTO", QStringLiteral("curto")}});
    const Document doc = layout(r, ds);
    ASSERT_GE(doc.pageCount(), 3);
    const auto cfs = find(doc, "cf");
    const auto pfs = find(doc, "pf");
    ASSERT_EQ(int(cfs.size()), doc.pageCount());
    ASSERT_EQ(int(pfs.size()), doc.pageCount());
    const int last = doc.pageCount() - 1;
    // The memo's amount prints on the first page and counts there.
    EXPECT_EQ(textOf(*cfs[0].band, "p"), QStringLiteral("3,00"));
    EXPECT_EQ(textOf(*cfs[0].band, "c"), QStringLiteral("3,00"));
    EXPECT_EQ(textOf(*pfs[0].band, "n"), QStringLiteral("memo"));
    // Pages holding only the memo's continuation still print their totals.
    for (int p = 1; p < last; ++p) {
        EXPECT_EQ(textOf(*cfs[size_t(p)].band, "p"), QStringLiteral("0,00")) << "page " << p;
        EXPECT_EQ(textOf(*cfs[size_t(p)].band, "c"), QStringLiteral("3,00")) << "page " << p;
        EXPECT_EQ(textOf(*pfs[size_t(p)].band, "n"), QStringLiteral("memo")) << "page " << p;
    }
    EXPECT_EQ(textOf(*cfs[size_t(last)].band, "p"), QStringLiteral("4,00"));
    EXPECT_EQ(textOf(*cfs[size_t(last)].band, "c"), QStringLiteral("7,00"));
    EXPECT_EQ(textOf(*pfs[size_t(last)].band, "n"), QStringLiteral("última"));

    // Plain rows: each page's footer shows the last row printed on that page.
    Report plain = smallGrouped();
    plain.addBand(pf);
    const Document two = layout(plain, rows({{"A", 25}}));
    ASSERT_EQ(two.pageCount(), 2);
    int lastOnFirst = -1;
    for (const Where& w : find(two, "d"))
        if (w.page == 0)
            lastOnFirst = w.band->row;
    EXPECT_EQ(textOf(*find(two, "pf")[0].band, "n"), QString::number(lastOnFirst + 1));
    EXPECT_EQ(textOf(*find(two, "pf")[1].band, "n"), QStringLiteral("25"));
}

TEST(Pagination, GroupHeadersRepeatOnContinuedPages)
{
    Report r = smallGrouped();
    r.band("gh")->repeatOnNewPage = true;
    Band pageFooter(QStringLiteral("pf"), BandKind::PageFooter, 8);
    pageFooter.add(Element::sys(SystemValue::PageOfPages, QRectF(0, 1, 60, 5)).named(QStringLiteral("p")));
    r.addBand(pageFooter);
    // A page header that its hook shows from the second page on.
    Band continued(QStringLiteral("continued"), BandKind::PageHeader, 6);
    continued.beforePrint = [](PrintContext& ctx) { ctx.print = ctx.pageNumber > 1; };
    r.addBand(continued);
    const Document doc = layout(r, rows({{"A", 30}}));
    ASSERT_EQ(find(doc, "continued").size(), 1u);
    EXPECT_EQ(find(doc, "continued")[0].page, 1);
    ASSERT_EQ(doc.pageCount(), 2);
    const auto headers = find(doc, "gh");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_FALSE(headers[0].band->repeated);
    EXPECT_TRUE(headers[1].band->repeated);
    EXPECT_EQ(headers[1].page, 1);
    EXPECT_EQ(textOf(*headers[1].band, "g"), QStringLiteral("A"));
    // Page footers sit at the foot of each page and know the page count.
    const auto footers = find(doc, "pf");
    ASSERT_EQ(footers.size(), 2u);
    EXPECT_DOUBLE_EQ(footers[0].band->rect.bottom(), 198.0);
    EXPECT_EQ(textOf(*footers[0].band, "p"), QStringLiteral("Página 1 de 2"));
    EXPECT_EQ(textOf(*footers[1].band, "p"), QStringLiteral("Página 2 de 2"));
    for (const Where& w : find(doc, "d"))
        EXPECT_LE(w.band->rect.bottom(), 190.0 + 1e-9) << "no detail runs into the footer";
}

TEST(Groups, FourLevelsFieldListsAndRunTimeChoice)
{
    DataSource ds(QStringList{"A", "B", "C", "D", "V"});
    const char* keys[][4] = {{"1", "1", "1", "1"}, {"1", "1", "1", "2"}, {"1", "1", "2", "1"}, {"1", "2", "1", "1"},
                             {"2", "1", "1", "1"}, {"2", "1", "1", "1"}};
    for (auto& k : keys)
        ds.appendRow({{"A", QString(k[0])}, {"B", QString(k[1])}, {"C", QString(k[2])}, {"D", QString(k[3])},
                      {"V", sys::Currency::fromCents(100)}});
    Report r;
    for (int level = 0; level < 4; ++level) {
        Group g;
        g.name = QStringLiteral("L%1").arg(level);
        r.groups << g;
        Band h(QStringLiteral("h%1").arg(level), BandKind::GroupHeader, 4, level);
        r.addBand(h);
        Band f(QStringLiteral("f%1").arg(level), BandKind::GroupFooter, 4, level);
        f.add(Element::sum(QStringLiteral("s%1").arg(level), QRectF(0, 0, 30, 4)).named(QStringLiteral("s")));
        f.add(Element::sum(QStringLiteral("c%1").arg(level), QRectF(40, 0, 30, 4)).named(QStringLiteral("c")));
        r.addBand(f);
        Aggregate s;
        s.name = QStringLiteral("s%1").arg(level);
        s.field = QStringLiteral("V");
        s.resetGroup = level;
        r.aggregates << s;
        Aggregate c;
        c.name = QStringLiteral("c%1").arg(level);
        c.kind = AggregateKind::Count;
        c.resetGroup = level;
        r.aggregates << c;
    }
    r.addBand(Band(QStringLiteral("d"), BandKind::Detail, 4));
    // The grouping is chosen when the report starts: each level breaks on a list of fields.
    r.beforePrint = [](PrintContext& ctx) {
        ctx.report.groups[0].fields = QStringList{"A"};
        ctx.report.groups[1].fields = QStringList{"A", "B"};
        ctx.report.groups[2].fields = QStringList{"A", "B", "C"};
        ctx.report.groups[3].fields = QStringList{"A", "B", "C", "D"};
    };
    const Document doc = layout(r, ds);
    EXPECT_EQ(find(doc, "h0").size(), 2u);
    EXPECT_EQ(find(doc, "h1").size(), 3u);
    EXPECT_EQ(find(doc, "h2").size(), 4u);
    EXPECT_EQ(find(doc, "h3").size(), 5u);
    const auto f0 = find(doc, "f0");
    EXPECT_EQ(textOf(*f0[0].band, "s"), QStringLiteral("4"));
    EXPECT_EQ(textOf(*f0[0].band, "c"), QStringLiteral("4"));
    EXPECT_EQ(textOf(*f0[1].band, "s"), QStringLiteral("2"));
    EXPECT_EQ(textOf(*find(doc, "f3").back().band, "c"), QStringLiteral("2"));

    // A group whose hook declines to print leaves out its bands and its rows.
    r.groups[0].beforePrint = [](PrintContext& ctx) { ctx.print = ctx.value("A") != Value(QStringLiteral("2")); };
    const Document skipped = layout(r, ds);
    EXPECT_EQ(find(skipped, "h0").size(), 1u);
    EXPECT_EQ(find(skipped, "f0").size(), 1u);
    EXPECT_EQ(find(skipped, "h1").size(), 2u);
    EXPECT_EQ(find(skipped, "f3").size(), 4u);
    EXPECT_EQ(find(skipped, "d").size(), 4u);
    r.groups[0].beforePrint = nullptr;

    // No fields: one group around all rows; a disabled group prints nothing.
    r.beforePrint = [](PrintContext& ctx) {
        ctx.report.groups[0].fields.clear();
        ctx.report.groups[1].enabled = false;
        ctx.report.groups[2].enabled = false;
        ctx.report.groups[3].enabled = false;
    };
    const Document flat = layout(r, ds);
    EXPECT_EQ(find(flat, "h0").size(), 1u);
    EXPECT_EQ(textOf(*find(flat, "f0")[0].band, "s"), QStringLiteral("6"));
    EXPECT_TRUE(find(flat, "h1").empty());
    EXPECT_TRUE(find(flat, "f3").empty());
}

TEST(Aggregates, ExactMoneyCountsAndDistinctKeys)
{
    DataSource ds(QStringList{"K", "V", "Q"});
    for (int i = 0; i < 1000; ++i)
        ds.appendRow({{"K", QStringLiteral("k%1").arg(i % 7)}, {"V", *sys::Currency::parse(QStringLiteral("0.01"))},
                      {"Q", i % 10 == 0 ? Value() : Value(std::int64_t(i))}});
    Report r;
    r.page = PageSetup::a4();
    auto agg = [&](const QString& name, AggregateKind kind, const QString& field) {
        Aggregate a;
        a.name = name;
        a.kind = kind;
        a.field = field;
        r.aggregates << a;
    };
    agg("sum", AggregateKind::Sum, "V");
    agg("rows", AggregateKind::Count, "");
    agg("filled", AggregateKind::Count, "Q");
    agg("keys", AggregateKind::DistinctCount, "K");
    agg("min", AggregateKind::Min, "Q");
    agg("max", AggregateKind::Max, "Q");
    Aggregate conditional;
    conditional.name = "evenSum";
    conditional.field = "V";
    conditional.condition = [](const DataSource& d, int row) { return std::get<QString>(d.value(row, "K")) == "k0"; };
    r.aggregates << conditional;
    Band s(QStringLiteral("s"), BandKind::Summary, 5);
    for (const char* n : {"sum", "rows", "filled", "keys", "min", "max", "evenSum"})
        s.add(Element::sum(n, QRectF(0, 0, 10, 4), QStringLiteral("#,##0.00")).named(n));
    r.addBand(s);
    const Document doc = layout(r, ds);
    const PlacedBand& sum = *find(doc, "s")[0].band;
    EXPECT_EQ(textOf(sum, "sum"), QStringLiteral("10,00"));
    EXPECT_EQ(textOf(sum, "rows"), QStringLiteral("1.000,00"));
    EXPECT_EQ(textOf(sum, "filled"), QStringLiteral("900,00"));
    EXPECT_EQ(textOf(sum, "keys"), QStringLiteral("7,00"));
    EXPECT_EQ(textOf(sum, "min"), QStringLiteral("1,00"));
    EXPECT_EQ(textOf(sum, "max"), QStringLiteral("999,00"));
    EXPECT_EQ(textOf(sum, "evenSum"), QStringLiteral("1,43")); // 143 rows with i % 7 == 0
    for (const PlacedElement& e : sum.elements) {
        if (e.element.name == "sum") {
            EXPECT_EQ(std::get<sys::Currency>(e.value), sys::Currency::fromUnits(10));
        }
    }
}

TEST(Hooks, HideBandsChangeCaptionsHeightsAndPositions)
{
    Report r = smallGrouped();
    Band title(QStringLiteral("title"), BandKind::Title, 10);
    title.add(Element::label(QStringLiteral("design caption"), QRectF(0, 0, 80, 5)).named(QStringLiteral("cap")));
    r.addBand(title);
    Band summary(QStringLiteral("summary"), BandKind::Summary, 5);
    r.addBand(summary);
    r.addBand(Band(QStringLiteral("columns"), BandKind::ColumnHeader, 5));
    r.beforePrint = [](PrintContext& ctx) {
        ctx.report.element("title", "cap")->text = QStringLiteral("TÍTULO DEFINIDO NA EXECUÇÃO");
        ctx.report.band("summary")->visible = false;
    };
    // Rows of value 2 are left out; rows of value 3 print taller with the value moved right.
    r.band("d")->beforePrint = [](PrintContext& ctx) {
        const auto v = std::get<sys::Currency>(ctx.value("V"));
        ctx.print = v != sys::Currency::fromCents(2);
        ctx.band->height = v == sys::Currency::fromCents(3) ? 20 : 10;
        ctx.band->element("v")->rect.moveLeft(v == sys::Currency::fromCents(3) ? 90 : 50);
    };
    // The group header shows the running total of the group so far (zero at its start).
    r.groups[0].beforePrint = [](PrintContext& ctx) {
        ctx.report.element("gh", "g")->kind = ElementKind::Label;
        ctx.report.element("gh", "g")->text =
            QStringLiteral("Grupo ") + std::get<QString>(ctx.value("G"));
    };
    const Document doc = layout(r, rows({{"A", 4}}));
    EXPECT_EQ(textOf(*find(doc, "title")[0].band, "cap"), QStringLiteral("TÍTULO DEFINIDO NA EXECUÇÃO"));
    // The title opens the first page; the column headers follow it.
    EXPECT_DOUBLE_EQ(find(doc, "title")[0].band->rect.top(), 5.0);
    EXPECT_DOUBLE_EQ(find(doc, "columns")[0].band->rect.top(), 15.0);
    EXPECT_TRUE(find(doc, "summary").empty());
    EXPECT_EQ(textOf(*find(doc, "gh")[0].band, "g"), QStringLiteral("Grupo A"));
    const auto details = find(doc, "d");
    ASSERT_EQ(details.size(), 3u);
    EXPECT_EQ(details[1].band->row, 2);
    EXPECT_DOUBLE_EQ(details[1].band->rect.height(), 20.0);
    EXPECT_DOUBLE_EQ(details[1].band->elements[1].element.rect.left(), 5.0 + 90.0);
    EXPECT_DOUBLE_EQ(details[2].band->elements[1].element.rect.left(), 5.0 + 50.0);
    // A band left out by its hook still counts in the totals, as the rows are read.
    EXPECT_EQ(textOf(*find(doc, "gf")[0].band, "sum"), QStringLiteral("0,10"));
}

// A filler band whose hook computes its height from the lines printed may end below
// zero; it takes no room then, and what follows never prints over the rows above it.
TEST(Hooks, ANegativeHeightTakesNoRoom)
{
    Report r = smallGrouped();
    Band filler(QStringLiteral("filler"), BandKind::GroupFooter, 20, 0);
    filler.beforePrint = [](PrintContext& ctx) { ctx.band->height = 20 - 3 * 10 - 7; }; // -17 mm at 3 rows
    r.bands.insert(2, filler);
    const Document doc = layout(r, rows({{"A", 3}}));
    const auto details = find(doc, "d");
    ASSERT_EQ(details.size(), 3u);
    const auto footer = find(doc, "gf");
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_DOUBLE_EQ(find(doc, "filler")[0].band->rect.height(), 0.0);
    EXPECT_GE(footer[0].band->rect.top() + 1e-9, details[2].band->rect.bottom());
    EXPECT_DOUBLE_EQ(footer[0].band->rect.top(), details[2].band->rect.bottom());
}

TEST(ChildReports, LinkedRowsPrintInsideTheirMaster)
{
    DataSource master(QStringList{"MATRICULA", "NOME"});
    master.appendRow({{"MATRICULA", QStringLiteral("1")}, {"NOME", QStringLiteral("ANA")}});
    master.appendRow({{"MATRICULA", QStringLiteral("2")}, {"NOME", QStringLiteral("BIA")}});
    master.appendRow({{"MATRICULA", QStringLiteral("3")}, {"NOME", QStringLiteral("CAU")}});
    DataSource events(QStringList{"MAT", "EVENTO", "VALOR"});
    events.appendRow({{"MAT", QStringLiteral("1")}, {"EVENTO", QStringLiteral("SALARIO")}, {"VALOR", sys::Currency::fromCents(150000)}});
    events.appendRow({{"MAT", QStringLiteral("1")}, {"EVENTO", QStringLiteral("INSS")}, {"VALOR", sys::Currency::fromCents(12000)}});
    events.appendRow({{"MAT", QStringLiteral("3")}, {"EVENTO", QStringLiteral("SALARIO")}, {"VALOR", sys::Currency::fromCents(99999)}});

    Report r;
    Band d(QStringLiteral("d"), BandKind::Detail, 5);
    d.add(Element::column(QStringLiteral("NOME"), QRectF(0, 0, 40, 5)).named(QStringLiteral("nome")));
    r.addBand(d);
    ChildReport c;
    c.name = QStringLiteral("events");
    c.data = &events;
    c.masterFields = QStringList{"MATRICULA"};
    c.childFields = QStringList{"MAT"};
    Band ch(QStringLiteral("ch"), BandKind::ChildHeader, 4);
    ch.add(Element::label(QStringLiteral("Eventos"), QRectF(5, 0, 30, 4)));
    c.bands << ch;
    Band cd(QStringLiteral("cd"), BandKind::ChildDetail, 4);
    cd.add(Element::column(QStringLiteral("EVENTO"), QRectF(5, 0, 30, 4)).named(QStringLiteral("ev")));
    c.bands << cd;
    Band cf(QStringLiteral("cf"), BandKind::ChildFooter, 4);
    cf.add(Element::sum(QStringLiteral("childSum"), QRectF(40, 0, 30, 4), QStringLiteral("#,##0.00")).named(QStringLiteral("t")));
    c.bands << cf;
    Aggregate a;
    a.name = QStringLiteral("childSum");
    a.field = QStringLiteral("VALOR");
    c.aggregates << a;
    r.children << c;

    // A sub-report over another data set, unlinked, printed before the summary.
    DataSource notes(QStringList{"TEXTO"});
    notes.appendRow({{"TEXTO", QStringLiteral("NOTA 1")}});
    notes.appendRow({{"TEXTO", QStringLiteral("NOTA 2")}});
    ChildReport sub;
    sub.name = QStringLiteral("notes");
    sub.data = &notes;
    sub.attachGroup = -2;
    Band nd(QStringLiteral("nd"), BandKind::ChildDetail, 4);
    nd.add(Element::column(QStringLiteral("TEXTO"), QRectF(0, 0, 30, 4)).named(QStringLiteral("ev")));
    sub.bands << nd;
    r.children << sub;
    r.addBand(Band(QStringLiteral("summary"), BandKind::Summary, 4));

    const Document doc = layout(r, master);
    QStringList order;
    for (const PlacedBand& b : doc.pages[0].bands)
        order << (b.name == "d" ? textOf(b, "nome") : (b.name == "cd" || b.name == "nd") ? textOf(b, "ev") : b.name == "cf" ? textOf(b, "t") : b.name);
    EXPECT_EQ(order.join(','), QStringLiteral("ANA,ch,SALARIO,INSS,1.620,00,BIA,CAU,ch,SALARIO,999,99,NOTA 1,NOTA 2,summary"));
}

TEST(RunTimeColumns, WrapToANewLineWhenWiderThanThePage)
{
    Report r;
    r.page = PageSetup::a4(); // 190 mm wide
    r.addBand(Band(QStringLiteral("ch"), BandKind::ColumnHeader, 5));
    r.addBand(Band(QStringLiteral("d"), BandKind::Detail, 5));
    r.addBand(Band(QStringLiteral("s"), BandKind::Summary, 5));
    const QList<ColumnSpec> cols = {{"NOME", "Nome", 80, false, {}},
                                    {"CARGO", "Cargo", 60, false, {}},
                                    {"SALARIO", "Salário", 50, true, {}},
                                    {"", "ignored", 40, false, {}},
                                    {"LIQUIDO", "Líquido", 40, true, {}}};
    const QList<QRectF> rects = addRunTimeColumns(r, "ch", "d", cols, {{"s", -1}});
    ASSERT_EQ(rects.size(), 4);
    const ColumnPlacement p;
    EXPECT_DOUBLE_EQ(rects[0].left(), p.firstLeft);
    EXPECT_DOUBLE_EQ(rects[1].left(), p.firstLeft + 80 + p.gap);
    EXPECT_GT(rects[2].top(), rects[1].top()) << "80 + 60 + 50 with the gaps passes 190 mm";
    EXPECT_DOUBLE_EQ(rects[2].left(), p.firstLeft);
    EXPECT_DOUBLE_EQ(rects[3].top(), rects[2].top());
    DataSource ds(QStringList{"NOME", "CARGO", "SALARIO", "LIQUIDO"});
    ds.appendRow({{"NOME", QStringLiteral("ANA")}, {"SALARIO", sys::Currency::fromCents(123456)}, {"LIQUIDO", sys::Currency::fromCents(100)}});
    ds.appendRow({{"NOME", QStringLiteral("BIA")}, {"SALARIO", sys::Currency::fromCents(100000)}, {"LIQUIDO", sys::Currency::fromCents(1)}});
    const Document doc = layout(r, ds);
    const PlacedBand& totals = *find(doc, "s")[0].band;
    EXPECT_EQ(textOf(totals, "sum_SALARIO_s"), QStringLiteral("2.234,56"));
    EXPECT_EQ(textOf(totals, "sum_LIQUIDO_s"), QStringLiteral("1,01"));
    EXPECT_EQ(textOf(*find(doc, "ch")[0].band, "title_SALARIO"), QStringLiteral("Salário"));
}

TEST(PageSetupTest, SizesOrientationAndUnits)
{
    EXPECT_EQ(PageSetup::a4().paperSize(), QSizeF(210, 297));
    EXPECT_EQ(PageSetup::letter(Orientation::Landscape).paperSize(), QSizeF(279.4, 215.9));
    const PageSetup form = PageSetup::custom(165, 203).margins(0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(form.printableWidth(), 165);
    EXPECT_DOUBLE_EQ(pxToMm(96), 25.4);
    EXPECT_NEAR(pxToMm(816), 215.9, 1e-9); // Letter width in the designer's pixels
    EXPECT_DOUBLE_EQ(mmToPx(pxToMm(123)), 123);
    EXPECT_EQ(mapFontFamily("Courier New"), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(mapFontFamily("Arial"), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(mapFontFamily("Times New Roman"), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(Font::courier(10).toQFont()).family(), QStringLiteral("Liberation Mono"));
}

TEST(Pagination, PageTotalsAndCarriedTotalsInTheColumnFooter)
{
    Report r = smallGrouped();
    r.band("gf")->visible = false;
    r.band("gh")->visible = false;
    Aggregate page;
    page.name = QStringLiteral("page");
    page.field = QStringLiteral("V");
    page.resetGroup = Aggregate::kPageTotal;
    Aggregate carried = page;
    carried.name = QStringLiteral("carried");
    carried.resetGroup = Aggregate::kCarriedTotal;
    r.aggregates << page << carried;
    Band cf(QStringLiteral("cf"), BandKind::ColumnFooter, 8);
    cf.add(Element::sum(QStringLiteral("page"), QRectF(0, 1, 40, 5), QStringLiteral("#,##0.00")).named(QStringLiteral("p")));
    cf.add(Element::sum(QStringLiteral("carried"), QRectF(50, 1, 40, 5), QStringLiteral("#,##0.00")).named(QStringLiteral("c")));
    r.addBand(cf);
    // 193 mm less the 8 mm footer: 18 detail rows of 10 mm per page; rows are worth 1..25 cents.
    const Document doc = layout(r, rows({{"A", 25}}));
    ASSERT_EQ(doc.pageCount(), 2);
    const auto footers = find(doc, "cf");
    ASSERT_EQ(footers.size(), 2u);
    EXPECT_EQ(textOf(*footers[0].band, "p"), QStringLiteral("1,71")); // 1 + ... + 18
    EXPECT_EQ(textOf(*footers[0].band, "c"), QStringLiteral("1,71"));
    EXPECT_EQ(textOf(*footers[1].band, "p"), QStringLiteral("1,54")); // 19 + ... + 25
    EXPECT_EQ(textOf(*footers[1].band, "c"), QStringLiteral("3,25"));
    EXPECT_DOUBLE_EQ(footers[0].band->rect.top(), 5.0 + 18 * 10);
}

TEST(Definition, UnknownColumnsTotalsAndUnsafeHooksAreRefused)
{
    Report r = smallGrouped();
    r.band("d")->add(Element::column(QStringLiteral("NAO_EXISTE"), QRectF(0, 0, 10, 4)));
    EXPECT_THROW(layout(r, rows({{"A", 1}})), std::invalid_argument);
    Report t = smallGrouped();
    t.band("gf")->add(Element::sum(QStringLiteral("semNome"), QRectF(0, 0, 10, 4)));
    EXPECT_THROW(layout(t, rows({{"A", 1}})), std::invalid_argument);
    Report m = smallGrouped();
    m.aggregates[0].field = QStringLiteral("VALOR_X");
    EXPECT_THROW(layout(m, rows({{"A", 1}})), std::invalid_argument);
    Report g = smallGrouped();
    g.groups[0].fields = QStringList{"G", "ORGAO"};
    EXPECT_THROW(layout(g, rows({{"A", 1}})), std::invalid_argument);
    Report lost = smallGrouped();
    lost.addBand(Band(QStringLiteral("gh2"), BandKind::GroupHeader, 5, 1));
    EXPECT_THROW(layout(lost, rows({{"A", 1}})), std::invalid_argument);
    // A band hook that adds bands would pull the band it runs for from under it.
    Report h = smallGrouped();
    h.band("d")->beforePrint = [](PrintContext& ctx) { ctx.report.addBand(Band(QStringLiteral("x"), BandKind::Summary, 5)); };
    EXPECT_THROW(layout(h, rows({{"A", 1}})), std::logic_error);
}

TEST(DataSourceTest, SortsFiltersAndRefusesUnknownColumns)
{
    DataSource ds(QStringList{"USUARIO", "QUANDO", "VALOR"});
    ds.appendRow({{"USUARIO", QStringLiteral("BIA")}, {"QUANDO", QDate(2024, 1, 2)}, {"VALOR", sys::Currency::fromCents(5)}});
    ds.appendRow({{"USUARIO", QStringLiteral("ANA")}, {"QUANDO", QDate(2024, 1, 3)}});
    ds.appendRow({{"USUARIO", QStringLiteral("ANA")}, {"QUANDO", QDate(2024, 1, 1)}, {"VALOR", sys::Currency::fromCents(7)}});
    ds.sortBy({"usuario", "-QUANDO"});
    EXPECT_EQ(ds.value(0, "QUANDO"), Value(QDate(2024, 1, 3)));
    EXPECT_EQ(ds.value(1, "QUANDO"), Value(QDate(2024, 1, 1)));
    EXPECT_EQ(ds.value(2, "USUARIO"), Value(QStringLiteral("BIA")));
    EXPECT_TRUE(isNull(ds.value(0, "VALOR")));
    const DataSource ana = ds.filtered([](const DataSource& d, int r) { return d.value(r, "USUARIO") == Value(QStringLiteral("ANA")); });
    EXPECT_EQ(ana.rowCount(), 2);
    EXPECT_EQ(ana.columns(), ds.columns());
    EXPECT_THROW(ds.sortBy({"NAO_EXISTE"}), std::invalid_argument);
    EXPECT_THROW(ds.appendRow({{"NAO_EXISTE", Value()}}), std::invalid_argument);
    EXPECT_THROW(ds.appendRow(std::vector<Value>(4)), std::invalid_argument);
    // Money adds only to money (or whole numbers), never through floating point.
    EXPECT_EQ(addValues(sys::Currency::fromCents(1), std::int64_t(2)), Value(sys::Currency::fromCents(201)));
    EXPECT_THROW(addValues(sys::Currency::fromCents(1), 0.5), std::invalid_argument);
}

TEST(EmptyData, PrintsOnePageWithTitleAndSummary)
{
    Report r = report_fixtures::payrollReport();
    const Document doc = layout(r, report_fixtures::payroll(0));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.texts(0).contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(doc.texts(0).contains(QStringLiteral("TOTAL GERAL")));
    EXPECT_TRUE(find(doc, "organHeader").empty());
}

} // namespace
