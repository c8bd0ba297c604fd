// The service-time register offscreen: the year and days rules (both ends of
// the period counted), the rights asked, a person code that matches nobody,
// the delete question and the grid that loads a period.

#include "employees/TempoServico.h"
#include "employees/forms/EmployeeForms.h"
#include "employees/forms/TfrmCadastroTempoServicos.h"

#include "../employees/DependentesDb.h"
#include "../registers_forms/RegisterFormsSupport.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using employees::forms::TfrmCadastroTempoServicos;

namespace {

// Checks the service-time rules first as plain functions on a PeriodoTempoServico, then through
// TfrmCadastroTempoServicos over a test database. The fixture seeds two people and one period of
// person 8, so a form test starts from a count of one. Tests open the form with open(), click
// BTNnovo before preencher() writes the fields, and compare with what was committed. What the form
// asked or said is read from the base fixture's recorders: gate for rights, sink for messages,
// question for confirmations. Rows added by SQL go in before open(), so that the form loads them.
TEST(TempoServicoRegra, YearFirstThenDaysWithBothEndsCounted)
{
    using employees::RecusaTempoServico;
    struct Caso
    {
        // An end one day before the start makes zero days when both ends count. That is refused
        // even with all counts at zero, so the rule turns down a period without days and does not
        // merely compare the counts with its length.
        QDate inicio, fim;
        // The four counts are judged by their sum. In January 10+10+10+1 = 31 just fits, while
        // 8+8+8+8 = 32 is refused although each count alone would fit.
        int faltas, suspensao, licenca, outros;
        RecusaTempoServico esperado;
    } casos[] = {
        {{2024, 1, 1}, {2024, 1, 31}, 31, 0, 0, 0, RecusaTempoServico::Nenhuma},
        {{2024, 1, 1}, {2024, 1, 31}, 10, 10, 10, 1, RecusaTempoServico::Nenhuma},
        {{2024, 1, 1}, {2024, 1, 31}, 32, 0, 0, 0, RecusaTempoServico::DiasExcedidos},
        {{2024, 1, 1}, {2024, 1, 31}, 8, 8, 8, 8, RecusaTempoServico::DiasExcedidos},
        {{2024, 3, 5}, {2024, 3, 5}, 1, 0, 0, 0, RecusaTempoServico::Nenhuma},
        {{2024, 3, 5}, {2024, 3, 4}, 0, 0, 0, 0, RecusaTempoServico::DiasExcedidos},
        {{2024, 3, 5}, {2024, 2, 1}, 0, 0, 0, 0, RecusaTempoServico::DiasExcedidos},
        // The year is asked first, even when the days would not fit either.
        {{2023, 12, 15}, {2024, 1, 10}, 100, 0, 0, 0, RecusaTempoServico::AnoDiferente},
        {{2024, 12, 15}, {2023, 1, 10}, 0, 0, 0, 0, RecusaTempoServico::AnoDiferente},
    };
    for (const auto& c : casos) {
        employees::PeriodoTempoServico p{c.inicio, c.fim, c.faltas, c.suspensao, c.licenca, c.outros};
        // The two dates are added to the failure text because all the cases share this one
        // expectation.
        EXPECT_EQ(employees::verificarTempoServico(p), c.esperado) << c.inicio.toString().toStdString() << " " << c.fim.toString().toStdString();
    }
    // In the leap year 2024 the two dates lie 365 days apart, and counting the first day as well
    // gives 366.
    EXPECT_EQ(employees::diasDoPeriodo(QDate(2024, 1, 1), QDate(2024, 12, 31)), 366);
}

// Seeds person 7 without periods and person 8 with one, so a query on CD_FUNCIONA = 7 finds just
// what a test saved or inserted itself.
class TempoServicoFormTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the inserts below use the connection it prepares.
        RegisterFormTest::SetUp();
        deptest::pessoa(dm.VADIravid, 7, QStringLiteral("MARIA DA SILVA"));
        deptest::pessoa(dm.VADIravid, 8, QStringLiteral("JOSE SOUZA"), QStringLiteral("11144477735"));
        // Taking the key from the generator moves the generator on, so a later key drawn from it
        // cannot collide with this row.
        exec("insert into TEMPO_SERVICO (CODIGO, CD_FUNCIONA, QTDE_FALTAS, DTA_INICIO, DTA_FINAL, QTDE_SUSPENSAO, "
             "QTDE_LICENCA, QTDE_OUTROS) values (gen_id(GEN_TEMPO_SERVICO_ID, 1), 8, 1, '2020-02-01', '2020-02-28', 0, 0, 0)");
    }

    TfrmCadastroTempoServicos* open()
    {
        auto* f = keep(new TfrmCadastroTempoServicos(env(QStringLiteral("CE"), QStringLiteral("L0871426"))));
        f->dataset(0)->fieldByName("CODIGO");   // opened over the periods
        return f;
    }

    // A new period of person 7 in January 2024 with `faltas` absence days.
    void preencher(TfrmCadastroTempoServicos* f, int faltas, QDate fim = QDate(2024, 1, 31))
    {
        // Writes to the record that is already open. Both dates are set on each call, so a second
        // call also undoes dates a test has changed in between.
        ds::Dataset* d = f->dataset(0);
        d->fieldByName("CD_FUNCIONA").setAsInt(7);
        d->fieldByName("DTA_INICIO").setAsDate(QDate(2024, 1, 1));
        d->fieldByName("DTA_FINAL").setAsDate(fim);
        d->fieldByName("QTDE_FALTAS").setAsInt(faltas);
        // The other three counts are zeroed so that `faltas` alone makes up the sum under test.
        for (const char* c : {"QTDE_SUSPENSAO", "QTDE_LICENCA", "QTDE_OUTROS"})
            d->fieldByName(c).setAsInt(0);
    }

    // Counts committed rows, so a record still being typed in the form does not show here.
    int periodos() { return committed("select count(*) from TEMPO_SERVICO").toInt(); }
};

