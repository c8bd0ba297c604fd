// The rescission calculation on a dismissed bond: the categories each kind of
// rescission adds, the competence gate, the event chooser, repeated runs, and
// the run as one unit.

#include "RescisaoFixture.h"

#include "leave/FeriasVencidasPagas.h"
#include "leave/TermoRescisao.h"
#include "leave/TermoRescisaoTRCT.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace calculo_rescisao_test {

using namespace rescisaotest;
using calctest::M;

namespace {

class CalculoRescisaoTest : public ::testing::Test, public RescisaoFixture
{
protected:
    // The rescission categories among the bond's rows of May, sorted.
    QString rescisorias(const QString& mat)
    {
        static const QStringList todas = {"AV", "DI", "DP", "DT", "FI", "FP", "ID", "PS", "TP"};
        QStringList c;
        for (const calculation::PayRow& l : folha(mat))
            if (todas.contains(l.cprov.trimmed()))
                c << l.cprov.trimmed();
        c.sort();
        return c.join(QLatin1Char(' '));
    }

    bool calcular(std::int64_t codigo, const char* ano = "2024", const char* mes = "05")
    {
        const std::optional<leave::RescisaoCalculo> r = leave::lerRescisao(tx, codigo);
        EXPECT_TRUE(r.has_value());
        leave::CalculoRescisao calculo(ambiente(), escolha);
        const bool ok = calculo.calcular(*r, QString::fromLatin1(ano), QString::fromLatin1(mes));
        escolhas += calculo.escolhasMostradas();
        return ok;
    }

    calculation::PayRow uma(const QString& mat, const char* cprov)
    {
        const auto r = de(folha(mat), cprov);
        EXPECT_EQ(r.size(), 1u) << cprov;
        return r.empty() ? calculation::PayRow{} : r.front();
    }

    leave::EscolhaEventoRescisao escolha;
    int escolhas = 0;
};

} // namespace

TEST(RescisaoRegras, Gate)
{
    using leave::PortaoRescisao;
    EXPECT_EQ(leave::portaoCompetencia("202405", "2024", "05"), PortaoRescisao::Aberta);
    EXPECT_EQ(leave::portaoCompetencia("202405", "2024", "04"), PortaoRescisao::Fechada);
    EXPECT_EQ(leave::portaoCompetencia("202405", "2024", "06"), PortaoRescisao::NaoAberta);
    EXPECT_EQ(leave::portaoCompetencia("", "2024", "06"), PortaoRescisao::NaoAberta);
    EXPECT_EQ(leave::portaoCompetencia("202312", "2024", "01"), PortaoRescisao::NaoAberta);
}

