// The vacation register: counts and proposal from the bond's periods, the
// saved row made current by its key, the leave warnings that never stop the
// save, the history and the search.

#include "LeaveFormsSupport.h"

#include "leave/CadastroFerias.h"
#include "leave/forms/TFrmFerias.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using leave::forms::TFrmFerias;
using leavetest::iso;

class TFrmFeriasTest : public leavetest::LeaveFormTest
{
protected:
    void SetUp() override
    {
        LeaveFormTest::SetUp();
        leavetest::pessoa(tx(), 7, "MARIA DA SILVA");
        leavetest::pessoa(tx(), 8, "JOSE SOUZA");
        leavetest::vinculo(tx(), 1, "0000123", 7, "2019-03-10");   // five periods by 15/03/2024
        leavetest::vinculo(tx(), 2, "0000456", 8, "2023-06-01");
        leavetest::ferias(tx(), 1000, "0000456", 8, "2023-06-01");   // a key above the generator's
        leavetest::ferias(tx(), 5, "0000123", 7, "2021-03-10");      // the third period only
        dm.commitRetaining();
    }
    TFrmFerias* abrir()
    {
        return keep(new TFrmFerias(env(QStringLiteral("CE"), QStringLiteral("T2368801"))));
    }
    static ds::Field& campo(TFrmFerias* f, const char* nome) { return f->dataset(0)->fieldByName(QString::fromLatin1(nome)); }
    static void digitaMatricula(TFrmFerias* f, const QString& texto)
    {
        auto* e = qobject_cast<QLineEdit*>(f->control("MATRICULA"));
        e->setText(texto);
        emit e->textEdited(texto);
        emit e->editingFinished();
    }
};

TEST_F(TFrmFeriasTest, CountsAndProposalComeFromThePeriodsAndTheSavedRowBecomesCurrentByItsKey)
{
    auto* f = abrir();
    EXPECT_EQ(nomeform, "FERIAS");
    ASSERT_TRUE(f->dataset(0)->locate("CODIGO", 5));
    EXPECT_EQ(f->labelGozadas()->text(), "1");
    EXPECT_EQ(f->labelAGozar()->text(), "4");
    EXPECT_EQ(f->labelAdmissao()->text(), "10/03/2019");
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "MARIA DA SILVA");
    EXPECT_EQ(f->historico()->recordCount(), 1);

    question.answer = true;   // the same bond
    f->BTNnovo->click();
    EXPECT_EQ(question.asked, QStringList{leave::kPerguntaMesmoFuncionario});
    EXPECT_EQ(question.lastTitle, leave::kTituloCadastroFerias);
    EXPECT_EQ(gate.asks.value(0), "T2368801:INSERIR");
    EXPECT_EQ(campo(f, "MATRICULA").asString(), "0000123");
    EXPECT_EQ(campo(f, "CD_FUNCIONA").value().toInt(), 7);
    EXPECT_EQ(campo(f, "INIAQUIS").value().toDate(), iso("2020-03-10"));
    EXPECT_EQ(campo(f, "FIMAQUISI").value().toDate(), iso("2021-03-09"));
    campo(f, "GOZOINI").setValue(iso("2024-04-01"));
    campo(f, "GOZOFIM").setValue(iso("2024-04-30"));
    f->BTNSalvar->click();
    ASSERT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join("|").toStdString();
    EXPECT_TRUE(sink.texts().isEmpty());
    EXPECT_EQ(campo(f, "MATRICULA").asString(), "0000123");
    EXPECT_EQ(campo(f, "INIAQUIS").value().toDate(), iso("2020-03-10"));
    EXPECT_LT(campo(f, "CODIGO").value().toInt(), 1000);
    EXPECT_EQ(f->labelGozadas()->text(), "2");
    EXPECT_EQ(f->labelAGozar()->text(), "3");
    EXPECT_EQ(f->historico()->recordCount(), 2);
    EXPECT_EQ(committed("select count(*) from FERIAS where MATRICULA = '0000123' and CD_FUNCIONA = 7").toInt(), 2);
    grab(f, "ferias.png");

    // Another bond typed: padded, named, proposed from its admission; an unknown one counts nothing.
    question.answer = false;
    f->BTNnovo->click();
    EXPECT_TRUE(campo(f, "MATRICULA").isNull());
    digitaMatricula(f, "456");
    EXPECT_EQ(campo(f, "MATRICULA").asString(), "0000456");
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "JOSE SOUZA");
    EXPECT_EQ(f->labelGozadas()->text(), "0");
    EXPECT_EQ(f->labelAGozar()->text(), "0");
    EXPECT_EQ(campo(f, "INIAQUIS").value().toDate(), iso("2023-06-01"));
    // F2: the chosen bond with its person and period.
    searchAnswer = db::Value(QStringLiteral("0000123"));
    ASSERT_TRUE(f->searchCode("MATRICULA"));
    EXPECT_EQ(campo(f, "CD_FUNCIONA").value().toInt(), 7);
    EXPECT_EQ(campo(f, "INIAQUIS").value().toDate(), iso("2021-03-10"));   // periods 2 and 3 have records
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "MARIA DA SILVA");
    digitaMatricula(f, "999");
    EXPECT_EQ(f->labelGozadas()->text(), "0");
    EXPECT_EQ(f->labelAGozar()->text(), "0");
    EXPECT_TRUE(f->nameLabel("MATRICULA")->text().isEmpty());
}

