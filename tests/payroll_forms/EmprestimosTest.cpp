// The loans register offscreen and the loans report as printed: rights asked,
// the registration stored as the bond it names, the competence proposal, the
// new loan found by its key, the grid narrowing the register; open loans only,
// the balance owed (negative kept), the payroll and register filters.

#include "PayrollFormsSupport.h"

#include "payroll/Emprestimos.h"
#include "payroll/forms/TFrmEmprestimo.h"
#include "payroll/reports/TFrmFiltroRptEmprestimos.h"
#include "payroll/reports/TRptEmprestimosServidor.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"
#include "ui/DBGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using payroll::forms::TFrmEmprestimo;

namespace {

// Exercises the loans register, from asking rights to saving and narrowing the list, and then the
// loans report and its filter. SetUp provides two bonds in different departments and two events,
// one fit for a loan and one not. Loans come either from emprestimo, which writes the row
// directly, or from preencher, which fills the form and leaves the competences and the save to the
// test. The form's register and its grid of the bond's loans are separate datasets, so tests check
// both.
class EmprestimoTest : public payrolltest::PayrollFormTest
{
protected:
    void SetUp() override
    {
        PayrollFormTest::SetUp();
        servidor(123, QStringLiteral("ANA LIMA"));
        servidor(7, QStringLiteral("BRUNO COSTA"), 6);
        deptest::evento(dm.VADIravid, 40, "-", "M");     // a deduction of an amount, not fixed
        deptest::evento(dm.VADIravid, 41, "+", "M");
        dm.commitRetaining();
        // New loans take keys from 100 upwards, clear of the small keys the tests insert
        // themselves and below the 5000 used for another operator's loan.
        exec("ALTER SEQUENCE GEN_EMPRESTIMO_ID RESTART WITH 100");
    }
    TFrmEmprestimo* abrir() { return keep(new TFrmEmprestimo(env(QStringLiteral("CE"), QStringLiteral("T2369018")))); }

    // The competences are fixed at January to December 2024. The person is passed apart from the
    // registration, because the row stores both and nothing here derives one from the other.
    void emprestimo(int codigo, const char* mat, int pessoa, const char* valor, const char* prest, int qtde, int pagas)
    {
        dm.VADIravid.execute(
            "insert into EMPRESTIMO (CODIGO, MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, "
            "QTDE_PAG, ANO, MES, ANO_FIM, MES_FIM) values (:C, :M, :P, 40, :V, :VP, :Q, :QP, '2024', '01', '2024', '12')",
            {{"C", codigo}, {"M", QString::fromLatin1(mat)}, {"P", pessoa}, {"V", QString::fromLatin1(valor)},
             {"VP", QString::fromLatin1(prest)}, {"Q", qtde}, {"QP", pagas}});
        dm.commitRetaining();
    }

