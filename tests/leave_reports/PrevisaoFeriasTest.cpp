// The vacation forecasts and the expense preview: which bonds each choice
// lists, the acquisition dates formed from the admission (29 February in a
// common year), the due periods and leaves of the analytic model, the one
// third of the vacation base, and the reports read back from the PDF.

#include "FeriasDocsFixture.h"

#include "data/reports/EntidadeRelatorio.h"
#include "leave/PeriodosAquisitivos.h"
#include "leave/reports/TFrmFiltroPrevisaoGastosFerias.h"
#include "leave/reports/TFrmFiltroRptPrevFerias.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace leave::reports;
using feriasdocs::corrido;
using feriasdocs::faltaEmOrdem;

namespace previsao_ferias_test {

// Runs the forecast and expense preview filter forms against a throwaway database and checks the
// rows they produce and the PDF drawn from them. A test inserts bonds, vacations, leaves or pay
// rows, sets the controls of a form built by filtro() and calls executarOK(); the form's report
// callback copies its output into relatorio and linhas, which the checks then read. Three tests
// skip the forms and call linhasPrevisao directly, comparing its rows with a reference query, with
// the one complete bond, or with periods computed from each bond's own records.
class Previsao : public feriasdocs::Base
{
protected:
    // Builds a form of type F wired to this fixture. Call it from a test body, since dm is
    // connected and env filled only in SetUp. The form's callbacks hold pointers into the fixture,
    // so the form must not outlive the test.
    template <class F>
    std::unique_ptr<F> filtro()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        // The exception arrives as a pointer and has to be rethrown to get at its message.
        // ADD_FAILURE marks the test as failed but lets it run on, so the later checks still
        // report. Something thrown that is not a std::exception is not caught here and leaves the
        // handler.
        c.errorHandler = [](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                ADD_FAILURE() << x.what();
            }
        };
        auto f = std::make_unique<F>(c);
        // Takes the place of showing the report: copies are kept so that the test can read rows
        // and render the PDF after executarOK() has returned. A second run overwrites the first
        // one's rows, while the counter goes on rising.
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) {
            relatorio = r;
            linhas = d;
            ++mostrados;
        };
        return f;
    }

    // Registrations in row order with repeats kept, so comparing the list checks the selection,
    // the sorting and the number of rows at once.
    QStringList matriculas() const
    {
        QStringList m;
        for (int i = 0; i < linhas.rowCount(); ++i)
            m << report::keyText(linhas.value(i, "MATRICULA"));
        return m;
    }

    // Fills in the reference year, month and payroll type. `mes` is the index in the month box,
    // where the tests pass 2 for February and 6 for June.
    void competencia(ui::TFrmFiltroBase& f, const QString& ano, int mes, const QString& tipo = QStringLiteral("N"))
    {
        f.EAno->setText(ano);
        f.CBMes_ref->setCurrentIndex(mes);
        // The type is found by the start of the item's text. If several items match, the last one
        // stays selected; if none does, the selection is left as it was.
        for (int i = 0; i < f.CBBTIPOFOLHA->count(); ++i)
            if (f.CBBTIPOFOLHA->itemText(i).startsWith(tipo))
                f.CBBTIPOFOLHA->setCurrentIndex(i);
    }

    // Output of the latest run, written by the callback set in filtro().
    report::Report relatorio;
    report::DataSource linhas;
    // Tells a run that showed nothing from one that showed an empty report; it also catches a
    // report shown twice.
    int mostrados = 0;
};

