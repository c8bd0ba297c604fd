// The INSS bands register: New fills the current validity, the month list
// writes two digits, Delete asks nothing, an edited ceiling goes to its whole
// version (an insert's does not), and every save and delete gives the latest
// version's ceiling to the bonds that pay the maximum elsewhere.

#include "RegisterFormsSupport.h"

#include "../employees/DependentesDb.h"

#include "registers/TabelasImpostos.h"
#include "registers/forms/TFormDescPrev.h"
#include "registers/forms/TabelasImpostosForms.h"

#include "platform/dataset/Dataset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TFormDescPrevTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        exec("delete from INSS_DESC_PREV");   // the official bands of a new database: the fixture's alone
        // Two versions: 12/2023 (rows 1-2, ceiling 876.97) and 01/2024 (rows 3-4, ceiling 908.86).
        faixa(1, "1320.00", "7.50", "876.97", "2023", "12");
        faixa(2, "9999999.99", "14.00", "876.97", "2023", "12");
        faixa(3, "1412.00", "7.50", "908.86", "2024", "01");
        faixa(4, "9999999.99", "14.00", "908.86", "2024", "01");
        exec("SET GENERATOR GEN_INSS_DESC_PREV_ID TO 10");
        deptest::estrutura(dm.VADIravid);
        vinculo(1, "0000001", "S", "100.00");
        vinculo(2, "0000002", "N", "100.00");
        vinculo(3, "0000003", "S", nullptr);
    }

    void faixa(int codigo, const char* maximo, const char* serv, const char* teto, const char* ano, const char* mes)
    {
        dm.VADIravid.execute("insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, "
                             "ANO_VIRG, MES_VIRG) values (:C, 0, :MAX, :S, 20, :T, :A, :M)",
                             {{"C", codigo}, {"MAX", QString::fromLatin1(maximo)}, {"S", QString::fromLatin1(serv)},
                              {"T", QString::fromLatin1(teto)}, {"A", QString::fromLatin1(ano)},
                              {"M", QString::fromLatin1(mes)}});
        dm.commitRetaining();
    }

    void vinculo(int codigo, const char* matricula, const char* tetoMax, const char* outro)
    {
        deptest::pessoa(dm.VADIravid, codigo, QStringLiteral("PESSOA %1").arg(codigo), cpfs[codigo - 1]);
        deptest::vinculo(dm.VADIravid, codigo, QString::fromLatin1(matricula), codigo);
        dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set INO_TETO_MAX = :T, INSS_OUTRO = :O where CODIGO = :K",
                             {{"K", codigo}, {"T", QString::fromLatin1(tetoMax)},
                              {"O", outro ? db::Value(QString::fromLatin1(outro)) : db::Value()}});
        dm.commitRetaining();
    }
    const QString cpfs[3] = {QStringLiteral("52998224725"), QStringLiteral("11144477735"),
                             QStringLiteral("39053344705")};

    registers::forms::TFormDescPrev* open()
    {
        return keep(new registers::forms::TFormDescPrev(env(QStringLiteral("CE"), QStringLiteral("T2369009"))));
    }

    QString outro(int vinculo)
    {
        return committed(QStringLiteral("select coalesce(cast(INSS_OUTRO as varchar(20)), 'null') "
                                        "from VINCULOS_FUNCIONARIO where CODIGO = %1")
                             .arg(vinculo))
            .toString();
    }

    QString tetos(const char* ano, const char* mes)
    {
        return committed(QStringLiteral("select list(coalesce(cast(TETOMAX as varchar(20)), 'null'), '/') from "
                                        "(select TETOMAX from INSS_DESC_PREV where ANO_VIRG = '%1' and MES_VIRG = '%2' "
                                        "order by CODIGO)")
                             .arg(QLatin1String(ano), QLatin1String(mes)))
            .toString();
    }

    QComboBox* mes(registers::forms::TFormDescPrev* f) { return qobject_cast<QComboBox*>(f->control("MES_VIRG")); }
    // Empties an edit as the operator does.
    static void apagar(QLineEdit* e)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    QLineEdit* edit(registers::forms::TFormDescPrev* f, const char* field)
    {
        return qobject_cast<QLineEdit*>(f->control(QString::fromLatin1(field)));
    }
};