// What each kind of rescission adds to the bond's May payroll (the engine
// leaving the rows as the rescission wrote them).
TEST_F(CalculoRescisaoTest, CategoriesByKindOfRescission)
{
    motor = Motor::Nulo;
    struct Caso
    {
        const char* nome;
        const char* deslig;
        int tipoVinculo;      // 1 general, 2 own scheme, 3 own scheme by option
        const char* optPm;
        const char* tipo;
        const char* aviso;
        std::vector<int> antes;   // rows of May before the run (their events)
        const char* adiantamento; // the month of a thirteenth advance paid (payroll 'N'), or none
        const char* esperado;
    };
    const Caso casos[] = {
        // Admitted on 04/03/2010: 72 days of notice without cause, 30 on a retirement.
        {"dia 15, 72 dias (até 26/07): AV, FI e DI", "2024-05-15", 1, "N", "2", "2", {}, nullptr,
         "AV DI DP FI FP ID TP"},
        {"aposentadoria, dia 15, 30 dias (até 14/06): nenhum mês de 13º, o DI de antes removido", "2024-05-15", 1,
         "N", "4", "2", {DI}, nullptr, "AV DP FI FP ID TP"},
        {"aposentadoria, dia 18, 30 dias (até 17/06): nenhum mês de férias", "2024-05-18", 1, "N", "4", "2", {},
         nullptr, "AV DI DP FP ID TP"},
        // A resignation gives no notice credit: nothing of the notice, earlier rows removed.
        {"pedido de demissão, aviso indenizado: sem aviso nem projeção", "2024-05-15", 1, "N", "1", "2", {}, nullptr,
         "DP FP ID TP"},
        {"pedido de demissão, aviso indenizado: AV, FI e DI de antes removidos", "2024-05-20", 1, "N", "1", "2",
         {AV, FI, DI}, nullptr, "DP FP ID TP"},
        // Just cause: no notice, no proportional thirteenth or vacation, nor the thirteenth's INSS.
        {"justa causa: as linhas de antes removidas", "2024-05-20", 1, "N", "3", "2", {AV, FI, DI, FP, TP, ev::DP, ev::ID},
         nullptr, ""},
        {"justa causa sem linhas: nada", "2024-05-20", 1, "N", "3", "1", {}, nullptr, ""},
        {"justa causa, regime próprio: nem PS", "2024-05-20", 2, "N", "3", "3", {ev::PS}, nullptr, ""},
        {"justa causa com adiantamento do 13º pago: só o DT", "2024-05-20", 1, "N", "3", "2", {}, "03", "DT"},
        {"aviso trabalhado: FI, DI e AV removidos", "2024-05-20", 1, "N", "2", "1", {AV, FI, DI}, nullptr,
         "DP FP ID TP"},
        {"regime próprio: PS, sem ID", "2024-05-20", 2, "N", "2", "1", {ev::ID}, nullptr, "DP FP PS TP"},
        {"regime 3 com opção: PS", "2024-05-20", 3, "S", "2", "1", {}, nullptr, "DP FP PS TP"},
        {"regime 3 sem opção: nem PS nem ID", "2024-05-20", 3, "N", "2", "1", {}, nullptr, "DP FP TP"},
        {"regime 3 sem opção: PS e ID existentes ficam", "2024-05-20", 3, "N", "2", "1", {ev::ID, ev::PS}, nullptr,
         "DP FP ID PS TP"},
        {"regime geral: PS existente removido", "2024-05-20", 1, "N", "2", "1", {ev::PS}, nullptr, "DP FP ID TP"},
        {"adiantamento do 13º pago: DT", "2024-05-20", 1, "N", "2", "1", {}, "03", "DP DT FP ID TP"},
        {"adiantamento na própria folha de maio: sem DT", "2024-05-20", 1, "N", "2", "1", {}, "05", "DP FP ID TP"},
        {"aviso em branco: FI, DI e AV removidos", "2024-05-20", 1, "N", "4", "3", {AV}, nullptr, "DP FP ID TP"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        dispensado(mat, n, c.tipoVinculo, c.deslig, c.optPm);
        for (int e : c.antes)
            linha(mat, n, {e, "1", "0", "0"});
        if (c.adiantamento)
            linha(mat, n, {ev::DS, "1", "1500", "1500", 'D', "2024", c.adiantamento});
        tx.commitRetaining();
        ASSERT_TRUE(calcular(rescisao(mat, c.tipo, c.aviso))) << sink.textos.join('|').toStdString();
        EXPECT_EQ(rescisorias(mat), QString::fromLatin1(c.esperado));
        // Rows the run wrote carry the rescission's marks.
        for (const calculation::PayRow& l : folha(mat))
            if (QStringList{"DP", "FP", "TP"}.contains(l.cprov.trimmed()))
                EXPECT_EQ(l.tipoDecimo, QLatin1Char('R')) << l.cprov.toStdString();
    }
    EXPECT_TRUE(sink.textos.isEmpty()) << sink.textos.join('|').toStdString();
}

// The rows' bases and amounts after the engine: AV the INSS pay of April,
// FI and DI the months the notice projects, DT the advance, nothing of other
// bonds touched.
TEST_F(CalculoRescisaoTest, RowsAsTheEngineLeavesThem)
{
    dispensado("0000001", 1, 1, "2024-05-20");
    linha("0000001", 1, {ev::DS, "1", "1200", "1200", 'D', "2024", "03"});
    dispensado("0000002", 2, 1, "2024-05-20");
    tx.commitRetaining();
    const auto outro = folha("0000002");
    ASSERT_TRUE(calcular(rescisao("0000001", "2", "2")));

    // Dismissed without cause after 14 full years (admitted 04/03/2010): 30 + 42 days of notice.
    const calculation::PayRow av = uma("0000001", "AV");
    EXPECT_EQ(av.baseCalculo, M("3000"));
    EXPECT_EQ(av.quantidade, M("72"));
    EXPECT_EQ(av.vlTotalPro, M("7200"));
    EXPECT_EQ(av.acao, QLatin1Char('C'));
    EXPECT_EQ(av.operacao, QLatin1Char('M'));
    EXPECT_EQ(av.fixo, QLatin1Char('N'));
    EXPECT_EQ(av.usuario, QStringLiteral("ADMIN"));
    // To 31/07/2024: June and July of the thirteenth; of the vacation (from 04/03/2024) three months
    // and 17 days at the dismissal, four months and 28 days at the projected end.
    EXPECT_EQ(uma("0000001", "FI").quantidade, M("2"));
    EXPECT_EQ(uma("0000001", "FI").vlTotalPro, M("500"));
    EXPECT_EQ(uma("0000001", "DI").quantidade, M("2"));
    EXPECT_EQ(uma("0000001", "DI").vlTotalPro, M("500"));
    const calculation::PayRow dt = uma("0000001", "DT");
    EXPECT_EQ(dt.baseCalculo, M("1200"));
    EXPECT_EQ(dt.tipoProv, QLatin1Char('D'));
    EXPECT_EQ(folha("0000002"), outro);
}

// A second run adds nothing; the rows stay the same rows.
TEST_F(CalculoRescisaoTest, SecondRunAddsNothing)
{
    dispensado("0000001", 1, 1, "2024-05-20");
    tx.commitRetaining();
    const std::int64_t r = rescisao("0000001", "2", "2");
    ASSERT_TRUE(calcular(r));
    const auto primeira = folha("0000001");
    ASSERT_TRUE(calcular(r));
    const auto segunda = folha("0000001");
    ASSERT_EQ(segunda.size(), primeira.size());
    for (std::size_t i = 0; i < primeira.size(); ++i) {
        EXPECT_EQ(segunda[i].codigo, primeira[i].codigo);
        EXPECT_EQ(segunda[i].cprov, primeira[i].cprov);
    }
}

// The receipt competence must be the latest in the pay rows, both ways.
TEST_F(CalculoRescisaoTest, GateRefusesOtherCompetences)
{
    dispensado("0000001", 1, 1, "2024-05-20");
    tx.commitRetaining();
    const std::int64_t r = rescisao("0000001", "2", "2");
    const auto antes = folha("0000001");
    EXPECT_FALSE(calcular(r, "2024", "04"));
    EXPECT_FALSE(calcular(r, "2024", "06"));
    EXPECT_EQ(sink.textos, (QStringList{leave::kMsgCompetenciaRescisaoFechada, leave::kMsgCompetenciaRescisaoNaoAberta}));
    EXPECT_EQ(folha("0000001"), antes);
    EXPECT_TRUE(folha("0000001", "2024", "04").size() == 1u);
}

// Two events of a category: the chooser once, its choice written; categories
// without an event: one message naming them all and where to create them, and
// the run goes on.
TEST_F(CalculoRescisaoTest, ChooserOnceAndMissingEvent)
{
    evento(DP2, "DP", '+', 'M', false, false, false, false, nullptr, "067");
    tx.execute("DELETE FROM PROVENTOS WHERE CPROV IN ('TP', 'DI')");
    dispensado("0000001", 1, 1, "2024-05-20");
    tx.commitRetaining();
    QStringList nomes;
    escolha = [&](const QString& nome, const std::vector<leave::EventoRescisao>& eventos) {
        nomes << nome;
        EXPECT_EQ(eventos.size(), 2u);
        return eventos.back().codigo;
    };
    ASSERT_TRUE(calcular(rescisao("0000001", "2", "2")));
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(nomes, QStringList{QStringLiteral("13º Salário Proporcional")});
    EXPECT_EQ(uma("0000001", "DP").cdProvento, DP2);
    ASSERT_EQ(sink.textos.size(), 1) << sink.textos.join('|').toStdString();
    EXPECT_EQ(sink.textos.front(),
              leave::mensagemSemEventosRescisao({"DI - 13º Salário Indenizado", "TP - Terço Proporcional"}));
    EXPECT_TRUE(sink.textos.front().contains("Cadastros > Eventos")) << sink.textos.front().toStdString();
    EXPECT_EQ(rescisorias("0000001"), QStringLiteral("AV DP FI FP ID"));
}

// A month worked by hand: a 6.000,00 bond admitted on 01/03/2020, dismissed without
// cause on 20/01/2027 with indemnified notice, with either engine: 48 days of
// notice, the third of the indemnified vacation too, 20 days of salary; the
// calculation's screen, the term from the calculation and the TRCT show one
// total over the rows that count in the net pay.
TEST_F(CalculoRescisaoTest, DismissalWithoutCauseAfterSixYears)
{
    tx.execute("UPDATE CARGOS SET SALARIO_BASE = 6000");
    // A figure on the payslip that is not paid: it counts in none of the totals.
    evento(70, "PD", '+', 'M', false, false, false, false, nullptr, "080");
    tx.execute("UPDATE PROVENTOS SET ACUM_LIQUIDO = 'N' WHERE CODIGO = 70");
    int n = 0;
    for (const char* novo : {"N", "S"}) {
        SCOPED_TRACE(novo);
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(novo)}});
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        vinculo(mat, n, 1, "N", "N", "N", "2020-03-01");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2027-01-20', COD_DESLIG = '11' WHERE MATRICULA = :M",
                   {{"M", mat}});
        linha(mat, n, {ev::SB, "30", "6000", "6000", 'D', "2026", "12"});
        linha(mat, n, {ev::SB, "30", "6000", "6000", 'C', "2027", "01"});
        linha(mat, n, {70, "1", "480", "480", 'D', "2027", "01"});
        feriasGozadas(mat, n, QDate(2020, 3, 1), QDate(2027, 1, 20));
        tx.commitRetaining();
        sink.textos.clear();
        ASSERT_TRUE(calcular(rescisao(mat, "2", "2", "2027", "01"), "2027", "01")) << sink.textos.join('|').toStdString();
        EXPECT_TRUE(sink.textos.isEmpty()) << sink.textos.join('|').toStdString();
        const auto jan = folha(mat, "2027", "01");
        auto da = [&](const char* cprov) {
            const auto r = de(jan, cprov);
            EXPECT_EQ(r.size(), 1u) << cprov;
            return r.empty() ? calculation::PayRow{} : r.front();
        };
        EXPECT_EQ(da("AV").quantidade, M("48"));
        EXPECT_EQ(da("AV").vlTotalPro, M("9600"));
        EXPECT_EQ(da("FI").vlTotalPro, M("500"));
        EXPECT_EQ(da("FP").vlTotalPro, M("5500"));
        EXPECT_EQ(da("TP").vlTotalPro, M("2000"));   // (5.500,00 + 500,00) / 3
        EXPECT_EQ(da("SB").quantidade, M("20"));
        EXPECT_EQ(da("SB").vlTotalPro, M("4000"));

        // One total for one rescission.
        leave::CalculoRescisao calculo(ambiente(), {});
        const leave::ExibicaoRescisao ex = calculo.exibir(mat, "2027", "01");
        EXPECT_EQ(ex.totais.proventos, M("22600"));   // SB 4000, AV 9600, FI, DI, DP 500 each, FP 5500, TP 2000
        const leave::ItensTermo termo = leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(tx));
        EXPECT_EQ(termo.totalProventos, ex.totais.proventos);
        EXPECT_EQ(termo.totalDescontos, ex.totais.descontos);
        EXPECT_EQ(termo.liquido, ex.totais.liquido);
        for (const leave::ItemTermo& i : termo.itens)
            EXPECT_NE(i.linha.linha.cdProvento, 70) << "a row out of the net pay is not listed";
        const auto leitura = leave::lerTRCT(tx, {mat, "2027", "01", {}, {}, {}, {}});
        ASSERT_TRUE(leitura.has_value());
        const leave::RegistroTRCT trct = leave::montarRegistroTRCT(*leitura);
        EXPECT_EQ(trct.totalBruto, ex.totais.proventos);
        EXPECT_EQ(trct.totalDeducoes, ex.totais.descontos);
        EXPECT_EQ(trct.valorLiquido, ex.totais.liquido);
        EXPECT_EQ(trct.aviPreDias, M("48"));
        EXPECT_EQ(trct.aviPre, M("9600"));
        EXPECT_EQ(trct.salBasQtde, M("20"));
        EXPECT_EQ(trct.ferTer, M("2000"));
    }
}