TEST_F(TFrmFeriasTest, LeavesWithoutVacationRightsWarnAndTheRecordIsStoredAnyway)
{
    // Starts in the year of the saved period, outside it: the first warning.
    leavetest::afastamento(tx(), 1, "0000123", 7, "2020-01-05", "2020-01-20", "N");
    // From an earlier year to the 10th of a month of that year, over two months: the second.
    leavetest::afastamento(tx(), 2, "0000123", 7, "2019-11-01", "2020-02-10", "N");
    // With vacation rights: nothing.
    leavetest::afastamento(tx(), 3, "0000123", 7, "2020-05-01", "2020-06-01", "S");
    dm.commitRetaining();
    auto* f = abrir();
    question.answer = false;
    f->BTNnovo->click();
    digitaMatricula(f, "0000123");
    EXPECT_EQ(campo(f, "INIAQUIS").value().toDate(), iso("2020-03-10"));   // period 2: period 3 has a record
    campo(f, "GOZOINI").setValue(iso("2024-04-01"));
    campo(f, "GOZOFIM").setValue(iso("2024-04-30"));
    f->BTNSalvar->click();
    // One box per warning, leave by leave in order of start.
    EXPECT_EQ(sink.texts(), (QStringList{leave::kMsgAfastMais15Dias, leave::kMsgAfastNoPeriodo}));
    for (const auto& s : sink.shown) {
        EXPECT_EQ(s.title, leave::kTituloCadastroFerias);
        EXPECT_EQ(s.icon, data::MessageSink::Icon::Error);
    }
    EXPECT_FALSE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from FERIAS where INIAQUIS = '2020-03-10'").toInt(), 1);
}

TEST_F(TFrmFeriasTest, AverageMonthsAndTheFifteenthDecideTheSecondWarning)
{
    struct Caso
    {
        const char* inicio;
        const char* fim;
        QStringList avisos;
    };
    const Caso casos[] = {
        {"2019-12-01", "2020-02-10", {leave::kMsgAfastMais15Dias}},   // 71 days: 2 months
        {"2019-12-15", "2020-02-10", {}},                             // 57 days: 1 month
        {"2019-11-01", "2020-02-15", {}},                             // ends on the 15th
        {"2019-11-01", "2021-02-10", {leave::kMsgAfastMais15Dias}},   // ends in a later year
        {"2019-11-01", nullptr, {}},                                  // no end
        {"2020-12-31", "2020-12-31", {leave::kMsgAfastNoPeriodo}},
        {"2021-01-01", "2021-03-01", {}},
    };
    for (const Caso& c : casos) {
        const QStringList avisos = leave::avisosAfastamentos({{iso(c.inicio), iso(c.fim), {}}}, iso("2020-03-10"));
        EXPECT_EQ(avisos, c.avisos) << c.inicio;
    }
}