// Choice for February 2026. Ana (2016) and Beto (2019) were admitted in February of earlier years
// and are expected; Caio was admitted in March, Dina in February 2026 itself, and Eva's bond is
// inactive.
TEST_F(Previsao, ByAcquisitionListsTheActiveBondsAdmittedInTheMonthOfEarlierYears)
{
    servidor(1, QStringLiteral("0000001"), QStringLiteral("ANA BISSEXTA"), "2016-02-29");
    servidor(2, QStringLiteral("0000002"), QStringLiteral("BETO COM FERIAS"), "2019-02-10");
    servidor(3, QStringLiteral("0000003"), QStringLiteral("CAIO MARCO"), "2019-03-05");
    servidor(4, QStringLiteral("0000004"), QStringLiteral("DINA RECENTE"), "2026-02-01");
    servidor(5, QStringLiteral("0000005"), QStringLiteral("EVA INATIVA"), "2018-02-01");
    exec("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = '0000005'");
    // Beto's record covers the very period being forecast, 10/02/2025 to 09/02/2026. He must still
    // be listed, with these enjoyment dates printed beside the period.
    exec("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
         "MES_REF, TIPOFOLHA) values (1, 2, '0000002', '2025-02-10', '2026-02-09', '2026-03-02', '2026-03-31', "
         "'2026', '02', 'N')");
    auto f = filtro<TFrmFiltroRptPrevFerias>();
    f->RBAquisitivo->setChecked(true);
    competencia(*f, QStringLiteral("2026"), 2);
    ASSERT_TRUE(f->executarOK());
    // If no report came out, the messages shown to the user are printed, as they usually hold the
    // reason.
    ASSERT_EQ(mostrados, 1) << mensagens.textos.join('|').toStdString();
    EXPECT_EQ(matriculas(), QStringList({"0000001", "0000002"}));
    // A 29 February admission: the period of a common year starts on 28 February.
    EXPECT_EQ(std::get<QDate>(linhas.value(0, "INIAQUIS")), QDate(2025, 2, 28));
    // The end is also 28 February, not the 27th that one year less one day from the start would
    // give. Beto's period shows the usual rule: 10/02/2025 ends on 09/02/2026.
    EXPECT_EQ(std::get<QDate>(linhas.value(0, "FIMAQUISI")), QDate(2026, 2, 28));
    // The pages are joined and runs of blanks collapsed, so column spacing and wrapped lines
    // cannot break the search for the texts in order.
    const QString t = corrido(pdf(relatorio, linhas, QStringLiteral("previsao_sintetica")).join(' '));
    EXPECT_EQ(faltaEmOrdem(t, {"RELATÓRIO:", "FÉRIAS", "ÓRGÃO:", "SECRETARIA DE ADMINISTRACAO", "Matríc.", "Nome",
                               "Vínculo:", "Cargo:", "Período Aquisitivo", "Período de Gozo", "0000001", "ANA BISSEXTA",
                               "EFETIVO", "AUXILIAR ADMINISTRATIVO", "28/02/2025 a 28/02/2026", "0000002",
                               "BETO COM FERIAS", "10/02/2025 a 09/02/2026", "02/03/2026 a 31/03/2026"}),
              QString())
        << t.toStdString();
}

