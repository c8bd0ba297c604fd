// The collective vacations: the two lists and their searches, the records
// written for the chosen bonds (once, updated on a second run, never for
// bonds admitted in the competence's month), the periods' cancel, and the
// chosen bonds read back in groups of bound values.

#include "leave/forms/TFrmFeriasColetivas.h"

#include "../leave/LeaveDb.h"
#include "TestDatabase.h"
#include "data/TDm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace leave;
using namespace leave::forms;

namespace ferias_coletivas_test {

std::vector<CandidatoColetivo> candidatos()
{
    return {{QStringLiteral("0000101"), QStringLiteral("ANA LIMA"), 0, QStringLiteral("0"), 1},
            {QStringLiteral("0000102"), QStringLiteral("MARIA D'ÁVILA"), 0, QStringLiteral("1"), 2},
            {QStringLiteral("0000103"), QStringLiteral("JOSE SOUZA"), 0, QStringLiteral("0"), 3}};
}

QStringList matriculas(const std::vector<CandidatoColetivo>& v)
{
    QStringList m;
    for (const CandidatoColetivo& c : v)
        m << c.matricula;
    return m;
}

TEST(ListasFeriasColetivas, SearchesInMemoryAndKeepTheCandidatesOrder)
{
    ListasFeriasColetivas l(candidatos());
    l.setBuscaOrigem(QStringLiteral("d'ávila"), false);
    ASSERT_EQ(l.visiveisOrigem(), std::vector<int>{1});
    l.setBuscaOrigem(QStringLiteral("0103"), false);
    EXPECT_EQ(l.visiveisOrigem(), std::vector<int>{2});
    // The box keeps only the bonds admitted in the competence's month, also with an empty text.
    l.setBuscaOrigem(QString(), true);
    EXPECT_EQ(l.visiveisOrigem(), std::vector<int>{1});
    l.setBuscaOrigem(QStringLiteral("ana"), true);
    EXPECT_TRUE(l.visiveisOrigem().empty());

    l.setBuscaOrigem(QString(), false);
    l.moverParaDestino({2, 0});
    EXPECT_EQ(matriculas(l.destino()), QStringList({"0000101", "0000103"}));
    l.moverParaDestino({0});
    EXPECT_EQ(matriculas(l.destino()), QStringList({"0000101", "0000102", "0000103"}));
    // "All" moves only what passes the list's search.
    l.setBuscaDestino(QStringLiteral("souza"));
    l.moverTodosParaOrigem();
    EXPECT_EQ(matriculas(l.origem()), QStringList({"0000103"}));
    EXPECT_EQ(matriculas(l.destino()), QStringList({"0000101", "0000102"}));
}

struct Pergunta : ui::IQuestion
{
    bool resposta = true;
    QStringList feitas;
    bool askYesNo(const QString&, const QString& text) override
    {
        feitas << text;
        return resposta;
    }
};

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

class Coletivas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.setMessages(&mensagens);
        dm.connectMain(p);
        leavetest::estrutura(dm.VADIravid);
        const char* nomes[] = {"ANA LIMA", "MARIA D'ÁVILA", "JOSE SOUZA"};
        for (int i = 0; i < 3; ++i) {
            leavetest::pessoa(dm.VADIravid, i + 1, QString::fromUtf8(nomes[i]));
            leavetest::vinculo(dm.VADIravid, i + 1, QStringLiteral("000010%1").arg(i + 1), i + 1,
                               i == 1 ? "2019-07-01" : "2019-03-01");
        }
        automatico("S");
    }
    void TearDown() override { dm.disconnectAll(); }

    void automatico(const char* valor)
    {
        dm.VADIravid.execute("UPDATE PARAMS_SYSTEM SET FRM_FERIAS_AUTOMATICO = :V", {{"V", valor}});
        dm.commitRetaining();
    }

    std::unique_ptr<TFrmFeriasColetivas> abrir(std::vector<CandidatoColetivo> c = candidatos(), bool confirmar = true)
    {
        FeriasColetivasContext ctx;
        ctx.confirmar = confirmar;
        ctx.dm = &dm;
        ctx.messages = &mensagens;
        ctx.question = &pergunta;
        ctx.errorHandler = [](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                ADD_FAILURE() << x.what();
            }
        };
        ctx.pedirPeriodos = [this]() -> std::optional<PeriodosFerias> {
            ++periodosPedidos;
            return periodos;
        };
        return std::make_unique<TFrmFeriasColetivas>(ctx, std::move(c), QStringLiteral("2025"), QStringLiteral("07"));
    }

    // FERIAS rows as "MATRICULA|GOZOINI|ANO_REF|MES_REF|TIPOFOLHA", by registration.
    QStringList registros()
    {
        QStringList out;
        db::Query q(dm.VADIravid, "SELECT MATRICULA, GOZOINI, ANO_REF, MES_REF, TIPOFOLHA, CD_FUNCIONA FROM FERIAS "
                                  "ORDER BY MATRICULA, CODIGO");
        q.execute();
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                       .join('|');
        return out;
    }

    testsupport::TestDatabase files;
    TDm dm;
    Mensagens mensagens;
    Pergunta pergunta;
    std::optional<PeriodosFerias> periodos =
        PeriodosFerias{QDate(2025, 7, 1), QDate(2025, 7, 30), QDate(2024, 3, 1), QDate(2025, 2, 28)};
    int periodosPedidos = 0;
};

