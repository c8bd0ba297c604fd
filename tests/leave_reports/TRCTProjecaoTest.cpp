// The TRCT of a dismissal without cause with the notice indemnified, on a new
// installation's shipped events, read back from its PDF: the thirteenth and
// the vacation the notice projects in fields 70 and 71, the proportional ones
// in 63 and 65, each with its twelfths, their third in 68, with either engine;
// with the vacation due of a completed period, field 66.1 with that period, and
// the term from the calculation listing it as "Férias Vencidas" with its period.

#include "ReportsFixture.h"
#include "../leave/RescisaoVencidasCaso.h"

#include "leave/FeriasVencidasPagas.h"
#include "leave/TermoRescisao.h"
#include "leave/reports/TRptRescisaoModelo2.h"
#include "leave/reports/TRptTermoRescisao.h"

#include <QTemporaryDir>

namespace trct_projecao {

// The first page of the TRCT of the bond's rescission received in `ano`/`mes`, its blanks squeezed.
QString paginaTRCT(rescisao_projecao::InstalacaoNova& e, const char* ano, const char* mes)
{
    leave::ParametrosTRCT p;
    p.matricula = QStringLiteral("0000001");
    p.ano = QString::fromLatin1(ano);
    p.mes = QString::fromLatin1(mes);
    report::Report relatorio;
    report::DataSource linhas;
    EXPECT_TRUE(leave::reports::TRptRescisaoModelo2::gerar(e.tx, p, e.mensagens,
                                                           [&](const report::Report& r, const report::DataSource& d) {
                                                               relatorio = r;
                                                               linhas = d;
                                                           }));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("trct.pdf"));
    QString erro;
    EXPECT_TRUE(report::writePdf(report::layout(relatorio, linhas), pdf, &erro)) << erro.toStdString();
    const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!keep.isEmpty()) {
        QFile::remove(keep + "/trct_vencidas.pdf");
        QFile::copy(pdf, keep + "/trct_vencidas.pdf");
    }
    const QStringList paginas = reports_fixture::textoPdf(pdf);
    if (paginas.isEmpty())
        return {};
    QString p1 = paginas.front();
    p1.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return p1;
}

TEST(TRCTProjecao, NoticeProjectedIntoTheThirteenthAndTheVacation)
{
    for (const char* novo : {"S", "N"}) {
        SCOPED_TRACE(novo);
        rescisao_projecao::InstalacaoNova e;
        // 4.500,00, admitted 07/05/2018, dismissed on 05/03/2027, 54 days of notice to 28/04/2027.
        ASSERT_TRUE(rescisao_projecao::calcularRescisao(e, {"4500", "2018-05-07", "2027-03-05", "2", "2"}, novo))
            << e.mensagens.textos.join('|').toStdString();
        leave::ParametrosTRCT p;
        p.matricula = QStringLiteral("0000001");
        p.ano = QStringLiteral("2027");
        p.mes = QStringLiteral("03");
        report::Report relatorio;
        report::DataSource linhas;
        ASSERT_TRUE(leave::reports::TRptRescisaoModelo2::gerar(
            e.tx, p, e.mensagens, [&](const report::Report& r, const report::DataSource& d) {
                relatorio = r;
                linhas = d;
            }));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("trct.pdf"));
        QString erro;
        ASSERT_TRUE(report::writePdf(report::layout(relatorio, linhas), pdf, &erro)) << erro.toStdString();
        const QStringList paginas = reports_fixture::textoPdf(pdf);
        ASSERT_FALSE(paginas.isEmpty());
        QString p1 = paginas.front();
        p1.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        QStringList esperado;
        for (const char* s : {"24 - Data de admissão", "26 - Data do afastamento", "07/05/2018", "05/03/2027",
                              "50-Saldo de 5/dias Salário 750,00",
                              "63-13º Salário Proporcional 2/12avos 750,00",
                              "65-Férias Proporcionais 10/12avos 3.750,00",
                              "68-Terço Constitucional de 1.500,00",
                              "70-13º Salário(Aviso Prévio) 2/12avos 750,00", "71-Férias(AvisoPrévio 750,00",
                              "69-Aviso Prévio Indenizado 54 dias 8.100,00", "Indenizado) 2/12avos",
                              "Total Bruto 16.350,00",
                              "112.1-Previdência Social 56,25", "112.2-Prev Social 13º Salário 112,50",
                              "Total de Deduções 168,75", "Valor Líquido 16.181,25"})
            esperado << QString::fromUtf8(s);
        EXPECT_EQ(reports_fixture::missingInOrder(p1, esperado), QString()) << p1.toStdString();
    }
}