TEST_F(TFormDescPrevTest, OpensOnTheLastRowWithTheMonthList)
{
    auto* f = open();
    EXPECT_EQ(f->windowTitle(), "Tabela INSS - Desconto Previdenciário");
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->currentRow(), 3);
    EXPECT_EQ(d->fieldByName("CODIGO").value().toInt(), 4);
    QComboBox* m = mes(f);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isEditable());
    ASSERT_EQ(m->count(), 12);
    EXPECT_EQ(m->itemText(0), "01 - Janeiro");
    EXPECT_EQ(m->itemText(10), "11 - Novembro");
    EXPECT_EQ(m->itemText(11), "12 - Dezembro");
    EXPECT_EQ(m->currentText(), "01 - Janeiro");
    // A row chosen in the list shows its month.
    d->first();
    QApplication::processEvents();
    EXPECT_EQ(m->currentText(), "12 - Dezembro");
}

TEST_F(TFormDescPrevTest, NewRowTakesTodaysValidityAndItsOwnCeilingOnly)
{
    auto* f = open();
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.last(), "T2369009:INSERIR");
    ds::Dataset* d = f->dataset(0);
    ASSERT_EQ(d->state(), ds::DatasetState::Insert);
    // Today is 15/03/2024 in the tests' environment.
    EXPECT_EQ(d->fieldByName("MES_VIRG").asString(), "03");
    EXPECT_EQ(d->fieldByName("ANO_VIRG").asString(), "2024");
    EXPECT_EQ(mes(f)->currentText(), "03 - Março");
    EXPECT_FALSE(f->BTNnovo->isEnabled());
    EXPECT_FALSE(f->BTNExcluir->isEnabled());
    EXPECT_TRUE(f->BTNSalvar->isEnabled());
    QTest::keyClicks(edit(f, "MINIMO"), "0");
    QTest::keyClicks(edit(f, "MAXIMO"), "1412,00");
    QTest::keyClicks(edit(f, "PATR_PERC"), "20");
    QTest::keyClicks(edit(f, "SERV_PERC"), "7,5");
    QTest::keyClicks(edit(f, "TETOMAX"), "950,00");
    f->BTNSalvar->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(d->state(), ds::DatasetState::Browse);
    EXPECT_EQ(committed("select count(*) from INSS_DESC_PREV where ANO_VIRG = '2024' and MES_VIRG = '03'").toInt(), 1);
    // Read again, on the last row: the new one (key 11 from the generator).
    EXPECT_EQ(d->recordCount(), 5);
    EXPECT_EQ(d->currentRow(), 4);
    EXPECT_EQ(d->fieldByName("CODIGO").value().toInt(), 11);
    // Inserting gives no ceiling to others (there are none of 03/2024; 01/2024 keeps its own).
    EXPECT_EQ(tetos("2024", "01"), "908.86/908.86");
    // The latest version (03/2024) now holds the greatest ceiling: 950.00, given to the 'S' bonds only.
    EXPECT_EQ(outro(1), "950.00");
    EXPECT_EQ(outro(2), "100.00");
    EXPECT_EQ(outro(3), "950.00");
}

