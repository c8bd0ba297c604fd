// The income-tax register: versions with the two deductions typed beside
// them, the bands of the current version read whenever their page opens, a
// band saved into the current version, a version deleted without its bands,
// New asking the insert right on both pages.

#include "RegisterFormsSupport.h"

#include "registers/TabelasImpostos.h"
#include "registers/forms/TFrmIRRF.h"
#include "registers/forms/TabelasImpostosForms.h"

#include "platform/dataset/Dataset.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using registers::forms::TFrmIRRF;

class TFrmIRRFTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        // The fixture's versions in place of the official ones a new database holds.
        exec("delete from ITENS_IRRF");
        exec("delete from PIRRF");
        // 05/2025 first by key, 02/2024 second: the list is ordered by validity.
        exec("insert into PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values (1, '05', '2025', 189.59, 1903.98)");
        exec("insert into PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values (2, '02', '2024', 189.59, 1903.98)");
        exec("insert into ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) values (1, 1, 4664.68, 9999999.99, 27.5, 908.73)");
        exec("insert into ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) values (2, 1, 2428.80, 2826.65, 7.5, 182.16)");
        exec("insert into ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) values (3, 2, 2259.20, 2826.65, 7.5, 169.44)");
        exec("SET GENERATOR GEN_PIRRF_ID TO 10");
        exec("SET GENERATOR GEN_ITENS_IRRF_ID TO 10");
    }
    TFrmIRRF* open() { return keep(new TFrmIRRF(env(QStringLiteral("CE"), QStringLiteral("T2369011")))); }
    QLineEdit* edit(TFrmIRRF* f, const char* field, int source)
    {
        return qobject_cast<QLineEdit*>(f->control(QString::fromLatin1(field), source));
    }
    static void apagar(QLineEdit* e)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
};

TEST_F(TFrmIRRFTest, VersionsByValidityShowTheirDeductions)
{
    exec("update PIRRF set DED_DEP = 179.71 where COD_TAB = 2");
    auto* f = open();
    EXPECT_EQ(f->windowTitle(), "Tabela do Imposto de Renda");
    ds::Dataset* v = f->dataset(0);
    // The latest validity last, and current.
    EXPECT_EQ(v->fieldByName("COD_TAB").value().toInt(), 1);
    EXPECT_EQ(v->currentRow(), 1);
    EXPECT_EQ(f->edDedDep->text(), "189,59");
    EXPECT_EQ(f->edDedApon->text(), "1903,98");
    auto* mes = qobject_cast<QComboBox*>(f->control("MES_VIRG", 0));
    ASSERT_NE(mes, nullptr);
    EXPECT_EQ(mes->itemText(10), "11 - Novembro");
    EXPECT_EQ(mes->currentText(), "05 - Maio");
    v->first();
    QApplication::processEvents();
    EXPECT_EQ(mes->currentText(), "02 - Fevereiro");
    EXPECT_EQ(f->edDedDep->text(), "179,71");
}

TEST_F(TFrmIRRFTest, NewVersionAsksTheInsertRightAndTakesTheTypedDeductions)
{
    auto* f = open();
    ds::Dataset* v = f->dataset(0);
    gate.granted.remove(ui::kRightInsert);
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.last(), "T2369011:INSERIR");
    EXPECT_FALSE(v->isEditing());
    gate.granted.insert(ui::kRightInsert);
    f->BTNnovo->click();
    ASSERT_EQ(v->state(), ds::DatasetState::Insert);
    EXPECT_EQ(v->fieldByName("MES_VIRG").asString(), "03");
    EXPECT_EQ(v->fieldByName("ANO_VIRG").asString(), "2024");
    EXPECT_EQ(f->edDedDep->text(), "");
    // Without the deductions nothing is posted: they are named by their labels, the cursor on the first.
    f->show();
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Preencha os campos \"Ded. p/dependente\" e \"Ded. Aposentado\"");
    EXPECT_EQ(QApplication::focusWidget(), f->edDedDep);
    EXPECT_TRUE(v->isEditing());
    QTest::keyClicks(f->edDedDep, "200,00");
    QTest::keyClicks(f->edDedApon, "2.000,00");
    f->BTNSalvar->click();
    EXPECT_FALSE(v->isEditing());
    EXPECT_EQ(committed("select DED_DEP || '/' || DEP_APON || ' ' || MES_VIRG || ANO_VIRG from PIRRF where COD_TAB = 11")
                  .toString(),
              "200.00/2000.00 032024");
    // Read again on the last row: 03/2024 sorts between the two others, so the last is 05/2025.
    EXPECT_EQ(v->recordCount(), 3);
    EXPECT_EQ(v->currentRow(), 2);

    // An edited deduction is copied into the version.
    v->first();
    f->BTNeditar->click();
    apagar(f->edDedDep);
    QTest::keyClicks(f->edDedDep, "179,71");
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select DED_DEP from PIRRF where COD_TAB = 2").toString(), "179.71");
}