// Admitted 01/03/2025, dismissed without cause on 15/09/2026 with 33 days of notice indemnified and
// "Férias Vencidas" ticked: the first period, 01/03/2025 to 28/02/2026, is due. The TRCT prints it
// under 66.1 apart from the notice's twelfths of 71, and its work card with series and state; the
// term from the calculation lists the vacation due as such, with the PIS and work card as the TRCT.
TEST(TRCTProjecao, VacationDueWithItsPeriod)
{
    rescisao_projecao::InstalacaoNova e;
    ASSERT_TRUE(rescisao_vencidas::calcularComVencidas(e, {"2400", "2025-03-01", "2026-09-15", "2", "2"}, "S"))
        << e.mensagens.textos.join('|').toStdString();
    const QString p1 = paginaTRCT(e, "2026", "09");
    QStringList esperado;
    for (const char* s : {"10 - PIS/PASEP", "120.34567.89-9", "17 - Carteira de trabalho(Nº Série,UF)",
                          "1234567 / 00012 / CE", "66.1-Férias Venc. Per. Aquisitivo 2.400,00",
                          "01/03/2025 a 28/02/2026", "71-Férias(AvisoPrévio", "Indenizado) "})
        esperado << QString::fromUtf8(s);
    EXPECT_EQ(reports_fixture::missingInOrder(p1, esperado), QString()) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QRegularExpression(QStringLiteral("Indenizado\\) [12]/12avos")))) << p1.toStdString();

    // The term from the calculation: the vacation due by its caption and period, the notice's twelfths
    // under the event's own name.
    const std::int64_t codigo = db::scalar(e.tx, "SELECT MAX(CODIGO) FROM RESCISAO").toInt();
    const std::optional<leave::CabecalhoTermo> h = leave::lerCabecalhoTermo(e.tx, codigo);
    ASSERT_TRUE(h.has_value());
    FuncaoGeral::SqlEnv env;
    leave::AmbienteRescisao amb{FuncaoGeral::DbCtx{e.tx, env}, {}, QStringLiteral("root"), &e.mensagens};
    const leave::ExibicaoRescisao ex = leave::CalculoRescisao(amb, {}).exibir("0000001", "2026", "09");
    // The period of an older row without it in its REF: the last period due.
    const std::optional<leave::FeriasVencidaDaLinha> vencida = leave::PeriodosFeriasVencidas(e.tx).linha(
        "2026", "09", "0000001", QStringLiteral("FI"), sys::Currency::fromUnits(12), std::nullopt);
    ASSERT_TRUE(vencida.has_value() && vencida->periodo.has_value());
    const leave::ItensTermo itens =
        leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(e.tx), vencida->periodo);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("termo.pdf"));
    QString erro;
    ASSERT_TRUE(report::writePdf(report::layout(leave::reports::TRptTermoRescisao::definicao(*h, itens),
                                                leave::reports::TRptTermoRescisao::linhas(itens)),
                                 pdf, &erro))
        << erro.toStdString();
    const QStringList paginas = reports_fixture::textoPdf(pdf);
    ASSERT_FALSE(paginas.isEmpty());
    const QString termo = paginas.join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(termo, {QStringLiteral("120.34567.89-9"),
                                                      QStringLiteral("1234567 / 00012 / CE"),
                                                      QStringLiteral("Férias Vencidas 01/03/2025-28/02/2026")}),
              QString())
        << termo.toStdString();
    EXPECT_EQ(termo.count(QStringLiteral("Férias Vencidas")), 1) << termo.toStdString();
    EXPECT_TRUE(termo.contains(QStringLiteral("FÉRIAS INDENIZADAS"))) << termo.toStdString();
}

