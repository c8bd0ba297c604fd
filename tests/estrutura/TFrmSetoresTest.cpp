// The newer sector form on an embedded database: numbering within the organ,
// the inactive-sector and SIOPE refusals, the court box outside CE and the
// department carried to every bond of the sector.

#include "EstruturaSupport.h"

#include "registers/forms/TFrmSetores.h"

#include "platform/dataset/Dataset.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using registers::forms::TFrmSetores;

class TFrmSetoresTest : public estruturatest::EstruturaTest
{
protected:
    TFrmSetores* open(const QString& uf = QStringLiteral("CE"))
    {
        // The state passed here goes into the environment only; a test that needs another stored
        // configuration sets it before opening the form.
        return keep(new TFrmSetores(env(uf, QStringLiteral("T2367101"))));
    }
    // New sector in the unit of that four-digit number.
    void novo(TFrmSetores* f, const char* unidade, const char* nome, const char* numero = "")
    {
        f->BTNnovo->click();
        // The number is the organ's two digits and the unit's two digits, "0201" being unit 01 of
        // organ 02. No leaving of the edit is simulated: typing the four digits is enough for the
        // unit to be found.
        QTest::keyClicks(f->edUnidade(), unidade);
        ds::Dataset* d = f->dataset(0);
        d->fieldByName("NOME").setAsString(QString::fromLatin1(nome));
        d->fieldByName("NUM_SETOR").setAsString(QString::fromLatin1(numero));
        // Clicked only when it is unticked, because a click on a ticked box would make the sector
        // inactive.
        if (!qobject_cast<QAbstractButton*>(f->control("ATIVO"))->isChecked())
            qobject_cast<QAbstractButton*>(f->control("ATIVO"))->click();
    }
    QString stored(const QString& sql) { return committed(sql).toString().trimmed(); }
};

TEST_F(TFrmSetoresTest, NewSectorsAreNumberedWithinTheirOrgan)
{
    auto* f = open();
    // The 5 typed here is not kept: the new sector is stored as 001, the first number of its
    // organ.
    novo(f, "0101", "PROTOCOLO", "5");
    EXPECT_EQ(f->nomeUnidade()->text(), "GABINETE");
    EXPECT_EQ(f->nomeOrgao()->text(), " 01 - SECRETARIA");
    // The typed number is turned into keys: unit 0101 has key 10 and its organ key 1.
    EXPECT_EQ(f->dataset(0)->fieldByName("CD_UNID_ORC").asInt(), 10);
    EXPECT_EQ(f->dataset(0)->fieldByName("CD_ORGAO").asInt(), 1);
    f->BTNSalvar->click();
    ASSERT_EQ(f->dataset(0)->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    // Another unit of the same organ continues its numbers; another organ starts again.
    novo(f, "0102", "TESOURARIA", "00");
    f->BTNSalvar->click();
    novo(f, "0201", "ESCOLA", "");
    // Organ 02 demands a source, as the SIOPE test below shows, so one is given to let the save
    // pass.
    f->dataset(0)->fieldByName("CD_FONTE").setAsInt(3);
    f->BTNSalvar->click();
    EXPECT_EQ(stored("select NUM_SETOR from SETOR where NOME = 'PROTOCOLO'"), "001");
    // PROTOCOLO took 001 through unit 0101. Unit 0102 belongs to the same organ, so it goes on
    // with 002 and does not start at 001.
    EXPECT_EQ(stored("select NUM_SETOR from SETOR where NOME = 'TESOURARIA'"), "002");
    EXPECT_EQ(stored("select NUM_SETOR from SETOR where NOME = 'ESCOLA'"), "001");
    EXPECT_EQ(stored("select CD_ORGAO from SETOR where NOME = 'ESCOLA'"), "2");
    // No source and no department are stored as 0; the saved sector is current, its unit shown.
    EXPECT_EQ(stored("select CD_FONTE || '/' || CD_DEPTO from SETOR where NOME = 'PROTOCOLO'"), "0/0");
    // The form stays on the sector saved last, not on the first of the list.
    EXPECT_EQ(f->dataset(0)->fieldByName("NOME").asString(), "ESCOLA");
    EXPECT_EQ(f->edUnidade()->text(), "0201");
}

TEST_F(TFrmSetoresTest, AnInactiveSectorIsRefusedOnlyWhileTheOpenPayrollPaysInIt)
{
    // The two sectors share unit and organ; what decides is the month in which each one has a
    // payroll line.
    setor(30, 10, 1, 5);
    setor(31, 10, 1, 5, "002");
    linhaFolha(30, "2024", "03");   // the open competence
    linhaFolha(31, "2024", "02");   // an older one
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    for (int codigo : {30, 31}) {
        ASSERT_TRUE(d->locate("CODIGO", db::Value(codigo)));
        f->BTNeditar->click();
        qobject_cast<QAbstractButton*>(f->control("ATIVO"))->click();   // unticked
        f->BTNSalvar->click();
        if (codigo == 30) {
            EXPECT_TRUE(d->isEditing());   // refused: the operator's input stays
            // The refused edit is still open and has to be cancelled before the loop can locate
            // the next sector.
            f->BTNCancelar->click();
        }
    }
    EXPECT_EQ(stored("select ATIVO from SETOR where CODIGO = 30"), "S");
    EXPECT_EQ(stored("select ATIVO from SETOR where CODIGO = 31"), "N");
    // The message must come once for the two saves: for sector 30, which is paid in 2024/03, and
    // not for sector 31, paid in 2024/02.
    EXPECT_EQ(sink.texts().count("Impossível concluir a ação, pois o setor encontra-se ativo na Folha!"), 1);
    // A new sector saved unticked is stored inactive.
    novo(f, "0101", "ARQUIVO");
    // novo() leaves the box ticked, so this click unticks it. No payroll line names the new
    // sector, and the save is accepted.
    qobject_cast<QAbstractButton*>(f->control("ATIVO"))->click();
    f->BTNSalvar->click();
    EXPECT_EQ(stored("select ATIVO from SETOR where NOME = 'ARQUIVO'"), "N");
}

TEST_F(TFrmSetoresTest, ASectorOfASiopeOrganNeedsASource)
{
    auto* f = open();
    novo(f, "0201", "ESCOLA");
    f->BTNSalvar->click();                                 // no source
    f->dataset(0)->fieldByName("CD_FONTE").setAsInt(0);   // "none" chosen
    f->BTNSalvar->click();
    // Two refusals: one with the source never set and one with 0, which counts as no source.
    EXPECT_EQ(sink.texts().count("É necessário preencher a Fonte para Setores de Órgãos associados ao SIOPE."), 2);
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.last().title, "Atenção");
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from SETOR").toInt(), 0);
    // The insert is still open after both refusals, so the source alone completes it.
    f->dataset(0)->fieldByName("CD_FONTE").setAsInt(3);
    f->BTNSalvar->click();
    EXPECT_EQ(stored("select CD_FONTE from SETOR where NOME = 'ESCOLA'"), "3");
}

