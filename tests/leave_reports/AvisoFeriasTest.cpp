// The vacation notices: model 1 per vacation paid in the payroll with its
// base, items, summary and texts; model 2 per vacation starting in a month,
// three to a page, with the configuration's text; the text's editor.

#include "FeriasDocsFixture.h"

#include "leave/reports/TFrmFiltroRptAvisoFerias.h"
#include "leave/reports/TFrmTextoAvisoFeriasModelo2.h"
#include "ui/DBMemo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace leave::reports;
using feriasdocs::corrido;
using feriasdocs::faltaEmOrdem;

namespace aviso_ferias_test {

// Checks the vacation notices from end to end: rows go into the test database, the filter form is
// filled in, and the text is read back from the resulting PDF. The seeded rows make the two models
// choose differently, since model one follows the payroll that pays a vacation and model two the
// month its enjoyment starts. The filter hands report and rows to the fixture, which keeps the
// last pair and counts the deliveries, so the pair means something only after a delivery. A second
// fixture repeats model one over the events shipped with an installation, and the text editor is
// checked against the database.
class Avisos : public feriasdocs::Base
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the inserts below go through its
        // helpers and its data module.
        Base::SetUp();
        servidor(1, QStringLiteral("0000123"), QStringLiteral("MARIA D'ÁVILA"));
        servidor(2, QStringLiteral("0000200"), QStringLiteral("JOSE SOUZA"));
        servidor(3, QStringLiteral("0000300"), QStringLiteral("ANA LIMA"));
        evento(1, QStringLiteral("SALARIO BASE"), "SB", "P", "S", "S");
        // The third carries the same "S" flags as the salary, and both appear in the calculation
        // base: MARIA's is 1.000,00 + 333,33 = 1.333,33. INSS and FALTAS go without the flags and
        // add no line to that base.
        evento(2, QStringLiteral("1/3 DE FERIAS"), "UT", "P", "S", "S");
        evento(3, QStringLiteral("INSS"), "IN", "D");
        evento(4, QStringLiteral("FALTAS"), "FA", "D");
        folha(QStringLiteral("0000123"), 1, 1, "SB", "P", "1000.00");
        folha(QStringLiteral("0000123"), 1, 2, "UT", "P", "333.33");
        // MARIA's net is 1.000,00 + 333,33 - 98,77 = 1.234,56, the amount that the notice and its
        // receipt must state in figures and in words.
        folha(QStringLiteral("0000123"), 1, 3, "IN", "D", "98.77");
        folha(QStringLiteral("0000200"), 2, 1, "SB", "P", "2000.00");
        folha(QStringLiteral("0000300"), 3, 1, "SB", "P", "500.00");
        // ANA's absences reduce only her net, 500,00 - 20,00 - 0,00 = 480,00, and fill the
        // "Faltas" figure of her notice.
        folha(QStringLiteral("0000300"), 3, 4, "FA", "D", "20.00");
        folha(QStringLiteral("0000300"), 3, 3, "IN", "D", "0.00");
        ferias(10, QStringLiteral("0000123"), 1, "2024-03-10", "2025-07-01", "2025-07-30", "2025", "07");
        // The reference month is June although the enjoyment starts on 10 July, and JOSE's pay row
        // is in July. So model one has no notice for him in June or July, while model two prints
        // him in July.
        ferias(12, QStringLiteral("0000200"), 2, "2024-03-10", "2025-07-10", "2025-08-08", "2025", "06");
        ferias(13, QStringLiteral("0000300"), 3, "2024-03-10", "2025-07-05", "2025-08-03", "2025", "07");
        // A second vacation of ANA, alone in March 2024, gives model two a month with exactly one
        // row.
        ferias(14, QStringLiteral("0000300"), 3, "2023-03-10", "2024-03-04", "2024-04-02", "2024", "03");
        // Both dependants have IRRF 'N', yet the notice is expected to print "Dep.: 2", so that
        // figure does not depend on the flag.
        exec("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF) VALUES "
             "(1, 1, 'PEDRO', 'FILHO', '2015-01-01', '01', 'N')");
        exec("INSERT INTO DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF) VALUES "
             "(2, 1, 'LUIZA', 'FILHA', '2017-01-01', '01', 'N')");
        exec("UPDATE PARAMS_SYSTEM SET TEXTOAVISOPREVIO = 'Comunicamos o período de gozo acima.' WHERE CODIGO = 1");
        // The payroll's copy of the events: the pay, its third and the INSS count for income tax.
        impostoRenda("2025", "07", "N");
    }

    // The payroll's own copy of the income-tax flags of events 1 to 3 (the "Base IRRF:" is the
    // payslip's income-tax base, which reads them).
    void impostoRenda(const char* ano, const char* mes, const char* tipo)
    {
        // The loop variable hides the fixture's helper of the same name inside this loop. The
        // flags are stored per year, month and payroll type, so a test that adds another payroll
        // has to call this again for it.
        for (int evento = 1; evento <= 3; ++evento)
            exec("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, IR, INSS, "
                 "ACUM_LIQUIDO) values (GEN_ID(GEN_PROVENTOS_HISTORICOS_ID, 1), :A, :M, :T, :E, 'S', 'N', 'S')",
                 {{"A", ano}, {"M", mes}, {"T", tipo}, {"E", evento}});
    }

    // Inserts a vacation paid in a normal payroll; a test that needs another type updates the row
    // afterwards. The acquisition period is derived from its start as one year less a day:
    // 2024-03-10 gives 2025-03-09. The month is stored as two digits, "07" and not "7".
    void ferias(int codigo, const QString& matricula, int pessoa, const char* iniAquis, const char* gozoIni,
                const char* gozoFim, const char* ano, const char* mes)
    {
        const QDate i = leavetest::iso(iniAquis);
        exec("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
             "MES_REF, TIPOFOLHA) values (:K, :P, :M, :I, :F, :GI, :GF, :A, :MES, 'N')",
             {{"K", codigo}, {"P", pessoa}, {"M", matricula}, {"I", i}, {"F", i.addYears(1).addDays(-1)},
              {"GI", leavetest::iso(gozoIni)}, {"GF", leavetest::iso(gozoFim)}, {"A", ano}, {"MES", mes}});
    }

    // Builds a filter wired to the fixture. An exception caught by the form arrives at the
    // handler, which rethrows it to reach its text and records a test failure, so an error cannot
    // pass for an empty result. The callbacks capture the fixture, so the filter must not outlive
    // the test.
    std::unique_ptr<TFrmFiltroRptAvisoFerias> filtro()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                ADD_FAILURE() << x.what();
            }
        };
        auto f = std::make_unique<TFrmFiltroRptAvisoFerias>(c);
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) {
            relatorio = r;
            linhas = d;
            ++mostrados;
        };
        return f;
    }

    // Fills year, month and payroll type in that order. The type has to come last, because
    // choosing a month makes the form pick a type of its own. The month number serves directly as
    // the list index, 7 being July. The type loop does not stop at the first match, so the last
    // item beginning with "N" would win.
    void competencia(ui::TFrmFiltroBase& f, const QString& ano, int mes)
    {
        f.EAno->setText(ano);
        f.CBMes_ref->setCurrentIndex(mes);
        for (int i = 0; i < f.CBBTIPOFOLHA->count(); ++i)
            if (f.CBBTIPOFOLHA->itemText(i).startsWith(u'N'))
                f.CBBTIPOFOLHA->setCurrentIndex(i);
    }

    report::Report relatorio;
    report::DataSource linhas;
    // Counts deliveries over the life of the fixture. It stays at 0 when a run ends in a message,
    // which the return value of executarOK does not reveal.
    int mostrados = 0;
};