// A base-salary row typed by the operator keeps its days; the calculation says
// it pays more days than were worked.
TEST_F(CalculoRescisaoTest, TypedBaseSalaryKeepsItsDaysAndIsTold)
{
    motor = Motor::Nulo;
    vinculo("0000001", 1, 1);
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-05-20' WHERE MATRICULA = '0000001'");
    linha("0000001", 1, {ev::SB, "30", "3000", "3000", 'D', "2024", "04"});
    linha("0000001", 1, {ev::SB, "30", "3000", "3000", 'D'});
    feriasGozadas("0000001", 1, QDate(2010, 3, 4), QDate(2024, 5, 20));
    tx.commitRetaining();
    ASSERT_TRUE(calcular(rescisao("0000001", "2", "1")));
    EXPECT_EQ(uma("0000001", "SB").quantidade, M("30"));
    EXPECT_EQ(sink.textos, QStringList{leave::mensagemSaldoDigitado(30, 20, QDate(2024, 5, 20))});
}

TEST(RescisaoRegras, DaysOfTheBalanceOfSalary)
{
    struct Caso
    {
        QDate deslig;
        const char* ano;
        const char* mes;
        std::optional<int> dias;
    };
    const Caso casos[] = {
        {{2027, 1, 20}, "2027", "01", 20},
        {{2027, 1, 31}, "2027", "01", 30},
        {{2027, 2, 28}, "2027", "02", 30},   // the month's last day: the whole month
        {{2027, 2, 27}, "2027", "02", 27},
        {{2027, 1, 20}, "2027", "02", 0},    // paid in a later month: no day of it worked
        {{2027, 3, 5}, "2027", "02", std::nullopt},
        {{}, "2027", "02", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.deslig.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(leave::diasSaldoSalario(c.deslig, c.ano, c.mes), c.dias);
    }
}

// A failing engine: the rows added and removed go back, the database's message is shown.
TEST_F(CalculoRescisaoTest, FailingEngineLeavesTheMonth)
{
    dispensado("0000001", 1, 1, "2024-05-20");
    linha("0000001", 1, {AV, "1", "0", "0"});
    tx.commitRetaining();
    const auto antes = folha("0000001");
    motor = Motor::Falha;
    EXPECT_FALSE(calcular(rescisao("0000001", "2", "1")));
    EXPECT_EQ(folha("0000001"), antes);
    ASSERT_EQ(sink.textos.size(), 1);
    EXPECT_TRUE(sink.textos.front().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << sink.textos.front().toStdString();
}

// The display: every row of the month, a row whose event has no history for
// the payroll included, the totals over the rows counted in the net.
TEST_F(CalculoRescisaoTest, DisplayJoinsTheHistoryOuter)
{
    dispensado("0000001", 1, 1, "2024-05-20");
    linha("0000001", 1, {ev::PDDESC, "1", "100", "100"});
    // A history version of the payroll holding SB only, not counted in the net then.
    tx.execute("INSERT INTO PROVENTOS_HISTORICOS (CODIGO, CD_PROVENTO, ANO_REF, MES_REF, TIPOFOLHA, ACUM_LIQUIDO) "
               "VALUES (1, :E, '2024', '05', 'N', 'N')",
               {{"E", int(ev::SB)}});
    tx.commitRetaining();
    leave::CalculoRescisao calculo(ambiente(), {});
    const leave::ExibicaoRescisao ex = calculo.exibir("0000001", "2024", "05");
    ASSERT_EQ(ex.linhas.size(), 2u);
    EXPECT_EQ(ex.totais.proventos, M("0"));
    EXPECT_EQ(ex.totais.descontos, M("100"));
    EXPECT_EQ(ex.totais.liquido, M("-100"));
}

// The current acquisition period starts on the last anniversary on or before
// the day after the dismissal (the dismissal day is the last day worked); its
// labour-law months alone are proportional.
TEST(RescisaoRegras, ProportionalVacationCountsTheCurrentPeriodByDay)
{
    struct Caso
    {
        QDate admissao, deslig, inicio;
        int meses;
    };
    const Caso casos[] = {
        // Admission month equal to the dismissal month: the period that began in that month.
        {{2025, 1, 2}, {2027, 1, 31}, {2027, 1, 2}, 1},
        // The period ends on the dismissal day: complete, nothing proportional.
        {{2025, 1, 2}, {2027, 1, 1}, {2027, 1, 2}, 0},
        // 11 months and 21 days: the fraction over 14 days is a month.
        {{2025, 1, 31}, {2027, 1, 20}, {2026, 1, 31}, 12},
        {{2020, 3, 1}, {2027, 1, 20}, {2026, 3, 1}, 11},
        // Admitted on 29 February: a year ends on 28 February of a common year,
        // the next period starting on 1 March.
        {{2024, 2, 29}, {2027, 3, 20}, {2027, 3, 1}, 1},
        {{2024, 2, 29}, {2027, 2, 27}, {2026, 3, 1}, 12},
        // Within the first year.
        {{2026, 6, 10}, {2027, 1, 31}, {2026, 6, 10}, 8},
    };
    calculation::TabelasItens tabelas;
    calculation::FolhasItens folhas;
    calculation::VinculoItem vinculo;
    const calculation::ItemContext item{tabelas, folhas, vinculo, "2027", "01", QLatin1Char('N'), "ADMIN", QDate()};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.deslig.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(calculation::inicioPeriodoAtual(c.admissao, c.deslig), c.inicio);
        const calculation::ResultadoItem r = calculation::calcula_ferias_prop(item, M("3000"), c.admissao, c.deslig);
        EXPECT_EQ(r.quantidade, sys::Currency::fromUnits(c.meses));
        EXPECT_EQ(r.valor, sys::Currency::fromUnits(250 * c.meses));
    }
}

// "Férias Vencidas" with the notice indemnified (admitted 02/01/2025,
// dismissed without cause on 31/01/2027, 3.000,00) with either engine: both
// complete periods, the first in double (its concession period ended on
// 01/01/2027), the current period's month and the notice's twelfth
// proportional, one third over all of it; the TRCT prints each period due in
// 66.1 and 66.2 and the notice's twelfth in 71. Unticked, the next run removes
// the periods due, names them, and keeps the notice's twelfth.
TEST_F(CalculoRescisaoTest, VacationDueOfTheLastCompletedPeriod)
{
    int n = 0;
    for (const char* novo : {"N", "S"}) {
        SCOPED_TRACE(novo);
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(novo)}});
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        vinculo(mat, n, 1, "N", "N", "N", "2025-01-02");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2027-01-31', COD_DESLIG = '11' WHERE MATRICULA = :M",
                   {{"M", mat}});
        linha(mat, n, {ev::SB, "30", "3000", "3000", 'D', "2026", "12"});
        linha(mat, n, {ev::SB, "30", "3000", "3000", 'C', "2027", "01"});
        tx.commitRetaining();
        const std::int64_t r = rescisao(mat, "2", "2", "2027", "01");
        tx.execute("UPDATE RESCISAO SET FERIAS_VENCIDAS = 'S' WHERE CODIGO = :C", {{"C", r}});
        tx.commitRetaining();
        sink.textos.clear();
        ASSERT_TRUE(calcular(r, "2027", "01")) << sink.textos.join('|').toStdString();
        EXPECT_TRUE(sink.textos.isEmpty()) << sink.textos.join('|').toStdString();

        const auto jan = folha(mat, "2027", "01");
        const auto fi = de(jan, "FI");
        ASSERT_EQ(fi.size(), 3u);
        auto porQuantidade = [&](const char* q) {
            const auto it = std::find_if(fi.begin(), fi.end(), [&](const auto& l) { return l.quantidade == M(q); });
            return it == fi.end() ? calculation::PayRow{} : *it;
        };
        const calculation::PayRow dobro = porQuantidade("24");
        const calculation::PayRow vencida = porQuantidade("12");
        const calculation::PayRow doAviso = porQuantidade("1");
        EXPECT_EQ(dobro.vlTotalPro, M("6000"));
        EXPECT_EQ(dobro.ref, QStringLiteral("02/01/2025"));
        EXPECT_EQ(vencida.vlTotalPro, M("3000"));
        EXPECT_EQ(vencida.ref, QStringLiteral("02/01/2026"));
        EXPECT_EQ(vencida.tipoDecimo, QLatin1Char('R'));
        EXPECT_EQ(doAviso.vlTotalPro, M("250"));
        ASSERT_EQ(de(jan, "FP").size(), 1u);
        EXPECT_EQ(de(jan, "FP").front().quantidade, M("1"));
        EXPECT_EQ(de(jan, "FP").front().vlTotalPro, M("250"));
        // (6.000,00 + 3.000,00 + 250,00 + 250,00) / 3: the periods' thirds 2.000,00 and 1.000,00, the rest's 166,67.
        ASSERT_EQ(de(jan, "TP").size(), 1u);
        EXPECT_EQ(de(jan, "TP").front().vlTotalPro, M("3166.67"));
        ASSERT_EQ(de(jan, "AV").size(), 1u);
        EXPECT_EQ(de(jan, "AV").front().quantidade, M("36"));
        EXPECT_EQ(de(jan, "AV").front().vlTotalPro, M("3600"));
        ASSERT_EQ(de(jan, "SB").size(), 1u);
        EXPECT_EQ(de(jan, "SB").front().vlTotalPro, M("3000"));

        const auto leitura = leave::lerTRCT(tx, {mat, "2027", "01", {}, {}, {}, {}});
        ASSERT_TRUE(leitura.has_value());
        const leave::RegistroTRCT trct = leave::montarRegistroTRCT(*leitura);
        // 66.1 and 66.2, each period its field, oldest first; no vacation pay of the month (FE).
        QStringList campos66;
        for (const leave::FeriasVencidasPeriodo& f : trct.ferVencidas)
            campos66 << leave::textoPeriodoFeriasVencidas(f) + u'|' + f.valor.toString(2);
        EXPECT_EQ(campos66, (QStringList{"02/01/2025 a 01/01/2026 (em dobro)|6000.00",
                                         "02/01/2026 a 01/01/2027|3000.00"}));
        EXPECT_EQ(trct.fer, M("0"));
        EXPECT_EQ(trct.ferInd, M("250"));
        EXPECT_EQ(trct.ferPro, M("250"));
        EXPECT_EQ(trct.ferTer, M("3166.67"));

        // A second run adds nothing; unticked, the periods due go, named, and the rest stays.
        ASSERT_TRUE(calcular(r, "2027", "01"));
        EXPECT_EQ(de(folha(mat, "2027", "01"), "FI").size(), 3u);
        tx.execute("UPDATE RESCISAO SET FERIAS_VENCIDAS = 'N' WHERE CODIGO = :C", {{"C", r}});
        tx.commitRetaining();
        sink.textos.clear();
        ASSERT_TRUE(calcular(r, "2027", "01"));
        const auto depois = folha(mat, "2027", "01");
        ASSERT_EQ(de(depois, "FI").size(), 1u);
        EXPECT_EQ(de(depois, "FI").front().codigo, doAviso.codigo);
        EXPECT_EQ(de(depois, "TP").front().vlTotalPro, M("166.67"));
        ASSERT_EQ(sink.textos.size(), 1) << sink.textos.join('|').toStdString();
        EXPECT_TRUE(sink.textos.front().contains(
            QStringLiteral("02/01/2025 a 01/01/2026 (em dobro: concessivo vencido em 01/01/2027)\r02/01/2026 a 01/01/2027")))
            << sink.textos.front().toStdString();
    }
}

