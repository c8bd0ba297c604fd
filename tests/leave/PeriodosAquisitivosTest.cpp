// Acquisition periods: their dates, the taken / due / lost counts under both
// leave rules, the proposal, and the one-statement reads.

#include "leave/PeriodosAquisitivos.h"

#include "LeaveDb.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace leave;

QDate d(int y, int m, int day) { return QDate(y, m, day); }

TEST(PeriodosAquisitivos, LeapDayAdmissionStartsEveryLaterPeriodOn28February)
{
    const QDate adm = d(2016, 2, 29);
    EXPECT_EQ(inicioPeriodo(adm, 1), adm);
    EXPECT_EQ(inicioPeriodo(adm, 2), d(2017, 2, 28));
    EXPECT_EQ(inicioPeriodo(adm, 5), d(2020, 2, 28));   // a leap year keeps 28 February
    EXPECT_EQ(periodo(adm, 1).fim, d(2017, 2, 27));
    EXPECT_EQ(periodo(adm, 4).fim, d(2020, 2, 27));

    DadosFerias dados;
    dados.admissao = adm;
    dados.iniciosFerias = {d(2020, 2, 29), d(2017, 2, 28)};   // the first is no period's start
    // 1 March 2021 completes the fifth year (a 29 February anniversary falls on 1 March).
    const SituacaoFerias s = periodosAquisitivos(dados, d(2021, 3, 1), RegraPerda::Cadastro);
    ASSERT_EQ(s.periodos.size(), 5u);
    EXPECT_EQ(s.gozadas, 1);
    EXPECT_EQ(s.aGozar, 4);
    EXPECT_EQ(s.periodos[1].situacao, Situacao::Gozado);
    EXPECT_EQ(s.periodos[4].situacao, Situacao::AGozar);
    EXPECT_EQ(periodosAquisitivos(dados, d(2021, 2, 28), RegraPerda::Cadastro).periodos.size(), 4u);
}

TEST(PeriodosAquisitivos, CountsTakenAndDueAndProposesThePeriodAfterTheTakenOnes)
{
    DadosFerias dados;
    dados.admissao = d(2019, 5, 10);
    dados.iniciosFerias = {d(2021, 5, 10)};   // period 3 only
    const SituacaoFerias s = periodosAquisitivos(dados, d(2024, 5, 10), RegraPerda::Cadastro);
    EXPECT_EQ(s.gozadas, 1);
    EXPECT_EQ(s.aGozar, 4);
    const PeriodoAquisitivo p = proposta(dados.admissao, s.gozadas);
    EXPECT_EQ(p.inicio, d(2020, 5, 10));
    EXPECT_EQ(p.fim, d(2021, 5, 9));

    // A start a day off the anniversary is no record of the period.
    dados.iniciosFerias = {d(2021, 5, 11)};
    EXPECT_EQ(periodosAquisitivos(dados, d(2024, 5, 10), RegraPerda::Cadastro).gozadas, 0);

    // Under a year: nothing, and the proposal is the first period.
    dados.iniciosFerias.clear();
    const SituacaoFerias novo = periodosAquisitivos(dados, d(2020, 5, 9), RegraPerda::Cadastro);
    EXPECT_EQ(novo.gozadas + novo.aGozar, 0);
    EXPECT_EQ(proposta(dados.admissao, 0).inicio, dados.admissao);

    // A year of 365 days is complete on its anniversary (365.25-day years fell short).
    dados.admissao = d(2021, 3, 1);
    EXPECT_EQ(periodosAquisitivos(dados, d(2022, 3, 1), RegraPerda::Cadastro).aGozar, 1);
    EXPECT_TRUE(periodosAquisitivos(DadosFerias{}, d(2022, 3, 1), RegraPerda::Cadastro).periodos.empty());
}

struct CasoPerda
{
    const char* nome;
    QDate inicio;
    QDate fim;
    bool perdidoCadastro;
    bool perdidoPrevisao;
};

