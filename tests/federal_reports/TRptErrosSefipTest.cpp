#include "federal/reports/TRptErrosSefip.h"

#include "Printers.h"
#include "ReportsFixture.h"

#include "platform/report/Export.h"
#include "platform/report/PreviewDialog.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace rpt_erros_sefip_test {

using federal::ErroSefip;
using federal::reports::TRptErrosSefip;

class RptErrosSefip : public reports_fixture::BaseRelatorios
{
};

TEST_F(RptErrosSefip, GruposPorMatriculaComRotulosEMensagensEmLinhas)
{
    const QString cr(QChar(13));
    // In the list's order (name, then registration).
    const std::vector<ErroSefip> erros = {
        {QStringLiteral("HA00001"), QStringLiteral("00 CAMARA"), QStringLiteral("Registro 00 : O mês da competência deve ser de 1 a 13 e ano maior que 1967")},
        {QStringLiteral("HE00001"), QStringLiteral("10 CAMARA"), QStringLiteral("Registro 10: O CNPJ inválido") + cr + QStringLiteral("Registro 10: O CNAE FISCAL é obrigatório")},
        {QStringLiteral("0000012"), QStringLiteral("MARIA"), QStringLiteral("A DATA DE NASCIMENTO deve ser menor que a ADMISSÃO.")},
        {QStringLiteral("0000012"), QStringLiteral("MARIA"), QStringLiteral("Inss Retido diferente do valor Calculado :  Valor SEFIP =>      75,00 Valor Retido =>     100,00")},
        {QStringLiteral("0000015"), QStringLiteral("MARIA"), QStringLiteral("Servidor com base de cálculo do INSS negativa ou zerada.")},
        {QString(), QString(), QString()},
    };
    const report::DataSource d = TRptErrosSefip::dados(erros);
    ASSERT_EQ(d.rowCount(), 5);

    const report::Document doc = TRptErrosSefip::documento(ctx(), erros);
    const QStringList paginas = pdfPages(doc, QStringLiteral("erros_sefip.pdf"));
    ASSERT_EQ(paginas.size(), 1);
    const QString t = paginas[0];
    EXPECT_EQ(reports_fixture::missingInOrder(t, {
        QStringLiteral("CLIENTE:"), QStringLiteral("CÂMARA MUNICIPAL DE TESTE"),
        QStringLiteral("ZEVOROZOZE - FOLHA DE PAGAMENTO"), QStringLiteral("RELATÓRIO DE ERROS E AVISOS DO SEFIP"),
        QStringLiteral("Header 1"), QStringLiteral("HA00001"), QStringLiteral("00 CAMARA"),
        QStringLiteral("Header 2"), QStringLiteral("HE00001"), QStringLiteral("Registro 10: O CNPJ inválido"),
        QStringLiteral("Registro 10: O CNAE FISCAL é obrigatório"),
        QStringLiteral("Matrícula"), QStringLiteral("0000012"), QStringLiteral("MARIA"),
        QStringLiteral("A DATA DE NASCIMENTO"), QStringLiteral("Inss Retido diferente"),
        QStringLiteral("Matrícula"), QStringLiteral("0000015"), QStringLiteral("Servidor com base")}), QString()) << t.toStdString();
    // The company critique's two messages on two lines; one group per registration.
    EXPECT_FALSE(t.contains(QStringLiteral("inválido Registro 10")));
    EXPECT_EQ(t.count(QStringLiteral("Erro(s)/Aviso(s):")), 4);
    // The landscape page's right edge: the date and hour whole.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Data/Hora: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"))))
        << t.toStdString();

    // On the screen the preview opens with the whole width of the page in view (at actual
    // size the landscape page is wider than the window and its right edge was cut).
    report::PreviewDialog preview(doc);
    preview.show();
    QApplication::processEvents();
    auto* area = preview.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    double larguraPagina = 0;
    for (auto* l : preview.findChildren<QLabel*>())
        if (!l->pixmap().isNull())
            larguraPagina = l->pixmap().deviceIndependentSize().width();
    EXPECT_GT(larguraPagina, 0);
    EXPECT_LE(larguraPagina, area->viewport()->width());
    const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!dir.isEmpty())
        preview.grab().save(dir + QStringLiteral("/erros_sefip_preview.png"));
}

} // namespace rpt_erros_sefip_test