// The rows come in the order the database gives the model's keys: organ and posting names, person,
// bond and acquisition start (analytic); organ code, organ, enjoyment start, person, bond, acquisition
// start and sector (synthetic); names compared by character code, nulls first.
TEST_F(Previsao, RowsComeInTheOrderTheDatabaseGivesTheModelsKeys)
{
    // A second organ with its own posting, plus another sector, gives the leading sort keys more
    // than one value.
    exec("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (2, 'ASSISTENCIA SOCIAL', '02')");
    exec("insert into LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) values (6, 'ANEXO', 0, 2)");
    exec("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (3, 'ALMOXARIFADO', 1, 0, 0)");
    // Accents, lower case, a trailing blank and a repeated name are the cases where a sort made in
    // code can differ from the database's. The equal names force the later keys to decide.
    const char* nomes[] = {"ZÉLIA", "ÁLVARO", "ANA", "ana", "ANA ", "BRUNO", "ANA", "CÉLIA"};
    // Bonds 3 and 6 move to organ 2 and get no vacation record; the others get k % 3 records, so
    // 1, 4 and 7 have one and 2, 5 and 8 have two. Enjoyment months run against the registrations,
    // from August for bond 1 down to January for bond 8.
    for (int k = 1; k <= 8; ++k) {
        const QString m = QStringLiteral("%1").arg(k, 7, 10, QLatin1Char('0'));
        servidor(k, m, QString::fromUtf8(nomes[k - 1]), k % 2 ? "2018-03-10" : "2019-07-01");
        if (k % 3 == 0)
            exec("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 2, LOTACAO = 6, SETOR = 3 WHERE MATRICULA = :M", {{"M", m}});
        for (int r = 0; r < (k % 3); ++r)
            exec("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
                 "MES_REF, TIPOFOLHA) values (gen_id(GEN_FERIAS_ID, 1), :P, :M, :I, :F, :GI, :GF, '2025', '01', 'N')",
                 {{"P", k}, {"M", m}, {"I", QDate(2019 + r, 3, 10 + k)}, {"F", QDate(2020 + r, 3, 9 + k)},
                  {"GI", QDate(2025, 9 - k, 1 + r)}, {"GF", QDate(2025, 9 - k, 20 + r)}});
    }
    // Registration and vacation code together identify a row, since a bond with two records
    // appears twice. Both sides must build this key alike, so doBanco passes the code through the
    // same keyText.
    auto chaves = [](const report::DataSource& d) {
        QStringList k;
        for (int i = 0; i < d.rowCount(); ++i)
            k << report::keyText(d.value(i, "MATRICULA")) + u'@' + report::keyText(d.value(i, "CODIGO"));
        return k;
    };
    // The expected order comes from the database itself through an independent query. The LEFT
    // JOIN keeps bonds without a vacation record. `condicao` is appended to an open WHERE, so it
    // must be empty or begin with AND.
    auto doBanco = [this](const QString& condicao, const QString& ordem) {
        db::Query q(dm.VADIravid, QStringLiteral(
                                      "SELECT VF.MATRICULA, FE.CODIGO FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC "
                                      "ON FUNC.MATRICULA = VF.CD_FUNCIONA JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO JOIN SETOR S "
                                      "ON S.CODIGO = VF.SETOR JOIN ORGAO O ON O.CODIGO = VF.ORGAO LEFT JOIN FERIAS FE ON "
                                      "FE.MATRICULA = VF.MATRICULA WHERE VF.ATIVO = 'S' ")
                                      + condicao + QStringLiteral(" ORDER BY ") + ordem);
        q.execute();
        QStringList k;
        while (q.next())
            k << q.value(0).toString().trimmed() + u'@' + report::keyText(data::valorRelatorio(q.value(1)));
        return k;
    };
    EscolhaPrevisao analitico;
    analitico.ano = 2025;
    analitico.analitico = true;
    analitico.porAquisitivo = true;
    const report::DataSource a = linhasPrevisao(ctx(), analitico, data::CondicaoFiltro{});
    ASSERT_EQ(a.rowCount(), 11);   // 9 records and 2 bonds without one
    EXPECT_EQ(chaves(a), doBanco(QString(), QStringLiteral("O.NOME, L.NOME, FUNC.NOME, VF.MATRICULA, FE.INIAQUIS")));

    // Only the year is set here. The expected rows are those whose enjoyment starts or ends in
    // 2025, which drops bonds 3 and 6 because their enjoyment dates are null: 11 - 2 = 9.
    EscolhaPrevisao sintetico;
    sintetico.ano = 2025;
    const report::DataSource s = linhasPrevisao(ctx(), sintetico, data::CondicaoFiltro{});
    ASSERT_EQ(s.rowCount(), 9);
    EXPECT_EQ(chaves(s), doBanco(QStringLiteral("AND (EXTRACT(YEAR FROM FE.GOZOINI) = 2025 OR EXTRACT(YEAR FROM "
                                                "FE.GOZOFIM) = 2025)"),
                                 QStringLiteral("VF.ORGAO, O.NOME, FE.GOZOINI, FUNC.NOME, VF.MATRICULA, FE.INIAQUIS, "
                                                "S.CODIGO, S.NOME")));
}

// A bond whose person, posting, sector, department, source, position, organ or bond type names no
// row is not listed, in either model.
TEST_F(Previsao, ABondWhoseCodeNamesNoRowIsLeftOut)
{
    const char* colunas[] = {"CD_FUNCIONA", "LOTACAO", "SETOR", "DEPARTAMENTO", "FONTE", "CARGO", "ORGAO", "VINCULO"};
    servidor(1, QStringLiteral("0000001"), QStringLiteral("ANA COMPLETA"), "2019-03-10");
    // Bonds 0000002 to 0000009 each have exactly one code broken, so a single lookup that fails to
    // exclude its bond adds a row and breaks the count of one.
    for (int k = 0; k < 8; ++k) {
        const QString m = QStringLiteral("%1").arg(k + 2, 7, 10, QLatin1Char('0'));
        servidor(k + 2, m, QStringLiteral("SEM ") + QLatin1String(colunas[k]), "2019-03-10");
        // A column name cannot be a bound parameter, so it is put into the text, while the
        // registration is bound. This must follow servidor(), which sets SETOR and LOTACAO itself
        // and would undo the 999.
        exec(QStringLiteral("UPDATE VINCULOS_FUNCIONARIO SET %1 = 999 WHERE MATRICULA = :M").arg(QLatin1String(colunas[k])),
             {{"M", m}});
    }
    for (const bool analitico : {true, false}) {
        EscolhaPrevisao e;
        e.ano = 2025;
        e.analitico = analitico;
        e.porAquisitivo = true;
        const report::DataSource d = linhasPrevisao(ctx(), e, data::CondicaoFiltro{});
        ASSERT_EQ(d.rowCount(), 1) << analitico;
        EXPECT_EQ(report::keyText(d.value(0, "MATRICULA")), QStringLiteral("0000001"));
        EXPECT_EQ(d.value(0, "CD_SETOR"), report::Value(std::int64_t(2)));
        EXPECT_EQ(d.value(0, "NSETOR"), report::Value(QStringLiteral("RECURSOS HUMANOS")));
        EXPECT_EQ(d.value(0, "DAT_ADMISS"), report::Value(QDate(2019, 3, 10)));
    }
}

