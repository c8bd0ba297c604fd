// The totalizers: event rows added to the current totalizer from the group
// "Eventos ", listed per totalizer, and deleted with their totalizer.

#include "RegisterFormsSupport.h"

#include "../employees/DependentesDb.h"

#include "registers/forms/RegisterForms.h"
#include "registers/forms/TfrmTotalizadores.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

using registers::forms::TfrmTotalizadores;

namespace {

class TfrmTotalizadoresTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        deptest::evento(dm.VADIravid, 10, "+", "M");
        deptest::evento(dm.VADIravid, 20, "-", "M");
        exec("insert into TOTALIZADOR (CODIGO, DESCRICAO, TOT_FIXO) values (gen_id(GEN_TOTALIZADOR_ID, 1), 'OUTRO', 0)");
        exec("insert into TOTALIZADOR_EVENTOS (CODIGO, CD_TOTALIZADOR, CD_PROVENTO, TIPO_SOMA) "
             "values (gen_id(GEN_TOTALIZADOR_EVENTOS_ID, 1), (select max(CODIGO) from TOTALIZADOR), 10, 1)");
    }
    TfrmTotalizadores* open()
    {
        return keep(new TfrmTotalizadores(env(QStringLiteral("CE"), QStringLiteral("U000062S"))));
    }
    int count(const char* sql) { return committed(QString::fromLatin1(sql)).toInt(); }

    // The operator picks an item of a list.
    static void choose(QWidget* list, int index)
    {
        auto* c = qobject_cast<QComboBox*>(list);
        ASSERT_NE(c, nullptr);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }

    void addEvent(TfrmTotalizadores* f, int evento, int tipoIndex)
    {
        f->BTNnovoEvento->click();
        ASSERT_TRUE(f->dataset(1)->isEditing());
        f->dataset(1)->fieldByName("CD_PROVENTO").setAsInt(evento);
        choose(f->control("TIPO_SOMA", 1), tipoIndex);
        f->BTNSalvarEvento->click();
    }
};

TEST_F(TfrmTotalizadoresTest, EventRowsBelongToTheirTotalizerAndGoWithIt)
{
    auto* f = open();
    ds::Dataset* tot = f->dataset(0);
    ds::Dataset* ev = f->dataset(1);
    EXPECT_EQ(ev->recordCount(), 1);

    f->BTNnovo->click();
    EXPECT_FALSE(f->BTNnovoEvento->isEnabled());   // the totalizer is not saved yet
    tot->fieldByName("DESCRICAO").setAsString("LIQUIDO AJUSTADO");
    choose(f->control("TOT_FIXO"), 2);
    f->BTNSalvar->click();
    ASSERT_EQ(tot->state(), ds::DatasetState::Browse) << sink.texts().join("|").toStdString();
    const auto codigo = tot->fieldByName("CODIGO").asInt();
    EXPECT_EQ(count("select TOT_FIXO from TOTALIZADOR where DESCRICAO = 'LIQUIDO AJUSTADO'"), 2);
    EXPECT_EQ(ev->recordCount(), 0);               // the new totalizer's rows only

    addEvent(f, 10, 0);
    addEvent(f, 20, 1);
    EXPECT_EQ(f->IndiceDataSource, 0);
    EXPECT_EQ(ev->recordCount(), 2);
    EXPECT_EQ(f->nameLabel("CD_PROVENTO", 1)->text(), "EVENTO 20");
    EXPECT_EQ(committed(QStringLiteral("select list(CD_PROVENTO || ':' || TIPO_SOMA, ',') from "
                                       "(select * from TOTALIZADOR_EVENTOS where CD_TOTALIZADOR = %1 order by CODIGO)")
                           .arg(codigo))
                  .toString(),
              "10:1,20:2");

    // A row missing its event is refused and stays in edit.
    f->BTNnovoEvento->click();
    f->BTNSalvarEvento->click();
    EXPECT_TRUE(ev->isEditing());
    f->BTNCancelarEvento->click();
    EXPECT_FALSE(ev->isEditing());

    // Removing one row from the group.
    question.answer = true;
    f->BTNExcluirEvento->click();
    EXPECT_EQ(count("select count(*) from TOTALIZADOR_EVENTOS"), 2);

    // The other totalizer lists its own row.
    tot->first();
    EXPECT_EQ(ev->recordCount(), 1);
    EXPECT_EQ(ev->fieldByName("CD_PROVENTO").asInt(), 10);

    // No keeps everything; Yes takes the totalizer's rows with it.
    tot->last();
    question.answer = false;
    f->BTNExcluir->click();
    ASSERT_FALSE(question.asked.empty());
    EXPECT_EQ(question.asked.last(), "Tem certeza que deseja excluir o registro");
    EXPECT_EQ(count("select count(*) from TOTALIZADOR"), 2);
    question.answer = true;
    f->BTNExcluir->click();
    EXPECT_EQ(count("select count(*) from TOTALIZADOR"), 1);
    EXPECT_EQ(count("select count(*) from TOTALIZADOR_EVENTOS"), 1);
    EXPECT_EQ(gate.asks.last(), "U000062S:EXCLUIR");

    bool registered = false;
    for (const auto& e : registers::forms::registerFormTable())
        registered |= e.formClass == "TfrmTotalizadores";
    EXPECT_TRUE(registered);
    EXPECT_TRUE(f->grab().save(QDir::temp().filePath(QStringLiteral("totalizadores.png"))));
}

} // namespace