TEST_F(TFormDescPrevTest, EditedCeilingGoesToItsWholeVersion)
{
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    d->first();    // row 1, version 12/2023
    f->BTNeditar->click();
    EXPECT_EQ(gate.asks.last(), "T2369009:EDITAR");
    QLineEdit* teto = edit(f, "TETOMAX");
    apagar(teto);
    QTest::keyClicks(teto, "880,00");
    f->BTNSalvar->click();
    EXPECT_EQ(d->state(), ds::DatasetState::Browse);
    EXPECT_EQ(tetos("2023", "12"), "880.00/880.00");
    EXPECT_EQ(tetos("2024", "01"), "908.86/908.86");
    EXPECT_EQ(d->fieldByName("CODIGO").value().toInt(), 1);
    // Bonds take the latest version's ceiling (01/2024), not the edited one.
    EXPECT_EQ(outro(1), "908.86");
    EXPECT_EQ(outro(3), "908.86");

    // An edited band of the latest version moves the bonds too.
    d->last();
    f->BTNeditar->click();
    apagar(teto);
    QTest::keyClicks(teto, "951,63");
    f->BTNSalvar->click();
    EXPECT_EQ(tetos("2024", "01"), "951.63/951.63");
    EXPECT_EQ(outro(1), "951.63");
    EXPECT_EQ(outro(2), "100.00");
}

TEST_F(TFormDescPrevTest, EmptyCeilingCopiesNothingAndNeverBlanksTheBonds)
{
    exec("update VINCULOS_FUNCIONARIO set INSS_OUTRO = 500 where INO_TETO_MAX = 'S'");
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    // Row 4 (latest version) loses its ceiling; row 3 keeps its own.
    f->BTNeditar->click();
    apagar(edit(f, "TETOMAX"));
    f->BTNSalvar->click();
    EXPECT_EQ(d->state(), ds::DatasetState::Browse);
    EXPECT_EQ(tetos("2024", "01"), "908.86/null");
    EXPECT_EQ(outro(1), "908.86");    // the greatest ceiling of the version

    d->first();
    while (!d->isEmpty()) {
        f->BTNExcluir->click();
        if (d->isEmpty())
            break;
    }
    // No table at all: the bonds keep what they had.
    EXPECT_EQ(committed("select count(*) from INSS_DESC_PREV").toInt(), 0);
    EXPECT_EQ(outro(1), "908.86");
    EXPECT_EQ(outro(3), "908.86");
}

TEST_F(TFormDescPrevTest, DeleteAsksNoQuestionAndMovesTheBondsToTheNewLatestVersion)
{
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    const int asked = question.asked.size();
    f->BTNExcluir->click();    // row 4
    f->BTNExcluir->click();    // row 3: 01/2024 is gone
    EXPECT_EQ(question.asked.size(), asked);
    EXPECT_EQ(gate.asks.last(), "T2369009:EXCLUIR");
    EXPECT_EQ(committed("select count(*) from INSS_DESC_PREV").toInt(), 2);
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_EQ(outro(1), "876.97");
    EXPECT_EQ(outro(3), "876.97");
    EXPECT_EQ(outro(2), "100.00");

    // Without the delete right nothing goes.
    gate.granted.remove(ui::kRightDelete);
    f->BTNExcluir->click();
    EXPECT_EQ(committed("select count(*) from INSS_DESC_PREV").toInt(), 2);
}

