// The TRCT of a dismissal without cause with the notice indemnified, on a new
// installation's shipped events, read back from its PDF: the thirteenth and
// the vacation the notice projects in fields 70 and 71, the proportional ones
// in 63 and 65, each with its twelfths, their third in 68, with either engine;
// with the vacation due of a completed period, field 66.1 with that period, and
// the term from the calculation listing it as "Férias Vencidas" with its period.

#include "ReportsFixture.h"
#include "SobreposicaoTextos.h"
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
                              "68-Terço Constitucional de 1.500,00", "69-Aviso Prévio Indenizado 54 dias 8.100,00",
                              "70-13º Salário(Aviso Prévio) 2/12avos 750,00", "71-Férias(AvisoPrévio 750,00",
                              "Indenizado) 2/12avos",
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

// The rescission term's pages as printed: the PDF written to `pdf`, its pages read back as text
// (blanks squeezed) and, with ZZ_KEEP_REPORT naming a folder, each page kept there as PNG.
QStringList paginasImpressas(const report::Document& doc, const QString& pdf, const QString& nome)
{
    QString erro;
    EXPECT_TRUE(report::writePdf(doc, pdf, &erro)) << erro.toStdString();
    const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!keep.isEmpty()) {
        QFile::remove(keep + u'/' + nome + QStringLiteral(".pdf"));
        QFile::copy(pdf, keep + u'/' + nome + QStringLiteral(".pdf"));
        for (int p = 0; p < doc.pageCount(); ++p)
            report::renderPage(doc, p, 110).save(keep + QStringLiteral("/%1_p%2.png").arg(nome).arg(p + 1));
    }
    QStringList paginas = reports_fixture::textoPdf(pdf);
    for (QString& p : paginas)
        p.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return paginas;
}