    // Fills a new loan as the operator types it.
    void preencher(TFrmEmprestimo* f, const QString& matricula, QDate data, int qtde)
    {
        // The registration is typed into its control so that the form's reaction to keys takes
        // place; the remaining fields go straight into the dataset. The person is left out, as the
        // save has to fill it in.
        auto* func = qobject_cast<QLineEdit*>(f->control("MATRICULA"));
        func->setFocus();
        QTest::keyClicks(func, matricula);
        ds::Dataset* d = f->dataset(0);
        d->fieldByName("CD_PROVENTO").setAsInt(40);
        d->fieldByName("VALOR").setAsString("1000");
        d->fieldByName("VL_PREST").setAsString("100");
        d->fieldByName("QTDE_PREST").setAsInt(qtde);
        d->fieldByName("QTDE_PAG").setAsInt(0);
        d->fieldByName("DATA").setAsDate(data);
    }
};

TEST_F(EmprestimoTest, NewEditAndDeleteAskTheirRights)
{
    emprestimo(1, "0000007", 7, "500", "100", 5, 1);
    // With no right granted each button still asks for its own, and none goes further: no edit
    // starts and the loan remains.
    gate.granted.clear();
    auto* f = abrir();
    f->BTNnovo->click();
    f->BTNeditar->click();
    f->BTNExcluir->click();
    EXPECT_EQ(gate.asks, QStringList({"T2369018:INSERIR", "T2369018:EDITAR", "T2369018:EXCLUIR"}));
    EXPECT_FALSE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from EMPRESTIMO").toInt(), 1);

    // Granted, Delete removes the loan at once, without a question.
    gate.granted = {ui::kRightDelete};
    f->BTNExcluir->click();
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_EQ(committed("select count(*) from EMPRESTIMO").toInt(), 0);
}

TEST_F(EmprestimoTest, SavedAsTheBondItNamesAndFoundByItsKey)
{
    emprestimo(1, "0000007", 7, "500", "100", 5, 1);
    auto* f = abrir();
    EXPECT_EQ(f->EAnoIni->text(), "2024");     // the first loan shown
    EXPECT_EQ(f->CBBMesFim->currentText(), "12 - Dezembro");
    f->BTNnovo->click();
    // The competence boxes still showed the first loan, so New has to empty them; otherwise its
    // period would carry over.
    EXPECT_TRUE(f->EAnoIni->text().isEmpty());
    preencher(f, "123", QDate(2020, 1, 15), 10);
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "ANA LIMA");    // the bond 0000123 while typing

    // Set before the proposal, which asks the question and reads the answer within the same call.
    question.answer = true;
    f->propostaCompetencias();
    ASSERT_FALSE(question.asked.empty());
    EXPECT_EQ(question.asked.last(), payroll::kPerguntaCompetencias);
    EXPECT_EQ(question.lastTitle, "Informação");
    EXPECT_EQ(f->EAnoIni->text() + f->CBBMesIni->currentText().left(2), "202001");
    // The end is the start plus the number of instalments: January 2020 plus 10 months is November
    // 2020. The first two characters of the month box are its number.
    EXPECT_EQ(f->EAnoFim->text() + f->CBBMesFim->currentText().left(2), "202011");

    // Another operator's loan with a higher key arrives meanwhile.
    emprestimo(5000, "0000007", 7, "500", "100", 5, 1);
    // The register must come back to the loan just saved. Picking the highest key would land on
    // 5000 instead.
    f->BTNSalvar->click();
    ds::Dataset* d = f->dataset(0);
    ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join("|").toStdString();
    EXPECT_EQ(d->recordCount(), 1);
    const int codigo = int(d->fieldByName("CODIGO").asInt());
    EXPECT_NE(codigo, 5000);
    // The typed 123 is stored as the full registration 0000123, and the person 123 comes from that
    // bond, since the form was not given it.
    EXPECT_EQ(committed(QString("select MATRICULA || '|' || CD_FUNCIONA || '|' || ANO || MES || '|' || ANO_FIM || "
                                "MES_FIM from EMPRESTIMO where CODIGO = %1").arg(codigo)).toString(),
              "0000123|123|202001|202011");
    EXPECT_EQ(f->loansOfBond()->recordCount(), 1);
}

TEST_F(EmprestimoTest, AnUnknownBondIsRefusedWithAMessage)
{
    auto* f = abrir();
    f->BTNnovo->click();
    preencher(f, "999", QDate(2019, 5, 20), 12);
    EXPECT_TRUE(f->nameLabel("MATRICULA")->text().isEmpty());
    question.answer = true;
    f->propostaCompetencias();
    // The proposal does not depend on the bond: May 2019 plus 12 months gives May 2020, crossing
    // the year. The unknown registration is refused later, by the save.
    EXPECT_EQ(f->EAnoFim->text() + f->CBBMesFim->currentText().left(2), "202005");
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "A matrícula 0000999 não pertence a nenhum vínculo.");
    // The record stays in edit with what was typed, so the registration can be corrected and saved
    // again.
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from EMPRESTIMO").toInt(), 0);
}

