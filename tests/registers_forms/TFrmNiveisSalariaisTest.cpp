// Salary levels: the events page only with a saved level, CS events within
// 100 %, and the hook that follows the save of an existing level only.

#include "RegisterFormsSupport.h"

#include "registers/NiveisSalariais.h"
#include "registers/SalarioNivelFolha.h"
#include "registers/forms/TFrmNiveisSalariais.h"

#include "platform/dataset/Dataset.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Records the levels whose salary would be carried into the payroll.
class NiveisComGancho : public registers::forms::TFrmNiveisSalariais
{
public:
    using TFrmNiveisSalariais::TFrmNiveisSalariais;
    // Level codes in the order the hook received them, so a test can tell both whether it ran and
    // for which level.
    QList<std::int64_t> carregados;

protected:
    // Takes the place of the form's own carry-over without calling it, so a test using this class
    // sees only that the save reached this point.
    void carregarSalarioNaFolha(std::int64_t nivel) override { carregados << nivel; }
};

class TFrmNiveisSalariaisTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        // Three CS events let two of them fill the 100 % and a third go over it; the single PD
        // event is there to be refused. Only the first element names std::pair: the list's type is
        // deduced from it and the other braces convert to it.
        for (const auto& [codigo, cat] : {std::pair{10, "CS"}, {11, "CS"}, {12, "CS"}, {20, "PD"}})
            exec(QStringLiteral("insert into PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                                "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
                                "CLASSIFICACAO) values (%1, 'EVENTO %1', 'N', 'N', 'N', 'S', 'N', 'N', 'N', '%2', 'N', 'N', "
                                "'N', 'N', 'N', 'O')")
                     .arg(codigo)
                     .arg(QLatin1String(cat)));
    }
    static void set(ds::Dataset* d, const char* field, const QString& value)
    {
        d->fieldByName(QString::fromLatin1(field)).setAsString(value);
    }
};

TEST_F(TFrmNiveisSalariaisTest, EventsOfASavedLevelUpToAHundredPercent)
{
    auto* f = keep(new NiveisComGancho(env("CE", "T2368701")));
    EXPECT_EQ(nomeform, "FRMNIVSAL");
    // No level yet: the events page stays closed.
    EXPECT_FALSE(f->choosePage(registers::kPaginaEventosNivel));

    f->BTNnovo->click();
    ds::Dataset* nivel = f->dataset(0);
    set(nivel, "REF", "A1");
    set(nivel, "SALARIO", "3000");
    set(nivel, "CARGA_HORARIA", "40");
    // Typing the level is not enough: while its insert is pending the page is still refused.
    EXPECT_FALSE(f->choosePage(registers::kPaginaEventosNivel));
    f->BTNSalvar->click();
    EXPECT_TRUE(f->carregados.isEmpty());   // a new level: nothing carried

    ASSERT_TRUE(f->choosePage(registers::kPaginaEventosNivel));
    ds::Dataset* eventos = f->dataset(1);
    // Adds one event row through the form's buttons. It does not look at the outcome: a refused
    // row stays open, so the caller must cancel it before adding another.
    auto linha = [&](const char* evento, const char* pct) {
        f->BTNnovo->click();
        set(eventos, "CD_PROVENTO", evento);
        set(eventos, "PERCENTUAL", pct);
        f->BTNSalvar->click();
    };
    // F2 in the event code: the older search dialog over the events.
    f->BTNnovo->click();
    // Set before the search, which takes it as the user's pick. The row is cancelled afterwards,
    // leaving event 10 free for the 60 % row below.
    searchAnswer = db::Value(10);
    EXPECT_TRUE(f->searchCode("CD_PROVENTO", 1));
    EXPECT_EQ(searches.last(), "tblProventos:CODIGO");
    EXPECT_EQ(eventos->fieldByName("CD_PROVENTO").value().toInt(), 10);
    f->BTNCancelar->click();
    // Event 20 is PD, so it is refused although 10 % would fit.
    linha("20", "10");
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), registers::kMsgEventoNivelNaoCS);
    f->BTNCancelar->click();
    linha("10", "60");
    // 60 + 40 is exactly 100, which is still accepted.
    linha("11", "40");
    EXPECT_EQ(committed("select sum(PERCENTUAL) from EVENTOS_NIV_SAL").toString(), "100.00");
    EXPECT_EQ(eventos->recordCount(), 2);
    EXPECT_EQ(eventos->fieldByName("NOME").asString(), "EVENTO 11");
    linha("12", "1");
    EXPECT_EQ(sink.texts().last(), registers::kMsgPercentualNivelExcede);
    f->BTNCancelar->click();

    // The 60 % row edited to 61 % is refused, to 59 % accepted.
    ASSERT_TRUE(eventos->locate("CD_PROVENTO", 10));
    // The sum has to leave out the stored value of the row being edited: 40 + 61 = 101 is refused
    // and 40 + 59 = 99 passes, whereas counting the old 60 as well would refuse both.
    f->BTNeditar->click();
    set(eventos, "PERCENTUAL", "61");
    f->BTNSalvar->click();
    EXPECT_EQ(sink.texts().last(), registers::kMsgPercentualNivelExcede);
    set(eventos, "PERCENTUAL", "59");
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select sum(PERCENTUAL) from EVENTOS_NIV_SAL").toString(), "99.00");

    // An existing level saved: its salary goes to the payroll.
    ASSERT_TRUE(f->choosePage(registers::kPaginaNivel));
    f->BTNeditar->click();
    set(nivel, "SALARIO", "3100");
    f->BTNSalvar->click();
    // One call in the whole test: the event rows saved in between did not trigger the hook.
    ASSERT_EQ(f->carregados.size(), 1);
    EXPECT_EQ(f->carregados.first(), nivel->fieldByName("CODIGO").value().toInt());
}