TEST_F(Avisos, ModelOnePrintsOneNoticePerVacationOfThePayroll)
{
    auto f = filtro();
    competencia(*f, QStringLiteral("2025"), 7);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    ASSERT_EQ(mostrados, 1);
    // MARIA's two vacation-base events in one notice; JOSE's record is paid in another payroll.
    ASSERT_EQ(linhas.rowCount(), 3);
    const QStringList pages = pdf(relatorio, linhas, QStringLiteral("aviso_modelo1"));
    // Three rows make two pages, because rows are grouped by vacation: two for MARIA and one for
    // ANA. ANA comes first although her vacation has the higher code, 13 against 10.
    ASSERT_EQ(pages.size(), 2);
    const QString ana = corrido(pages[0]);
    const QString maria = corrido(pages[1]);
    EXPECT_FALSE(ana.contains(QStringLiteral("JOSE")) || maria.contains(QStringLiteral("JOSE")));
    // The pieces are looked for in sequence and an empty result means that none is missing, so a
    // figure printed under the wrong heading fails too. Amounts and the dated line appear more
    // than once in the list because the page repeats them, the last time in the receipt below the
    // notice. The enjoyment runs from 1 to 30 July with both ends counted, hence 30 days and a
    // return on the 31st.
    EXPECT_EQ(faltaEmOrdem(maria, {"SISTEMA:", "FOLHA DE PAGAMENTO", "AVISO DE FÉRIAS", "Matrícula:", "0000123",
                                   "Funcionário:", "MARIA D'ÁVILA", "Admissão:", "10/03/2015", "Lotação:",
                                   "SEDE ADMINISTRATIVA", "Cargo:", "AUXILIAR ADMINISTRATIVO", "CTPS:", "Série:", "DV",
                                   "Período de Aquisição", "10/03/2024 a 09/03/2025", "Período de Gozo",
                                   "01/07/2025 a 30/07/2025", "Retorno ao Serviço", "31/07/2025",
                                   "BASE DE CÁLCULO DA REMUNERAÇÃO DAS FÉRIAS", "Faltas", "0,00", "Salário Contratual",
                                   "1.000,00", "DEMONSTRATIVO DA BASE DE CÁLCULO", "1 - SALARIO BASE", "1.000,00",
                                   "2 - 1/3 DE FERIAS", "333,33", "Total", "1.333,33", "REMUNERAÇÃO", "Provento",
                                   "Desconto", "1 - SALARIO BASE", "2 - 1/3 DE FERIAS", "3 - INSS", "98,77", "1.333,33",
                                   // The payslip's income-tax base: 1.000,00 + 333,33 - 98,77 less the simplified
                                   // discount (607,20) where it is greater than the INSS (98,77).
                                   "98,77", "Base IRRF:", "726,13", "Dep.:", "2", "FGTS Contr. Soc:", "0,00",
                                   "Liq. Receber:", "1.234,56",
                                   "Comunicamos-lhe que, de acordo com a lei, ser-lhe-ão concedidas férias relativas ao "
                                   "período acima descrito, ficando à sua disposição a importância de R$ 1.234,56 (UM MIL, "
                                   "DUZENTOS E TRINTA E QUATRO REAIS E CINQÜENTA E SEIS CENTAVOS) relativa aos 30 dias de "
                                   "férias, a ser paga antecipadamente.",
                                   "Empregado", "Empregador", "Ass. do Resp. em Caso do Empregado Menor",
                                   "FORTALEZA, 15 de Julho de 2025", "RECIBO DE FÉRIAS", "Empresa:",
                                   "CAMARA MUNICIPAL DE TESTE", "Empregado:", "MARIA D'ÁVILA",
                                   "Recebi a quantia de R$ 1.234,56 (UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQÜENTA E "
                                   "SEIS CENTAVOS) correspondente às minhas férias ora concedidas e que vou gozar, de "
                                   "acordo com o aviso que recebi em tempo hábil ao qual dei o meu \"ciente\".",
                                   "FORTALEZA, 15 de Julho de 2025"}),
              QString())
        << maria.toStdString();
    // The other notice states only its own amount.
    EXPECT_TRUE(ana.contains(QStringLiteral("importância de R$ 480,00 (QUATROCENTOS E OITENTA REAIS)"))) << ana.toStdString();
    EXPECT_TRUE(ana.contains(QStringLiteral("Faltas 20,00"))) << ana.toStdString();
    // MARIA's net must not leak into ANA's page: the amount belongs to a notice and is not carried
    // from one group of rows to the next.
    EXPECT_FALSE(ana.contains(QStringLiteral("1.234,56")));
}