TEST_F(TFrmIRRFTest, BandsOfTheCurrentVersion)
{
    auto* f = open();
    ds::Dataset* v = f->dataset(0);
    ds::Dataset* itens = f->dataset(1);
    ASSERT_TRUE(f->choosePage(registers::kPaginaItensIRRF));
    // Version 05/2025's bands by lower limit, the last current.
    EXPECT_EQ(itens->recordCount(), 2);
    EXPECT_EQ(itens->fieldByName("CODIGO").value().toInt(), 1);

    gate.granted.remove(ui::kRightInsert);
    f->BTNnovo->click();
    EXPECT_FALSE(itens->isEditing());
    gate.granted.insert(ui::kRightInsert);
    f->BTNnovo->click();
    ASSERT_EQ(itens->state(), ds::DatasetState::Insert);
    QLineEdit* minimo = edit(f, "VALOR_MIN", 1);
    EXPECT_TRUE(minimo->hasFocus());
    QTest::keyClicks(minimo, "2826,66");
    QTest::keyClicks(edit(f, "VALOR_MAX", 1), "3751,05");
    QTest::keyClicks(edit(f, "ALIQUOTA", 1), "15");
    QLineEdit* deducao = edit(f, "DEDUCAO", 1);
    QTest::keyClicks(deducao, "394,16");
    QTest::keyClick(deducao, Qt::Key_Return);
    EXPECT_TRUE(f->BTNSalvar->hasFocus());
    f->BTNSalvar->click();
    EXPECT_FALSE(itens->isEditing());
    EXPECT_EQ(committed("select COD_TAB || ' ' || VALOR_MIN || ' ' || DEDUCAO from ITENS_IRRF where CODIGO = 11").toString(),
              "1 2826.66 394.16");
    // Read again by lower limit, on the last row (4664.68).
    EXPECT_EQ(itens->recordCount(), 3);
    EXPECT_EQ(itens->currentRow(), 2);
    EXPECT_EQ(itens->fieldByName("CODIGO").value().toInt(), 1);

    // The other version's bands when the page opens again on it.
    ASSERT_TRUE(f->choosePage(registers::kPaginaTabelasIRRF));
    v->first();
    ASSERT_TRUE(f->choosePage(registers::kPaginaItensIRRF));
    EXPECT_EQ(itens->recordCount(), 1);
    EXPECT_EQ(itens->fieldByName("CODIGO").value().toInt(), 3);

    // Delete on this page removes the band, without a question.
    const int asked = question.asked.size();
    f->BTNExcluir->click();
    EXPECT_EQ(question.asked.size(), asked);
    EXPECT_EQ(committed("select count(*) from ITENS_IRRF where COD_TAB = 2").toInt(), 0);
    EXPECT_EQ(committed("select count(*) from PIRRF").toInt(), 2);
}

TEST_F(TFrmIRRFTest, DeletingAVersionKeepsItsBands)
{
    auto* f = open();
    const int asked = question.asked.size();
    f->BTNExcluir->click();    // 05/2025
    EXPECT_EQ(question.asked.size(), asked);
    EXPECT_EQ(gate.asks.last(), "T2369011:EXCLUIR");
    EXPECT_EQ(committed("select list(COD_TAB) from PIRRF").toString(), "2");
    EXPECT_EQ(committed("select count(*) from ITENS_IRRF where COD_TAB = 1").toInt(), 2);
    EXPECT_EQ(f->edDedDep->text(), "189,59");
}

TEST_F(TFrmIRRFTest, PagesAndEscape)
{
    auto* f = open();
    ds::Dataset* v = f->dataset(0);
    f->BTNeditar->click();
    ASSERT_TRUE(v->isEditing());
    // No bands while the version is being edited.
    EXPECT_FALSE(f->choosePage(registers::kPaginaItensIRRF));
    // Escape leaves the edit, not the form.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(v->isEditing());
    EXPECT_TRUE(f->isVisible());
    ASSERT_TRUE(f->choosePage(registers::kPaginaItensIRRF));
    f->BTNeditar->click();
    ASSERT_TRUE(f->dataset(1)->isEditing());
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->dataset(1)->isEditing());
    EXPECT_TRUE(f->isVisible());
}