// Period 2 of an admission on 10/05/2019 runs from 10/05/2020 to 09/05/2021.
TEST(PeriodosAquisitivos, LeaveWithoutVacationRightsLosesThePeriodByEachRule)
{
    const CasoPerda casos[] = {
        {"starts inside", d(2020, 8, 1), d(2021, 8, 1), true, true},
        {"ends inside", d(2020, 1, 1), d(2020, 6, 1), true, true},
        {"spans the whole period", d(2020, 1, 1), d(2021, 8, 1), true, true},
        {"ends on the first day", d(2020, 4, 1), d(2020, 5, 10), true, true},
        {"ends the day before", d(2020, 4, 1), d(2020, 5, 9), false, false},
        {"covers only the next period's first day", d(2021, 5, 10), d(2021, 6, 1), false, true},
        {"open, starting inside", d(2020, 6, 1), QDate(), true, false},
        {"open, starting before", d(2020, 1, 1), QDate(), false, false},
    };
    for (const CasoPerda& c : casos) {
        DadosFerias dados;
        dados.admissao = d(2019, 5, 10);
        dados.afastamentos = {{c.inicio, c.fim, QStringLiteral("LICENCA")}};
        const auto cadastro = periodosAquisitivos(dados, d(2021, 5, 10), RegraPerda::Cadastro);
        const auto previsao = periodosAquisitivos(dados, d(2021, 5, 10), RegraPerda::Previsao);
        ASSERT_EQ(cadastro.periodos.size(), 2u) << c.nome;
        EXPECT_EQ(cadastro.periodos[1].situacao == Situacao::Perdido, c.perdidoCadastro) << c.nome;
        EXPECT_EQ(previsao.periodos[1].situacao == Situacao::Perdido, c.perdidoPrevisao) << c.nome;
        EXPECT_EQ(cadastro.aGozar, 2 - int(c.perdidoCadastro) - int(cadastro.periodos[0].situacao == Situacao::Perdido))
            << c.nome;
    }
    // A taken period is never lost.
    DadosFerias dados;
    dados.admissao = d(2019, 5, 10);
    dados.iniciosFerias = {d(2020, 5, 10)};
    dados.afastamentos = {{d(2020, 6, 1), d(2020, 7, 1), {}}};
    EXPECT_EQ(periodosAquisitivos(dados, d(2021, 5, 10), RegraPerda::Cadastro).periodos[1].situacao, Situacao::Gozado);
}

class LeituraFeriasTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb;
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        leavetest::estrutura(tx);
        leavetest::vinculo(tx, 1, "0000123", 7, "2019-05-10");
        leavetest::vinculo(tx, 2, "0000456", 8, "2018-01-31");
        leavetest::ferias(tx, 1, "0000123", 7, "2020-05-10");
        leavetest::ferias(tx, 2, "0000456", 8, "2018-01-31");
        leavetest::ferias(tx, 3, "0000999", 9, "2018-01-31");   // no such bond
        leavetest::afastamento(tx, 1, "0000123", 7, "2020-06-01", "2020-07-01", "N");
        leavetest::afastamento(tx, 2, "0000123", 7, "2019-06-01", nullptr, "N");
        leavetest::afastamento(tx, 3, "0000123", 7, "2019-06-01", "2019-07-01", "S");
    }
};

TEST_F(LeituraFeriasTest, OneBondAndEveryBondAreReadWithTheirRecordsAndLeavesWithoutRights)
{
    const auto um = lerDadosFerias(tx, "0000123");
    ASSERT_TRUE(um.has_value());
    EXPECT_EQ(um->admissao, d(2019, 5, 10));
    EXPECT_EQ(um->cdFunciona, 7);
    EXPECT_EQ(um->iniciosFerias, std::vector<QDate>{d(2020, 5, 10)});
    ASSERT_EQ(um->afastamentos.size(), 2u);   // the leave with rights is not read
    EXPECT_EQ(um->afastamentos[0].inicio, d(2019, 6, 1));
    EXPECT_FALSE(um->afastamentos[0].fim.isValid());
    EXPECT_EQ(um->afastamentos[1].descricao, QStringLiteral("05 - LICENÇA TRATAMENTO DE SAUDE"));

    EXPECT_FALSE(lerDadosFerias(tx, "0000999").has_value());
    EXPECT_FALSE(lerDadosFerias(tx, "0' or '1'='1").has_value());
    EXPECT_FALSE(lerDadosFerias(tx, "0'or'1").has_value());

    const auto todos = lerDadosFeriasTodos(tx);
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_EQ(todos.at("0000456").iniciosFerias, std::vector<QDate>{d(2018, 1, 31)});
    EXPECT_EQ(todos.at("0000123").afastamentos.size(), 2u);
}

} // namespace
