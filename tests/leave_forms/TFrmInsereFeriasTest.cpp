// "Inserir Férias": the single mode's proposal, refusal and record; the period
// mode's dates answered to the caller or none.

#include "LeaveFormsSupport.h"

#include "leave/forms/TFrmInsereFerias.h"
#include "ui/CampoData.h"

#include <QPushButton>

namespace {

using leave::forms::TFrmInsereFerias;
using leavetest::iso;

// Builds the form in its two modes: `unico` passes a bond and a month, and the form stores the
// record itself, while the constructor without arguments only hands dates back through
// `periodos()`. Both modes report through `sink`, so a test can compare the messages shown.
class TFrmInsereFeriasTest : public leavetest::LeaveFormTest
{
protected:
    TFrmInsereFerias* unico(const char* matricula, const char* ano, const char* mes)
    {
        // The 7 has to match the person each test inserts for the bond; "N" is the payroll type
        // that ends up in TIPOFOLHA.
        auto* f = keep(new TFrmInsereFerias(dm, {matricula, 7, ano, mes, "N"}));
        f->setMessages(&sink);
        return f;
    }
};

TEST_F(TFrmInsereFeriasTest, SingleModeProposesTheMonthAndTheYearEndingOnTheAdmissionDayAndStoresTheRecord)
{
    leavetest::pessoa(tx(), 7, "MARIA");
    leavetest::vinculo(tx(), 1, "0000123", 7, "2016-02-29");
    dm.commitRetaining();

    auto* f = unico("0000123", "2025", "02");
    EXPECT_EQ(f->windowTitle(), "Inserir Férias");
    EXPECT_EQ(f->edGozoInicio()->data(), iso("2025-02-01"));
    EXPECT_EQ(f->edGozoFim()->data(), iso("2025-02-28"));
    // 29 February in a common year: 28 February.
    EXPECT_EQ(f->edAquisicaoFim()->data(), iso("2025-02-28"));
    // Counted one year back from the adjusted end, not from the admission: 2025-02-28 gives
    // 2024-02-28, although 2024 does have a 29 February.
    EXPECT_EQ(f->edAquisicaoInicio()->data(), iso("2024-02-28"));
    grab(f, "insere-ferias.png");

    f->btnOK()->click();
    EXPECT_EQ(sink.texts(), QStringList{"Férias inseridas com sucesso."});
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(committed("select count(*) from FERIAS where MATRICULA = '0000123' and CD_FUNCIONA = 7 and ANO_REF = "
                        "'2025' and MES_REF = '02' and TIPOFOLHA = 'N' and INIAQUIS = '2024-02-28' and FIMAQUISI = "
                        "'2025-02-28' and GOZOINI = '2025-02-01' and GOZOFIM = '2025-02-28'")
                  .toInt(),
              1);
    // Even an accepted single mode answers no periods, since the record is already stored.
    EXPECT_EQ(f->periodos(), std::nullopt);
}

TEST_F(TFrmInsereFeriasTest, SingleModeRefusesAnotherRecordOfTheCompetenceAndEmptyDates)
{
    leavetest::pessoa(tx(), 7, "MARIA");
    leavetest::vinculo(tx(), 1, "0000123", 7, "2020-06-10");
    // The stored type is "F" and the form's is "N", so the refusal below shows that the type does
    // not tell two records of one month apart.
    leavetest::ferias(tx(), 1, "0000123", 7, "2024-06-10", "2025", "07", "F");   // another payroll type
    dm.commitRetaining();

    auto* f = unico("0000123", "2025", "07");
    f->btnOK()->click();
    EXPECT_EQ(sink.texts(), QStringList{"Já possui férias cadastradas nessa competência."});
    EXPECT_TRUE(f->isVisible());

    // `sink` keeps earlier messages, and the next check compares the whole list.
    sink.shown.clear();
    // August has no record yet, so only the emptied date can cause the refusal.
    auto* g = unico("0000123", "2025", "08");
    g->edGozoFim()->limpar();
    g->btnOK()->click();
    EXPECT_EQ(sink.texts(), QStringList{"Preencha corretamente as datas solicitadas."});
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(committed("select count(*) from FERIAS").toInt(), 1);
}

TEST_F(TFrmInsereFeriasTest, PeriodModeAnswersTheFourDatesOnlyAfterOkWithValidDates)
{
    auto* f = keep(new TFrmInsereFerias);
    f->setMessages(&sink);
    EXPECT_TRUE(f->edGozoInicio()->vazio());   // no proposal
    f->edAquisicaoInicio()->setData(iso("2024-01-01"));
    f->edAquisicaoFim()->setData(iso("2024-12-31"));
    f->edGozoInicio()->setData(iso("2025-01-01"));
    // Typed as text because no valid QDate can hold 31 February; the field is filled, yet has no
    // usable date.
    f->edGozoFim()->setText(QStringLiteral("31/02/2025"));
    f->btnOK()->click();
    EXPECT_EQ(sink.texts(), QStringList{"Preencha corretamente as datas solicitadas."});
    EXPECT_FALSE(f->periodos().has_value());

    // Only the bad date is replaced; the other three must survive the refused OK.
    f->edGozoFim()->setData(iso("2025-01-30"));
    f->btnOK()->click();
    // Stops the test here, as the lines below dereference the optional.
    ASSERT_TRUE(f->periodos().has_value());
    EXPECT_EQ(f->periodos()->gozoInicio, iso("2025-01-01"));
    EXPECT_EQ(f->periodos()->gozoFim, iso("2025-01-30"));
    EXPECT_EQ(f->periodos()->aquisicaoInicio, iso("2024-01-01"));
    EXPECT_EQ(f->periodos()->aquisicaoFim, iso("2024-12-31"));

    auto* c = keep(new TFrmInsereFerias);
    c->edGozoInicio()->setData(iso("2025-01-01"));
    c->btnCancelar()->click();
    EXPECT_EQ(c->result(), QDialog::Rejected);
    EXPECT_FALSE(c->periodos().has_value());
}

} // namespace
