// The rescission register's rules: the competences a record stores and hands
// to the calculation, the combos' codes, and the deletion with its pay rows as
// one unit.

#include "RescisaoFixture.h"

#include "Printers.h"

#include <gtest/gtest.h>

namespace leave {
inline void PrintTo(const CompetenciaRescisao& c, std::ostream* os)
{
    *os << c.ano.toStdString() << "/" << c.mes.toStdString();
}
} // namespace leave

namespace rescisao_cadastro_test {

using namespace rescisaotest;
using calctest::M;
using leave::CompetenciaRescisao;

TEST(RescisaoCadastroRegras, Competences)
{
    const QDate marco(2024, 3, 10);
    // Saved: typed year and month, else the dismissal month.
    EXPECT_EQ(leave::competenciaGravada("", "", marco), (CompetenciaRescisao{"2024", "03"}));
    EXPECT_EQ(leave::competenciaGravada("2024", "", marco), (CompetenciaRescisao{"2024", "03"}));
    EXPECT_EQ(leave::competenciaGravada("2025", "01 - Janeiro", marco), (CompetenciaRescisao{"2025", "01"}));
    // Handed to the calculation: the record's, padded, else the dismissal month.
    EXPECT_EQ(leave::competenciaRecebimento("2024", "4", marco), (CompetenciaRescisao{"2024", "04"}));
    EXPECT_EQ(leave::competenciaRecebimento("", "04", marco), (CompetenciaRescisao{"2024", "03"}));
    EXPECT_EQ(leave::competenciaRecebimento("", "", QDate(2023, 12, 31)), (CompetenciaRescisao{"2023", "12"}));
    // A code outside the items selects none.
    EXPECT_EQ(leave::indiceDoCodigo("1", 4), 0);
    EXPECT_EQ(leave::indiceDoCodigo("4", 4), 3);
    EXPECT_EQ(leave::indiceDoCodigo("5", 4), -1);
    EXPECT_EQ(leave::indiceDoCodigo("0", 3), -1);
    EXPECT_EQ(leave::indiceDoCodigo("", 3), -1);
    EXPECT_EQ(leave::indiceDoCodigo("X", 3), -1);
}

namespace {

class ExclusaoRescisaoTest : public ::testing::Test, public RescisaoFixture
{
protected:
    void SetUp() override
    {
        dispensado("0000001", 1, 1, "2024-05-20");
        dispensado("0000002", 2, 1, "2024-05-20");
        for (int e : {int(AV), int(FP), int(TP), int(FI), int(DI), int(ev::DP), int(ev::ID)})
            linha("0000001", 1, {e, "1", "0", "0"});
        linha("0000002", 2, {AV, "1", "0", "0"});
        // DT and PS of the rescission run, and a DT of the normal payroll.
        rescisaoDecimo(linha("0000001", 1, {ev::DT, "1", "900", "900"}));
        rescisaoDecimo(linha("0000001", 1, {ev::PS, "1", "0", "0"}));
        linha("0000001", 1, {ev::DT, "1", "100", "100"});
        // A stale amount the recomputation corrects.
        tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 1 WHERE MATRICULA = '0000001' AND CPROV = 'SB' AND MES_REF = '05'");
        tx.commitRetaining();
    }
    void rescisaoDecimo(std::int64_t codigo)
    {
        tx.execute("UPDATE FOLHA SET TIPODECIMO = 'R' WHERE CODIGO = :C", {{"C", codigo}});
    }
    std::int64_t rescisoes()
    {
        return db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM RESCISAO")).toInt();
    }
};

} // namespace

// "Não" to the pay rows: only the record goes.
TEST_F(ExclusaoRescisaoTest, WithoutTheRowsOnlyTheRecord)
{
    const std::int64_t r = rescisao("0000001", "2", "2", "2024", "05");
    const auto antes = folha("0000001");
    leave::AmbienteRescisao amb = ambiente();
    EXPECT_TRUE(leave::excluirRescisao(amb, r, false));
    EXPECT_EQ(rescisoes(), 0);
    EXPECT_EQ(folha("0000001"), antes);
}

// "Sim": the rescission's rows go, the normal payroll's DT stays, the bond is
// recomputed, another bond's rows stay.
TEST_F(ExclusaoRescisaoTest, WithTheRowsAndTheRecomputation)
{
    const std::int64_t r = rescisao("0000001", "2", "2", "2024", "05");
    const auto outro = folha("0000002");
    leave::AmbienteRescisao amb = ambiente();
    EXPECT_TRUE(leave::excluirRescisao(amb, r, true)) << sink.textos.join('|').toStdString();
    EXPECT_EQ(rescisoes(), 0);
    const auto linhas = folha("0000001");
    for (const char* c : {"AV", "FP", "TP", "FI", "DI", "DP", "PS"})
        EXPECT_TRUE(de(linhas, c).empty()) << c;
    const auto dt = de(linhas, "DT");
    ASSERT_EQ(dt.size(), 1u);
    EXPECT_EQ(dt.front().tipoDecimo, QLatin1Char('N'));
    const auto sb = de(linhas, "SB");
    ASSERT_EQ(sb.size(), 1u);
    EXPECT_EQ(sb.front().vlTotalPro, M("1500"));
    EXPECT_EQ(folha("0000002"), outro);
}

// A record without its competence: "Sim" touches no pay row.
TEST_F(ExclusaoRescisaoTest, WithoutCompetenceNoRowGoes)
{
    const std::int64_t r = rescisao("0000001", "2", "2");
    const auto antes = folha("0000001");
    leave::AmbienteRescisao amb = ambiente();
    EXPECT_TRUE(leave::excluirRescisao(amb, r, true));
    EXPECT_EQ(rescisoes(), 0);
    EXPECT_EQ(folha("0000001"), antes);
}

// A failing recomputation: nothing deleted, the database's message shown.
TEST_F(ExclusaoRescisaoTest, FailureChangesNothing)
{
    const std::int64_t r = rescisao("0000001", "2", "2", "2024", "05");
    const auto antes = folha("0000001");
    motor = Motor::Falha;
    leave::AmbienteRescisao amb = ambiente();
    EXPECT_FALSE(leave::excluirRescisao(amb, r, true));
    EXPECT_EQ(rescisoes(), 1);
    EXPECT_EQ(folha("0000001"), antes);
    ASSERT_EQ(sink.textos.size(), 1);
    EXPECT_TRUE(sink.textos.front().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
}

// The dismissal data a save copies, and the competence F2 offers.
TEST_F(ExclusaoRescisaoTest, DismissalDataAndLatestCompetence)
{
    const auto d = leave::lerDesligamento(tx, "0000001");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->dataDeslig, QDate(2024, 5, 20));
    EXPECT_EQ(d->datAdmiss, QDate(2010, 3, 4));
    vinculo("0000009", 9, 1);
    EXPECT_FALSE(leave::lerDesligamento(tx, "0000009").has_value());
    EXPECT_FALSE(leave::lerDesligamento(tx, "9999999").has_value());
    EXPECT_EQ(leave::competenciaDesligados(tx), QStringLiteral("2024-05"));
}

} // namespace rescisao_cadastro_test