// The due periods and leaves of every analytic choice count all of the bond's records, also those
// the choice does not list: the same as the periods of the bond's own records read alone.
TEST_F(Previsao, DuePeriodsCountEveryRecordOfTheBondWhateverTheChoice)
{
    // The acquisition end is derived as one year less one day, so a start of 10/03/2020 gives
    // 09/03/2021; the enjoyment ends 20 days after it starts.
    auto ferias = [this](int pessoa, const char* m, QDate ini, QDate gozo) {
        exec("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
             "MES_REF, TIPOFOLHA) values (gen_id(GEN_FERIAS_ID, 1), :P, :M, :I, :F, :GI, :GF, '2025', '01', 'N')",
             {{"P", pessoa}, {"M", m}, {"I", ini}, {"F", ini.addYears(1).addDays(-1)}, {"GI", gozo}, {"GF", gozo.addDays(20)}});
    };
    // Ana and Bia each have one record enjoyed in 2025 and one enjoyed earlier. A choice by
    // enjoyment in 2025 lists only the later one, yet the earlier one must still count as a period
    // already taken.
    servidor(1, QStringLiteral("0000001"), QStringLiteral("ANA"), "2019-03-10");
    ferias(1, "0000001", QDate(2020, 3, 10), QDate(2021, 6, 1));
    ferias(1, "0000001", QDate(2024, 3, 10), QDate(2025, 3, 2));
    servidor(2, QStringLiteral("0000002"), QStringLiteral("BIA"), "2018-03-05");
    ferias(2, "0000002", QDate(2019, 3, 5), QDate(2020, 3, 1));
    ferias(2, "0000002", QDate(2022, 3, 5), QDate(2025, 8, 1));
    servidor(3, QStringLiteral("0000003"), QStringLiteral("CAU"), "2020-07-01");
    // Cau has leaves but no vacation record. The 2022 leave goes in before the 2021 one, so
    // insertion order and date order differ.
    leavetest::afastamento(dm.VADIravid, 1, QStringLiteral("0000003"), 3, "2022-08-01", "2022-08-10", "N", "03",
                           "03 - SUSPENSAO");
    leavetest::afastamento(dm.VADIravid, 2, QStringLiteral("0000003"), 3, "2021-01-10", "2021-01-20", "N");
    const QDate hoje(2025, 6, 30);
    const std::map<QString, leave::DadosFerias> proprios = leave::lerDadosFeriasTodos(dm.VADIravid);
    // Reduces a text of one period or leave per line to its start dates: the first ten characters
    // are the dd/MM/yyyy date.
    auto inicios = [](const QString& texto) {
        QStringList d;
        for (const QString& linha : texto.split(u'\n', Qt::SkipEmptyParts))
            d << linha.left(10);
        return d;
    };
    // Four choices: by acquisition or by enjoyment, each for the whole year and for March alone.
    for (const bool porAquisitivo : {true, false})
        for (const char* mes : {"", "03"}) {
            EscolhaPrevisao e;
            e.ano = 2025;
            e.mes = QString::fromLatin1(mes);
            e.analitico = true;
            e.porAquisitivo = porAquisitivo;
            report::DataSource d = linhasPrevisao(ctx(), e, data::CondicaoFiltro{});
            ASSERT_FALSE(d.isEmpty());
            // Fills A_GOZAR and AFASTAMENTOS in the rows already read. It takes the same fixed
            // date as the expected periods below, so the result does not depend on the day the
            // test runs.
            preencherAGozar(ctx(), d, e, hoje);
            for (int i = 0; i < d.rowCount(); ++i) {
                const QString m = report::keyText(d.value(i, "MATRICULA"));
                const leave::DadosFerias& b = proprios.at(m);
                QStringList devidos, afast;
                for (const leave::PeriodoAquisitivo& p : leave::periodosAquisitivos(b, hoje, leave::RegraPerda::Previsao).periodos)
                    if (p.situacao == leave::Situacao::AGozar)
                        devidos << p.inicio.toString(QStringLiteral("dd/MM/yyyy"));
                for (const leave::AfastamentoSemDireito& a : b.afastamentos)
                    afast << a.inicio.toString(QStringLiteral("dd/MM/yyyy"));
                const std::string caso = QStringLiteral("%1 %2 %3").arg(porAquisitivo).arg(mes, m).toStdString();
                // Without this, two empty lists would compare equal and the test would pass while
                // proving nothing.
                EXPECT_FALSE(devidos.isEmpty()) << caso;
                EXPECT_EQ(inicios(std::get<QString>(d.value(i, "A_GOZAR"))), devidos) << caso;
                EXPECT_EQ(inicios(std::get<QString>(d.value(i, "AFASTAMENTOS"))), afast) << caso;
            }
        }
}