TEST_F(TFormDescPrevTest, SaveChecksTheMarkedFieldsAndWritesTwoDigits)
{
    exec("insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
         "values (5, 0, 100, 8, 20, 1, '2022', '1')");
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    // A month stored with one digit shows no month; saving asks for one, then writes two digits.
    ASSERT_EQ(d->fieldByName("CODIGO").value().toInt(), 5);
    EXPECT_EQ(mes(f)->currentIndex(), -1);
    f->BTNeditar->click();
    f->BTNSalvar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Preencha o campo \"Mês de Vigência\"");
    EXPECT_TRUE(d->isEditing());
    EXPECT_EQ(committed("select MES_VIRG from INSS_DESC_PREV where CODIGO = 5").toString(), "1");
    mes(f)->setCurrentIndex(0);
    emit mes(f)->activated(0);
    f->BTNSalvar->click();
    EXPECT_FALSE(d->isEditing());
    EXPECT_EQ(committed("select MES_VIRG from INSS_DESC_PREV where CODIGO = 5").toString(), "01");

    // The rates are marked "*": a band without them is not posted.
    struct Case { const char* vazio; const char* mensagem; };
    const Case casos[] = {{"PATR_PERC", "Preencha o campo \"Patronal\""},
                          {"SERV_PERC", "Preencha o campo \"Servidor\""},
                          {"MAXIMO", "Preencha o campo \"Salário Máximo\""},
                          {"ANO_VIRG", "Preencha o campo \"Ano de Vigência\""}};
    for (const Case& c : casos) {
        f->BTNnovo->click();
        for (const char* campo : {"MINIMO", "MAXIMO", "PATR_PERC", "SERV_PERC"})
            if (qstrcmp(campo, c.vazio) != 0)
                QTest::keyClicks(edit(f, campo), "10");
        if (qstrcmp(c.vazio, "ANO_VIRG") == 0)
            apagar(edit(f, "ANO_VIRG"));
        f->BTNSalvar->click();
        EXPECT_EQ(sink.texts().last(), c.mensagem) << c.vazio;
        EXPECT_TRUE(d->isEditing()) << c.vazio;
        f->BTNCancelar->click();
    }
    EXPECT_EQ(committed("select count(*) from INSS_DESC_PREV").toInt(), 5);
    // The required flags of the shared dataset are given back.
    EXPECT_FALSE(d->fieldByName("PATR_PERC").isRequired());
}

TEST_F(TFormDescPrevTest, LatestVersionIsTheGreatestYearAndMonthAsText)
{
    // ANO_VIRG || MES_VIRG compared as text: a one-digit month sorts before
    // the two-digit months from October of its year ("20241" < "202412").
    struct Case { int codigo; const char* ano; const char* mes; const char* teto; const char* esperado; };
    const Case casos[] = {
        {5, "2024", "12", "900.00", "908.86"},   // 202412 > 202401, but its ceiling is lower: still the version's
        {6, "2024", "1", "999.00", "908.86"},    // "20241" < "202412": not the latest
        {7, "2025", "01", "951.63", "951.63"},   // "202501": the latest
    };
    for (const Case& c : casos) {
        dm.VADIravid.execute("insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, "
                             "ANO_VIRG, MES_VIRG) values (:C, 0, 100, 8, 20, :T, :A, :M)",
                             {{"C", c.codigo}, {"T", QString::fromLatin1(c.teto)}, {"A", QString::fromLatin1(c.ano)},
                              {"M", QString::fromLatin1(c.mes)}});
        if (c.codigo == 5)    // the 12/2024 version has a second band holding the old ceiling
            dm.VADIravid.execute("insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, "
                                 "ANO_VIRG, MES_VIRG) values (50, 100, 200, 9, 20, 908.86, '2024', '12')");
        EXPECT_EQ(registers::tetoMaximoVigente(dm.VADIravid).toString(), QString::fromLatin1(c.esperado)) << c.codigo;
        EXPECT_EQ(registers::copiarTetoMaximoVinculos(dm.VADIravid), 2) << c.codigo;
        dm.commitRetaining();
        EXPECT_EQ(outro(1), QString::fromLatin1(c.esperado)) << c.codigo;
        EXPECT_EQ(outro(2), "100.00") << c.codigo;
    }
}

TEST_F(TFormDescPrevTest, RegisteredUnderTheMenusClassName)
{
    const auto& table = registers::forms::tabelasImpostosFormTable();
    auto it = std::find_if(table.begin(), table.end(), [](const auto& e) { return e.formClass == "TFormDescPrev"; });
    ASSERT_NE(it, table.end());
    QDialog* form = keep(it->make(env(QStringLiteral("CE"), QStringLiteral("T2369009")), nullptr));
    EXPECT_NE(qobject_cast<registers::forms::TFormDescPrev*>(form), nullptr);
    // The key name of the form in front while it is open.
    EXPECT_EQ(nomeform, "DESCPREV");
}

} // namespace