// An enjoyment starting before its acquisition period is complete: a warning
// once the record is stored, which is stored all the same.
TEST_F(TFrmFeriasTest, EnjoymentBeforeThePeriodIsCompleteWarnsAndIsStored)
{
    struct Caso
    {
        const char* gozo;
        bool aviso;
    };
    const Caso casos[] = {{"2021-03-09", true}, {"2020-12-01", true}, {"2021-03-10", false}, {nullptr, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(leave::avisoGozoAntecipado(iso("2020-03-10"), iso("2021-03-09"), c.gozo ? iso(c.gozo) : QDate())
                      .isEmpty(),
                  !c.aviso)
            << (c.gozo ? c.gozo : "none");

    auto* f = abrir();
    question.answer = false;
    f->BTNnovo->click();
    digitaMatricula(f, "0000123");
    ASSERT_EQ(campo(f, "INIAQUIS").value().toDate(), iso("2020-03-10"));
    campo(f, "GOZOINI").setValue(iso("2021-02-01"));
    campo(f, "GOZOFIM").setValue(iso("2021-03-02"));
    f->BTNSalvar->click();
    ASSERT_EQ(sink.texts().size(), 1) << sink.texts().join('|').toStdString();
    EXPECT_EQ(sink.texts().front(), leave::avisoGozoAntecipado(iso("2020-03-10"), iso("2021-03-09"), iso("2021-02-01")));
    EXPECT_TRUE(sink.texts().front().contains("01/02/2021")) << sink.texts().front().toStdString();
    EXPECT_EQ(sink.shown.front().icon, data::MessageSink::Icon::Warning);
    EXPECT_FALSE(f->dataset(0)->isEditing());
    EXPECT_EQ(committed("select count(*) from FERIAS where GOZOINI = '2021-02-01'").toInt(), 1);
}

// A vacation is paid, with its third, in the payroll it names: one already
// closed (for the whole entity or for the bond's organ) refuses the save,
// naming it; an open payroll and one still to open are accepted. A record
// kept in the closed payroll it was paid in may still be edited.
TEST_F(TFrmFeriasTest, APayrollAlreadyClosedIsRefusedOnSave)
{
    tx().execute("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) VALUES "
                 "(GEN_ID(GEN_FP_GERADA_ID, 1), '2027', '01', 'N', 'FECHADA')");
    tx().execute("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO, CD_ORGAO) VALUES "
                 "(GEN_ID(GEN_FP_GERADA_ID, 1), '2027', '02', 'C', 'FECHADA', 1)");
    leavetest::ferias(tx(), 7, "0000456", 8, "2024-06-01", "2027", "01", "N");
    dm.commitRetaining();
    struct Caso
    {
        const char* ano;
        const char* mes;
        const char* tipo;
        const char* recusa;   // null: saved
    };
    const Caso casos[] = {
        {"2027", "01", "N", "A folha 01/2027 (Normal), em que as férias seriam pagas, já está fechada: escolha uma "
                            "folha aberta ou uma que ainda será aberta."},
        // Closed for the bond's organ only.
        {"2027", "02", "C", "A folha 02/2027 (Complementar), em que as férias seriam pagas, já está fechada: "
                            "escolha uma folha aberta ou uma que ainda será aberta."},
        {"2027", "01", "C", nullptr},   // another type of the same month, open
        {"2027", "03", "N", nullptr},   // still to open
    };
    auto* f = abrir();
    int inicio = 2019;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + "/" + c.ano + " " + c.tipo);
        sink.shown.clear();
        question.answer = false;
        if (!f->dataset(0)->isEditing())
            f->BTNnovo->click();
        digitaMatricula(f, "0000123");
        const QDate ini(inicio++, 3, 10);
        campo(f, "INIAQUIS").setValue(ini);
        campo(f, "FIMAQUISI").setValue(ini.addYears(1).addDays(-1));
        campo(f, "GOZOINI").setValue(iso("2024-04-01"));
        campo(f, "GOZOFIM").setValue(iso("2024-04-30"));
        campo(f, "ANO_REF").setAsString(QString::fromLatin1(c.ano));
        campo(f, "MES_REF").setAsString(QString::fromLatin1(c.mes));
        campo(f, "TIPOFOLHA").setAsString(QString::fromLatin1(c.tipo));
        f->BTNSalvar->click();
        const int gravados =
            committed(QStringLiteral("select count(*) from FERIAS where MATRICULA = '0000123' and INIAQUIS = '%1' "
                                     "and ANO_REF = '%2' and MES_REF = '%3' and TIPOFOLHA = '%4'")
                          .arg(ini.toString(Qt::ISODate), QString::fromLatin1(c.ano), QString::fromLatin1(c.mes),
                               QString::fromLatin1(c.tipo)))
                .toInt();
        if (c.recusa) {
            EXPECT_TRUE(f->dataset(0)->isEditing());
            EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.recusa)});
            EXPECT_EQ(gravados, 0);
        } else {
            EXPECT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join('|').toStdString();
            EXPECT_EQ(gravados, 1);
        }
    }
    if (f->dataset(0)->isEditing())
        f->BTNCancelar->click();

    // The record paid in the closed 01/2027 keeps its payroll when its enjoyment is corrected.
    ASSERT_TRUE(f->dataset(0)->locate("CODIGO", 7));
    f->dataset(0)->edit();
    campo(f, "GOZOFIM").setValue(iso("2025-07-10"));
    sink.shown.clear();
    f->BTNSalvar->click();
    EXPECT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(committed("select count(*) from FERIAS where CODIGO = 7 and GOZOFIM = '2025-07-10'").toInt(), 1);
}