// Just cause with "Férias Vencidas" and a thirteenth advance paid in March,
// with either engine: the periods due with their third (10/03/2022 to
// 09/03/2023 in double, its concession period ended on 09/03/2024; 10/03/2023
// to 09/03/2024 simple) and 20 days of salary are paid, the advance
// discounted; nothing proportional, no notice, no INSS of a thirteenth.
TEST_F(CalculoRescisaoTest, JustCausePaysTheVacationDueAndDiscountsTheAdvance)
{
    int n = 0;
    for (const char* novo : {"N", "S"}) {
        SCOPED_TRACE(novo);
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(novo)}});
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        dispensado(mat, n, 1, "2024-05-20");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2022-03-10' WHERE MATRICULA = :M", {{"M", mat}});
        linha(mat, n, {ev::DS, "1", "1500", "1500", 'D', "2024", "03"});
        tx.commitRetaining();
        const std::int64_t r = rescisao(mat, "3", "2");
        tx.execute("UPDATE RESCISAO SET FERIAS_VENCIDAS = 'S' WHERE CODIGO = :C", {{"C", r}});
        tx.commitRetaining();
        sink.textos.clear();
        ASSERT_TRUE(calcular(r)) << sink.textos.join('|').toStdString();
        EXPECT_EQ(rescisorias(mat), QStringLiteral("DT FI FI TP"));
        const auto fi = de(folha(mat), "FI");
        ASSERT_EQ(fi.size(), 2u);
        EXPECT_EQ(fi[0].ref, QStringLiteral("10/03/2022"));
        EXPECT_EQ(fi[0].quantidade, M("24"));
        EXPECT_EQ(fi[0].vlTotalPro, M("6000"));
        EXPECT_EQ(fi[1].ref, QStringLiteral("10/03/2023"));
        EXPECT_EQ(fi[1].quantidade, M("12"));
        EXPECT_EQ(fi[1].vlTotalPro, M("3000"));
        EXPECT_EQ(uma(mat, "TP").vlTotalPro, M("3000"));
        EXPECT_EQ(uma(mat, "DT").vlTotalDsp, M("1500"));
        EXPECT_EQ(uma(mat, "SB").quantidade, M("20"));
        EXPECT_EQ(uma(mat, "SB").vlTotalPro, M("2000"));
    }
}