// Every amount with the report's mask, the thousands separated; the default
// payroll type is the one the month's vacations are paid in, and a vacation
// is never noticed from another payroll of its month.
TEST_F(Avisos, ModelOneFollowsTheVacationsPayrollTypeAndMasksEveryAmount)
{
    ferias(15, QStringLiteral("0000200"), 2, "2024-03-10", "2025-08-04", "2025-09-02", "2025", "08");
    // The helper writes 'N', so the vacation is moved to payroll 'F' here. August then holds pay
    // rows of JOSE in both payrolls, and only those of 'F' belong to his vacation.
    exec("UPDATE FERIAS SET TIPOFOLHA = 'F' WHERE CODIGO = 15");
    folha(QStringLiteral("0000200"), 2, 1, "SB", "P", "2000.00", "2025", "08", "N");
    folha(QStringLiteral("0000200"), 2, 1, "SB", "P", "12345.60", "2025", "08", "F");
    folha(QStringLiteral("0000200"), 2, 2, "UT", "P", "4115.20", "2025", "08", "F");
    folha(QStringLiteral("0000200"), 2, 3, "IN", "D", "908.86", "2025", "08", "F");
    impostoRenda("2025", "08", "F");
    auto f = filtro();
    competencia(*f, QStringLiteral("2025"), 8);   // chooses the normal payroll
    ASSERT_EQ(f->CBBTIPOFOLHA->currentData().toString().trimmed(), QStringLiteral("N"));
    ASSERT_TRUE(f->executarOK());
    // The normal payroll does have a pay row for JOSE, but the vacation is not paid in it. The run
    // still returns true and reports the empty result through a message.
    EXPECT_EQ(mostrados, 0);
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Essa consulta não retornou nenhum registro."));

    // Typing the competence again: the vacation's payroll comes as the type.
    f->CBMes_ref->setCurrentIndex(7);
    // Selecting the index that is already current emits no change signal in Qt, so the month has
    // to go to 7 and back to 8 before the form looks up the payroll type again.
    f->CBMes_ref->setCurrentIndex(8);
    EXPECT_EQ(f->CBBTIPOFOLHA->currentData().toString().trimmed(), QStringLiteral("F"));
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    ASSERT_EQ(mostrados, 1);
    // Here the INSS of 908,86 is above the simplified discount of 607,20, so the tax base is
    // 16.460,80 - 908,86 = 15.551,94, equal to the net. For MARIA the discount was the greater and
    // took the place of the INSS: 1.333,33 - 607,20 = 726,13.
    const QString p = corrido(pdf(relatorio, linhas, QStringLiteral("aviso_mascara")).join(' '));
    // base 12.345,60 + third 4.115,20 - INSS 908,86; net 12.345,60 + 4.115,20 - 908,86
    EXPECT_EQ(faltaEmOrdem(p, {"Salário Contratual", "12.345,60", "1 - SALARIO BASE", "12.345,60", "2 - 1/3 DE FERIAS",
                               "4.115,20", "Total", "16.460,80", "3 - INSS", "908,86", "16.460,80", "908,86",
                               "Base IRRF:", "15.551,94", "Liq. Receber:", "15.551,94", "importância de R$ 15.551,94 (",
                               "Recebi a quantia de R$ 15.551,94 ("}),
              QString())
        << p.toStdString();
    // 2.000,00 is JOSE's salary in the normal payroll of the same month; finding it would mean
    // that rows of both payrolls were mixed.
    EXPECT_FALSE(p.contains(QStringLiteral("2.000,00")));
}

