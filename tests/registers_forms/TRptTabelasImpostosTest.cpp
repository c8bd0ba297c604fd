// The reference-tables report and its filter: the year's INSS and
// family-allowance bands (two INSS versions of one year merged by their
// limits), the latest income-tax version whatever the year, the entity's
// rates, the own scheme only when the entity has its rate; the filter asks
// for the year.

#include "RegisterFormsSupport.h"

#include "registers/forms/TFrmFiltroRptTabelasImposto.h"
#include "registers/forms/TabelasImpostosForms.h"
#include "registers/reports/TRptTabelasImpostos.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Painter.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using registers::reports::TRptTabelasImpostos;

// Builds a small database before each test and checks the reference-tables report made from it, as
// PDF text and as data rows. SetUp loads one entity plus INSS, income-tax and family-allowance
// rows, some of them decoys from other years or versions. The report tests pass ctx() and a year
// to TRptTabelasImpostos, turn the document into text with pdfText and walk it with emOrdem, so
// both the content and the order of the sections count. The filter test instead clicks through the
// form and catches the document in its mostrarRelatorio callback. The expected figures depend on
// the rows loaded here, so the two must change together.
class TRptTabelasImpostosTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        // Matching on COD_IBGE makes this work whether or not the municipality is already in the
        // database. The entity below points to it, and the report's address line takes
        // FORTALEZA/CE from it.
        exec("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
             "matching (COD_IBGE)");
        // INSS_EMPRESA 20, RAT 2 and FAP 1.2345 feed the employer lines of the report: the FAP is
        // printed with two decimals as 1,23, and the sum 22.469 as 22,47. PERC_PMSS and
        // PM_FUND_RESERVA are left out of the list, which is what keeps the own scheme's section
        // away until a test sets them.
        exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'MUNICIPIO DE TESTE', '12345678000190', '1', "
             "'1244', '582', '8411600', '1', '2', 'RUA DAS FLORES', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', "
             "'2402', 2, 1.2345, 20, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', "
             "'0000')");
        // The fixture's tables in place of the official ones a new database holds (its reduction of
        // the income tax, 01/2026, stays).
        for (const char* t : {"ITENS_IRRF", "PIRRF", "INSS_DESC_PREV", "INSS_SAL_FAMILIA"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // INSS: 12/2023 (not of the year), 01/2024 (published) and a made-up 07/2024 whose bands
        // fall between the others'; 01/2025 (not of the year).
        int k = 0;
        // The code is filled in first, as %1; the second arg call then fills %2 to %7 in one pass.
        // Amounts travel as text with a decimal point and go in unquoted, while year and month are
        // quoted. PATR_PERC is 20 for each band.
        auto inss = [this, &k](const char* ano, const char* mes, const char* min, const char* max, const char* perc,
                               const char* teto) {
            exec(QStringLiteral("insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, "
                                "ANO_VIRG, MES_VIRG) values (%1, %2, %3, %4, 20, %5, '%6', '%7')")
                     .arg(++k)
                     .arg(min, max, perc, teto, ano, mes));
        };
        inss("2023", "12", "0", "1320.00", "7.5", "876.97");
        // The highest band gets a lower code than the other bands of its version, so a listing by
        // code would print 14 % before 7,5 % and fail the order check.
        inss("2024", "01", "4000.04", "7786.02", "14", "908.86");
        inss("2024", "01", "0", "1412.00", "7.5", "908.86");
        inss("2024", "01", "1412.01", "2666.68", "9", "908.86");
        inss("2024", "01", "2666.69", "4000.03", "12", "908.86");
        // Its lower limit 1500.00 lies between 1412.01 and 2666.69, so sorting by limits puts it
        // third, amid the January bands. Its ceiling is 910.00 and not 908.86, which shows which
        // row the printed ceiling came from.
        inss("2024", "07", "1500.00", "1600.00", "8", "910.00");
        inss("2025", "01", "0", "1518.00", "7.5", "951.63");
        // Income tax: 02/2024 and 05/2025 (the latest, with the 05/2025 bands); a second
        // version of 05/2025 created later is not the one printed.
        exec("insert into PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values (1, '02', '2024', 189.59, 1903.98)");
        exec("insert into PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values (2, '05', '2025', 189.59, 1903.98)");
        // Same month and year as table 2, so the date alone cannot choose between them. The
        // deduction 111.11 here and the 99 % band given to table 3 below are marks that would show
        // up in the text if this version were printed.
        exec("insert into PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values (3, '05', '2025', 111.11, 1903.98)");
        // ITENS_IRRF numbers its own rows, so the counter starts again from 1.
        k = 0;
        auto ir = [this, &k](int tab, const char* min, const char* max, const char* aliq, const char* ded) {
            exec(QStringLiteral("insert into ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                                "values (%1, %2, %3, %4, %5, %6)")
                     .arg(++k)
                     .arg(tab)
                     .arg(min, max, aliq, ded));
        };
        ir(1, "2259.21", "2826.65", "7.5", "169.44");
        // The top band goes in before the lower ones of table 2, so here too the expected order
        // comes from the limits and not from the codes.
        ir(2, "4664.69", "9999999.99", "27.5", "908.73");
        ir(2, "2428.81", "2826.65", "7.5", "182.16");
        ir(2, "2826.66", "3751.05", "15", "394.16");
        ir(2, "3751.06", "4664.68", "22.5", "675.49");
        ir(3, "1.00", "2.00", "99", "1.00");
        exec("insert into INSS_SAL_FAMILIA (CODIGO, ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX) "
             "values (1, '2024', '01', 0, 1819.26, 62.04, 14)");
        exec("insert into INSS_SAL_FAMILIA (CODIGO, ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX) "
             "values (2, '2025', '01', 0, 1906.04, 65.00, 14)");
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, nullptr, env().sqlEnv); }

    // Writes the document to a temporary folder and has pdftotext send the text to standard
    // output, which the final dash asks for. The -layout option keeps the cells of a table row on
    // one line, and the row patterns rely on that. If the PDF cannot be written the result is
    // empty, so a test needs at least one emOrdem check: checks for absent text alone would pass
    // on an empty string.
    QString pdfText(const report::Document& doc)
    {
        QTemporaryDir dir;
        const QString pdf = dir.path() + "/tabelas.pdf";
        if (!report::writePdf(doc, pdf))
            return {};
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        // Waits up to 30 seconds. If the tool is not installed nothing is read, and the first
        // pattern of emOrdem then fails.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Each pattern found after the previous one.
    static void emOrdem(const QString& text, const QStringList& padroes)
    {
        qsizetype at = 0;
        for (const QString& p : padroes) {
            const QRegularExpressionMatch m = QRegularExpression(p).match(text, at);
            // A failed ASSERT leaves only this helper, not the test that called it, so the checks
            // after the call still run. The message gives the offset reached and the whole text.
            ASSERT_TRUE(m.hasMatch()) << "not found after " << at << ": " << p.toStdString() << "\n"
                                      << text.toStdString();
            // Searching on from the end of the match lets a pattern occur twice in a list: the
            // entity's name is expected once in the heading and again near the foot.
            at = m.capturedEnd();
        }
    }
};

TEST_F(TRptTabelasImpostosTest, TablesOfTheYearWithTheLatestIncomeTax)
{
    const report::Document doc = TRptTabelasImpostos::documento(ctx(), "2024");
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = pdfText(doc);
    // The entries are regular expressions, so the thousands dots and the plus sign are escaped,
    // and \s+ covers column gaps of any width.
    emOrdem(text, {
                      "MUNICIPIO DE TESTE", "FOLHA DE PAGAMENTO", "TABELAS DE REFERÊNCIA", "Página 1 de 1",
                      "TABELAS DE REFERÊNCIA - 2024", "INSS", "DE\\s+ATÉ\\s+ALÍQUOTA",
                      // Both 2024 versions, by their limits.
                      "0,00\\s+1\\.412,00\\s+7,50 %", "1\\.412,01\\s+2\\.666,68\\s+9,00 %",
                      "1\\.500,00\\s+1\\.600,00\\s+8,00 %", "2\\.666,69\\s+4\\.000,03\\s+12,00 %",
                      "4\\.000,04\\s+7\\.786,02\\s+14,00 %",
                      // The first listed band's ceiling; RAT 2 x FAP 1.2345 = 2.469; 20 + 2.469.
                      "TETO MÁXIMO -\\s+908,86", "PERCENTUAL PATRONAL FIXO -\\s+20,00 %",
                      "PERCENTUAL FAP -\\s+1,23 %", "PERCENTUAL RAT -\\s+2,00 %", "RAT ATUALIZADO -\\s+2,47 %",
                      "PERCENTUAL PATRONAL \\+ RAT ATUALIZADO -\\s+22,47 %",
                      "IRRF", "DE\\s+ATÉ\\s+ALÍQUOTA\\s+DEDUÇÃO",
                      "2\\.428,81\\s+2\\.826,65\\s+7,50 %\\s+182,16", "2\\.826,66\\s+3\\.751,05\\s+15,00 %\\s+394,16",
                      "3\\.751,06\\s+4\\.664,68\\s+22,50 %\\s+675,49",
                      "4\\.664,69\\s+9\\.999\\.999,99\\s+27,50 %\\s+908,73", "DEDUÇÃO POR DEPENDENTE -\\s+189,59",
                      "SALÁRIO FAMÍLIA", "DE\\s+ATÉ\\s+QUOTA", "0,00\\s+1\\.819,26\\s+62,04",
                      "MUNICIPIO DE TESTE", "RUA DAS FLORES, 10 - CENTRO - FORTALEZA/CE",
                  });
    // Other years' bands, the older and the later-created income-tax versions, no own scheme.
    // The monthly reduction holds from 01/2026: not in 2024's tables.
    for (const char* ausente : {"1.320,00", "1.518,00", "1.906,04", "2.259,21", "99,00 %", "111,11",
                                "PREVIDÊNCIA MUNICIPAL", "CNPJ", "REDUÇÃO MENSAL"})
        EXPECT_EQ(text.indexOf(QString::fromUtf8(ausente)), -1) << ausente;

    // Page 1 as a picture, for a person to look at.
    const QImage pagina = report::renderPage(doc, 0, 110);
    // The page must render in each run; the picture is written to disk only when ZZ_SCREENSHOT_DIR
    // is set, and its value is used as the folder.
    ASSERT_FALSE(pagina.isNull());
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        pagina.save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/tabelas_referencia.png"));
}

// SetUp has no INSS or family-allowance rows for 2030, so those two sections must appear with
// their titles and without bands.
TEST_F(TRptTabelasImpostosTest, OwnSchemeWhenTheEntityHasItsRateAndEmptyTablesStillTitled)
{
    // There is no where clause, as SetUp inserts a single entity. These two rates are what brings
    // in the PREVIDÊNCIA MUNICIPAL section.
    exec("update ENTIDADE set PERC_PMSS = 14.5, PM_FUND_RESERVA = 2");
    const QString text = pdfText(TRptTabelasImpostos::documento(ctx(), "2030"));
    // With no INSS band there is no ceiling to show: the pattern wants nothing but blanks between
    // the dash and the line's end.
    emOrdem(text, {"TABELAS DE REFERÊNCIA - 2030", "INSS", "TETO MÁXIMO -\\s*\\n", "IRRF",
                   // The latest income-tax version is printed for any year.
                   "2\\.428,81\\s+2\\.826,65",
                   // The reduction's version in force in the year, as a new database holds it.
                   "REDUÇÃO MENSAL DO IRRF", "VIGÊNCIA -\\s+01/2026",
                   "RENDIMENTO COM IMPOSTO ZERADO ATÉ -\\s+5\\.000,00", "REDUÇÃO MÁXIMA -\\s+312,89",
                   "PARCELA FIXA DA REDUÇÃO -\\s+978,62", "PERCENTUAL DO RENDIMENTO SUBTRAÍDO -\\s+13,3145 %",
                   "RENDIMENTO COM REDUÇÃO ATÉ -\\s+7\\.350,00",
                   "SALÁRIO FAMÍLIA", "PREVIDÊNCIA MUNICIPAL",
                   "PERCENTUAL PATRONAL -\\s+14,50 %", "PERCENTUAL FUNDO DE RESERVA -\\s+2,00 %"});
    // An INSS row ends with its rate, while an income-tax row has the deduction after it. The line
    // break in the search text therefore finds a 7,50 % band of INSS and passes over the
    // income-tax one, which is printed for 2030 too.
    EXPECT_EQ(text.indexOf("7,50 %\n"), -1);
}

TEST_F(TRptTabelasImpostosTest, YearIsBoundNotPasted)
{
    // Pasted into the SQL, this text would close the quote and make the condition true for each
    // row, so bands would come back. Bound as a value, it is just a year that no row has.
    const auto d = TRptTabelasImpostos::dados(ctx(), "2024' OR '1'='1");
    EXPECT_EQ(d.inss.rowCount(), 0);
    EXPECT_EQ(d.salarioFamilia.rowCount(), 0);
    // The control case: four bands of 01/2024 and one of 07/2024 make five.
    EXPECT_EQ(TRptTabelasImpostos::dados(ctx(), "2024").inss.rowCount(), 5);
}

TEST_F(TRptTabelasImpostosTest, FilterAsksForTheYearAndPrintsIt)
{
    auto* f = keep(new registers::forms::TFrmFiltroRptTabelasImposto(env(QStringLiteral("CE"), QStringLiteral("R000068S"))));
    EXPECT_EQ(f->windowTitle(), "Tabelas de Referência");
    EXPECT_EQ(f->BtnImprimir->text(), "&Imprimir");
    QStringList mostrados;
    // Takes the place of showing the report: each document adds one entry, the texts of its first
    // page joined by bars, so the test can count the reports as well as read them.
    f->mostrarRelatorio = [&mostrados](const report::Document& d) { mostrados << d.texts(0).join('|'); };

    struct Caso
    {
        const char* digitado;
        const char* mensagem; // null: the report is shown
    };
    const Caso casos[] = {{"", "Preencha o Ano"}, {"  ", "Preencha o Ano"}, {"24", "Informe o Ano com quatro dígitos."},
                          {"2024", nullptr}};
    for (const Caso& c : casos) {
        // Both lists are emptied for each case, since the checks below compare the whole list of
        // messages and the exact number of reports.
        sink.shown.clear();
        mostrados.clear();
        f->EAno->setText(QString::fromUtf8(c.digitado));
        f->BtnImprimir->click();
        if (c.mensagem) {
            ASSERT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.mensagem)}) << c.digitado;
            EXPECT_TRUE(mostrados.isEmpty());
        } else {
            EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join('|').toStdString();
            ASSERT_EQ(mostrados.size(), 1);
            EXPECT_TRUE(mostrados[0].contains("TABELAS DE REFERÊNCIA - 2024"));
        }
    }
    // The year takes four digits only.
    f->EAno->clear();
    f->EAno->setFocus();
    // The keys arrive one by one: the letter is dropped, 2, 0, 2 and 4 fill the field, and the
    // final 5 no longer fits.
    QTest::keyClicks(f->EAno, "20a245");
    EXPECT_EQ(f->EAno->text(), "2024");

    f->EAno->clear();
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/filtro_tabelas.png"));

    const auto& table = registers::forms::tabelasImpostosFormTable();
    // The table is searched by class name as text, so renaming the form means changing its entry
    // and this string together.
    EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                            [](const auto& e) { return e.formClass == "TFrmFiltroRptTabelasImposto"; }));
}

} // namespace
