// Two documents joined page after page, numbered across the whole, in memory and stored.
#include "platform/report/Join.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

namespace join_teste {

using namespace report;

Report parte(const QString& nome)
{
    Report r;
    r.title = nome;
    r.page = PageSetup::a4(Orientation::Portrait);
    Band cab(QStringLiteral("cab"), BandKind::PageHeader, 10);
    cab.add(Element::label(nome, QRectF(0, 0, 60, 5)));
    cab.add(Element::sys(SystemValue::PageOfPages, QRectF(100, 0, 60, 5)));
    r.addBand(cab);
    Band det(QStringLiteral("det"), BandKind::Detail, 100);
    det.add(Element::column(QStringLiteral("N"), QRectF(0, 0, 30, 5)));
    r.addBand(det);
    return r;
}

DataSource linhas(int n)
{
    DataSource d({QStringLiteral("N")});
    for (int i = 1; i <= n; ++i)
        d.appendRow(std::vector<Value>{Value(std::int64_t(i))});
    return d;
}

TEST(JoinDocuments, PagesFollowEachOtherNumberedAcrossTheWhole)
{
    for (PageStorage s : {PageStorage::Memory, PageStorage::TemporaryFile}) {
        const Document a = layout(parte(QStringLiteral("PARTE A")), linhas(3), nullptr, s);
        const Document b = layout(parte(QStringLiteral("PARTE B")), linhas(1), nullptr, s);
        ASSERT_EQ(a.pageCount(), 2);
        ASSERT_EQ(b.pageCount(), 1);
        for (PageStorage destino : {PageStorage::Memory, PageStorage::TemporaryFile}) {
            const Document j = joinDocuments({&a, &b}, destino);
            EXPECT_EQ(j.isStored(), destino == PageStorage::TemporaryFile);
            ASSERT_EQ(j.pageCount(), 3);
            EXPECT_EQ(j.title, "PARTE A");
            const QStringList esperados[] = {{"PARTE A", "Página 1 de 3", "1", "2"},
                                             {"PARTE A", "Página 2 de 3", "3"},
                                             {"PARTE B", "Página 3 de 3", "1"}};
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(j.texts(p), esperados[p]) << j.texts(p).join(" | ").toStdString();
        }
    }
}

} // namespace join_teste