// Follows one record through refusal, saving, editing and deletion. Each step starts from the
// state the one before left, so the order matters: the committed count goes 1, 2 and back to 1.
TEST_F(TempoServicoFormTest, JanuaryTakes31DaysNot32AndTheRightsAreAsked)
{
    auto* f = open();
    ASSERT_EQ(nomeform, "FRMTEMPOSERVICO");
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.last(), "L0871426:INSERIR");
    // 32 days of absence against the 31 of January, one too many.
    preencher(f, 32);
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), employees::kMsgPeriodoNegativo);
    // The refusal leaves the record open, and the next steps correct this same record.
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(periodos(), 1);

    // 15 December to 10 February is 17 + 31 + 10 = 58 days, enough for the 32 absences, so the
    // year rule alone can refuse this save.
    f->dataset(0)->fieldByName("DTA_FINAL").setAsDate(QDate(2024, 2, 10));
    f->dataset(0)->fieldByName("DTA_INICIO").setAsDate(QDate(2023, 12, 15));
    f->BTNSalvar->click();
    EXPECT_EQ(sink.texts().last(), "O período deve conter o mesmo Ano");
    EXPECT_EQ(periodos(), 1);

    // Puts the January dates back and lowers the absences to 31, exactly the length of the period.
    preencher(f, 31);
    f->BTNSalvar->click();
    EXPECT_EQ(f->dataset(0)->state(), ds::DatasetState::Browse);
    EXPECT_EQ(committed("select QTDE_FALTAS from TEMPO_SERVICO where CD_FUNCIONA = 7").toInt(), 31);
    // The saved period is current and the grid shows it with the name.
    EXPECT_EQ(f->dataset(0)->fieldByName("CD_FUNCIONA").asInt(), 7);
    EXPECT_EQ(f->visualizacao()->recordCount(), 2);
    EXPECT_EQ(f->nameLabel("CD_FUNCIONA")->text(), "MARIA DA SILVA");

    f->BTNeditar->click();
    EXPECT_EQ(gate.asks.last(), "L0871426:EDITAR");
    f->BTNCancelar->click();

    // Refused rights change nothing.
    gate.granted.clear();
    // The answer is set to yes before the refused attempt, so the row's survival is owed to the
    // missing right and not to the question.
    question.answer = true;
    f->BTNExcluir->click();
    EXPECT_EQ(gate.asks.last(), "L0871426:EXCLUIR");
    EXPECT_EQ(periodos(), 2);
    gate.granted = {ui::kRightDelete};
    f->BTNExcluir->click();
    ASSERT_FALSE(question.asked.empty());
    EXPECT_EQ(question.asked.last(), "Deseja realmente excluir esse registro ?");
    EXPECT_EQ(periodos(), 1);
    EXPECT_EQ(f->visualizacao()->recordCount(), 1);
}

TEST_F(TempoServicoFormTest, LeavingOutrosGoesOnToSalvar)
{
    auto* f = open();
    f->show();
    f->activateWindow();
    // Qt reports a focus widget only for an active window, so the focus checks have to wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->BTNnovo->click();
    QWidget* outros = f->control(QStringLiteral("QTDE_OUTROS"));
    QWidget* suspensoes = f->control(QStringLiteral("QTDE_SUSPENSAO"));
    ASSERT_TRUE(outros && suspensoes);
    // Enter in the control before it moves on to "Outros" as usual.
    suspensoes->setFocus();
    QTest::keyClick(suspensoes, Qt::Key_Return);
    // Lets focus changes that were queued during the key press run before the focus is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), outros);
    for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
        // The round before left the focus on BTNSalvar, so it is put back on "Outros" for each
        // key.
        outros->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), outros);
        QTest::keyClick(outros, tecla);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f->BTNSalvar) << tecla;
    }
    // A click on another field leaves it too.
    outros->setFocus();
    QCoreApplication::processEvents();
    // Asking for focus here makes "Outros" lose it, as a click would, yet the focus must end on
    // BTNSalvar and not on the field that asked.
    f->control(QStringLiteral("QTDE_FALTAS"))->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->BTNSalvar);
    f->BTNCancelar->click();
}