TEST_F(Coletivas, RecordsTheChosenBondsOnceAndUpdatesThemOnASecondRun)
{
    auto f = abrir();
    f->BtnIncluirTodos->click();
    f->BTNExecutar->click();
    EXPECT_TRUE(f->executado());
    EXPECT_EQ(pergunta.feitas, QStringList{QStringLiteral("Alguns servidores selecionados não possuem férias "
                                                          "cadastradas no período.\rDeseja cadastrá-las?")});
    // MARIA, admitted in July, gets none.
    EXPECT_EQ(registros(), QStringList({"0000101|2025-07-01|2025|07|F|1", "0000103|2025-07-01|2025|07|F|3"}));
    ASSERT_EQ(f->escolhidos().size(), 3u);
    EXPECT_EQ(f->escolhidos()[1].matricula, QStringLiteral("0000102"));
    EXPECT_EQ(f->escolhidos()[1].cdFunciona, 2);
    EXPECT_EQ(f->escolhidos()[1].cargo, 1);

    periodos->gozoInicio = QDate(2025, 7, 10);
    auto g = abrir();
    g->BtnIncluirTodos->click();
    g->BTNExecutar->click();
    EXPECT_EQ(registros(), QStringList({"0000101|2025-07-10|2025|07|F|1", "0000103|2025-07-10|2025|07|F|3"}));
}

TEST_F(Coletivas, EveryRecordOfTheCompetenceIsUpdatedAndABondChosenTwiceGetsOne)
{
    // ANA has two records of the competence (one of another payroll type) and
    // one of June; the registration comes with a trailing blank. JOSE is chosen twice.
    const char* ins = "INSERT INTO FERIAS (CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, MES_REF, "
                      "TIPOFOLHA) VALUES (1, '0000101', '2023-03-01', '2024-02-29', :G, :G, :A, :M, :T)";
    dm.VADIravid.execute(ins, {{"G", QDate(2025, 7, 2)}, {"A", "2025"}, {"M", "07"}, {"T", "N"}});
    dm.VADIravid.execute(ins, {{"G", QDate(2025, 7, 3)}, {"A", "2025"}, {"M", "07"}, {"T", "F"}});
    dm.VADIravid.execute(ins, {{"G", QDate(2025, 6, 4)}, {"A", "2025"}, {"M", "06"}, {"T", "F"}});
    std::vector<CandidatoColetivo> c = candidatos();
    c[0].matricula += QLatin1Char(' ');
    c.push_back(c[2]);
    EXPECT_EQ(gravarFeriasColetivas(dm.VADIravid, "2025", "07", c, *periodos), 3);
    EXPECT_EQ(registros(), QStringList({"0000101|2025-07-01|2025|07|F|1", "0000101|2025-07-01|2025|07|F|1",
                                        "0000101|2025-06-04|2025|06|F|1", "0000103|2025-07-01|2025|07|F|3"}));
}

