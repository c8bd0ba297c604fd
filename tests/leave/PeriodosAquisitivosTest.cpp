// Acquisition periods: their dates, the taken / due / lost counts under both
// leave rules, the proposal, and the one-statement reads.

#include "leave/PeriodosAquisitivos.h"

#include "calculation/Rescisao.h"

#include "LeaveDb.h"
#include "TestDatabase.h"

#include "Printers.h"

#include <gtest/gtest.h>

namespace {

using namespace leave;

QDate d(int y, int m, int day) { return QDate(y, m, day); }

// A year of service from day D ends on the day before day D a year later, or
// on 28 February where 29 February is missing: an admission on 29/02 starts
// its later periods on 1 March, or on 29 February in a leap year; one on the
// 31st keeps the 31st.
TEST(PeriodosAquisitivos, PeriodsOfAdmissionsOn29FebruaryAndOnThe31st)
{
    struct Caso
    {
        QDate admissao;
        int numero;
        QDate inicio, fim;
    };
    const Caso casos[] = {
        {d(2016, 2, 29), 1, d(2016, 2, 29), d(2017, 2, 28)},
        {d(2016, 2, 29), 2, d(2017, 3, 1), d(2018, 2, 28)},
        {d(2016, 2, 29), 4, d(2019, 3, 1), d(2020, 2, 28)},
        {d(2016, 2, 29), 5, d(2020, 2, 29), d(2021, 2, 28)},   // a leap year: 29 February again
        {d(2016, 2, 29), 6, d(2021, 3, 1), d(2022, 2, 28)},
        {d(2019, 1, 31), 1, d(2019, 1, 31), d(2020, 1, 30)},
        {d(2019, 1, 31), 3, d(2021, 1, 31), d(2022, 1, 30)},
        {d(2019, 3, 31), 2, d(2020, 3, 31), d(2021, 3, 30)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.admissao.toString(Qt::ISODate).toStdString() + " #" + std::to_string(c.numero));
        EXPECT_EQ(inicioPeriodo(c.admissao, c.numero), c.inicio);
        const PeriodoAquisitivo p = periodo(c.admissao, c.numero);
        EXPECT_EQ(p.inicio, c.inicio);
        EXPECT_EQ(p.fim, c.fim);
    }

    DadosFerias dados;
    dados.admissao = d(2016, 2, 29);
    // The fourth period's start, and the second's first day as the periods
    // were given before (28 February): both records of their periods.
    dados.iniciosFerias = {d(2017, 2, 28), d(2019, 3, 1), d(2020, 2, 28)};
    // 1 March 2021 completes the fifth year (its last day 28/02/2021).
    const SituacaoFerias s = periodosAquisitivos(dados, d(2021, 3, 1), RegraPerda::Cadastro);
    ASSERT_EQ(s.periodos.size(), 5u);
    EXPECT_EQ(s.gozadas, 3);
    EXPECT_EQ(s.aGozar, 2);
    EXPECT_EQ(s.periodos[1].situacao, Situacao::Gozado);
    EXPECT_EQ(s.periodos[3].situacao, Situacao::Gozado);
    EXPECT_EQ(s.periodos[4].situacao, Situacao::Gozado);   // 28/02/2020, as given before
    EXPECT_EQ(s.periodos[4].inicio, d(2020, 2, 29));
    EXPECT_EQ(periodosAquisitivos(dados, d(2021, 2, 28), RegraPerda::Cadastro).periodos.size(), 4u);
    // The first year ends on 28/02/2017, not on the 27th.
    EXPECT_TRUE(periodosAquisitivos(dados, d(2017, 2, 28), RegraPerda::Cadastro).periodos.empty());
    EXPECT_EQ(periodosAquisitivos(dados, d(2017, 3, 1), RegraPerda::Cadastro).periodos.size(), 1u);
    EXPECT_EQ(proposta(dados.admissao, 1).inicio, d(2017, 3, 1));
    EXPECT_EQ(proposta(dados.admissao, 1).fim, d(2018, 2, 28));
}

// The register's periods and the rescission's years of service and current
// period agree on every dismissal day: the periods complete on the day after
// the dismissal are the full years, and the next one starts the current period.
TEST(PeriodosAquisitivos, CompletePeriodsAreTheRescissionsYearsOfService)
{
    for (const QDate admissao : {d(2024, 2, 29), d(2023, 1, 31), d(2023, 3, 30), d(2022, 8, 28)}) {
        DadosFerias dados;
        dados.admissao = admissao;
        for (QDate deslig = admissao; deslig <= d(2029, 3, 31); deslig = deslig.addDays(1)) {
            const SituacaoFerias s = periodosAquisitivos(dados, deslig.addDays(1), RegraPerda::Cadastro);
            const int anos = calculation::anosCompletosServico(admissao, deslig);
            ASSERT_EQ(int(s.periodos.size()), anos) << deslig.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(inicioPeriodo(admissao, anos + 1), calculation::inicioPeriodoAtual(admissao, deslig))
                << deslig.toString(Qt::ISODate).toStdString();
        }
    }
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