// The periods paid are the completed ones the vacation register shows
// neither enjoyed nor lost; with none, the run says so and pays no period.
TEST_F(CalculoRescisaoTest, VacationDueFollowsTheVacationRegister)
{
    motor = Motor::Nulo;
    struct Caso
    {
        const char* nome;
        const char* admissao;
        std::vector<const char*> gozados;   // INIAQUIS of the vacation records
        bool paga;
    };
    const Caso casos[] = {
        // Its concession period ended on 02/05/2024, before the dismissal: in double.
        {"último período gozado: paga o anterior", "2022-05-03", {"2023-05-03"}, true},
        {"todos gozados: nenhum", "2023-05-03", {"2023-05-03"}, false},
        {"menos de um ano: nenhum", "2023-09-01", {}, false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        dispensado(mat, n, 1, "2024-05-20");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = :A WHERE MATRICULA = :M",
                   {{"A", QDate::fromString(QString::fromLatin1(c.admissao), Qt::ISODate)}, {"M", mat}});
        for (const char* g : c.gozados) {
            const QDate i = QDate::fromString(QString::fromLatin1(g), Qt::ISODate);
            tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM) "
                       "VALUES (GEN_ID(GEN_FERIAS_ID, 1), :P, :M, :I, :F, :GI, :GF)",
                       {{"P", n}, {"M", mat}, {"I", i}, {"F", i.addYears(1).addDays(-1)}, {"GI", i.addYears(1)},
                        {"GF", i.addYears(1).addDays(29)}});
        }
        const std::int64_t r = rescisao(mat, "3", "3");
        tx.execute("UPDATE RESCISAO SET FERIAS_VENCIDAS = 'S' WHERE CODIGO = :C", {{"C", r}});
        tx.commitRetaining();
        sink.textos.clear();
        ASSERT_TRUE(calcular(r));
        const auto fi = de(folha(mat), "FI");
        if (c.paga) {
            ASSERT_EQ(fi.size(), 1u);
            EXPECT_EQ(fi.front().quantidade, M("24"));
            EXPECT_EQ(fi.front().ref, QStringLiteral("03/05/2022"));
            EXPECT_EQ(fi.front().baseCalculo, M("3000"));
            EXPECT_TRUE(sink.textos.isEmpty()) << sink.textos.join('|').toStdString();
        } else {
            EXPECT_TRUE(fi.empty());
            EXPECT_EQ(sink.textos, QStringList{leave::mensagemSemFeriasVencidas(QDate(2024, 5, 20))});
        }
    }
}

// A bond of 3.000,00 admitted on 02/01/2022 with no vacation ever
// registered, dismissed without cause on 31/03/2024 with the notice worked and
// "Férias Vencidas" ticked, with either engine: the period 02/01/2022 to
// 01/01/2023 in double (its concession period ended on 01/01/2024), the period
// 02/01/2023 to 01/01/2024 simple (its concession period runs to 01/01/2025),
// the proportional vacation of 3 months, one third over the three; each
// period captioned on the term and the TRCT.
TEST_F(CalculoRescisaoTest, EveryCompletePeriodDueIsPaidAndTheExpiredOneInDouble)
{
    int n = 0;
    for (const char* novo : {"N", "S"}) {
        SCOPED_TRACE(novo);
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(novo)}});
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        vinculo(mat, n, 1, "N", "N", "N", "2022-01-02");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = '2024-03-31', COD_DESLIG = '11' WHERE MATRICULA = :M",
                   {{"M", mat}});
        linha(mat, n, {ev::SB, "30", "3000", "3000", 'D', "2024", "02"});
        linha(mat, n, {ev::SB, "30", "3000", "3000", 'C', "2024", "03"});
        tx.commitRetaining();
        const std::int64_t r = rescisao(mat, "2", "1", "2024", "03");
        tx.execute("UPDATE RESCISAO SET FERIAS_VENCIDAS = 'S' WHERE CODIGO = :C", {{"C", r}});
        tx.commitRetaining();
        sink.textos.clear();
        ASSERT_TRUE(calcular(r, "2024", "03")) << sink.textos.join('|').toStdString();
        EXPECT_TRUE(sink.textos.isEmpty()) << sink.textos.join('|').toStdString();

        const auto mar = folha(mat, "2024", "03");
        const auto fi = de(mar, "FI");
        ASSERT_EQ(fi.size(), 2u);
        EXPECT_EQ(fi[0].ref, QStringLiteral("02/01/2022"));
        EXPECT_EQ(fi[0].quantidade, M("24"));
        EXPECT_EQ(fi[0].baseCalculo, M("3000"));
        EXPECT_EQ(fi[0].vlTotalPro, M("6000"));
        EXPECT_EQ(fi[1].ref, QStringLiteral("02/01/2023"));
        EXPECT_EQ(fi[1].quantidade, M("12"));
        EXPECT_EQ(fi[1].vlTotalPro, M("3000"));
        ASSERT_EQ(de(mar, "FP").size(), 1u);
        EXPECT_EQ(de(mar, "FP").front().quantidade, M("3"));
        EXPECT_EQ(de(mar, "FP").front().vlTotalPro, M("750"));
        // 2.000,00 + 1.000,00 + 250,00.
        ASSERT_EQ(de(mar, "TP").size(), 1u);
        EXPECT_EQ(de(mar, "TP").front().vlTotalPro, M("3250"));
        EXPECT_EQ(de(mar, "DP").front().vlTotalPro, M("750"));
        EXPECT_TRUE(de(mar, "AV").empty());
        EXPECT_EQ(de(mar, "SB").front().vlTotalPro, M("3000"));

        // The term from the calculation: each period under its caption, its twelfths as its reference.
        leave::CalculoRescisao calculo(ambiente(), {});
        const leave::ExibicaoRescisao ex = calculo.exibir(mat, "2024", "03");
        leave::PeriodosFeriasVencidas periodos(tx);
        const leave::ItensTermo termo = leave::itensTermo(
            ex.linhas, leave::lerConfiguracaoTermo(tx),
            [&](const calculation::PayRow& l) {
                return periodos.linha("2024", "03", mat, l.cprov, l.quantidade, l.ref);
            });
        QStringList vencidas;
        for (const leave::ItemTermo& i : termo.itens)
            if (i.linha.linha.cprov.trimmed() == QLatin1String("FI"))
                vencidas << i.linha.nome + u'|' + i.referencia + u'|' + i.linha.linha.vlTotalPro->toString(2);
        EXPECT_EQ(vencidas, (QStringList{"Férias Vencidas 02/01/2022-01/01/2023 (dobro)|24/12|6000.00",
                                         "Férias Vencidas 02/01/2023-01/01/2024|12/12|3000.00"}));

        const auto leitura = leave::lerTRCT(tx, {mat, "2024", "03", {}, {}, {}, {}});
        ASSERT_TRUE(leitura.has_value());
        const leave::RegistroTRCT trct = leave::montarRegistroTRCT(*leitura);
        // 66.1 and 66.2, each period its field, oldest first; no vacation pay of the month (FE).
        QStringList campos66;
        for (const leave::FeriasVencidasPeriodo& f : trct.ferVencidas)
            campos66 << leave::textoPeriodoFeriasVencidas(f) + u'|' + f.valor.toString(2);
        EXPECT_EQ(campos66, (QStringList{"02/01/2022 a 01/01/2023 (em dobro)|6000.00",
                                         "02/01/2023 a 01/01/2024|3000.00"}));
        EXPECT_EQ(trct.fer, M("0"));
        EXPECT_EQ(trct.ferPro, M("750"));
        EXPECT_EQ(trct.ferTer, M("3250"));
        EXPECT_EQ(trct.ferInd, M("0"));

        // A second run keeps the rows as they are.
        ASSERT_TRUE(calcular(r, "2024", "03"));
        const auto fi2 = de(folha(mat, "2024", "03"), "FI");
        ASSERT_EQ(fi2.size(), 2u);
        EXPECT_EQ(fi2[0].codigo, fi[0].codigo);
        EXPECT_EQ(fi2[1].codigo, fi[1].codigo);
    }
}