TEST_F(Avisos, ModelOneWithoutNoticesSaysSo)
{
    auto f = filtro();
    // JOSE's vacation refers to June 2025, but no pay rows exist in that month. A vacation record
    // alone is therefore not enough for a model one notice.
    competencia(*f, QStringLiteral("2025"), 6);
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(mostrados, 0);
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Essa consulta não retornou nenhum registro."));
}

TEST_F(Avisos, ModelTwoPrintsTheVacationsStartingInTheMonthThreeToAPage)
{
    auto f = filtro();
    f->CBModelo->setCurrentIndex(1);
    // The filter is never shown here, and an unshown window makes isVisible() false for its
    // children. isHidden() tells whether the widget itself was explicitly hidden, which is what
    // the change of model decides.
    EXPECT_TRUE(f->CBBTIPOFOLHA->isHidden());
    EXPECT_FALSE(f->BTNTexto->isHidden());
    EXPECT_EQ(f->GBCompetencia->title(), QStringLiteral(" Período de Gozo "));
    competencia(*f, QStringLiteral("2025"), 7);
    ASSERT_TRUE(f->executarOK()) << mensagens.textos.join('|').toStdString();
    ASSERT_EQ(mostrados, 1);
    // Whatever the paying payroll: JOSE's record of June starts its enjoyment in July.
    ASSERT_EQ(linhas.rowCount(), 3);
    const QStringList pages = pdf(relatorio, linhas, QStringLiteral("aviso_modelo2"));
    // Three vacations fill three pages because each page carries three copies of the same notice,
    // as the counts of 3 on JOSE's page confirm. The number "12/2025" begins with the code of his
    // vacation record.
    ASSERT_EQ(pages.size(), 3);
    const QString p = corrido(pages[1]);
    EXPECT_EQ(p.count(QStringLiteral("Aviso de Férias Nº 12/2025")), 3) << p.toStdString();
    EXPECT_EQ(p.count(QStringLiteral("Comunicamos o período de gozo acima.")), 3);
    EXPECT_EQ(faltaEmOrdem(p, {"CAMARA MUNICIPAL DE TESTE", "RUA DAS FLORES", "12345678000195", "AVISO DE FÉRIAS",
                               "Aviso de Férias Nº 12/2025", "Matrícula:", "0000200", "Nome:", "JOSE SOUZA", "Cargo:",
                               "AUXILIAR ADMINISTRATIVO", "Lotação:", "SEDE ADMINISTRATIVA", "Período de Gozo:",
                               "10/07/2025 a 08/08/2025", "Comunicamos o período de gozo acima.",
                               "COORDENADOR DE DIREITOS E REGISTROS", "SERVIDOR", "CHEFE IMEDIATO"}),
              QString())
        << p.toStdString();

    // An empty configuration text prints notices with an empty body.
    exec("UPDATE PARAMS_SYSTEM SET TEXTOAVISOPREVIO = NULL WHERE CODIGO = 1");
    // The same filter is run again and stays on model two; the new rows replace those of July in
    // the fixture.
    competencia(*f, QStringLiteral("2024"), 3);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(linhas.rowCount(), 1);
    const QString vazio = corrido(pdf(relatorio, linhas, QStringLiteral("aviso_modelo2_vazio")).join(' '));
    // The period must be followed at once by the first signature, which proves that nothing, not
    // even a placeholder, was printed for the missing text.
    EXPECT_TRUE(vazio.contains(QStringLiteral("04/03/2024 a 02/04/2024 COORDENADOR"))) << vazio.toStdString();
}