TEST_F(EmprestimoTest, ProposalDeclinedLeavesTheBoxesAndTheEventOnlyWarns)
{
    auto* f = abrir();
    f->BTNnovo->click();
    preencher(f, "0000007", QDate(2020, 1, 15), 10);
    // Filled by hand before the question with values the proposal would not give, so an overwrite
    // would show.
    f->EAnoIni->setText("2021");
    f->CBBMesIni->setCurrentIndex(2);
    f->EAnoFim->setText("2021");
    f->CBBMesFim->setCurrentIndex(11);
    question.answer = false;
    f->propostaCompetencias();
    EXPECT_EQ(f->EAnoIni->text(), "2021");
    EXPECT_EQ(f->CBBMesFim->currentText(), "12 - Dezembro");

    auto* prov = qobject_cast<QLineEdit*>(f->control("CD_PROVENTO"));
    prov->clear();
    // Typing brings up the event's name, and the next line sets the field itself, so the check
    // that follows works on 41.
    QTest::keyClicks(prov, "41");                                 // a credit
    EXPECT_EQ(f->nameLabel("CD_PROVENTO")->text(), "EVENTO 41");
    f->dataset(0)->fieldByName("CD_PROVENTO").setAsInt(41);
    // Shows an error message but does not block: the save below goes through with the same event.
    f->conferirEvento();
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.last().title, "Erro");
    EXPECT_EQ(sink.shown.last().text, payroll::kMsgEventoEmprestimo);
    f->BTNSalvar->click();
    // Read as 2021, 03, 2021, 12 and 41: the competences entered by hand and the event that was
    // warned about.
    EXPECT_EQ(committed("select ANO || MES || ANO_FIM || MES_FIM || CD_PROVENTO from EMPRESTIMO").toString(),
              "20210320211241");
}

TEST_F(EmprestimoTest, AGridClickNarrowsTheRegisterToThatLoan)
{
    emprestimo(1, "0000007", 7, "500", "100", 5, 1);
    emprestimo(2, "0000007", 7, "900", "300", 3, 0);
    emprestimo(3, "0000123", 123, "100", "10", 10, 0);
    auto* f = abrir();
    // Loan 1 is current on opening, so the grid holds the two loans of its bond and leaves out the
    // one of 0000123.
    ASSERT_EQ(f->loansOfBond()->recordCount(), 2);
    // Moves to loan 2, because the first row is already the current loan and choosing it would
    // prove nothing.
    f->loansOfBond()->last();
    f->escolherNaGrade();
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName("CODIGO").asInt(), 2);
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "BRUNO COSTA");

    // F3 narrows it to the chosen bond's loans.
    searchAnswer = db::Value(QStringLiteral("0000123"));
    f->BTNLocalizar->click();
    EXPECT_EQ(searches.last(), "cdsFindVincFuncEmprestimo:MATRICULA");
    // The search replaces the narrowing to loan 2 instead of adding to it; both together would
    // leave no row.
    EXPECT_EQ(d->recordCount(), 1);
    EXPECT_EQ(d->fieldByName("CODIGO").asInt(), 3);
    QWidget* w = f;
    w->grab().save(qEnvironmentVariable("ZZ_SHOTS_DIR", "/tmp/zz-shots") + "/TFrmEmprestimo.png");
}

// ------------------------------------------------------------ report