// A period registered in part is taken by the days registered for it (CLT art. 134 § 1º): the rest is
// owed at the rescission. Admitted on 01/03/2020 at 3.000,00 with a first part of 10 days of the period
// 01/03/2020 to 28/02/2021 registered, with either engine, by hand on the base of the month before the
// dismissal (3.000,00):
// - dismissed without cause on 15/04/2022, the notice indemnified (30 + 2 x 3 = 36 days, to 21/05/2022):
//   the other 20 days of the first period in double, its concession period having ended on 28/02/2022
//   (art. 137): 40 days, 16 twelfths, 3.000,00 x 16 / 12 = 4.000,00, REF the period's first day; the
//   period 01/03/2021 to 28/02/2022 whole and simple (its concession runs to 28/02/2023): 12/12,
//   3.000,00; the notice's vacation 1/12 (21 days of May), 250,00, without REF; the proportional
//   vacation 01/03 to 15/04/2022, 2/12, 500,00; the third of all of it (4.000,00 + 3.000,00 + 250,00 +
//   500,00) / 3 = 2.583,33; the notice 3.000,00 / 30 x 36 = 3.600,00; the thirteenth 4/12, 1.000,00, and
//   the notice's 1/12, 250,00; the balance of 15 days, 1.500,00; with the notice worked, the same
//   periods, the proportional 2/12 and the third (4.000,00 + 3.000,00 + 500,00) / 3 = 2.500,00;
// - dismissed on 15/04/2021 with the notice worked, the first period's concession still running: its 20
//   days simple, 8 twelfths, 2.000,00; the proportional 2/12, 500,00; the third (2.000,00 + 500,00) / 3.
// Unticked "Férias Vencidas" names each period with the days owed; ticked, each is paid, the term and
// the TRCT name the period with its days, and a second run keeps the rows.
TEST_F(CalculoRescisaoTest, APeriodTakenInPartOwesTheRestWithItsThird)
{
    struct Caso
    {
        const char* deslig;
        const char* aviso;
        const char* mesAnterior;
        const char* naoPagos;                  // the periods the run names unpaid
        std::vector<const char*> fi;           // REF|QUANTIDADE|VL_TOTAL_PRO of each FI row, by CODIGO
        const char* fp;
        const char* tp;
        std::vector<const char*> termo;        // caption|reference|amount of the FI rows listed
        std::vector<const char*> trct;         // 66's periods, oldest first
    };
    const Caso casos[] = {
        {"2021-04-15", "1", "03",
         "01/03/2020 a 28/02/2021 (20 dias)",
         {"01/03/2020|8|2000"}, "500", "833.33",
         {"Férias Vencidas 01/03/2020-28/02/2021 (20 dias)|8/12|2000.00"},
         {"01/03/2020 a 28/02/2021 (20 dias)"}},
        {"2022-04-15", "2", "03",
         "01/03/2020 a 28/02/2021 (20 dias; em dobro: concessivo vencido em 28/02/2022)\r01/03/2021 a 28/02/2022",
         {"-|1|250", "01/03/2020|16|4000", "01/03/2021|12|3000"}, "500", "2583.33",
         {"Evento|1/12|250.00", "Férias Vencidas 01/03/2020-28/02/2021 (20 dias, dobro)|16/12|4000.00",
          "Férias Vencidas 01/03/2021-28/02/2022|12/12|3000.00"},
         {"01/03/2020 a 28/02/2021 (20 dias, em dobro)", "01/03/2021 a 28/02/2022"}},
        {"2022-04-15", "1", "03",
         "01/03/2020 a 28/02/2021 (20 dias; em dobro: concessivo vencido em 28/02/2022)\r01/03/2021 a 28/02/2022",
         {"01/03/2020|16|4000", "01/03/2021|12|3000"}, "500", "2500",
         {"Férias Vencidas 01/03/2020-28/02/2021 (20 dias, dobro)|16/12|4000.00",
          "Férias Vencidas 01/03/2021-28/02/2022|12/12|3000.00"},
         {"01/03/2020 a 28/02/2021 (20 dias, em dobro)", "01/03/2021 a 28/02/2022"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QDate deslig = QDate::fromString(QString::fromLatin1(c.deslig), Qt::ISODate);
        const QByteArray ano = QByteArray::number(deslig.year());
        for (const char* novo : {"N", "S"}) {
            SCOPED_TRACE(std::string(c.deslig) + " " + novo);
            tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :S", {{"S", QString::fromLatin1(novo)}});
            const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
            vinculo(mat, n, 1, "N", "N", "N", "2020-03-01");
            tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D, COD_DESLIG = '11' WHERE MATRICULA = :M",
                       {{"D", deslig}, {"M", mat}});
            // The first part of the first period: 10 days in March 2021.
            tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, "
                       "ANO_REF, MES_REF, TIPOFOLHA) VALUES (GEN_ID(GEN_FERIAS_ID, 1), :P, :M, '2020-03-01', "
                       "'2021-02-28', '2021-03-01', '2021-03-10', '2021', '03', 'N')",
                       {{"P", n}, {"M", mat}});
            linha(mat, n, {ev::SB, "30", "3000", "3000", 'D', ano.constData(), c.mesAnterior});
            linha(mat, n, {ev::SB, "30", "3000", "3000", 'C', ano.constData(), "04"});
            tx.commitRetaining();
            const std::int64_t r = rescisao(mat, "2", c.aviso, ano.constData(), "04");

            // Unticked: nothing of the vacation due is paid, and the run names what is owed.
            sink.textos.clear();
            ASSERT_TRUE(calcular(r, ano.constData(), "04")) << sink.textos.join('|').toStdString();
            ASSERT_EQ(sink.textos.size(), 1) << sink.textos.join('|').toStdString();
            EXPECT_TRUE(sink.textos.front().contains(QString::fromUtf8(c.naoPagos))) << sink.textos.front().toStdString();
            EXPECT_TRUE(sink.textos.front().contains(QStringLiteral("sem férias registradas, no todo ou em parte,")));

            tx.execute("UPDATE RESCISAO SET FERIAS_VENCIDAS = 'S' WHERE CODIGO = :C", {{"C", r}});
            tx.commitRetaining();
            sink.textos.clear();
            ASSERT_TRUE(calcular(r, ano.constData(), "04")) << sink.textos.join('|').toStdString();
            EXPECT_TRUE(sink.textos.isEmpty()) << sink.textos.join('|').toStdString();
            const auto abr = folha(mat, ano.constData(), "04");
            QStringList fi;
            for (const calculation::PayRow& l : de(abr, "FI")) {
                EXPECT_EQ(l.baseCalculo, M("3000"));
                fi << l.ref.value_or(QStringLiteral("-")) + u'|' + l.quantidade.toString(0) + u'|'
                          + l.vlTotalPro->toString(0);
            }
            QStringList esperadas;
            for (const char* e : c.fi)
                esperadas << QString::fromLatin1(e);
            EXPECT_EQ(fi, esperadas);
            ASSERT_EQ(de(abr, "FP").size(), 1u);
            EXPECT_EQ(de(abr, "FP").front().quantidade, M("2"));
            EXPECT_EQ(de(abr, "FP").front().vlTotalPro, M(c.fp));
            ASSERT_EQ(de(abr, "TP").size(), 1u);
            EXPECT_EQ(de(abr, "TP").front().vlTotalPro, M(c.tp));
            EXPECT_EQ(de(abr, "SB").front().vlTotalPro, M("1500"));
            EXPECT_EQ(de(abr, "DP").front().vlTotalPro, M("1000"));   // 4/12 of the year's thirteenth
            if (QByteArray(c.aviso) == "2") {
                EXPECT_EQ(de(abr, "AV").front().vlTotalPro, M("3600"));
                EXPECT_EQ(de(abr, "DI").front().vlTotalPro, M("250"));
            } else {
                EXPECT_TRUE(de(abr, "AV").empty());
                EXPECT_TRUE(de(abr, "DI").empty());
            }

            // The term from the calculation: each period under its caption with its days, the notice's
            // twelfths under the event's name.
            leave::CalculoRescisao calculo(ambiente(), {});
            const leave::ExibicaoRescisao ex = calculo.exibir(mat, QString::fromLatin1(ano), "04");
            leave::PeriodosFeriasVencidas periodos(tx);
            const leave::ItensTermo termo =
                leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(tx), [&](const calculation::PayRow& l) {
                    return periodos.linha(QString::fromLatin1(ano), "04", mat, l.cprov, l.quantidade, l.ref);
                });
            QStringList vencidas;
            for (const leave::ItemTermo& i : termo.itens)
                if (i.linha.linha.cprov.trimmed() == QLatin1String("FI"))
                    vencidas << i.linha.nome + u'|' + i.referencia + u'|' + i.linha.linha.vlTotalPro->toString(2);
            QStringList termoEsperado;
            for (const char* e : c.termo)
                termoEsperado << QString::fromUtf8(e);
            EXPECT_EQ(vencidas, termoEsperado);

            const auto leitura = leave::lerTRCT(tx, {mat, QString::fromLatin1(ano), "04", {}, {}, {}, {}});
            ASSERT_TRUE(leitura.has_value());
            QStringList trct;
            for (const auto& v : leave::montarRegistroTRCT(*leitura).ferVencidas)
                trct << leave::textoPeriodoFeriasVencidas({v.periodo, v.dobro, v.dias});
            QStringList trctEsperado;
            for (const char* e : c.trct)
                trctEsperado << QString::fromUtf8(e);
            EXPECT_EQ(trct, trctEsperado);

            // A second run keeps the rows as they are.
            std::vector<std::int64_t> codigos;
            for (const calculation::PayRow& l : de(abr, "FI"))
                codigos.push_back(*l.codigo);
            ASSERT_TRUE(calcular(r, ano.constData(), "04"));
            std::vector<std::int64_t> depois;
            for (const calculation::PayRow& l : de(folha(mat, ano.constData(), "04"), "FI"))
                depois.push_back(*l.codigo);
            EXPECT_EQ(depois, codigos);
        }
    }
}