TEST_F(TFrmNiveisSalariaisTest, SavingAnExistingLevelAsksWhenTheBaseSalaryIsTheLevels)
{
    auto* f = keep(new registers::forms::TFrmNiveisSalariais(env("CE", "T2368701")));
    int calculos = 0;
    // Counts the runs and still hands the work to the program's own engine.
    f->motorAntigo() = [&calculos](calculation::ContextoCalculo& c) {
        ++calculos;
        return calculation::motoresDoPrograma().antigo(c);
    };
    f->BTNnovo->click();
    ds::Dataset* nivel = f->dataset(0);
    set(nivel, "REF", "A1");
    set(nivel, "SALARIO", "3000");
    set(nivel, "CARGA_HORARIA", "40");
    // Set before the first save, so the missing question comes from the level being new and not
    // from the parameter.
    exec("UPDATE PARAMS_SYSTEM SET SALBASE = '03'");
    f->BTNSalvar->click();
    EXPECT_TRUE(question.asked.isEmpty());   // a new level: never carried

    const struct
    {
        const char* salbase;
        bool resposta;
        int perguntas;
    } casos[] = {{"01", true, 0}, {"03", false, 1}, {"03", true, 1}};
    for (const auto& c : casos) {
        exec(QStringLiteral("UPDATE PARAMS_SYSTEM SET SALBASE = '%1'").arg(QLatin1String(c.salbase)));
        question.asked.clear();
        question.answer = c.resposta;
        // From the second case on, the salary typed equals the stored one, and the question is
        // still expected.
        f->BTNeditar->click();
        set(nivel, "SALARIO", "3200");
        f->BTNSalvar->click();
        EXPECT_EQ(question.asked.size(), c.perguntas) << c.salbase << c.resposta;
        if (c.perguntas) {
            ASSERT_FALSE(question.asked.empty());
            EXPECT_EQ(question.asked.first(), registers::kMsgReajustarSalarios);
            EXPECT_EQ(question.lastTitle, registers::kTituloConfirmacao);
        }
        // The level is saved whatever the answer; the engine only runs after Yes
        // (no payroll here: nothing to compute, no message).
        EXPECT_EQ(committed("select SALARIO from NIVEL_SALARIO").toString(), "3200.00");
        // The counter is not reset between cases, so the expected 0, 0, 1 relies on the
        // answered-Yes case coming last.
        EXPECT_EQ(calculos, c.salbase == QLatin1String("03") && c.resposta ? 1 : 0);
        EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
    }
}

} // namespace