TEST_F(TFrmFeriasTest, HistoryRowAndSearchShowTheirRecords)
{
    leavetest::ferias(tx(), 6, "0000123", 7, "2022-03-10");
    dm.commitRetaining();
    auto* f = abrir();
    ASSERT_TRUE(f->dataset(0)->locate("CODIGO", 5));
    ASSERT_EQ(f->historico()->recordCount(), 2);
    f->historico()->first();   // latest enjoyment first
    EXPECT_EQ(f->historico()->fieldByName("CODIGO").value().toInt(), 6);
    f->historicoEscolhido();
    EXPECT_EQ(f->dataset(0)->recordCount(), 1);
    EXPECT_EQ(campo(f, "CODIGO").value().toInt(), 6);

    searchAnswer = db::Value(QStringLiteral("0000456"));
    f->BTNLocalizarClick();
    EXPECT_TRUE(searches.contains("cdsFindVincFuncFerias:MATRICULA"));
    EXPECT_EQ(f->dataset(0)->recordCount(), 1);
    EXPECT_EQ(campo(f, "CODIGO").value().toInt(), 1000);
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "JOSE SOUZA");

    // Deleting lists every record again.
    question.answer = true;
    f->BTNExcluir->click();
    EXPECT_EQ(question.lastTitle, "Zevor Ozoze - FUNCIONÁRIO");
    EXPECT_EQ(question.asked.value(0), "Deseja realmente excluir esse registro ?");
    EXPECT_EQ(committed("select count(*) from FERIAS where CODIGO = 1000").toInt(), 0);
    EXPECT_EQ(f->dataset(0)->recordCount(), 2);
}

// "&Novo" asks for the same employee only when there is one: on an empty
// register the new row waits for the bond at once, with no question between.
TEST_F(TFrmFeriasTest, NewAsksForTheSameEmployeeOnlyWhenThereIsOne)
{
    tx().execute("DELETE FROM FERIAS");
    dm.commitRetaining();
    auto* f = abrir();
    question.answer = true;
    f->BTNnovo->click();
    EXPECT_TRUE(question.asked.isEmpty());
    ASSERT_TRUE(f->dataset(0)->isEditing());
    EXPECT_TRUE(campo(f, "MATRICULA").isNull());
    digitaMatricula(f, "123");
    EXPECT_EQ(campo(f, "MATRICULA").asString(), "0000123");
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "MARIA DA SILVA");
}

} // namespace