TEST_F(EmprestimoTest, ReportListsOpenLoansWithTheirBalance)
{
    // Nine instalments of 125.50 make 1129.50, more than the 1000 lent, so the balance is -129.50.
    // It is printed as negative and not cut off at zero.
    emprestimo(1, "0000123", 123, "1000", "125.50", 10, 9);    // instalments pass the amount lent
    emprestimo(2, "0000007", 7, "500", "100", 5, 1);
    emprestimo(3, "0000123", 123, "300", "100", 3, 3);         // paid off
    folha(123, "2024", "03", 5);
    // Bond 7 is in department 6 in March and in department 5 in April, while the bond itself stays
    // in 6. The department checks below rely on this difference.
    folha(7, "2024", "03", 6);
    folha(7, "2024", "04", 5);

    using payroll::reports::TRptEmprestimosServidor;
    data::FiltroBaseEscolhas e;
    // Reads the selection by reference, so each call sees the changes made between calls. The bank
    // is separate from it and has to be passed each time.
    auto matriculas = [&](const QString& banco = {}) {
        const report::DataSource rows = TRptEmprestimosServidor::linhas(ctx(), e, banco);
        QStringList m;
        for (int i = 0; i < rows.rowCount(); ++i)
            m << std::get<QString>(rows.value(i, "MATRICULA"));
        return m;
    };
    // ANA LIMA comes before BRUNO COSTA although her registration is higher. Her second loan has
    // all 3 instalments paid, so she appears once.
    EXPECT_EQ(matriculas(), QStringList({"0000123", "0000007"}));   // by name
    // With a complete competence: the pay rows' department.
    e.ano = "2024";
    e.mes = "03";
    e.tipoFolha = "N";
    e.depto = "6";
    EXPECT_EQ(matriculas(), QStringList({"0000007"}));
    e.mes = "04";
    EXPECT_EQ(matriculas(), QStringList());   // no bond of department 6 in April
    // Without it: the bond's department.
    e.mes.clear();
    e.depto = "5";
    EXPECT_EQ(matriculas(), QStringList({"0000123"}));
    e.depto.clear();
    // Gives just this bond the bank 104, so the selection by bank has a single possible answer.
    exec("update VINCULOS_FUNCIONARIO set BANCO = '104' where MATRICULA = '0000007'");
    EXPECT_EQ(matriculas("104"), QStringList({"0000007"}));
    // The quote is part of the value searched for, and no bank equals it: the result is an empty
    // list, not an error.
    EXPECT_EQ(matriculas("'OR"), QStringList());

    e = {};
    const report::DataSource rows = TRptEmprestimosServidor::linhas(ctx(), e, {});
    const report::Document doc = report::layout(
        TRptEmprestimosServidor::definicao(data::entidadeRelatorio(ctx(), true)), rows);
    const QString t = textoPdf(doc, "TRptEmprestimosServidor");
    // The totals add the two open loans: instalments 125.50 + 100 = 225.50, amounts 1000 + 500 =
    // 1500, balances -129.50 + 400 = 270.50. The negative balance therefore lowers the total owed.
    EXPECT_TRUE(emOrdem(t, {"CLIENTE:", "MUNICIPIO DE TESTE", "EMPRÉSTIMOS AO SERVIDOR", "MATRÍCULA", "NOME",
                            "Qtde. Pagas", "Qtde. Parcelas", "Prestação", "Valor Total", "Saldo Devedor",
                            "0000123", "ANA LIMA", "9", "10", "125,50", "1.000,00", "-129,50",
                            "0000007", "BRUNO COSTA", "1", "5", "100,00", "500,00", "400,00",
                            "Totais", "225,50", "1.500,00", "270,50"}))
        << t.toStdString();
}

TEST_F(EmprestimoTest, FilterWithoutRowsSaysSo)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env().sqlEnv;
    auto* f = keep(new payroll::reports::TFrmFiltroRptEmprestimos(c));
    bool mostrou = false;
    f->mostrarRelatorio = [&](const report::Report&, const report::DataSource&) { mostrou = true; };
    ASSERT_GT(f->CLBVinculo->count(), 0);
    // Ticks every kind of bond, so this list does not hold back the loan expected in the second
    // run.
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    f->EBanco->setText("999");
    f->executarOK();
    EXPECT_FALSE(mostrou);
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Essa consulta não retornou nenhum registro.");
    // The second run differs in two ways: a loan now exists, and the bank box is empty. The same
    // form is used again, which shows that an empty answer leaves it usable.
    emprestimo(2, "0000007", 7, "500", "100", 5, 1);
    f->EBanco->clear();
    f->executarOK();
    EXPECT_TRUE(mostrou);
}

} // namespace