// The year box is left untouched. The run must return false, show no report and explain itself
// through the message sink; value(0) gives an empty text, not a crash, if no message came.
TEST_F(Previsao, AnEmptyYearIsRefused)
{
    servidor(1, QStringLiteral("0000001"), QStringLiteral("ANA"), "2016-02-29");
    auto f = filtro<TFrmFiltroRptPrevFerias>();
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mostrados, 0);
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Informe o ano com quatro dígitos."));
}

TEST_F(Previsao, AnalyticListsTheDuePeriodsAndTheLeavesWithoutVacationRights)
{
    servidor(1, QStringLiteral("0000001"), QStringLiteral("ANA LIMA"), "2019-03-10");
    // Takes the second period, 10/03/2020 to 09/03/2021, off the due list. With the third and
    // fourth lost to the leave below, the first, fifth and sixth are expected as due.
    exec("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
         "MES_REF, TIPOFOLHA) values (1, 1, '0000001', '2020-03-10', '2021-03-09', '2021-06-01', '2021-06-30', "
         "'2021', '06', 'N')");
    // A leave of one day on the fourth period's first day: neither the fourth period nor the third
    // (whose next period begins that day) is due.
    leavetest::afastamento(dm.VADIravid, 1, QStringLiteral("0000001"), 1, "2022-03-10", "2022-03-10", "N", "03",
                           "03 - SUSPENSAO");
    // This leave also falls inside the fourth period but is marked 'S'; the leave list expected
    // below has only the one marked 'N'.
    leavetest::afastamento(dm.VADIravid, 2, QStringLiteral("0000001"), 1, "2023-01-10", "2023-01-20", "S");
    dm.commitRetaining();
    auto f = filtro<TFrmFiltroRptPrevFerias>();
    f->RBAnalitico->setChecked(true);
    f->RBAquisitivo->setChecked(true);
    f->EAno->setText(QStringLiteral("2025"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(mostrados, 1) << mensagens.textos.join('|').toStdString();
    const QStringList pages = pdf(relatorio, linhas, QStringLiteral("previsao_analitica"));
    ASSERT_EQ(pages.size(), 1);
    const QString t = pages[0];
    const QString c = corrido(t);
    EXPECT_EQ(faltaEmOrdem(c, {"ESTATÍSTICA DE FÉRIAS", "ÓRGÃO:", "SECRETARIA DE ADMINISTRACAO - SEDE ADMINISTRATIVA",
                               "0000001", "ANA LIMA", "Cargo:", "AUXILIAR ADMINISTRATIVO", "Vínculo:", "EFETIVO",
                               "Fonte:", "Férias Gozadas", "Início P/Aquisitivo", "Fim P/Aquisitivo", "Início P/Gozo",
                               "Fim P/Gozo", "10/03/2020", "09/03/2021", "01/06/2021", "30/06/2021", "Férias a Gozar",
                               "10/03/2019 09/03/2020 __ /__ /____ __ /__ /____",
                               "10/03/2023 09/03/2024 __ /__ /____ __ /__ /____",
                               "10/03/2024 09/03/2025 __ /__ /____ __ /__ /____", "Afastamentos s/direito a Férias",
                               "Data Inicial", "Data Final", "Descrição", "10/03/2022 10/03/2022 03 - SUSPENSAO",
                               "CAMARA MUNICIPAL DE TESTE", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}),
              QString())
        << t.toStdString();
    // The trailing blanks to fill in are what mark a due line. The start date alone would not do,
    // because 10/03/2022 is also printed in the list of leaves.
    EXPECT_FALSE(c.contains(QStringLiteral("10/03/2022 09/03/2023 __")));
    EXPECT_FALSE(c.contains(QStringLiteral("10/03/2021 09/03/2022 __")));
    EXPECT_FALSE(c.contains(QStringLiteral("LICENÇA")));
}

// For June 2025, Ana (15 January) and Duda (2 May) have already passed an admission anniversary in
// the year. Bia reaches hers only on 1 July and Cau has less than one year.
TEST_F(Previsao, ExpensePreviewIsAThirdOfTheVacationBaseOfTheBondsCompletingTheirYear)
{
    servidor(1, QStringLiteral("0000001"), QStringLiteral("ANA JANEIRO"), "2020-01-15");
    servidor(2, QStringLiteral("0000002"), QStringLiteral("BIA JULHO"), "2020-07-01");
    servidor(3, QStringLiteral("0000003"), QStringLiteral("CAU RECENTE"), "2025-01-15");
    servidor(4, QStringLiteral("0000004"), QStringLiteral("DUDA OUTRO SETOR"), "2018-05-02");
    // The fifth argument says whether the event enters the vacation base: salary and INSS do, the
    // bonus does not. As a discount, INSS is subtracted.
    evento(1, QStringLiteral("SALARIO BASE"), "SB", "P", "S");
    evento(2, QStringLiteral("INSS"), "IN", "D", "S");
    evento(3, QStringLiteral("GRATIFICACAO"), "GR", "P", "N");
    // Bia and Cau get the same pay as Ana, so their absence from the report can come only from
    // their admission dates.
    for (const char* m : {"0000001", "0000002", "0000003"}) {
        folha(QString::fromLatin1(m), 1, 1, "SB", "P", "3100.00", "2025", "06");
        folha(QString::fromLatin1(m), 1, 2, "IN", "D", "100.00", "2025", "06");
        folha(QString::fromLatin1(m), 1, 3, "GR", "P", "999.00", "2025", "06");
    }
    // The pay row is in sector 1 although servidor() placed the bond in sector 2. The report must
    // group Duda by the pay row's sector.
    folha(QStringLiteral("0000004"), 4, 1, "SB", "P", "1000.00", "2025", "06", "N", 1);
    auto f = filtro<TFrmFiltroPrevisaoGastosFerias>();
    competencia(*f, QStringLiteral("2025"), 6);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(mostrados, 1) << mensagens.textos.join('|').toStdString();
    EXPECT_EQ(matriculas(), QStringList({"0000004", "0000001"}));   // sector PESSOAL before RECURSOS HUMANOS
    // (3100.00 - 100.00) / 3 = 1000.00; with the 999.00 bonus in the base it would be 1333.00.
    EXPECT_EQ(std::get<sys::Currency>(linhas.value(1, "VALOR_UT")), *sys::Currency::parse("1000"));
    EXPECT_EQ(std::get<QString>(linhas.value(0, "NOME_SETOR")), QStringLiteral("PESSOAL"));
    EXPECT_EQ(std::get<QString>(linhas.value(1, "NOME_SETOR")), QStringLiteral("RECURSOS HUMANOS"));
    // Duda's third is 1000.00 / 3, printed as 333,33; with Ana's 1.000,00 the grand total is
    // 1.333,33 for two bonds.
    const QString t = corrido(pdf(relatorio, linhas, QStringLiteral("previa_gastos")).join(' '));
    EXPECT_EQ(faltaEmOrdem(t, {"PRÉVIA DE GASTOS COM FÉRIAS", "Órgão:", "SECRETARIA DE ADMINISTRACAO", "Setor:",
                               "PESSOAL", "Matrícula", "Nome", "Vínculo", "Cargo", "1/3 Férias", "0000004",
                               "DUDA OUTRO SETOR", "R$ 333,33", "Setor:", "RECURSOS HUMANOS", "0000001", "ANA JANEIRO",
                               "EFETIVO", "AUXILIAR ADMINISTRATIVO", "R$ 1.000,00", "R$ 1.000,00", "Qtde. Vínculos", "2",
                               "Valor Total:", "R$ 1.333,33"}),
              QString())
        << t.toStdString();

    // A sector filter keeps the pay rows of that sector.
    f->ESetor->setText(QStringLiteral("2"));
    // The same form runs again and its callback replaces the rows. Duda drops out although her
    // bond is in sector 2, because the filter looks at the sector of the pay row.
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(matriculas(), QStringList({"0000001"}));
}

} // namespace previsao_ferias_test
