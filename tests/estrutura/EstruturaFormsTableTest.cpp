// Every form of the structure table opens and closes in every state whose
// controls differ, over an empty structure and over one with rows.

#include "EstruturaSupport.h"

#include "registers/forms/EstruturaForms.h"

#include "registers/forms/TfrmCadastro.h"

#include "platform/dataset/Dataset.h"

#include <QDialog>

namespace {

// Goes through structureFormTable(), where an entry pairs a class name with a function that makes
// the form, so a form added to the table is opened here without a change to the test. The state is
// written to the database before the forms are made. The class adds nothing to EstruturaTest but a
// name for these tests.
class EstruturaFormsTableTest : public estruturatest::EstruturaTest
{
};

TEST_F(EstruturaFormsTableTest, EachFormOpensInEachState)
{
    QStringList classes;
    for (const auto& entry : registers::forms::structureFormTable())
        classes << entry.formClass;
    // The loop below cannot notice an entry that is absent from the table, so the expected names
    // are checked first.
    for (const char* esperado : {"TFEntidade", "TfrmUnidadeGestora", "TFrmSubEntidades", "TfOrgao", "TFrmUnidOrc",
                                 "TfFonte", "TFrmSetores", "TfSetor", "TfrmLotacoes", "TfLotacao",
                                 "TFrmContasEntidade", "TfDepartamento", "TFDistrito", "TFrmSind", "TFrmCurso",
                                 "TFrmEspecializacao", "TFrmFeriados", "TFrmHorariosTrab", "TRptLotacao"})
        EXPECT_TRUE(classes.contains(QString::fromLatin1(esperado))) << esperado;
    for (const char* uf : {"CE", "PA", "MA", "PI", "PB", "RN"}) {
        configuracao(QString::fromLatin1(uf), 1);
        for (const auto& entry : registers::forms::structureFormTable()) {
            QDialog* f = entry.make(env(QString::fromLatin1(uf)), nullptr);
            ASSERT_NE(f, nullptr) << entry.formClass.toStdString();
            keep(f);
            f->close();
        }
        // The sink is not emptied between states, so a message shown in one state also fails the
        // states after it.
        EXPECT_TRUE(sink.shown.isEmpty()) << uf << ": " << sink.texts().join('|').toStdString();
    }
}

TEST_F(EstruturaFormsTableTest, DepartmentsOpenOnTheirLastRowWithoutTheBlankOne)
{
    for (const auto& entry : registers::forms::structureFormTable()) {
        if (entry.formClass != QLatin1String("TfDepartamento"))
            continue;
        auto* f = qobject_cast<registers::forms::TfrmCadastro*>(entry.make(env(), nullptr));
        ASSERT_NE(f, nullptr);
        keep(f);
        // The two rows are the seeded departments. PESSOAL has the lower code, 5 against 6, and is
        // last by name, after COMPRAS.
        EXPECT_EQ(f->dataset(0)->recordCount(), 2);
        EXPECT_EQ(f->dataset(0)->fieldByName("NOME").asString(), "PESSOAL");
    }
}

} // namespace