TEST_F(TempoServicoFormTest, AnUnknownPersonEmptiesTheFieldAndTheSaveAsksForIt)
{
    auto* f = open();
    f->BTNnovo->click();
    // January with zero counts meets the year and days rules, so the person is all that can stop
    // this save.
    preencher(f, 0);
    // 999 is neither 7 nor 8. The field is emptied as soon as the code is set, before any save,
    // and that null is what the save then refuses.
    f->dataset(0)->fieldByName("CD_FUNCIONA").setAsInt(999);
    EXPECT_TRUE(f->dataset(0)->fieldByName("CD_FUNCIONA").isNull());
    EXPECT_TRUE(f->nameLabel("CD_FUNCIONA")->text().isEmpty());
    f->BTNSalvar->click();
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(periodos(), 1);
    // The record is still open after the refusal, and a known code brings the name back at once.
    f->dataset(0)->fieldByName("CD_FUNCIONA").setAsInt(8);
    EXPECT_EQ(f->nameLabel("CD_FUNCIONA")->text(), "JOSE SOUZA");
}

TEST_F(TempoServicoFormTest, TheGridLoadsTheClickedPeriodAndTheFormIsRegistered)
{
    exec("insert into TEMPO_SERVICO (CODIGO, CD_FUNCIONA, QTDE_FALTAS, DTA_INICIO, DTA_FINAL, QTDE_SUSPENSAO, "
         "QTDE_LICENCA, QTDE_OUTROS) values (gen_id(GEN_TEMPO_SERVICO_ID, 1), 7, 2, '2021-05-01', '2021-05-31', 1, 1, 1)");
    auto* f = open();
    ASSERT_EQ(f->visualizacao()->recordCount(), 2);
    f->visualizacao()->first();
    // The register is moved separately from the grid, so carregarDaGrade() has to bring it to the
    // grid's row.
    f->dataset(0)->last();
    f->carregarDaGrade();
    EXPECT_EQ(f->dataset(0)->fieldByName("CD_FUNCIONA").asInt(), 8);
    f->visualizacao()->last();
    f->carregarDaGrade();
    EXPECT_EQ(f->dataset(0)->fieldByName("CD_FUNCIONA").asInt(), 7);
    EXPECT_EQ(f->gridVisualizacao()->model()->headerData(0, Qt::Horizontal).toString(), "Nome");
    // Row 1 is the second period, and column 0 shows the person's name instead of the code.
    EXPECT_EQ(f->gridVisualizacao()->model()->data(f->gridVisualizacao()->model()->index(1, 0)).toString(),
              "MARIA DA SILVA");
    // While editing the grid is off.
    f->BTNeditar->click();
    EXPECT_FALSE(f->gridVisualizacao()->isEnabled());
    f->BTNCancelar->click();
    EXPECT_TRUE(f->gridVisualizacao()->isEnabled());

    bool registered = false;
    // The |= keeps a match once found, whatever entries follow it in the table.
    for (const auto& e : employees::forms::employeeFormTable())
        registered |= e.formClass == "TfrmCadastroTempoServicos";
    EXPECT_TRUE(registered);
    const QString png = QDir::temp().filePath(QStringLiteral("tempo_servico.png"));
    EXPECT_TRUE(f->grab().save(png));
}

// Every column of the periods' grid is in view at the form's width, the last ("Outros") whole:
// the person's name gives up the width the counts need.
TEST_F(TempoServicoFormTest, TheGridShowsItsLastColumnWhole)
{
    auto* f = open();
    f->resize(912, 560);
    f->show();
    // Lets the resize and the layout settle, since the column widths are measured right after.
    QApplication::processEvents();
    ui::DBGrid* g = f->gridVisualizacao();
    QHeaderView* h = g->horizontalHeader();
    const int ultima = g->model()->columnCount() - 1;
    ASSERT_EQ(g->model()->headerData(ultima, Qt::Horizontal).toString(), "Outros");
    // The column's left edge plus its width gives its right edge, which must not pass the visible
    // width.
    EXPECT_LE(h->sectionViewportPosition(ultima) + h->sectionSize(ultima), g->viewport()->width());
    // Being in view is not enough: a column squeezed to almost nothing would pass the check above,
    // so its heading must fit too.
    EXPECT_GE(h->sectionSize(ultima), h->fontMetrics().horizontalAdvance(QStringLiteral("Outros")));
    EXPECT_GE(h->sectionSize(0), h->fontMetrics().horizontalAdvance(QStringLiteral("Nome")));
}

} // namespace