TEST_F(Avisos, TextEditorSavesTheModelTwoBody)
{
    TFrmTextoAvisoFeriasModelo2 editor(dm);
    // The window must be shown before the checks below, since isVisible() is false for the buttons
    // of an unshown window.
    editor.show();
    ASSERT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('|').toStdString();
    EXPECT_FALSE(editor.BTNnovo->isVisible());
    EXPECT_FALSE(editor.BTNeditar->isVisible());
    EXPECT_TRUE(editor.BTNSalvar->isVisible());
    EXPECT_TRUE(editor.BTNSair->isEnabled());
    EXPECT_EQ(editor.MemoTexto->toPlainText(), QStringLiteral("Comunicamos o período de gozo acima."));
    editor.MemoTexto->setPlainText(QStringLiteral("Novo texto do aviso."));
    // Changing the memo has to put the configuration table into editing, and that state goes with
    // an enabled save button. Both are asserted because click() does nothing on a disabled button
    // and the failure would only surface later.
    ASSERT_TRUE(dm.tblCOnfig().isEditing());
    ASSERT_TRUE(editor.BTNSalvar->isEnabled());
    editor.BTNSalvar->click();
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('|').toStdString();
    EXPECT_TRUE(editor.BTNSair->isEnabled());
    // The text is read with a query of its own, so the check covers what was written to the table
    // and not just what the memo or the open dataset holds.
    EXPECT_EQ(db::scalar(dm.VADIravid, "SELECT TEXTOAVISOPREVIO FROM PARAMS_SYSTEM WHERE CODIGO = 1").toString(),
              QStringLiteral("Novo texto do aviso."));
    // When the variable names a directory, a picture of the editor is kept there for inspection;
    // without it the test writes no image.
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        editor.grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/texto_aviso.png");
    editor.close();
    // The configuration table belongs to the data module, so closing the editor must leave it open
    // for its other users.
    EXPECT_TRUE(dm.tblCOnfig().isActive());
}