// What a period's records take of its 30 days decides what is owed of it: the enjoyment's days, a whole
// calendar month as a month's vacation (the automatic and collective records, February too), and the ten
// days of a third sold (a pecuniary allowance, AP, in the payroll that paid the record); a record whose
// dates give no length counts whole. Admitted 01/03/2020, dismissed 15/04/2022.
TEST_F(CalculoRescisaoTest, TheDaysRegisteredForAPeriodDecideWhatIsOwedOfIt)
{
    evento(67, "AP", '+', 'M', false, false, false, false, nullptr, "067");
    struct Registro
    {
        const char* inicio;
        const char* fim;
        const char* mes;   // of 2021, the payroll that paid it
        bool abono;        // an AP row in that payroll
    };
    struct Caso
    {
        const char* nome;
        std::vector<Registro> registros;
        const char* devido;   // what is owed of the period 01/03/2020 to 28/02/2021; "" nothing
    };
    const Caso casos[] = {
        {"uma parte de 10 dias", {{"2021-03-01", "2021-03-10", "03", false}}, "20 dias; em dobro"},
        {"duas partes, de 14 e de 10 dias",
         {{"2021-03-01", "2021-03-14", "03", false}, {"2021-07-01", "2021-07-10", "07", false}},
         "6 dias; em dobro"},
        {"30 dias", {{"2021-03-01", "2021-03-30", "03", false}}, ""},
        {"31 dias", {{"2021-07-01", "2021-07-31", "07", false}}, ""},
        {"fevereiro inteiro", {{"2022-02-01", "2022-02-28", "02", false}}, ""},
        {"20 dias e o terço vendido", {{"2021-06-01", "2021-06-20", "06", true}}, ""},
        {"20 dias sem venda", {{"2021-06-01", "2021-06-20", "06", false}}, "10 dias; em dobro"},
        {"o fim antes do início", {{"2021-06-20", "2021-06-01", "06", false}}, ""},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        vinculo(mat, n, 1, "N", "N", "N", "2020-03-01");
        for (const Registro& r : c.registros) {
            const QDate ini = QDate::fromString(QString::fromLatin1(r.inicio), Qt::ISODate);
            tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, "
                       "ANO_REF, MES_REF, TIPOFOLHA) VALUES (GEN_ID(GEN_FERIAS_ID, 1), :P, :M, '2020-03-01', "
                       "'2021-02-28', :GI, :GF, :A, :MES, 'N')",
                       {{"P", n}, {"M", mat}, {"GI", ini},
                        {"GF", QDate::fromString(QString::fromLatin1(r.fim), Qt::ISODate)},
                        {"A", QString::number(ini.year())}, {"MES", QString::fromLatin1(r.mes)}});
            if (r.abono)
                linha(mat, n, {67, "1", "1333.33", "1333.33", 'D', "2021", r.mes});
        }
        const std::optional<leave::DadosFerias> d = leave::lerDadosFerias(tx, mat);
        ASSERT_TRUE(d.has_value());
        const std::vector<leave::PeriodoVencido> v = leave::periodosVencidos(*d, QDate(2022, 4, 15));
        QString devido;
        for (const leave::PeriodoVencido& p : v)
            if (p.periodo.numero == 1)
                devido = leave::textoPeriodosVencidos({p});
        const QString esperado =
            *c.devido ? QStringLiteral("01/03/2020 a 28/02/2021 (%1: concessivo vencido em 28/02/2022)")
                            .arg(QString::fromLatin1(c.devido))
                      : QString();
        EXPECT_EQ(devido, esperado);
        // The next period, without a record, is owed whole and simple.
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(leave::textoPeriodosVencidos({v.back()}), QStringLiteral("01/03/2021 a 28/02/2022"));
    }
}

