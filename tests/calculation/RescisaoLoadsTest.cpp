// The rescission loads: the same few statements whatever the number of
// bonds, and the rows of the month before each dismissal.

#include "EntidadeCarga.h"
#include "calculation/RescisaoLoads.h"

#include <gtest/gtest.h>

using namespace calculation;

namespace {

using Base = calctest::EntidadeCarga;

// Checks the rescission loads on a database of generated bonds: the number of statements must not
// grow with the bonds, and each bond's rows must come from the month before its own dismissal.
// Tests set the dismissal dates with demitir before loading, since the load takes the month from
// them. preparados counts the statements the connection prepares during a call.
void demitir(Base& b, const char* mat, const char* data)
{
    b.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D WHERE MATRICULA = :M",
                 {{"D", QDate::fromString(QString::fromLatin1(data), Qt::ISODate)}, {"M", mat}});
}

std::uint64_t preparados(Base& b, const std::function<void()>& f)
{
    // An emptied cache makes statements used earlier count again; otherwise the difference could
    // come out too low.
    b.att.clearStatementCache();
    const std::uint64_t antes = b.att.prepareCount();
    f();
    return b.att.prepareCount() - antes;
}

} // namespace

TEST(CargaRescisao, SameStatementsForOneBondAndTwoHundred)
{
    Base um(1);
    Base duzentos(200);
    demitir(um, "0000001", "2024-05-10");
    for (int i = 1; i <= 200; ++i)
        demitir(duzentos, qPrintable(QString::number(i).rightJustified(7, QLatin1Char('0'))), "2024-05-10");
    // Built outside the measured calls, so only dados is counted.
    CargaRescisao a(um.tx);
    CargaRescisao b(duzentos.tx);
    DadosRescisao da, dd;
    const auto pa = preparados(um, [&] { da = a.dados("2024", "05"); });
    const auto pb = preparados(duzentos, [&] { dd = b.dados("2024", "05"); });
    // The load's own count and the connection's are both compared, so a statement run per bond
    // would show in either.
    EXPECT_EQ(a.comandos(), b.comandos());
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(b.comandos(), 4);
    EXPECT_EQ(dd.mesAnteriorDeslig.size(), 200);
    EXPECT_EQ(da.dataDeslig.size(), 1);
}

TEST(CargaRescisao, TheMonthBeforeEachDismissal)
{
    Base b(3);
    b.tx.execute("UPDATE PARAMS_SYSTEM SET DEC_PROPORCIONAL = '02'");
    b.tx.execute("UPDATE PROVENTOS SET ACUM_3FERIAS = 'S' WHERE CODIGO = 2");
    demitir(b, "0000001", "2024-05-10");   // April 2024
    // These two dates cover a previous month without a 31st and the turn of the year.
    demitir(b, "0000002", "2023-03-31");   // February 2023
    demitir(b, "0000003", "2024-01-15");   // December 2023
    CargaRescisao carga(b.tx);
    // The competence only picks the bonds: 0000002, dismissed in 2023, is loaded too, with rows of
    // its own earlier month.
    const DadosRescisao d = carga.dados("2024", "05");
    EXPECT_EQ(d.decProporcional, "02");
    EXPECT_EQ(d.eventosAcum3Ferias, (std::set<std::int64_t>{2}));
    EXPECT_EQ(d.dataDeslig.value("0000002"), QDate(2023, 3, 31));
    auto comps = [&](const char* mat) {
        QStringList r;
        for (const PayRow& l : d.mesAnteriorDeslig.value(mat))
            r << l.anoRef + l.mesRef;
        return r;
    };
    EXPECT_EQ(comps("0000001"), QStringList{"202404"});
    EXPECT_EQ(comps("0000002"), QStringList{"202302"});
    EXPECT_EQ(comps("0000003"), QStringList{"202312"});
    // Bonds without rows in the competence are not read; one bond asked for is.
    EXPECT_TRUE(carga.dados("2022", "01").mesAnteriorDeslig.isEmpty());
    // No competence is given here; the month still follows the dismissal date.
    const DadosRescisao um = carga.doVinculo("0000002");
    EXPECT_EQ(um.dataDeslig.size(), 1);
    EXPECT_EQ(um.mesAnteriorDeslig.value("0000002").size(), 1u);
}