// The monthly reduction's versions on a page of their own, under the register's rights: the
// official 01/2026 version a new database holds, a new one typed, a changed one, one deleted.
TEST_F(TFrmIRRFTest, MonthlyReductionOnItsOwnPage)
{
    auto* f = open();
    f->show();
    ASSERT_TRUE(f->choosePage(registers::kPaginaReducaoIRRF));
    ds::Dataset* r = f->dataset(2);
    ASSERT_EQ(r->recordCount(), 1);
    EXPECT_EQ(edit(f, "LIMITE_ISENCAO", 2)->text(), "5000,00");
    EXPECT_EQ(edit(f, "REDUCAO_MAXIMA", 2)->text(), "312,89");
    EXPECT_EQ(edit(f, "PARCELA_FIXA", 2)->text(), "978,62");
    EXPECT_EQ(edit(f, "PERC_RENDIMENTO", 2)->text(), "13,3145");
    EXPECT_EQ(edit(f, "LIMITE_SUPERIOR", 2)->text(), "7350,00");
    EXPECT_EQ(qobject_cast<QComboBox*>(f->control("MES_VIRG", 2))->currentText(), "01 - Janeiro");
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 768);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/irrf_reducao.png"));

    gate.granted.remove(ui::kRightInsert);
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.last(), "T2369011:INSERIR");
    EXPECT_FALSE(r->isEditing());
    gate.granted.insert(ui::kRightInsert);
    f->BTNnovo->click();
    ASSERT_EQ(r->state(), ds::DatasetState::Insert);
    EXPECT_TRUE(edit(f, "ANO_VIRG", 2)->hasFocus());
    EXPECT_EQ(r->fieldByName("MES_VIRG").asString(), "03");
    // The figures are required: nothing is posted without them.
    f->BTNSalvar->click();
    EXPECT_TRUE(r->isEditing());
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_TRUE(sink.texts().last().startsWith("Preencha")) << sink.texts().join('|').toStdString();
    apagar(edit(f, "ANO_VIRG", 2));
    QTest::keyClicks(edit(f, "ANO_VIRG", 2), "2027");
    QTest::keyClicks(edit(f, "LIMITE_ISENCAO", 2), "5200,00");
    QTest::keyClicks(edit(f, "REDUCAO_MAXIMA", 2), "325,00");
    QTest::keyClicks(edit(f, "PARCELA_FIXA", 2), "1000,00");
    QTest::keyClicks(edit(f, "PERC_RENDIMENTO", 2), "13,2500");
    QTest::keyClicks(edit(f, "LIMITE_SUPERIOR", 2), "7500,00");
    f->BTNSalvar->click();
    EXPECT_FALSE(r->isEditing());
    EXPECT_EQ(committed("select ANO_VIRG || MES_VIRG || ' ' || LIMITE_ISENCAO || ' ' || REDUCAO_MAXIMA || ' ' || "
                        "PARCELA_FIXA || ' ' || PERC_RENDIMENTO || ' ' || LIMITE_SUPERIOR from IRRF_REDUCAO "
                        "where ANO_VIRG = '2027'")
                  .toString(),
              "202703 5200.00 325.00 1000.00 13.2500 7500.00");
    // Read again by validity, on the last row.
    EXPECT_EQ(r->recordCount(), 2);
    EXPECT_EQ(r->currentRow(), 1);

    // Edit and delete ask their rights; delete asks no question.
    gate.granted.remove(ui::kRightEdit);
    f->BTNeditar->click();
    EXPECT_EQ(gate.asks.last(), "T2369011:EDITAR");
    EXPECT_FALSE(r->isEditing());
    gate.granted.insert(ui::kRightEdit);
    f->BTNeditar->click();
    ASSERT_TRUE(r->isEditing());
    apagar(edit(f, "REDUCAO_MAXIMA", 2));
    QTest::keyClicks(edit(f, "REDUCAO_MAXIMA", 2), "330,00");
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select REDUCAO_MAXIMA from IRRF_REDUCAO where ANO_VIRG = '2027'").toString(), "330.00");
    const int asked = question.asked.size();
    f->BTNExcluir->click();
    EXPECT_EQ(question.asked.size(), asked);
    EXPECT_EQ(gate.asks.last(), "T2369011:EXCLUIR");
    EXPECT_EQ(committed("select list(ANO_VIRG) from IRRF_REDUCAO").toString(), "2026");
    // The versions and bands are not touched.
    EXPECT_EQ(committed("select count(*) from PIRRF").toInt(), 2);
}

TEST_F(TFrmIRRFTest, RegisteredUnderTheMenusClassName)
{
    const auto& table = registers::forms::tabelasImpostosFormTable();
    auto it = std::find_if(table.begin(), table.end(), [](const auto& e) { return e.formClass == "TFrmIRRF"; });
    ASSERT_NE(it, table.end());
    QDialog* form = keep(it->make(env(QStringLiteral("CE"), QStringLiteral("T2369011")), nullptr));
    EXPECT_NE(qobject_cast<TFrmIRRF*>(form), nullptr);
    // The key name of the form in front while it is open.
    EXPECT_EQ(nomeform, "IRRF");
}

} // namespace