// A bond of 3.000,00 admitted 02/01/2022 without any vacation registered, dismissed without cause on
// 31/03/2024 with the notice worked and "Férias Vencidas" ticked, with either engine: the TRCT prints
// the period 02/01/2022 to 01/01/2023 in double in 66.1 and the period 02/01/2023 to 01/01/2024 in
// 66.2, each with its period, the proportional 3/12 in 65 and the three thirds in 68; the term from
// the calculation lists each period under its own caption with its twelfths.
TEST(TRCTProjecao, EveryPeriodDueWithItsPeriod)
{
    for (const char* novo : {"N", "S"}) {
        SCOPED_TRACE(novo);
        rescisao_projecao::InstalacaoNova e;
        ASSERT_TRUE(rescisao_vencidas::calcularComVencidas(e, {"3000", "2022-01-02", "2024-03-31", "2", "1"}, novo))
            << e.mensagens.textos.join('|').toStdString();
        const QString p1 = paginaTRCT(e, "2024", "03");
        QStringList esperado;
        // 66.1 and 66.2 side by side, each period under its amount.
        for (const char* s : {"65-Férias Proporcionais 3/12avos 750,00", "66.1-Férias Venc. Per. Aquisitivo 6.000,00",
                              "68-Terço Constitucional de 3.250,00", "66.2-Férias Venc. Per. Aquisitivo 3.000,00",
                              "02/01/2022 a 01/01/2023 (em dobro)", "02/01/2023 a 01/01/2024"})
            esperado << QString::fromUtf8(s);
        EXPECT_EQ(reports_fixture::missingInOrder(p1, esperado), QString()) << p1.toStdString();

        const std::int64_t codigo = db::scalar(e.tx, "SELECT MAX(CODIGO) FROM RESCISAO").toInt();
        const std::optional<leave::CabecalhoTermo> h = leave::lerCabecalhoTermo(e.tx, codigo);
        ASSERT_TRUE(h.has_value());
        FuncaoGeral::SqlEnv env;
        leave::AmbienteRescisao amb{FuncaoGeral::DbCtx{e.tx, env}, {}, QStringLiteral("root"), &e.mensagens};
        const leave::ExibicaoRescisao ex = leave::CalculoRescisao(amb, {}).exibir("0000001", "2024", "03");
        leave::PeriodosFeriasVencidas periodos(e.tx);
        const leave::ItensTermo itens =
            leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(e.tx), [&](const calculation::PayRow& l) {
                return periodos.linha("2024", "03", "0000001", l.cprov, l.quantidade, l.ref);
            });
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("termo.pdf"));
        QString erro;
        ASSERT_TRUE(report::writePdf(report::layout(leave::reports::TRptTermoRescisao::definicao(*h, itens),
                                                    leave::reports::TRptTermoRescisao::linhas(itens)),
                                     pdf, &erro))
            << erro.toStdString();
        const QString termo = reports_fixture::textoPdf(pdf).join(u'\f');
        EXPECT_EQ(reports_fixture::missingInOrder(termo, {QStringLiteral("Férias Vencidas 02/01/2022-01/01/2023 (dobro)"),
                                                          QStringLiteral("24/12"), QStringLiteral("6.000,00"),
                                                          QStringLiteral("Férias Vencidas 02/01/2023-01/01/2024"),
                                                          QStringLiteral("12/12"), QStringLiteral("3.000,00")}),
                  QString())
            << termo.toStdString();
    }
}

} // namespace trct_projecao
