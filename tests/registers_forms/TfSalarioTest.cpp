// The minimum-wage register: each save and delete rewrites the posts paid in
// minimum wages; a refused save and the last row's delete change nothing.

#include "RegisterFormsSupport.h"

#include "registers/forms/TfSalario.h"

#include "platform/dataset/Dataset.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TfSalarioTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        exec("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, QTDE_SMIN) "
             "values (1, 'AUXILIAR', '5- EXECUCAO', 500, '231105', 'S', 2)");
        exec("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, QTDE_SMIN) "
             "values (2, 'DIRETOR', '1- DIRECAO', 9000, '231105', 'N', null)");
        exec("delete from CAD_SALARIO");   // the official minimum wages of a new database: the fixture's alone
        exec("insert into CAD_SALARIO (CODIGO, DAT_VIRG, VALOR) values (gen_id(GEN_SALARIO, 1), '2024-01-01', 1000)");
    }
    registers::forms::TfSalario* open()
    {
        return keep(new registers::forms::TfSalario(env(QStringLiteral("CE"), QStringLiteral("T2367901"))));
    }
    QString base(int cargo)
    {
        return committed(QStringLiteral("select SALARIO_BASE from CARGOS where CODIGO = %1").arg(cargo)).toString();
    }
};

TEST_F(TfSalarioTest, SaveAndDeleteRewriteTheMinimumWagePosts)
{
    auto* f = open();
    f->BTNnovo->click();
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->fieldByName("DAT_VIRG").asDate(), QDate(2024, 3, 15));
    auto* valor = qobject_cast<QLineEdit*>(f->control("VALOR"));
    ASSERT_NE(valor, nullptr);
    EXPECT_TRUE(valor->hasFocus());
    d->fieldByName("DAT_VIRG").setAsDate(QDate(2024, 5, 1));
    QTest::keyClicks(valor, "1100,00");
    f->BTNSalvar->click();
    EXPECT_EQ(d->state(), ds::DatasetState::Browse);
    EXPECT_EQ(base(1), "2200.00");
    EXPECT_EQ(base(2), "9000.00");
    // The saved row is current, the last of the list by code.
    EXPECT_EQ(d->currentRow(), d->recordCount() - 1);

    question.answer = true;
    f->BTNExcluir->click();
    ASSERT_FALSE(question.asked.empty());
    EXPECT_EQ(question.asked.last(), "Deseja realmente excluir este registro ?");
    EXPECT_EQ(question.lastTitle, "Zevor Ozoze - Salários Mínimos");
    EXPECT_EQ(committed("select count(*) from CAD_SALARIO").toInt(), 1);
    EXPECT_EQ(base(1), "2000.00");

    // The only row stays, with the message and without the question.
    const int asked = question.asked.size();
    f->BTNExcluir->click();
    EXPECT_EQ(question.asked.size(), asked);
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Você não deve deixar essa tabela vazia.");
    EXPECT_EQ(committed("select count(*) from CAD_SALARIO").toInt(), 1);
    EXPECT_EQ(gate.asks.last(), "T2367901:EXCLUIR");
}

TEST_F(TfSalarioTest, ARefusedSaveUpdatesNothing)
{
    auto* f = open();
    f->BTNnovo->click();
    f->dataset(0)->fieldByName("DAT_VIRG").setAsDate(QDate(2030, 1, 1));
    f->BTNSalvar->click();    // no value
    EXPECT_FALSE(sink.shown.isEmpty());
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from CAD_SALARIO").toInt(), 1);
    EXPECT_EQ(base(1), "500.00");
}

} // namespace