// Each period due in its own field with its period, with either engine, the term from the
// calculation listing each under its own caption with its twelfths, and no text of the TRCT or the
// term out of its box or over another:
// - 3.000,00, admitted 02/01/2022 without any vacation registered, dismissed without cause on
//   31/03/2024 with the notice worked: 02/01/2022 to 01/01/2023 in double in 66.1, 02/01/2023 to
//   01/01/2024 in 66.2, the proportional 3/12 in 65 and the three thirds in 68;
// - 3.000,00, admitted 01/03/2020, a first part of 10 days of 01/03/2020 to 28/02/2021 registered,
//   dismissed without cause on 15/04/2022 with the notice indemnified: the other 20 days of that
//   period, in double (its concession ended 28/02/2022), 16/12 of 3.000,00, in 66.1 with their days
//   (its words wrapped inside its box), 01/03/2021 to 28/02/2022 whole in 66.2, the notice's twelfth
//   in 71 apart from them.
TEST(TRCTProjecao, EveryPeriodDueWithItsPeriod)
{
    struct Caso
    {
        const char* nome;
        rescisao_vencidas::CasoRescisao rescisao;
        bool parte;               // 10 days of the first period registered before the run
        const char* ano;
        const char* mes;
        QStringList registro;     // 66.x: period|days|amount
        QStringList trct;         // the first sheet, in order
        QStringList termo;        // the term, in order
    };
    const Caso casos[] = {
        {"inteiros",
         {"3000", "2022-01-02", "2024-03-31", "2", "1"},
         false,
         "2024",
         "03",
         {"02/01/2022 a 01/01/2023 (em dobro)|30|6000.00", "02/01/2023 a 01/01/2024|30|3000.00"},
         // 66.1 and 66.2 side by side, each period under its caption, the third in 68 after them.
         {"65-Férias Proporcionais 3/12avos 750,00", "66.1-Férias Venc. Per. Aquisitivo 6.000,00",
          "66.2-Férias Venc. Per. Aquisitivo 3.000,00", "02/01/2022 a 01/01/2023 (em dobro) 02/01/2023 a 01/01/2024",
          "68-Terço Constitucional de 3.250,00"},
         {"Férias Vencidas 02/01/2022-01/01/2023 (dobro)", "24/12", "6.000,00", "Férias Vencidas 02/01/2023-01/01/2024",
          "12/12", "3.000,00"}},
        {"parte",
         {"3000", "2020-03-01", "2022-04-15", "2", "2"},
         true,
         "2022",
         "04",
         {"01/03/2020 a 28/02/2021 (20 dias, em dobro)|20|4000.00", "01/03/2021 a 28/02/2022|30|3000.00"},
         // The part period's words in two lines of its box, the next period beside its first line.
         {"66.1-Férias Venc. Per. Aquisitivo 4.000,00", "66.2-Férias Venc. Per. Aquisitivo 3.000,00",
          "01/03/2020 a 28/02/2021 (20 dias, em 01/03/2021 a 28/02/2022", "dobro)", "68-Terço Constitucional de",
          "71-Férias(AvisoPrévio 250,00", "Indenizado) 1/12avos"},
         {"Férias Vencidas 01/03/2020-28/02/2021 (20 dias, dobro)", "16/12", "4.000,00",
          "Férias Vencidas 01/03/2021-28/02/2022", "12/12", "3.000,00"}},
    };
    for (const Caso& c : casos) {
        for (const char* novo : {"N", "S"}) {
            SCOPED_TRACE(std::string(c.nome) + " " + novo);
            rescisao_projecao::InstalacaoNova e;
            const auto parte = [&e] {
                e.tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, "
                             "GOZOFIM, ANO_REF, MES_REF, TIPOFOLHA) SELECT GEN_ID(GEN_FERIAS_ID, 1), CD_FUNCIONA, "
                             "MATRICULA, '2020-03-01', '2021-02-28', '2021-03-01', '2021-03-10', '2021', '03', 'N' "
                             "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001'");
            };
            ASSERT_TRUE(rescisao_vencidas::calcularComVencidas(e, c.rescisao, novo,
                                                               c.parte ? std::function<void()>(parte) : nullptr))
                << e.mensagens.textos.join('|').toStdString();
            leave::ParametrosTRCT p;
            p.matricula = QStringLiteral("0000001");
            p.ano = QString::fromLatin1(c.ano);
            p.mes = QString::fromLatin1(c.mes);

            const std::optional<leave::LeituraTRCT> leitura = leave::lerTRCT(e.tx, p);
            ASSERT_TRUE(leitura.has_value());
            QStringList registro;
            for (const leave::FeriasVencidasPeriodo& f : leave::montarRegistroTRCT(*leitura).ferVencidas)
                registro << QStringLiteral("%1|%2|%3")
                                .arg(leave::textoPeriodoFeriasVencidas(f))
                                .arg(f.dias)
                                .arg(f.valor.toString(2));
            EXPECT_EQ(registro, c.registro);

            report::Report relatorio;
            report::DataSource linhas;
            ASSERT_TRUE(leave::reports::TRptRescisaoModelo2::gerar(
                e.tx, p, e.mensagens, [&](const report::Report& r, const report::DataSource& d) {
                    relatorio = r;
                    linhas = d;
                }));
            QTemporaryDir dir;
            const report::Document doc = report::layout(relatorio, linhas);
            const QString pdf = dir.filePath(QStringLiteral("trct.pdf"));
            const QStringList paginas =
                paginasImpressas(doc, pdf, QStringLiteral("trct_periodos_%1_%2").arg(QString::fromLatin1(c.nome), novo));
            // The term and the homologation and discharge terms: no continuation sheet.
            ASSERT_EQ(paginas.size(), 3);
            EXPECT_EQ(reports_fixture::missingInOrder(paginas[0], c.trct), QString()) << paginas[0].toStdString();
            EXPECT_EQ(sobreposicao::problemasNoPlano(doc).join(u'\n').toStdString(), "");
            EXPECT_EQ(sobreposicao::problemasNoPdf(pdf).join(u'\n').toStdString(), "");

            const std::int64_t codigo = db::scalar(e.tx, "SELECT MAX(CODIGO) FROM RESCISAO").toInt();
            const std::optional<leave::CabecalhoTermo> h = leave::lerCabecalhoTermo(e.tx, codigo);
            ASSERT_TRUE(h.has_value());
            FuncaoGeral::SqlEnv env;
            leave::AmbienteRescisao amb{FuncaoGeral::DbCtx{e.tx, env}, {}, QStringLiteral("root"), &e.mensagens};
            const leave::ExibicaoRescisao ex = leave::CalculoRescisao(amb, {}).exibir("0000001", p.ano, p.mes);
            leave::PeriodosFeriasVencidas periodos(e.tx);
            const leave::ItensTermo itens =
                leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(e.tx), [&](const calculation::PayRow& l) {
                    return periodos.linha(p.ano, p.mes, "0000001", l.cprov, l.quantidade, l.ref);
                });
            const report::Document termoDoc = report::layout(leave::reports::TRptTermoRescisao::definicao(*h, itens),
                                                             leave::reports::TRptTermoRescisao::linhas(itens));
            const QString pdfTermo = dir.filePath(QStringLiteral("termo.pdf"));
            const QString termo =
                paginasImpressas(termoDoc, pdfTermo, QStringLiteral("termo_periodos_%1_%2").arg(QString::fromLatin1(c.nome), novo))
                    .join(u'\f');
            EXPECT_EQ(reports_fixture::missingInOrder(termo, c.termo), QString()) << termo.toStdString();
            EXPECT_EQ(termo.count(QStringLiteral("Férias Vencidas")), 2) << termo.toStdString();
            EXPECT_EQ(sobreposicao::problemasNoPlano(termoDoc).join(u'\n').toStdString(), "");
            EXPECT_EQ(sobreposicao::problemasNoPdf(pdfTermo, 8).join(u'\n').toStdString(), "");
        }
    }
}

