#include "FuncaoGeralDbFixture.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralCompetencia.h"
#include "platform/dataset/Dataset.h"

#include <map>
#include <stdexcept>

using namespace FuncaoGeral;
using sys::Currency;

namespace fgcompetenciatest {

Currency reais(std::int64_t cents)
{
    return Currency::fromCents(cents);
}

// ------------------------------------------------------------- state of payrolls

class PayrollState : public fgdbtest::FuncaoGeralDb
{
protected:
    void SetUp() override
    {
        FuncaoGeralDb::SetUp();
        evento({.codigo = 1, .cprov = "SB"});
        // January 2024: a normal payroll over organs 1 and 2, a complementary one over organ 1.
        folha({"2024", "01", "N", "0000011", 1, 1, "SB", 100000});
        folha({"2024", "01", "N", "0000022", 2, 1, "SB", 200000});
        folha({"2024", "01", "C", "0000011", 1, 1, "SB", 5000});
        commit();
    }
};

TEST_F(PayrollState, StateOfTheCompetenceAsAWhole)
{
    struct Closing
    {
        const char* tipo;
        int orgao;
        const char* estado;
    };
    const struct
    {
        const char* name;
        std::vector<Closing> closings;
        const char* mesFechamento;
        const char* competencia;
        const char* expected;
    } cases[] = {
        {"nothing closed", {}, "01", "202401", "ABERTA"},
        {"normal accounted, complementary closed", {{"N", 0, "CONTABILIZADA"}, {"C", 0, "FECHADA"}}, "01", "202401",
            "FECHADA"},
        {"normal accounted, complementary framed", {{"N", 0, "CONTABILIZADA"}, {"C", 0, "ENQUADRADA"}}, "01", "202401",
            "ENQUADRADA"},
        {"both accounted", {{"N", 0, "CONTABILIZADA"}, {"C", 0, "CONTABILIZADA"}}, "01", "202401", "CONTABILIZADA"},
        {"complementary not closed", {{"N", 0, "CONTABILIZADA"}}, "01", "202401", "ABERTA"},
        {"complementary closed only for its organ", {{"N", 0, "FECHADA"}, {"C", 1, "FECHADA"}}, "01", "202401",
            "ABERTA"},
        {"competence without pay rows", {{"N", 0, "FECHADA"}}, "02", "202402", "ABERTA"},
        {"hostile competence", {{"N", 0, "FECHADA"}, {"C", 0, "FECHADA"}}, "01", "202401' or '1'='1", "ABERTA"},
    };
    const DbCtx c = ctx();
    for (const auto& k : cases) {
        sql("DELETE FROM FP_GERADA");
        for (const Closing& f : k.closings)
            fechamento("2024", k.mesFechamento, f.tipo, f.orgao, f.estado);
        EXPECT_EQ(SituacaoCompetencia(c, k.competencia), k.expected) << k.name;
    }
    expectNoFailure();
}

// Types next to each other in the column's order (C, D) and the last one (N):
// each is found, so one left open keeps the competence open.
TEST_F(PayrollState, EveryTypeOfTheMonthCountsWhateverItsNeighbours)
{
    folha({"2024", "01", "D", "0000011", 1, 1, "SB", 700});
    folha({"2024", "01", "D", "0000022", 2, 1, "SB", 800});
    commit();
    const DbCtx c = ctx();
    fechamento("2024", "01", "N", 0);
    fechamento("2024", "01", "C", 0);
    EXPECT_EQ(SituacaoCompetencia(c, "202401"), "ABERTA");
    fechamento("2024", "01", "D", 0, "ENQUADRADA");
    EXPECT_EQ(SituacaoCompetencia(c, "202401"), "FECHADA");
    sql("UPDATE FP_GERADA SET TIPO_FECHAMENTO = 'CONTABILIZADA' WHERE TIPOFOLHA IN ('N', 'C')");
    EXPECT_EQ(SituacaoCompetencia(c, "202401"), "ENQUADRADA");
    sql("DELETE FROM FP_GERADA WHERE TIPOFOLHA = 'N'");
    EXPECT_EQ(SituacaoCompetencia(c, "202401"), "ABERTA");
    expectNoFailure();
}

TEST_F(PayrollState, ClosedPayrollByEntityAndByOrgan)
{
    const DbCtx c = ctx();
    // Nothing closed yet.
    EXPECT_FALSE(VerificaFolhaFechada(c, "202401", "N"));
    // A payroll that has no pay rows is not a closed one.
    EXPECT_FALSE(VerificaFolhaFechada(c, "202401", "P"));
    EXPECT_FALSE(VerificaFolhaFechada(c, "202401", "P", "1"));

    fechamento("2024", "01", "N", 1);
    commit();
    EXPECT_FALSE(VerificaFolhaFechada(c, "202401", "N"));
    EXPECT_TRUE(VerificaFolhaFechada(c, "202401", "N", "1"));
    EXPECT_FALSE(VerificaFolhaFechada(c, "202401", "N", "2"));
    EXPECT_FALSE(VerificaFolhaFechada(c, "202401", "N", "2 or 1=1"));
    EXPECT_FALSE(VerificaFolhaFechada(c, "202401' or '1'='1", "N", "1"));

    fechamento("2024", "01", "N", 2);
    EXPECT_TRUE(VerificaFolhaFechada(c, "202401", "N"));
    // The complementary payroll stays open: its closing is separate.
    EXPECT_FALSE(VerificaFolhaFechada(c, "202401", "C"));

    // Closed for the whole entity: every organ is closed, rows or not.
    fechamento("2024", "01", "C", 0);
    fechamento("2024", "01", "P", 0);
    EXPECT_TRUE(VerificaFolhaFechada(c, "202401", "C"));
    EXPECT_TRUE(VerificaFolhaFechada(c, "202401", "C", "2"));
    EXPECT_TRUE(VerificaFolhaFechada(c, "202401", "P"));
    expectNoFailure();
}

TEST_F(PayrollState, OpenPayrollsOfTheCompetence)
{
    const DbCtx c = ctx();
    EXPECT_EQ(FolhasAbertas(c, "202401"), "Folha Normal,Folha Complementar");
    EXPECT_EQ(FolhasAbertas(c, "202401", "C"), "Folha Normal");
    EXPECT_EQ(FolhasAbertas(c, "202402"), "");
    fechamento("2024", "01", "N", 0);
    EXPECT_EQ(FolhasAbertas(c, "202401"), "Folha Complementar");
    EXPECT_EQ(FolhasAbertas(c, "202401", "C"), "");

    EXPECT_TRUE(AnoValido(c, "2024"));
    EXPECT_FALSE(AnoValido(c, "2023"));
    EXPECT_FALSE(AnoValido(c, "2024' or '1'='1"));
    expectNoFailure();
}

// ------------------------------------------------------------- figures of a bond

// The engine's figures, fixed per bond; records the thirteenth-salary kind codes it is given.
struct FakeMotor : MotorBases
{
    std::map<QString, Currency> deducoes, pmss, pmss13;
    std::vector<int> kinds;
    bool fail = false;

