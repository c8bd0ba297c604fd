// The autonomous workers' form offscreen: the payments of the worker current
// with their social-security base, Edit leaving only the correctable inputs,
// Save tying the payment to the worker, the PIS/PASEP check on leaving, the
// search and the second page refused while no worker is current.

#include "PayrollFormsSupport.h"

#include "payroll/forms/TFrmAutonomosNovo.h"

#include "platform/dataset/Dataset.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using payroll::forms::TFrmAutonomosNovo;

namespace {

// Drives the workers' form without a screen, through its buttons, controls and datasets. Dataset 0
// holds the workers and dataset 1 the payments of the current worker, so a test has to make a
// worker current before it opens the second page. The helpers insert and commit rows before the
// form is opened, and results are checked both in the form and in the database.
class AutonomosTest : public payrolltest::PayrollFormTest
{
protected:
    TFrmAutonomosNovo* abrir() { return keep(new TFrmAutonomosNovo(env(QStringLiteral("CE"), QStringLiteral("T2369019")))); }

    // Each worker gets the same PIS, a number the check accepts, so a test that saves the worker
    // does not depend on that field.
    void autonomo(int codigo, const char* nome)
    {
        dm.VADIravid.execute("insert into AUTONOMOS (CODIGO, NOME, PIS) values (:C, :N, '12012345672')",
                             {{"C", codigo}, {"N", QString::fromLatin1(nome)}});
        dm.commitRetaining();
    }
    // The amount goes into both REMUNERACAO and LIQUIDO, with every deduction at zero. Year, month
    // and occupation are fixed, so two payments differ by key, worker, category and amount.
    void pagamento(int codigo, int autonomo, int categoria, const char* remuneracao)
    {
        dm.VADIravid.execute("insert into AUTONOMOS_LANCAMENTOS (CODIGO, CD_AUTONOMO, ANO_REF, MES_REF, REMUNERACAO, "
                             "INSS, IRRF, ISS, LIQUIDO, CATEGORIA, CBO, AGENT_NOCIV, DESCRICAO_SERVICO) values (:C, :A, "
                             "'2024', '03', :R, 0, 0, 0, :R, :CAT, '000000', '00', 'FRETE')",
                             {{"C", codigo}, {"A", autonomo}, {"R", QString::fromLatin1(remuneracao)}, {"CAT", categoria}});
        dm.commitRetaining();
    }
};

TEST_F(AutonomosTest, TheSecondPageNeedsAWorker)
{
    auto* f = abrir();
    EXPECT_TRUE(f->BTNnovo->isHidden());
    EXPECT_TRUE(f->BTNExcluir->isHidden());
    EXPECT_FALSE(f->BTNSalvar->isHidden());
    // With no worker stored, the page change is undone: the index reads 0 again straight after 1
    // was requested.
    f->pages()->setCurrentIndex(1);
    EXPECT_EQ(f->pages()->currentIndex(), 0);
}

TEST_F(AutonomosTest, PaymentsShowTheirBaseAndEditCorrectsCategoryAndOccupation)
{
    autonomo(1, "JOSE");
    autonomo(2, "PEDRO");
    // Equal amounts in different categories, so a difference in BASE_INSS can come from the
    // category alone.
    pagamento(10, 2, 15, "1000");
    pagamento(11, 2, 13, "1000");
    exec("update or insert into CBO (ID_CBO, NOME) values ('782510', 'MOTORISTA') matching (ID_CBO)");
    auto* f = abrir();
    // The answer is set before the click because the search takes it during the click. Worker 2 is
    // chosen so that the form has to move away from the first one.
    searchAnswer = db::Value(std::int64_t(2));
    f->BTNLocalizar->click();
    EXPECT_EQ(searches.last(), "cdsFindAutonomos:CODIGO");
    ASSERT_TRUE(f->choosePage("Movimentações"));
    ds::Dataset* p = f->dataset(1);
    ASSERT_EQ(p->recordCount(), 2);
    EXPECT_EQ(f->ENomeAutonomo->text(), "PEDRO");
    // Category 15 has a base of 20% of the pay: 1000 gives 200. The next record, category 13,
    // keeps the full 1000.
    EXPECT_EQ(p->fieldByName("BASE_INSS").asCurrency(), sys::Currency::fromUnits(200));
    p->next();
    EXPECT_EQ(p->fieldByName("BASE_INSS").asCurrency(), sys::Currency::fromUnits(1000));

    f->BTNeditar->click();
    ASSERT_TRUE(p->isEditing());
    // During an edit the amounts, the period and the description are locked; category and
    // occupation stay open for correction.
    for (const char* fixo : {"REMUNERACAO", "ANO_REF", "LIQUIDO", "DESCRICAO_SERVICO"})
        EXPECT_FALSE(f->control(fixo, 1)->isEnabled()) << fixo;
    EXPECT_TRUE(f->control("CBO", 1)->isEnabled());
    EXPECT_TRUE(f->control("CATEGORIA", 1)->isEnabled());
    p->fieldByName("CATEGORIA").setAsInt(15);
    p->fieldByName("CBO").setAsString("782510");
    // Empties the link to the worker on purpose. Save has to put it back from the current worker,
    // which the trailing 2 in the stored text below confirms.
    p->fieldByName("CD_AUTONOMO").clear();
    EXPECT_EQ(f->nameLabel("CBO", 1)->text(), "MOTORISTA");
    f->BTNSalvar->click();
    EXPECT_FALSE(p->isEditing()) << sink.texts().join("|").toStdString();
    // The three columns are joined into one text: category 15, occupation 782510, a bar, then
    // worker 2.
    EXPECT_EQ(committed("select CATEGORIA || CBO || '|' || CD_AUTONOMO from AUTONOMOS_LANCAMENTOS where CODIGO = 11")
                  .toString(), "15782510|2");
    // One entry for the whole test: Edit asks for the right, while searching, changing pages and
    // saving ask for nothing more.
    EXPECT_EQ(gate.asks, QStringList({"T2369019:EDITAR"}));

    // Back on the first page the worker of the payment is current.
    ASSERT_TRUE(f->choosePage("Dados do Autônomo"));
    EXPECT_EQ(f->dataset(0)->fieldByName("CODIGO").asInt(), 2);
    QWidget* w = f;
    // Leaves a picture of the form in the directory named by ZZ_SHOTS_DIR, or under /tmp when that
    // is not set. The result of the save is not checked.
    w->grab().save(qEnvironmentVariable("ZZ_SHOTS_DIR", "/tmp/zz-shots") + "/TFrmAutonomosNovo.png");
}

TEST_F(AutonomosTest, TheMunicipalityCodeFillsCityAndState)
{
    autonomo(1, "JOSE");
    auto* f = abrir();
    f->BTNeditar->click();
    ds::Dataset* w = f->dataset(0);
    // Setting the code through the dataset is enough to fill both fields; no control has to be
    // typed in or left.
    w->fieldByName("COD_IBGE").setAsString("1501402");
    EXPECT_EQ(w->fieldByName("CIDADE").asString() + "/" + w->fieldByName("UF").asString(), "BELEM/PA");
    EXPECT_TRUE(qobject_cast<QLineEdit*>(f->control("CIDADE"))->isReadOnly());     // shown, never typed
    w->fieldByName("COD_IBGE").clear();
    // Either null or empty text counts as cleared. The save that follows shows that a worker
    // without a municipality is accepted.
    EXPECT_TRUE(w->fieldByName("CIDADE").isNull() || w->fieldByName("CIDADE").asString().isEmpty());
    f->BTNSalvar->click();
    EXPECT_FALSE(w->isEditing());
}

TEST_F(AutonomosTest, PisCheckedOnLeavingTheEdit)
{
    autonomo(1, "JOSE");
    auto* f = abrir();
    f->BTNeditar->click();
    auto* pis = qobject_cast<QLineEdit*>(f->control("PIS"));
    ASSERT_NE(pis, nullptr);
    struct Caso { const char* texto; bool aceito; };
    // The last digit is a modulus 11 check over the first ten, weighted 3, 2, 9, 8, 7, 6, 5, 4, 3,
    // 2. For 12012345672 the sum is 119, the remainder 9, and 11 - 9 = 2 matches. For 12345678901
    // the sum is 231, the remainder 0, so the digit would have to be 0 and not 1. A letter is
    // refused, and an empty field is allowed.
    for (const Caso& k : {Caso{"12012345672", true}, Caso{"12345678901", false}, Caso{"1201234567a", false},
                          Caso{"", true}}) {
        pis->setText(QString::fromLatin1(k.texto));
        // Messages pile up across the cases, so the count taken here is the index of the message
        // this case should add. If none comes, value() returns an empty text and the comparison
        // fails without reading past the end.
        const int antes = sink.shown.size();
        EXPECT_EQ(f->conferirPis(), k.aceito) << k.texto;
        if (!k.aceito)
            EXPECT_EQ(sink.texts().value(antes), "PIS/PASEP Inválido !");
        else
            EXPECT_EQ(sink.shown.size(), antes);
    }
}

} // namespace