// A new installation's events as shipped: the base salary counts in the
// vacation base (its "Férias" and "1/3 de Férias" incidences), so a vacation
// paid in the payroll has its notice.
class AvisoNovaInstalacao : public feriasdocs::Base
{
protected:
    // Asks the base fixture for the installation's events, so no events are created by hand here
    // and their codes have to be looked up.
    AvisoNovaInstalacao() : Base(testsupport::Eventos::DaInstalacao) {}

    // Finds the code of a shipped event by its CPROV, taking the lowest if several share it. MIN
    // over no rows still returns one row holding NULL, hence the null test. A missing event is
    // recorded as a failure and 0 is returned, because the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    int eventoDe(const char* cprov)
    {
        const db::Value v = db::scalar(dm.VADIravid, QStringLiteral("SELECT MIN(CODIGO) FROM PROVENTOS WHERE CPROV = :C"),
                                       {{QStringLiteral("C"), QString::fromLatin1(cprov)}});
        EXPECT_FALSE(v.isNull()) << cprov;
        return v.isNull() ? 0 : int(v.toInt());
    }
};

TEST_F(AvisoNovaInstalacao, NoticePrintsWithTheShippedEvents)
{
    servidor(1, QStringLiteral("0000123"), QStringLiteral("MARIA D'ÁVILA"));
    folha(QStringLiteral("0000123"), 1, eventoDe("SB"), "SB", "P", "3000.00", "2026", "07");
    folha(QStringLiteral("0000123"), 1, eventoDe("UT"), "UT", "P", "1000.00", "2026", "07");
    folha(QStringLiteral("0000123"), 1, eventoDe("IN"), "IN", "D", "300.00", "2026", "07");
    exec("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
         "MES_REF, TIPOFOLHA) values (1, 1, '0000123', '2025-03-10', '2026-03-09', '2026-07-01', '2026-07-30', "
         "'2026', '07', 'N')");
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    TFrmFiltroRptAvisoFerias f(c);
    report::Report relatorio;
    report::DataSource linhas;
    int mostrados = 0;
    f.mostrarRelatorio = [&](const report::Report& r, const report::DataSource& d) {
        relatorio = r;
        linhas = d;
        ++mostrados;
    };
    // The year goes in before the month, and the payroll type is left to the form, which takes it
    // from the vacation when the month is chosen.
    f.EAno->setText(QStringLiteral("2026"));
    f.CBMes_ref->setCurrentIndex(7);
    ASSERT_TRUE(f.executarOK()) << mensagens.textos.join('|').toStdString();
    ASSERT_EQ(mostrados, 1) << mensagens.textos.join('|').toStdString();
    const QString t = corrido(pdf(relatorio, linhas, QStringLiteral("aviso_nova_instalacao")).join(' '));
    // The net is 3.000,00 + 1.000,00 - 300,00 = 3.700,00. The salary is matched by name without
    // the number in front, since its code comes from the shipped data.
    EXPECT_EQ(faltaEmOrdem(t, {"AVISO DE FÉRIAS", "MARIA D'ÁVILA", "Período de Gozo", "01/07/2026 a 30/07/2026",
                               "Salário Contratual", "3.000,00", "DEMONSTRATIVO DA BASE DE CÁLCULO", "SALÁRIO BASE",
                               "3.000,00", "Liq. Receber:", "3.700,00"}),
              QString())
        << t.toStdString();
}

} // namespace aviso_ferias_test
