// The TRCT of a dismissal without cause with the notice indemnified, on a new
// installation's shipped events, read back from its PDF: the thirteenth and
// the vacation the notice projects in fields 70 and 71, the proportional ones
// by months in 63 and 65, their third in 68, with either engine.

#include "ReportsFixture.h"
#include "../leave/RescisaoProjecaoCasos.h"

#include "leave/reports/TRptRescisaoModelo2.h"

#include <QTemporaryDir>

namespace trct_projecao {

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
                              "65-Férias Proporcionais 3.750,00",
                              "68-Terço Constitucional de 1.500,00",
                              "69-Aviso Prévio Indenizado 54 dias 8.100,00",
                              "70-13º Salário(Aviso Prévio) 750,00", "71-Férias(AvisoPrévio 750,00",
                              "Total Bruto 16.350,00",
                              "112.1-Previdência Social 56,25", "112.2-Prev Social 13º Salário 112,50",
                              "Total de Deduções 168,75", "Valor Líquido 16.181,25"})
            esperado << QString::fromUtf8(s);
        EXPECT_EQ(reports_fixture::missingInOrder(p1, esperado), QString()) << p1.toStdString();
    }
}

} // namespace trct_projecao