// Admitted 12/08/2019, dismissed without cause on 10/02/2027 with the notice indemnified, 5.000,00,
// no vacation registered and "Férias Vencidas" ticked, with either engine: seven complete periods,
// the six whose concession ended before the dismissal in double (24/12 of 5.000,00: 10.000,00 each)
// and 12/08/2025 to 11/08/2026 simple (5.000,00): 65.000,00. The TRCT gives each period its own
// field, 66.1 to 66.7, oldest first, with its dates and "(em dobro)" where due; six fit the first
// sheet and the seventh goes on the form's continuation sheet, which repeats the form's heading and
// identification. The notice's twelfths stay in 71, the month's vacation pay (FE) apart as the first
// of the other credits. No text leaves its box or overprints another, on the plan or in the PDF. The
// term from the calculation lists each period on its own line, oldest first.
TEST(TRCTProjecao, SevenPeriodsDueEachInItsOwnField)
{
    struct Periodo
    {
        const char* texto;
        const char* valor;
    };
    const Periodo periodos[] = {
        {"12/08/2019 a 11/08/2020 (em dobro)", "10.000,00"}, {"12/08/2020 a 11/08/2021 (em dobro)", "10.000,00"},
        {"12/08/2021 a 11/08/2022 (em dobro)", "10.000,00"}, {"12/08/2022 a 11/08/2023 (em dobro)", "10.000,00"},
        {"12/08/2023 a 11/08/2024 (em dobro)", "10.000,00"}, {"12/08/2024 a 11/08/2025 (em dobro)", "10.000,00"},
        {"12/08/2025 a 11/08/2026", "5.000,00"},
    };
    for (const char* novo : {"N", "S"}) {
        SCOPED_TRACE(novo);
        rescisao_projecao::InstalacaoNova e;
        ASSERT_TRUE(rescisao_vencidas::calcularComVencidas(e, {"5000", "2019-08-12", "2027-02-10", "2", "2"}, novo))
            << e.mensagens.textos.join('|').toStdString();
        leave::ParametrosTRCT p;
        p.matricula = QStringLiteral("0000001");
        p.ano = QStringLiteral("2027");
        p.mes = QStringLiteral("02");

        // The record: each period its entry, its days a whole period's, the amounts adding to 65.000,00.
        const std::optional<leave::LeituraTRCT> leitura = leave::lerTRCT(e.tx, p);
        ASSERT_TRUE(leitura.has_value());
        const leave::RegistroTRCT registro = leave::montarRegistroTRCT(*leitura);
        ASSERT_EQ(registro.ferVencidas.size(), 7u);
        sys::Currency soma;
        for (size_t i = 0; i < 7; ++i) {
            const leave::FeriasVencidasPeriodo& f = registro.ferVencidas[i];
            EXPECT_EQ(leave::textoPeriodoFeriasVencidas(f), QString::fromUtf8(periodos[i].texto));
            EXPECT_EQ(f.dias, 30);
            EXPECT_EQ(f.dobro, i < 6);
            soma += f.valor;
        }
        EXPECT_EQ(soma, *sys::Currency::parse("65000"));
        EXPECT_TRUE(registro.fer.isZero());

        report::Report relatorio;
        report::DataSource linhas;
        ASSERT_TRUE(leave::reports::TRptRescisaoModelo2::gerar(
            e.tx, p, e.mensagens, [&](const report::Report& r, const report::DataSource& d) {
                relatorio = r;
                linhas = d;
            }));
        QTemporaryDir dir;
        const report::Document doc = report::layout(relatorio, linhas);
        const QString pdf = dir.filePath(QStringLiteral("trct7.pdf"));
        const QStringList paginas = paginasImpressas(doc, pdf, QStringLiteral("trct_sete_periodos_") + novo);
        // The term, its continuation sheet, the homologation and the discharge terms.
        ASSERT_EQ(paginas.size(), 4);
        const QString& p1 = paginas[0];
        QStringList esperado;
        for (const char* s : {"65-Férias Proporcionais 6/12avos 2.500,00",
                              "66.1-Férias Venc. Per. Aquisitivo 10.000,00",
                              "66.2-Férias Venc. Per. Aquisitivo 10.000,00",
                              "66.3-Férias Venc. Per. Aquisitivo 10.000,00"})
            esperado << QString::fromUtf8(s);
        esperado << QString::fromUtf8(periodos[0].texto) + u' ' + QString::fromUtf8(periodos[1].texto) + u' '
                        + QString::fromUtf8(periodos[2].texto);
        for (const char* s : {"66.4-Férias Venc. Per. Aquisitivo 10.000,00",
                              "66.5-Férias Venc. Per. Aquisitivo 10.000,00",
                              "66.6-Férias Venc. Per. Aquisitivo 10.000,00"})
            esperado << QString::fromUtf8(s);
        esperado << QString::fromUtf8(periodos[3].texto) + u' ' + QString::fromUtf8(periodos[4].texto) + u' '
                        + QString::fromUtf8(periodos[5].texto);
        for (const char* s : {"O campo 66.7 está na folha de continuação.", "68-Terço Constitucional de",
                              "69-Aviso Prévio Indenizado 51 dias", "70-13º Salário(Aviso Prévio)",
                              "71-Férias(AvisoPrévio", "Indenizado) 2/12avos", "Total Bruto"})
            esperado << QString::fromUtf8(s);
        EXPECT_EQ(reports_fixture::missingInOrder(p1, esperado), QString()) << p1.toStdString();
        EXPECT_TRUE(p1.contains(QString::fromUtf8("60-Multa Art. 477, § 8º CLT"))) << p1.toStdString();
        EXPECT_FALSE(p1.contains(QStringLiteral("447")));
        EXPECT_FALSE(p1.contains(QString::fromUtf8("66.7-Férias"))) << p1.toStdString();

        const QString& p2 = paginas[1];
        QStringList continuacao;
        for (const char* s : {"TERMO DE RESCISÃO DO CONTRATO DE TRABALHO", "Folha de continuação",
                              "IDENTIFICAÇÃO DO EMPREGADOR", "01 - CNPJ/CEI", "02 - Razão social/Nome",
                              "IDENTIFICAÇÃO DO TRABALHADOR", "10 - PIS/PASEP", "11 - Nome", "120.34567.89-9",
                              "SERVIDOR", "VERBAS RESCISÓRIAS (continuação)",
                              "66.7-Férias Venc. Per. Aquisitivo 5.000,00", "12/08/2025 a 11/08/2026",
                              "Os valores desta folha estão somados no Total Bruto"})
            continuacao << QString::fromUtf8(s);
        EXPECT_EQ(reports_fixture::missingInOrder(p2, continuacao), QString()) << p2.toStdString();
        EXPECT_FALSE(p2.contains(QStringLiteral("(em dobro)"))) << p2.toStdString();
        EXPECT_TRUE(paginas[2].contains(QString::fromUtf8("TERMO DE HOMOLOGAÇÃO")));
        EXPECT_TRUE(paginas[3].contains(QString::fromUtf8("TERMO DE QUITAÇÃO")));

        // Every 66 field's amount as printed, adding to the 65.000,00 the rescission paid.
        const QRegularExpression campo66(QStringLiteral("66\\.(\\d)-Férias Venc\\. Per\\. Aquisitivo ([0-9.]+,\\d\\d)"));
        sys::Currency impresso;
        int campos = 0;
        for (const QString& pg : {p1, p2})
            for (auto it = campo66.globalMatch(pg); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                EXPECT_EQ(m.captured(1).toInt(), ++campos);
                impresso += *sys::Currency::parse(m.captured(2).remove(u'.').replace(u',', u'.'));
            }
        EXPECT_EQ(campos, 7);
        EXPECT_EQ(impresso, *sys::Currency::parse("65000"));

        EXPECT_EQ(sobreposicao::problemasNoPlano(doc).join(u'\n').toStdString(), "");
        EXPECT_EQ(sobreposicao::problemasNoPdf(pdf).join(u'\n').toStdString(), "");

        // The month's vacation pay (FE) in the same month: its own place, the first of the other
        // credits, the periods' fields as they were.
        e.tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                     "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                     "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                     "CD_CARGO, VINCULO) SELECT DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                     "(SELECT MIN(CODIGO) FROM PROVENTOS WHERE CPROV = 'FE'), 'FE', 'P', 'M', 'N', 9, 5000, 1500, "
                     "'D', 'N', 'N', TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, "
                     "CD_CARGO, VINCULO FROM FOLHA WHERE MATRICULA = '0000001' AND ANO_REF = '2027' "
                     "AND MES_REF = '02' AND TIPOFOLHA = 'N' AND CPROV = 'SB'");
        const leave::RegistroTRCT comFe = leave::montarRegistroTRCT(*leave::lerTRCT(e.tx, p));
        EXPECT_EQ(comFe.fer, *sys::Currency::parse("1500"));
        EXPECT_EQ(comFe.creditos[0].descricao, QString::fromUtf8("72-FÉRIAS"));
        EXPECT_EQ(comFe.creditos[0].valor, sys::Currency::parse("1500"));
        EXPECT_EQ(comFe.totalBruto, registro.totalBruto + *sys::Currency::parse("1500"));
        ASSERT_EQ(comFe.ferVencidas.size(), 7u);
        EXPECT_EQ(comFe.ferVencidas[0].valor, *sys::Currency::parse("10000"));
        ASSERT_TRUE(leave::reports::TRptRescisaoModelo2::gerar(
            e.tx, p, e.mensagens, [&](const report::Report& r, const report::DataSource& d) {
                relatorio = r;
                linhas = d;
            }));
        const QString pdfFe = dir.filePath(QStringLiteral("trct7fe.pdf"));
        const QStringList comFerias = paginasImpressas(report::layout(relatorio, linhas), pdfFe,
                                                        QStringLiteral("trct_sete_periodos_fe_") + novo);
        ASSERT_EQ(comFerias.size(), 4);
        EXPECT_EQ(reports_fixture::missingInOrder(
                      comFerias[0], {QString::fromUtf8("66.1-Férias Venc. Per. Aquisitivo 10.000,00"),
                                     QString::fromUtf8("72-FÉRIAS 1.500,00")}),
                  QString())
            << comFerias[0].toStdString();
        EXPECT_EQ(sobreposicao::problemasNoPdf(pdfFe).join(u'\n').toStdString(), "");
        e.tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000001' AND CPROV = 'FE'");

        // The term from the calculation: each period its line, oldest first, with its twelfths.
        const std::int64_t codigo = db::scalar(e.tx, "SELECT MAX(CODIGO) FROM RESCISAO").toInt();
        const std::optional<leave::CabecalhoTermo> h = leave::lerCabecalhoTermo(e.tx, codigo);
        ASSERT_TRUE(h.has_value());
        FuncaoGeral::SqlEnv env;
        leave::AmbienteRescisao amb{FuncaoGeral::DbCtx{e.tx, env}, {}, QStringLiteral("root"), &e.mensagens};
        const leave::ExibicaoRescisao ex = leave::CalculoRescisao(amb, {}).exibir("0000001", "2027", "02");
        leave::PeriodosFeriasVencidas vencidas(e.tx);
        const leave::ItensTermo itens =
            leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(e.tx), [&](const calculation::PayRow& l) {
                return vencidas.linha("2027", "02", "0000001", l.cprov, l.quantidade, l.ref);
            });
        const report::Document termoDoc = report::layout(leave::reports::TRptTermoRescisao::definicao(*h, itens),
                                                         leave::reports::TRptTermoRescisao::linhas(itens));
        const QString pdfTermo = dir.filePath(QStringLiteral("termo7.pdf"));
        const QStringList termo = paginasImpressas(termoDoc, pdfTermo, QStringLiteral("termo_sete_periodos_") + novo);
        ASSERT_FALSE(termo.isEmpty());
        const QString todo = termo.join(u'\f');
        QStringList linhasTermo;
        for (int i = 0; i < 7; ++i) {
            const QString inicio = QStringLiteral("12/08/%1").arg(2019 + i), fim = QStringLiteral("11/08/%1").arg(2020 + i);
            linhasTermo << QStringLiteral("Férias Vencidas %1-%2%3 %4 %5")
                               .arg(inicio, fim, i < 6 ? QStringLiteral(" (dobro)") : QString(),
                                    i < 6 ? QStringLiteral("24/12") : QStringLiteral("12/12"),
                                    QString::fromUtf8(periodos[i].valor));
        }
        EXPECT_EQ(reports_fixture::missingInOrder(todo, linhasTermo), QString()) << todo.toStdString();
        EXPECT_EQ(todo.count(QStringLiteral("Férias Vencidas")), 7) << todo.toStdString();
        EXPECT_EQ(sobreposicao::problemasNoPlano(termoDoc).join(u'\n').toStdString(), "");
        EXPECT_EQ(sobreposicao::problemasNoPdf(pdfTermo, 8).join(u'\n').toStdString(), "");
    }
}

} // namespace trct_projecao