TEST_F(Coletivas, LeavesTheRecordsToTheCallersRunWhenAsked)
{
    // The payroll opening commits the records with its rows, or undoes them with its rows.
    auto f = abrir(candidatos(), false);
    f->BtnIncluirTodos->click();
    f->BTNExecutar->click();
    EXPECT_TRUE(f->executado());
    EXPECT_EQ(registros().size(), 2);
    dm.rollbackRetaining();
    EXPECT_TRUE(registros().isEmpty());
}

TEST_F(Coletivas, WritesNothingWithoutTheSwitchOrThePeriods)
{
    automatico("N");
    auto f = abrir();
    f->BtnIncluirTodos->click();
    f->BTNExecutar->click();
    EXPECT_TRUE(pergunta.feitas.isEmpty());
    EXPECT_TRUE(registros().isEmpty());
    EXPECT_EQ(f->escolhidos().size(), 3u);

    automatico("S");
    pergunta.resposta = false;
    auto g = abrir();
    g->BtnIncluirTodos->click();
    g->BTNExecutar->click();
    EXPECT_EQ(periodosPedidos, 0);
    EXPECT_TRUE(registros().isEmpty());

    // "&Cancelar" in the periods' dialog, even after periods were entered in an earlier run.
    pergunta.resposta = true;
    periodos.reset();
    auto h = abrir();
    h->BtnIncluirTodos->click();
    h->BTNExecutar->click();
    EXPECT_EQ(periodosPedidos, 1);
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Férias não cadastradas devido a não informação dos "
                                                        "períodos.\rOs servidores sem férias cadastradas irão para "
                                                        "folha com valor zerado."));
    EXPECT_TRUE(registros().isEmpty());
    EXPECT_TRUE(h->executado());
}

TEST_F(Coletivas, AnEmptyChoiceKeepsTheDialogOpen)
{
    auto f = abrir();
    f->EBuscaOrigem->setText(QStringLiteral("D'ÁV"));
    ASSERT_EQ(f->GridOrigem->rowCount(), 1);
    EXPECT_EQ(f->GridOrigem->item(0, 1)->text(), QStringLiteral("MARIA D'ÁVILA"));
    f->BTNExecutar->click();
    EXPECT_FALSE(f->executado());
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Nenhum funcionário selecionado."));
    // Only the admitted-in-the-month bonds, chosen with the selection arrow.
    f->EBuscaOrigem->clear();
    f->CBPeriodo->setChecked(true);
    ASSERT_EQ(f->GridOrigem->rowCount(), 1);
    f->GridOrigem->selectRow(0);
    f->BtnIncluir->click();
    EXPECT_EQ(f->GridDestino->rowCount(), 1);
    EXPECT_EQ(f->GridOrigem->rowCount(), 0);
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        f->grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/ferias_coletivas.png");
    f->BTNExecutar->click();
    EXPECT_TRUE(f->executado());
    EXPECT_TRUE(registros().isEmpty());
}

TEST_F(Coletivas, ManyChosenBondsComeBackOnceEach)
{
    db::Query ins(dm.VADIravid, "insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, "
                                "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, "
                                "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, "
                                "INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, "
                                "INO_TETO_MAX, INFSEFIP, NIVEL) values (:K, :M, 1, 1, 1, 1, 1, 1, 0, 0, 0, 200, 40, "
                                "'2019-03-01', 'S', 'S', '001', '1', '1', 'N', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', "
                                "'N', 'N')");
    QStringList todas;
    for (int i = 0; i < 2500; ++i) {
        const QString m = QStringLiteral("%1").arg(2000000 + i, 7, 10, QLatin1Char('0'));
        ins.bind("K", 1000 + i).bind("M", m).executeUpdate();
        todas << m;
    }
    dm.commitRetaining();
    // Asked in reverse order, with a registration twice and one that names no bond.
    QStringList pedidas = todas;
    std::reverse(pedidas.begin(), pedidas.end());
    pedidas << todas.first() << QStringLiteral("9999999");
    const std::vector<VinculoEscolhido> v = lerVinculosEscolhidos(dm.VADIravid, pedidas);
    ASSERT_EQ(v.size(), 2500u);
    EXPECT_EQ(v.front().matricula, todas.last());
    EXPECT_EQ(v.back().matricula, todas.first());
    QSet<QString> vistas;
    for (const VinculoEscolhido& e : v)
        vistas.insert(e.matricula);
    EXPECT_EQ(vistas.size(), 2500);
}

} // namespace ferias_coletivas_test