TEST_F(TFrmSetoresTest, OnlyInCearaDoesTheCourtBoxDecide)
{
    // The state's code also serves as the sector's name, so that each stored row can be found
    // afterwards.
    for (const char* uf : {"PA", "CE"}) {
        configuracao(QString::fromLatin1(uf), 1);
        auto* f = open(QString::fromLatin1(uf));
        novo(f, "0101", uf);
        // The box is unticked in both states, yet PA stores S: there it is ignored, while CE
        // stores the N it shows.
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(f->control("INF_TCM"))->isChecked());
        f->BTNSalvar->click();
    }
    EXPECT_EQ(stored("select INF_TCM from SETOR where NOME = 'PA'"), "S");
    EXPECT_EQ(stored("select INF_TCM from SETOR where NOME = 'CE'"), "N");
}

TEST_F(TFrmSetoresTest, TheDepartmentReachesEveryBondOfTheSector)
{
    setor(30, 10, 1, 5);
    setor(31, 10, 1, 5, "002");
    vinculo(1, 30, 6);   // the first bond already has the new department
    // Bonds 2 to 50 are the 49 still in department 5; with bond 1 they make the 50 counted below.
    for (int n = 2; n <= 50; ++n)
        vinculo(n, 30, 5);
    vinculo(99, 31, 5);  // another sector's bond stays
    // The bonds are committed before the form is opened to edit their sector.
    dm.commitRetaining();
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    ASSERT_TRUE(d->locate("CODIGO", db::Value(30)));
    f->BTNeditar->click();
    d->fieldByName("CD_DEPTO").setAsInt(6);
    f->BTNSalvar->click();
    // An update that stopped at the first bond already in department 6 would leave 1 here, not 50.
    EXPECT_EQ(committed("select count(*) from VINCULOS_FUNCIONARIO where SETOR = 30 and DEPARTAMENTO = 6").toInt(), 50);
    EXPECT_EQ(committed("select DEPARTAMENTO from VINCULOS_FUNCIONARIO where SETOR = 31").toInt(), 5);
    // The sector edited is still the current one after its bonds were changed.
    EXPECT_EQ(d->fieldByName("CODIGO").asInt(), 30);
}

} // namespace
