// Child reports printed right after a group's header, and children of a
// child's rows: the order of the printed bands of two groups.

#include "platform/report/Layout.h"

#include <gtest/gtest.h>

namespace child_nesting_test {

using namespace report;

TEST(ChildNesting, AfterGroupHeaderAndUnderEachChildRow)
{
    DataSource pessoas({"P"});
    pessoas.appendRow({{"P", Value(QStringLiteral("ANA"))}});
    pessoas.appendRow({{"P", Value(QStringLiteral("BIA"))}});
    DataSource vinculos({"P", "V"});
    // The part before the colon is the key to the person: "ANA:1" becomes P "ANA" and V "ANA:1".
    for (const char* v : {"ANA:1", "ANA:2", "BIA:3"})
        vinculos.appendRow({{"P", Value(QString::fromLatin1(v).section(':', 0, 0))}, {"V", Value(QString::fromLatin1(v))}});
    DataSource ferias({"V", "F"});
    // The part before the slash is the key to the row above: "ANA:2/b" belongs to V "ANA:2". BIA:3
    // has no rows here, so nothing may print under it.
    for (const char* f : {"ANA:1/a", "ANA:2/b", "ANA:2/c"})
        ferias.appendRow({{"V", Value(QString::fromLatin1(f).section('/', 0, 0))}, {"F", Value(QString::fromLatin1(f))}});

    Report r;
    Group g;
    g.name = "pessoa";
    g.fields = {"P"};
    r.groups.append(g);
    Band cab("cab", BandKind::GroupHeader, 5, 0);
    cab.add(Element::column("P", QRectF(0, 0, 50, 4)));
    r.addBand(cab);
    Band det("det", BandKind::Detail, 5);
    det.add(Element::label("DETALHE", QRectF(0, 0, 50, 4)));
    r.addBand(det);
    Band pe("pe", BandKind::GroupFooter, 5, 0);
    pe.add(Element::label("FIM", QRectF(0, 0, 50, 4)));
    r.addBand(pe);

    ChildReport cv;
    cv.name = "vinculos";
    // The child report keeps a pointer to the data source, so the source must outlive the layout
    // call.
    cv.data = &vinculos;
    cv.masterFields = {"P"};
    cv.childFields = {"P"};
    // Index of the group "pessoa" in r.groups. With afterHeader set, the child rows come between
    // that group's header and its detail band.
    cv.attachGroup = 0;
    cv.afterHeader = true;
    Band bv("v", BandKind::ChildDetail, 5);
    bv.add(Element::column("V", QRectF(0, 0, 50, 4)));
    cv.bands.append(bv);
    ChildReport cf;
    cf.name = "ferias";
    cf.data = &ferias;
    // These are matched against the current row of vinculos, not of pessoas, which has no column
    // V.
    cf.masterFields = {"V"};
    cf.childFields = {"V"};
    Band bf("f", BandKind::ChildDetail, 5);
    bf.add(Element::column("F", QRectF(0, 0, 50, 4)));
    cf.bands.append(bf);
    // The inner child is completed before it is added to the outer one, and the outer one before
    // it is added to the report, since later changes to the local objects would not reach the
    // report.
    cv.children.push_back(cf);
    r.children.append(cv);

    const Document doc = layout(r, pessoas);
    QStringList textos;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PlacedBand& b : doc.pageAt(p)->bands)
            for (const PlacedElement& e : b.elements)
                textos << e.text;
    // For ANA: header, then each V row followed at once by its own F rows, then detail and footer.
    // For BIA the single V row goes straight to the detail.
    EXPECT_EQ(textos, (QStringList{"ANA", "ANA:1", "ANA:1/a", "ANA:2", "ANA:2/b", "ANA:2/c", "DETALHE", "FIM", "BIA",
                                   "BIA:3", "DETALHE", "FIM"}));
}

} // namespace child_nesting_test