// One reading of an FI row of the vacation due serves every document: its period by its REF, double
// when it pays more than a simple period or its period's concession ended before the dismissal, its
// days from its twelfths; the notice's twelfths (no REF, fewer than 12) are none of it.
TEST(RescisaoRegras, WhatAVacationDueRowPaysAndItsCaption)
{
    struct Caso
    {
        const char* cprov;
        const char* quantidade;
        const char* ref;      // nullptr: none
        const char* deslig;
        const char* legenda;  // nullptr: no vacation due
        const char* trct;
    };
    const Caso casos[] = {
        {"FI", "12", "01/03/2021", "2022-04-15", "Férias Vencidas 01/03/2021-28/02/2022", "01/03/2021 a 28/02/2022"},
        {"FI", "24", "01/03/2020", "2022-04-15", "Férias Vencidas 01/03/2020-28/02/2021 (dobro)",
         "01/03/2020 a 28/02/2021 (em dobro)"},
        {"FI", "16", "01/03/2020", "2022-04-15", "Férias Vencidas 01/03/2020-28/02/2021 (20 dias, dobro)",
         "01/03/2020 a 28/02/2021 (20 dias, em dobro)"},
        {"FI", "8", "01/03/2020", "2021-04-15", "Férias Vencidas 01/03/2020-28/02/2021 (20 dias)",
         "01/03/2020 a 28/02/2021 (20 dias)"},
        {"FI", "12", "01/03/2020", "2022-04-15", "Férias Vencidas 01/03/2020-28/02/2021 (15 dias, dobro)",
         "01/03/2020 a 28/02/2021 (15 dias, em dobro)"},
        {"FI", "6.8", "01/03/2021", "2022-04-15", "Férias Vencidas 01/03/2021-28/02/2022 (17 dias)",
         "01/03/2021 a 28/02/2022 (17 dias)"},
        {"FI", "24", nullptr, "2022-04-15", "Férias Vencidas (dobro)", "(em dobro)"},
        {"FI", "1", nullptr, "2022-04-15", nullptr, nullptr},
        {"FI", "3", "3/12", "2022-04-15", nullptr, nullptr},
        {"FE", "12", "01/03/2021", "2022-04-15", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.quantidade) + " " + (c.ref ? c.ref : "-"));
        const std::optional<QString> ref = c.ref ? std::optional<QString>(QString::fromLatin1(c.ref)) : std::nullopt;
        const std::optional<leave::FeriasVencidaDaLinha> f = leave::feriasVencidaDaLinha(
            QString::fromLatin1(c.cprov), M(c.quantidade), ref, QDate(2020, 3, 1),
            QDate::fromString(QString::fromLatin1(c.deslig), Qt::ISODate));
        EXPECT_EQ(f.has_value(), c.legenda != nullptr);
        EXPECT_EQ(leave::linhaFeriasVencidas(QString::fromLatin1(c.cprov), M(c.quantidade), ref), c.legenda != nullptr);
        if (!f || !c.legenda)
            continue;
        EXPECT_EQ(leave::textoFeriasVencidas(*f), QString::fromUtf8(c.legenda));
        EXPECT_EQ(leave::textoPeriodoFeriasVencidas(*f), QString::fromUtf8(c.trct));
    }
}

// A period is paid in double only once its concession period (the twelve
// months after it ends, CLT art. 134) ended before the dismissal; a period
// taken or lost to a leave without vacation rights is not due at all.
TEST(RescisaoRegras, ConcessionPeriodEndedOrRunning)
{
    struct Caso
    {
        const char* nome;
        const char* admissao;
        const char* deslig;
        const char* esperado;   // period starts, "*" after a double one
    };
    const Caso casos[] = {
        {"o caso de 2022", "2022-01-02", "2024-03-31", "02/01/2022* 02/01/2023"},
        {"concessivo termina no desligamento: simples", "2022-01-02", "2024-01-01", "02/01/2022 02/01/2023"},
        {"concessivo terminou na véspera: dobro", "2022-01-02", "2024-01-02", "02/01/2022* 02/01/2023"},
        {"três períodos", "2021-01-02", "2024-03-31", "02/01/2021* 02/01/2022* 02/01/2023"},
        {"um período, concessivo correndo", "2023-01-02", "2024-03-31", "02/01/2023"},
        {"menos de um ano", "2023-06-01", "2024-03-31", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        leave::DadosFerias d;
        d.admissao = QDate::fromString(QString::fromLatin1(c.admissao), Qt::ISODate);
        QStringList r;
        for (const leave::PeriodoVencido& v :
             leave::periodosVencidos(d, QDate::fromString(QString::fromLatin1(c.deslig), Qt::ISODate)))
            r << leave::refPeriodoVencido(v.periodo) + (v.dobro ? QStringLiteral("*") : QString());
        EXPECT_EQ(r.join(u' '), QString::fromLatin1(c.esperado));
    }
    // Taken and lost periods are left out; the REF names its period back.
    leave::DadosFerias d;
    d.admissao = QDate(2021, 1, 2);
    d.iniciosFerias = {QDate(2022, 1, 2)};
    d.afastamentos = {{QDate(2023, 2, 1), QDate(2023, 5, 1), QStringLiteral("LICENÇA")}};
    const std::vector<leave::PeriodoVencido> v = leave::periodosVencidos(d, QDate(2024, 3, 31));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v.front().periodo.inicio, QDate(2021, 1, 2));
    EXPECT_TRUE(v.front().dobro);
    EXPECT_EQ(v.front().dozeAvos(), M("24"));
    const std::optional<leave::PeriodoAquisitivo> p = leave::periodoDaRef(d.admissao, QStringLiteral("02/01/2023"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->fim, QDate(2024, 1, 1));
    EXPECT_FALSE(leave::periodoDaRef(d.admissao, QStringLiteral("12/12")).has_value());
    EXPECT_FALSE(leave::periodoDaRef(d.admissao, QStringLiteral("03/01/2023")).has_value());
}

// A kind of rescission that pays another cause than the bond's dismissal code declares is said before
// anything is computed, naming both and the kind the code asks for; nothing of the month changes. A kind
// that agrees with the code, or a code no kind claims (a death), is computed.
TEST_F(CalculoRescisaoTest, KindThatDisagreesWithTheDismissalCodeIsRefusedBeforeTheRun)
{
    motor = Motor::Nulo;
    struct Caso
    {
        const char* tipo;
        const char* causa;
        const char* tipoDaCausa;   // the kind the message names, or none when the run goes through
    };
    const Caso casos[] = {
        {"2", "10", "3 - Dispensa com Justa Causa."}, {"1", "11", "2 - Dispensa sem Justa Causa."},
        {"3", "21", "1 - Pedido de Demissão."},       {"4", "11", "2 - Dispensa sem Justa Causa."},
        {"2", "70", "4 - Aposentadoria"},             {"2", "11", nullptr},
        {"2", "12", nullptr},                         {"1", "21", nullptr},
        {"3", "10", nullptr},                         {"4", "72", nullptr},
        {"1", "60", nullptr},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " / " + c.causa);
        const QString mat = QString::number(++n).rightJustified(7, QLatin1Char('0'));
        dispensado(mat, n, 1, "2024-05-20");
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET COD_DESLIG = :C WHERE MATRICULA = :M",
                   {{"C", QString::fromLatin1(c.causa)}, {"M", mat}});
        tx.commitRetaining();
        const std::int64_t r = rescisao(mat, c.tipo, "2");
        sink.textos.clear();
        const bool calculou = calcular(r);
        if (!c.tipoDaCausa) {
            EXPECT_TRUE(calculou) << sink.textos.join('|').toStdString();
            EXPECT_TRUE(sink.textos.isEmpty()) << sink.textos.join('|').toStdString();
            continue;
        }
        EXPECT_FALSE(calculou);
        EXPECT_EQ(rescisorias(mat), QString());
        EXPECT_EQ(uma(mat, "SB").quantidade, M("15"));
        ASSERT_EQ(sink.textos.size(), 1) << sink.textos.join('|').toStdString();
        const QString& texto = sink.textos.front();
        const QString tipo = leave::itensTipoRescisao().at(QString::fromLatin1(c.tipo).toInt() - 1);
        for (const QString& parte : {QStringLiteral("O tipo de rescisão \"") + tipo + QStringLiteral("\""),
                                     QStringLiteral("código de desligamento ") + QString::fromLatin1(c.causa),
                                     QStringLiteral("o tipo é \"") + QString::fromUtf8(c.tipoDaCausa) + u'"',
                                     QStringLiteral("\"Cód. Desligamento\"")})
            EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << " in " << texto.toStdString();
    }
}

} // namespace calculo_rescisao_test