    Currency DeducoesIRRF(
        const QString&, const QString& matricula, const QString&, const QString&, const QString&) override
    {
        if (fail)
            throw std::runtime_error("engine failure");
        return deducoes[matricula];
    }
    Currency BaseCalculoPMSS(
        const QString& matricula, const QString&, const QString&, const QString&, int kind) override
    {
        kinds.push_back(kind);
        return pmss[matricula];
    }
    Currency BaseCalculoPMSS13(
        const QString& matricula, const QString&, const QString&, const QString&, int kind) override
    {
        kinds.push_back(kind);
        return pmss13[matricula];
    }
};

class BondFigures : public fgdbtest::FuncaoGeralDb
{
protected:
    FakeMotor motor;

    void SetUp() override
    {
        FuncaoGeralDb::SetUp();
        evento({.codigo = 1, .cprov = "SB", .inss = "S", .ir = "S", .acum13 = "S", .margem = "S"});
        evento({.codigo = 2, .cprov = "GR", .inss = "S", .margem = "S"});
        evento({.codigo = 3, .cprov = "IN", .ir = "S"});
        evento({.codigo = 4, .cprov = "EC"});
        evento({.codigo = 5, .cprov = "DP"});
        evento({.codigo = 7, .cprov = "OU", .inss = "S", .ir = "S"});
        // The payroll's copy of the flags: event 7 has none, so it counts for no base.
        const char* flags[][4] = {{"1", "S", "S", "S"}, {"2", "S", "N", "N"}, {"3", "N", "S", "N"},
            {"4", "N", "N", "N"}, {"5", "N", "N", "N"}};
        for (const auto& f : flags)
            sql("INSERT INTO PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, INSS, IR, "
                "AC_PMSS) VALUES (:P, '2024', '01', 'N', :P, :INSS, :IR, :PM)",
                {{"P", QString(f[0]).toInt()}, {"INSS", f[1]}, {"IR", f[2]}, {"PM", f[3]}});
        sql("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
            "VINCULO_DIRF, REG_PREV) VALUES (1, 'Celetista', 'X', 'S', '10', 'S', 1, 'N', 1, '1')");
        sql("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
            "VINCULO_DIRF, REG_PREV) VALUES (2, 'Estatutário', 'X', 'S', '30', 'S', 1, 'N', 1, '2')");
        entidade();
        // Bond A (general regime) and bond B (own regime) in January's normal payroll.
        folha({"2024", "01", "N", "0000011", 1, 1, "SB", 100000, 0, 1});
        folha({"2024", "01", "N", "0000011", 1, 2, "GR", 20000, 0, 1});
        folha({"2024", "01", "N", "0000011", 1, 3, "IN", 0, 9000, 1});
        folha({"2024", "01", "N", "0000011", 1, 4, "EC", 0, 30000, 1});
        folha({"2024", "01", "N", "0000011", 1, 5, "DP", 8000, 0, 1});
        folha({"2024", "01", "N", "0000011", 1, 7, "OU", 5000, 0, 1});
        folha({"2024", "01", "N", "0000022", 1, 1, "SB", 200000, 0, 2});
        folha({"2024", "01", "N", "0000022", 1, 2, "GR", 30000, 0, 2});
        commit();
        motor.deducoes["0000011"] = reais(10000);
        motor.deducoes["0000022"] = reais(250000);
    }
};

TEST_F(BondFigures, ContributionBasesOfABond)
{
    const DbCtx c = ctx();
    BasesFolha a = RetornaBases(c, motor, "1", "0000011", "2024", "01", "N");
    EXPECT_EQ(a,
        (BasesFolha {.inss = reais(120000),
            .irrf = reais(100000 - 9000 - 10000),
            .pm = Currency(),
            .fgts = reais(120000),
            .salarioBase = reais(100000)}));
    // Own regime: the pension base, no INSS base; deductions above the base leave 0.
    EXPECT_EQ(RetornaBases(c, motor, "2", "0000022", "2024", "01", "N"),
        (BasesFolha {.inss = Currency(),
            .irrf = Currency(),
            .pm = reais(200000),
            .fgts = Currency(),
            .salarioBase = reais(200000)}));
    EXPECT_EQ(dm.tblEntidade().recordCount(), 1);

    // No FGTS at the entity: no FGTS base.
    sql("UPDATE ENTIDADE SET FGTS = 0");
    EXPECT_EQ(RetornaBases(c, motor, "1", "0000011", "2024", "01", "N").fgts, Currency());
    // Another payroll, a hostile registration: nothing.
    EXPECT_EQ(RetornaBases(c, motor, "1", "0000011", "2024", "02", "N"), BasesFolha {});
    EXPECT_EQ(RetornaBases(c, motor, "1", "0000011' or '1'='1", "2024", "01", "N"), BasesFolha {});
    expectNoFailure();
}

TEST_F(BondFigures, FailuresInsideTheBasesSurface)
{
    const DbCtx c = ctx();
    motor.fail = true;
    EXPECT_THROW(RetornaBases(c, motor, "1", "0000011", "2024", "01", "N"), std::runtime_error);
    motor.fail = false;
    // A statement the database refuses: the failed-statement message, then the error.
    dm.VADIravid.commit();
    EXPECT_THROW(RetornaBases(c, motor, "1", "0000011", "2024", "01", "N"), data::MessageShownError);
    EXPECT_EQ(sink.shown.size(), 1u);
}

TEST_F(BondFigures, GrossPayAndLoanMargin)
{
    const DbCtx c = ctx();
    EXPECT_EQ(SalBruto(c, "2024", "01", "N", "0000011"), reais(100000 + 20000 + 8000 + 5000));
    EXPECT_EQ(SalBruto(c, "2024", "01", "N", "0000011 or 1=1"), Currency());
    // Margin base: the flagged events (SB, GR) = 1200.00; committed instalments 300.00.
    const struct
    {
        std::int64_t percent;
        std::int64_t expectedCents;
    } cases[] = {{30, 6000}, {25, 0}, {20, 0}, {100, 90000}};
    for (const auto& k : cases)
        EXPECT_EQ(MargemConsig(c, "0000011", "01", "2024", "N", Currency::fromUnits(k.percent)), reais(k.expectedCents))
            << k.percent;
    expectNoFailure();
}

TEST_F(BondFigures, RemunerationFromTheDatabaseObject)
{
    // REMUNERACAO, a view of the database, gives the credits of each payroll of a bond.
    const DbCtx c = ctx();
    EXPECT_EQ(FuncionarioRemuneracao(c, "0000022", "2024", "01", "N"), reais(230000));
    EXPECT_EQ(FuncionarioRemuneracao(c, "0000022", "2024", "02", "N"), Currency());
    EXPECT_EQ(FuncionarioRemuneracao(c, "0000022' or '1'='1", "2024", "01", "N"), Currency());
    expectNoFailure();
}

TEST_F(BondFigures, MonthsForTheThirteenthSalary)
{
    folha({"2024", "02", "N", "0000011", 1, 1, "SB", 100000, 0, 1});
    folha({"2024", "03", "N", "0000011", 1, 1, "SB", 100000, 0, 1});
    folha({"2024", "03", "C", "0000033", 1, 2, "GR", 100000, 0, 1});
    const DbCtx c = ctx();
    // Bond A has rows in the latest normal month (March): the months to December count.
    EXPECT_EQ(QtdeMesesDecimo(c, "2024", "03", "0000011"), 12);
    EXPECT_EQ(QtdeMesesDecimo(c, "2024", "02", "0000011"), 11);
    // Bond B only in January, not in March.
    EXPECT_EQ(QtdeMesesDecimo(c, "2024", "03", "0000022"), 1);
    // Bond C has no event that counts.
    EXPECT_EQ(QtdeMesesDecimo(c, "2024", "03", "0000033"), 0);
    // No normal payroll in the year.
    EXPECT_EQ(QtdeMesesDecimo(c, "2023", "12", "0000011"), 0);
    expectNoFailure();
}

TEST_F(BondFigures, CollectiveOwnSchemeBase)
{
    motor.pmss["0000011"] = reais(10000);
    motor.pmss["0000022"] = reais(20000);
    motor.pmss13["0000011"] = reais(100000);
    motor.pmss13["0000022"] = reais(200000);
    folha({"2024", "12", "D", "0000011", 1, 1, "SB", 100000, 0, 1, "F"});
    folha({"2024", "12", "D", "0000022", 1, 1, "SB", 200000, 0, 2, "F"});
    const DbCtx c = ctx();
    const auto bonds = [&](const char* mes, const char* tipo) {
        ds::Dataset& q = aux.TblAux;
        q.close();
        q.setSql("select ano_ref, mes_ref, tipofolha, tipodecimo, matricula from folha where ano_ref = '2024' and "
                 "mes_ref = :MES and tipofolha = :TIPO group by ano_ref, mes_ref, tipofolha, tipodecimo, matricula");
        q.setParam("MES", mes);
        q.setParam("TIPO", tipo);
        q.open();
        return std::ref(q);
    };
    // Normal payroll: the engine's bases plus bond A's proportional thirteenth (80.00).
    ds::Dataset& normal = bonds("01", "N");
    EXPECT_EQ(BaseCalculoPMSSColetiva(c, motor, normal), reais(10000 + 20000 + 8000));
    EXPECT_TRUE(normal.eof());
    EXPECT_EQ(motor.kinds, (std::vector<int> {0, 0}));

    // Final thirteenth without the configuration flag: the ordinary base.
    motor.kinds.clear();
    EXPECT_EQ(BaseCalculoPMSSColetiva(c, motor, bonds("12", "D")), reais(30000));
    EXPECT_EQ(motor.kinds, (std::vector<int> {2, 2}));

    sql("UPDATE PARAMS_SYSTEM SET BASE_PMSS13 = 'S'");
    dm.openConfig();
    EXPECT_EQ(BaseCalculoPMSSColetiva(c, motor, bonds("12", "D")), reais(300000));
    EXPECT_EQ(BaseCalculoPMSSColetiva(c, motor, bonds("05", "N")), Currency());

    // A rescission's thirteenth takes the thirteenth's base, unless the caller's rule has no such case.
    folha({"2024", "11", "D", "0000011", 1, 1, "SB", 100000, 0, 1, "R"});
    motor.kinds.clear();
    EXPECT_EQ(BaseCalculoPMSSColetiva(c, motor, bonds("11", "D")), reais(100000));
    EXPECT_EQ(BaseCalculoPMSSColetiva(c, motor, bonds("11", "D"), false), reais(10000));
    EXPECT_EQ(motor.kinds, (std::vector<int> {3, 3}));
    expectNoFailure();
}

TEST_F(BondFigures, HarmfulAgentStatementRunsOnTheSchema)
{
    const DbCtx c = ctx();
    const QString total = FindBySql(c, "select count(*) N from (" + RetornaSQLVlrAgenteNocivo() + ")", {}, "N");
    EXPECT_EQ(total, "0");
    expectNoFailure();
}

TEST_F(BondFigures, ServiceYearsAbsencesAndLeaveDays)
{
    vinculo("0000011", 1, "2010-03-15");
    vinculo("0000022", 2, "2001-01-10", "2015-06-30", "2020-06-29");
    const DbCtx c = ctx();
    const struct
    {
        const char* matricula;
        const char* ano;
        const char* mes;
        int expected;
    } anos[] = {
        {"0000011", "2024", "03", 14}, // from the admission; the anniversary falls in March
        {"0000011", "2024", "02", 13},
        {"0000022", "2024", "03", 5}, // the bonus ended: up to its end plus one day
        {"0000099", "2024", "03", 0}, // no such bond
        {"0000011' or '1'='1", "2024", "03", 0},
    };
    for (const auto& k : anos)
        EXPECT_EQ(AnosAnuenio(c, k.matricula, k.ano, k.mes), k.expected) << k.matricula << " " << k.mes;
    EXPECT_THROW(AnosAnuenio(c, "0000011", "20x4", "03"), data::ConversionError);

    folha({"2024", "01", "N", "0000011", 1, 6, "FA", 0, 0, 1, "N", "2"});
    folha({"2024", "02", "N", "0000011", 1, 6, "FA", 0, 0, 1, "N", "3"});
    folha({"2023", "12", "N", "0000011", 1, 6, "FA", 0, 0, 1, "N", "4"});
    EXPECT_EQ(DiasFaltasAnoPorMatric(c, "0000011", "2024"), 5);
    EXPECT_EQ(DiasFaltasAnoPorMatric(c, "0000022", "2024"), 0);

    // A leave across the year end; one inside it is not counted again.
    afastamento(1, "0000011", "2023-12-20", "2024-01-10");
    afastamento(2, "0000011", "2023-12-28", "2024-01-05");
    afastamento(3, "0000011", "2024-03-01", "2024-03-03");
    EXPECT_EQ(DiasLicencaAnoPorMatric(c, "0000011", "2023"), 12);
    EXPECT_EQ(DiasLicencaAnoPorMatric(c, "0000011", "2024"), 13);
    EXPECT_EQ(DiasLicencaAnoPorMatric(c, "0000022", "2024"), 0);
    EXPECT_THROW(DiasLicencaAnoPorMatric(c, "0000011", "ano"), data::ConversionError);
    expectNoFailure();
}

TEST_F(BondFigures, PendingOccurrenceAlert)
{
    vinculo("0000011", 1, "2010-03-15");
    vinculo("0000022", 2, "2010-03-15");
    sql("INSERT INTO VINC_FUNC_OCORRENCIAS (ID, MATRICULA, TITULO, DATA, DESCRICAO, ALERTA) VALUES "
        "(1, '0000011', 'Processo', '2024-01-01', 'Processo administrativo', 'S')");
    sql("INSERT INTO VINC_FUNC_OCORRENCIAS (ID, MATRICULA, TITULO, DATA, DESCRICAO, ALERTA) VALUES "
        "(2, '0000022', 'Aviso', '2024-01-01', 'Sem alerta', 'N')");
    const DbCtx c = ctx();
    EXPECT_FALSE(VerificaAlertaOcorrencia(c, "0000022", "2"));
    EXPECT_FALSE(VerificaAlertaOcorrencia(c, "2", "1"));
    EXPECT_FALSE(VerificaAlertaOcorrencia(c, "0000022' or '1'='1", "2"));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(VerificaAlertaOcorrencia(c, "0000011", "2"));
    EXPECT_TRUE(VerificaAlertaOcorrencia(c, "1", "1"));
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].title, "Alerta");
    EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Warning);
    EXPECT_EQ(sink.shown[0].text,
        QString::fromUtf8("Funcionário com pendência junto à Entidade. Para maiores detalhes acesse o cadastro "
                          "do Funcionário, e localize a aba Vínculos dos Funcionários\\Ocorrências."));
    EXPECT_THROW(VerificaAlertaOcorrencia(c, "1", "3"), std::invalid_argument);
}

} // namespace fgcompetenciatest
