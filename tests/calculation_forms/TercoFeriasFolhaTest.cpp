// The vacation's third in the normal payroll that pays it, on a database as the
// installation creates it (its shipped events), by both engines: opening the
// payroll (the first one, or a month carried forward) and saving the vacation
// while the payroll is open put the row of the vacation-third event, computed
// with its incidences; with several such events the picker's choice is used;
// a run that finds a vacation paid without its third names the bond at its end.
//
// Worked case: 4.500,00 in the general regime, 30 days of vacation paid in the
// normal payroll of 2027/03: third 1.500,00, INSS 641,51 on 6.000,00.

#include "FormsFixture.h"

#include "../calculation/EntidadeNova.h"

#include "calculation/CalculoAbertura.h"
#include "calculation/CalculoFolha.h"
#include "calculation/CalculoLote.h"
#include "calculation/TercoFeriasFolha.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "calculation/forms/TFrmCompetencia.h"
#include "data/PayRowStore.h"
#include "data/TDMSAGRESPI.h"
#include "data/TdmSagres.h"
#include "leave/forms/TFrmFerias.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using calculation::Motor;
using calculation::forms::TFrmCompetencia;

// Runs the payroll opening form, the vacation register and the calculation runs against a full
// database, once for each engine. SetUp creates two bonds with the same salary; ferias and
// folhaNormal prepare vacations and payrolls by SQL; competencia and cadastroFerias build the
// forms. The tests then read the result through linhas, sink, entregues and erros. Because ferias
// writes straight to the table, it leaves a vacation without its third until something else puts
// it in.
class TercoFeriasFolha : public ::testing::TestWithParam<Motor>
{
protected:
    // Members are destroyed in reverse order, so the database and the sink, declared before dm,
    // outlive the data module that uses them.
    testsupport::TestDatabase tdb;   // the shipped events
    uitest::RecordingSink sink;
    TDm dm{&sink};
    uitest::FakeQuestion pergunta;
    uitest::FakeGate gate;
    TdmSagres sagres;
    TDMSAGRESPI sagresPi;
    QString nomeform;
    // Payrolls the opening form handed on. One entry shows that the opening ran to its end; an
    // empty list shows that it stopped.
    QList<calculation::FolhaManutencao> entregues;
    // Messages of exceptions caught by the opening form's handler. They do not fail a test by
    // themselves, so the tests assert that this list is empty.
    QStringList erros;
    // The third's event picker: the events offered, the index answered.
    QList<std::vector<std::pair<std::int64_t, QString>>> oferecidos;
    // Starts empty, which stands for a picker closed without a choice; 1 picks the second event
    // offered.
    std::optional<int> escolha;
    std::vector<std::unique_ptr<QWidget>> formas;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        sagres.createDatasets(dm.VADIravid);
        sagresPi.createDatasets(dm.VADIravid);
        // The vacation register is given no engine by the test, so the engine under test also has
        // to stand in the database.
        exec(QStringLiteral("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = '%1'").arg(GetParam() == Motor::Novo ? "S" : "N"));
        instalacao_nova::entidadeEEstrutura(dm.VADIravid);
        exec("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'ASSISTENTE', "
             "'1', 4500, '411010', 'N')");
        exec("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
             "VINCULO_DIRF, REG_PREV, AUTONOMO) VALUES (1, 'CELETISTA', 'X', 'S', '10', 'S', 1, 'N', 1, '1', 'N')");
        // Each %1 takes the same n. '000000%1' makes a seven-digit matricula only for a one-digit
        // n, and the employee's own number is that n without the zeros.
        for (int n : {1, 2}) {
            exec(QStringLiteral("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, "
                                "COD_IBGE, GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, "
                                "SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) "
                                "VALUES (%1, 'PESSOA %1', '1985-03-15', '52998224725', 'RUA A', '10', 'CENTRO', "
                                "'60000000', '2304400', '7', '1', 'SSP', '2000-01-01', '1', '1', '1', 'SOLTEIRO', 'F', "
                                "'BRASILEIRA', '2304400', 'CAPAZ', 'MAE')")
                     .arg(n));
            exec(QStringLiteral("INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, "
                                "ORGAO, CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, "
                                "DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, "
                                "PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, "
                                "DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, SAL_PROP_CH, OPT_PM) VALUES "
                                "(%1, '000000%1', %1, 1, 1, 1, 1, 1, 0, 0, 0, 200, 40, '2018-05-07', 'S', 'S', '001', "
                                "'1234', '123456', 'S', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'N')")
                     .arg(n));
        }
    }
    void TearDown() override
    {
        // The forms hold pointers to dm, sink and pergunta, so they go while those members still
        // exist. Events left over are then run before the next test.
        formas.clear();
        QApplication::processEvents();
    }

    void exec(const QString& sql)
    {
        dm.VADIravid.execute(sql);
        dm.commitRetaining();
    }
    db::Value valor(const QString& sql) { return db::scalar(dm.VADIravid, sql); }

    // The bond's 30 days of vacation paid in the payroll `tipo` of 2027/03.
    void ferias(const char* matricula, const char* tipo = "N")
    {
        // The bond's own row supplies CD_FUNCIONA, and a matricula that does not exist inserts
        // nothing without an error. ANO_REF, MES_REF and TIPOFOLHA say which payroll pays the
        // vacation.
        exec(QStringLiteral("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, "
                            "ANO_REF, MES_REF, TIPOFOLHA) SELECT GEN_ID(GEN_FERIAS_ID, 1), CD_FUNCIONA, MATRICULA, "
                            "'2025-05-07', '2026-05-06', '2027-03-01', '2027-03-30', '2027', '03', '%2' FROM "
                            "VINCULOS_FUNCIONARIO WHERE MATRICULA = '%1'")
                 .arg(QLatin1String(matricula), QLatin1String(tipo)));
    }
    // A second vacation-third event, the shipped one's twin, first by name.
    void segundoEventoTerco()
    {
        // Copies the incidences of the row whose CPROV is 'UT', so both events calculate alike and
        // the code tells them apart. Call it once in a test: afterwards two rows match that
        // condition, and both would be inserted as 900.
        exec("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
             "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, TIPO, OPERACAO, "
             "FIXO, ORDEM, AC_PMSS) SELECT 900, 'AAA TERCO CONSTITUCIONAL', IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
             "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
             "CLASSIFICACAO, TIPO, OPERACAO, FIXO, ORDEM, AC_PMSS FROM PROVENTOS WHERE CPROV = 'UT'");
    }
    // The month's base salary of both bonds, computed as a payroll of its own.
    void folhaNormal(const char* ano, const char* mes)
    {
        // The SB rows go in with zero amounts; calcularLote then computes them from the post's
        // salary and adds the INSS row. Nothing is put in FP_GERADA, so the payroll counts as open
        // until a test marks it FECHADA.
        for (const char* m : {"0000001", "0000002"})
            exec(QStringLiteral("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                                "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, "
                                "ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, "
                                "CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT '2027-01-05', '%2', '%3', 'root', "
                                "V.CD_FUNCIONA, V.MATRICULA, P.CODIGO, 'SB', 'P', 'M', 'S', 30, 0, 0, 'C', 'N', 'N', "
                                "'1', 1, 1, 1, 0, 0, 0, 1, 1 FROM PROVENTOS P, VINCULOS_FUNCIONARIO V WHERE P.CPROV = "
                                "'SB' AND V.MATRICULA = '%1'")
                     .arg(QLatin1String(m), QLatin1String(ano), QLatin1String(mes)));
        calcularLote(ano, mes);
    }
    void calcularLote(const char* ano, const char* mes)
    {
        // Names the engine under test outright. This run computes the rows it finds and reports a
        // missing third; it does not put one in, and the test of the run's warning relies on that.
        calculation::calcularVinculosLote({dm.VADIravid, QString::fromLatin1(ano), QString::fromLatin1(mes), QChar('N'),
                                           GetParam(), "root", QDate(2027, 1, 5), sink},
                                          {{"0000001", 1, std::nullopt, 1, calculation::tdNone},
                                           {"0000002", 2, std::nullopt, 1, calculation::tdNone}});
        dm.commitRetaining();
    }

    // Builds the opening form with its surroundings replaced: permission is granted, today is 2
    // March 2027, and the hand-over, the errors and the picker go to the fixture's lists. The two
    // calculation callbacks run the real engines. The returned form belongs to formas.
    TFrmCompetencia* competencia()
    {
        calculation::forms::CompetenciaContext c;
        c.dm = &dm;
        c.mensagens = &sink;
        c.pergunta = &pergunta;
        c.operador = "ANA";
        c.hoje = [] { return QDate(2027, 3, 2); };
        c.checarpermissoes = [](const QString&, const QString&) { return true; };
        c.abrirManutencao = [this](const calculation::FolhaManutencao& f) {
            entregues << f;
            return true;
        };
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                // An exception_ptr gives no direct access to its text, so it is thrown again to
                // reach what().
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        // The answer is an index into the list offered, not an event code. The list is kept so
        // that tests can check its order and how often the form asked.
        c.escolherEventoTercoFerias = [this](const std::vector<std::pair<std::int64_t, QString>>& eventos) {
            oferecidos << eventos;
            return escolha;
        };
        c.calcular = [this](const QString& ano, const QString& mes, const std::vector<calculation::VinculoACalcular>& v,
                            const std::function<bool(int, int)>& progresso) {
            const calculation::CalculoAbertura a{
                FuncaoGeral::ContextoDe(dm, nullptr, {}),
                calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                ano, mes, "ANA", QDate(2027, 3, 2), sink};
            calculation::calcularVinculosAbertura(a, v, progresso);
        };
        c.calcularGerados = [this](const QString& ano, const QString& mes, QChar tipoFolha, bool motorConfigurado,
                                   const std::vector<calculation::VinculoLote>& v,
                                   const std::function<bool(int, int)>& progresso) {
            // An empty motor leaves the choice to the run; without motorConfigurado the run gets
            // Motor::Novo, whatever engine the test is running with.
            std::optional<Motor> motor;
            if (!motorConfigurado)
                motor = Motor::Novo;
            calculation::calcularVinculosLote({dm.VADIravid, ano, mes, tipoFolha, motor, "ANA", QDate(2027, 3, 2), sink},
                                              v, progresso);
        };
        auto* f = new TFrmCompetencia(std::move(c));
        formas.emplace_back(f);
        f->show();
        return f;
    }
    void abrirMarco(TFrmCompetencia* f)
    {
        f->EAno->setText("2027");
        // The month list counts from 0, so 2 is March.
        f->CBMes_ref->setCurrentIndex(2);
        f->JvDBLookupCombo1->setCurrentIndex(f->JvDBLookupCombo1->findText("Folha Normal"));
        f->BTNOK->click();
    }

    leave::forms::TFrmFerias* cadastroFerias()
    {
        registers::forms::RegisterEnv e;
        e.dm = &dm;
        e.sagres = &sagres;
        e.sagresPi = &sagresPi;
        e.uf = "CE";
        e.usuario = "ANA";
        e.context = ui::RegisterFormContext::fromDm(dm, gate, "T2368801");
        e.context.nomeform = &nomeform;
        e.context.question = &pergunta;
        e.sqlEnv.mensagens = &sink;
        e.sqlEnv.root = tdb.dir() + QLatin1Char('/');
        e.today = [] { return QDate(2027, 3, 2); };
        auto* f = new leave::forms::TFrmFerias(std::move(e));
        formas.emplace_back(f);
        f->show();
        QApplication::processEvents();
        return f;
    }
    // A new vacation of the bond typed and saved: 30 days paid in the normal payroll of 2027/03.
    static void gravarFerias(leave::forms::TFrmFerias* f, const char* matricula)
    {
        // The new record must be open before the fields are set, because they are written straight
        // to the dataset.
        f->BTNnovo->click();
        auto* e = qobject_cast<QLineEdit*>(f->control("MATRICULA"));
        e->setText(QString::fromLatin1(matricula));
        // setText emits neither textEdited nor editingFinished, so both are sent by hand, in the
        // order typing would send them, to make the form treat the matricula as typed.
        emit e->textEdited(e->text());
        emit e->editingFinished();
        ds::Dataset* d = f->dataset(0);
        d->fieldByName("GOZOINI").setValue(QDate(2027, 3, 1));
        d->fieldByName("GOZOFIM").setValue(QDate(2027, 3, 30));
        d->fieldByName("ANO_REF").setAsString("2027");
        d->fieldByName("MES_REF").setAsString("03");
        d->fieldByName("TIPOFOLHA").setAsString("N");
        f->BTNSalvar->click();
    }

    // "matricula CPROV base amount" of the payroll's rows of these categories, committed.
    QStringList linhas(const char* mes = "03", const char* tipo = "N")
    {
        // The amount lies in VL_TOTAL_PRO for earnings or VL_TOTAL_DSP for deductions; COALESCE
        // turns an empty one into 0, so the sum is the amount in either case. The first bond's
        // third reads "0000001 UT 4500.00 1500.00".
        db::Query q(dm.VADIravid,
                    QStringLiteral("SELECT F.MATRICULA, F.CPROV, F.BASE_CALCULO, COALESCE(F.VL_TOTAL_PRO, 0) + "
                                   "COALESCE(F.VL_TOTAL_DSP, 0) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = "
                                   "F.CD_PROVENTO WHERE F.ANO_REF = '2027' AND F.MES_REF = '%1' AND F.TIPOFOLHA = '%2' "
                                   "AND F.CPROV IN ('SB', 'UT', 'IN') ORDER BY F.MATRICULA, P.ORDEM, F.CODIGO")
                        .arg(QLatin1String(mes), QLatin1String(tipo)));
        q.execute();
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                          q.value(2).toCurrency().toString(2), q.value(3).toCurrency().toString(2));
        return r;
    }
    QString diagnostico() { return (linhas().join(", ") + " | " + sink.texts().join(" | ") + " | " + erros.join(" | ")); }
    // Keeps whole messages, so its size counts messages and not the bonds they name.
    QStringList semTerco() const { return sink.texts().filter(QStringLiteral("nenhuma linha do 1/3 de férias")); }

    // The worked case in the bond's payroll: the third on 4.500,00, INSS on 6.000,00 (on 4.500,00 alone it
    // would be 431,51; the row's base is the effective rate).
    void casoTrabalhado(const QStringList& r)
    {
        EXPECT_TRUE(r.contains("0000001 SB 4500.00 4500.00")) << diagnostico().toStdString();
        EXPECT_TRUE(r.contains("0000001 UT 4500.00 1500.00")) << diagnostico().toStdString();
        // The third is 4.500,00 / 3 = 1.500,00, and 4.500,00 + 1.500,00 = 6.000,00 carries the
        // INSS. The base column is the rate 641,51 / 6.000,00 = 10,69 per cent.
        EXPECT_TRUE(r.contains("0000001 IN 10.69 641.51")) << diagnostico().toStdString();
        // Counts over all bonds, so this helper fits only while the first bond alone has its
        // third.
        EXPECT_EQ(r.filter(" UT ").size(), 1) << diagnostico().toStdString();
    }
};

TEST_P(TercoFeriasFolha, TheFirstPayrollsOpeningPutsTheThirdOfTheVacationPaidInIt)
{
    // Both vacations are entered before any payroll exists, so the opening itself has to find
    // them. Only this one names the normal payroll as the one that pays it.
    ferias("0000001");
    ferias("0000002", "F");   // paid in the vacation-advance payroll: not here
    pergunta.answer = true;   // the base salary of every bond
    abrirMarco(competencia());
    ASSERT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    ASSERT_EQ(entregues.size(), 1);
    const QStringList r = linhas();
    casoTrabalhado(r);
    // The other bond: its month only (4.500,00 and its INSS), no third.
    EXPECT_TRUE(r.contains("0000002 SB 4500.00 4500.00")) << diagnostico().toStdString();
    // 431,51 / 4.500,00 = 9,59 per cent: without a third the INSS stays on the salary alone.
    EXPECT_TRUE(r.contains("0000002 IN 9.59 431.51")) << diagnostico().toStdString();
    EXPECT_TRUE(r.filter("0000002 UT").isEmpty()) << diagnostico().toStdString();
    // One shipped third event: no picker; the row written as the calculation's, by the operator.
    EXPECT_TRUE(oferecidos.isEmpty());
    // The columns run together: C, P, N, event 3, quantity 1.000 and user ANA. Rows that differed
    // in one of them would add a comma and a second group.
    EXPECT_EQ(valor("SELECT LIST(DISTINCT ACAO || TIPOPROV || TIPODECIMO || CD_PROVENTO || QUANTIDADE || USUARIO) "
                    "FROM FOLHA WHERE CPROV = 'UT'")
                  .toString(),
              "CPN31.000ANA");
    EXPECT_TRUE(semTerco().isEmpty()) << diagnostico().toStdString();
}

TEST_P(TercoFeriasFolha, ANewMonthCarriedForwardPutsTheThirdAndSeveralEventsAskThePicker)
{
    // February is calculated and then marked closed, so opening March carries it forward instead
    // of starting afresh.
    folhaNormal("2027", "02");
    exec("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) VALUES (GEN_ID(GEN_FP_GERADA_ID, 1), "
         "'2027', '02', 'N', 'FECHADA')");
    ferias("0000001");
    segundoEventoTerco();
    pergunta.answer = true;   // "Deseja realmente abrir ..."
    // Counted after February's rows are in and over the whole table, so rows carried forward would
    // show as well as a third.
    const int antes = valor("SELECT COUNT(*) FROM FOLHA").toInt();
    {
        // The picker closed: nothing written, the form stays open.
        TFrmCompetencia* f = competencia();
        abrirMarco(f);
        ASSERT_EQ(oferecidos.size(), 1);
        ASSERT_EQ(oferecidos[0].size(), 2u);
        // 1/3 DE FÉRIAS (event 3) comes before AAA TERCO CONSTITUCIONAL (900), since the digit
        // sorts before the letter. Index 1 therefore means event 900.
        EXPECT_EQ(oferecidos[0][0].first, 3);   // ordered by name
        EXPECT_EQ(oferecidos[0][1].first, 900);
        EXPECT_TRUE(entregues.isEmpty());
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA").toInt(), antes);
    }
    // The second event chosen: its code on the bond's third.
    escolha = 1;
    abrirMarco(competencia());
    ASSERT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    // Two forms were used and there is one entry in all, so the first handed nothing on.
    ASSERT_EQ(entregues.size(), 1);
    const QStringList r = linhas();
    casoTrabalhado(r);
    EXPECT_TRUE(r.contains("0000002 SB 4500.00 4500.00")) << diagnostico().toStdString();
    EXPECT_TRUE(r.filter("0000002 UT").isEmpty()) << diagnostico().toStdString();
    // LIST without DISTINCT gives one item per row, so "900" also proves that there is a single
    // third and none of event 3.
    EXPECT_EQ(valor("SELECT LIST(CD_PROVENTO) FROM FOLHA WHERE CPROV = 'UT'").toString(), "900");
    EXPECT_TRUE(semTerco().isEmpty()) << diagnostico().toStdString();
}

TEST_P(TercoFeriasFolha, AComplementaryPayrollsOpeningPutsTheThirdOfTheVacationPaidInIt)
{
    ferias("0000001", "C");
    TFrmCompetencia* f = competencia();
    f->EAno->setText("2027");
    f->CBMes_ref->setCurrentIndex(2);
    f->JvDBLookupCombo1->setCurrentIndex(f->JvDBLookupCombo1->findText("Folha Complementar"));
    f->BTNOK->click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    ASSERT_EQ(entregues.size(), 1);
    // The row is there, computed; the payroll has no credit flagged for the third yet, and that is said.
    EXPECT_EQ(linhas("03", "C").filter(" UT "), QStringList{"0000001 UT 0.00 0.00"}) << diagnostico().toStdString();
    EXPECT_EQ(sink.texts().filter(QStringLiteral("calculado sem base")).size(), 1) << diagnostico().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA WHERE TIPOFOLHA = 'N'").toInt(), 0);
}

TEST_P(TercoFeriasFolha, SavingTheVacationWhileItsPayrollIsOpenPutsTheThird)
{
    folhaNormal("2027", "03");
    // The payroll was calculated before the vacation existed; from here a UT row can come only
    // from the save.
    ASSERT_TRUE(linhas().filter(" UT ").isEmpty());
    auto* f = cadastroFerias();
    gravarFerias(f, "1");
    // A record still being edited would mean that the save did not go through.
    ASSERT_FALSE(f->dataset(0)->isEditing()) << diagnostico().toStdString();
    casoTrabalhado(linhas());
    EXPECT_TRUE(linhas().filter("0000002 UT").isEmpty());
    EXPECT_TRUE(sink.texts().contains(QStringLiteral("O 1/3 de férias (evento 3 - 1/3 DE FÉRIAS) foi incluído na folha "
                                                     "03/2027 (tipo N) deste vínculo e calculado.")))
        << diagnostico().toStdString();
    // Committed: a second attachment sees the row.
    {
        // A separate attachment sees only committed rows, whereas reading through dm would also
        // show its own pending ones.
        db::ConnectParams cp;
        cp.database = tdb.mainPath();
        db::Attachment outra = db::Attachment::attach(cp);
        db::Transaction t(outra);
        EXPECT_EQ(db::scalar(t, "SELECT SUM(VL_TOTAL_PRO) FROM FOLHA WHERE CPROV = 'UT'").toCurrency().toString(2),
                  "1500.00");
        t.commit();
    }

    // Several third events: the picker's choice; a bond that has its third is left as it is.
    segundoEventoTerco();
    // The register has its own picker hook, so its offers are kept apart from those of the opening
    // form.
    QList<std::vector<std::pair<std::int64_t, QString>>> oferecidosCadastro;
    f->escolherEventoTerco = [&](const std::vector<std::pair<std::int64_t, QString>>& eventos) {
        oferecidosCadastro << eventos;
        return std::optional<int>(1);
    };
    pergunta.answer = false;   // another bond
    gravarFerias(f, "2");
    ASSERT_EQ(oferecidosCadastro.size(), 1) << diagnostico().toStdString();
    EXPECT_EQ(valor("SELECT CD_PROVENTO || ':' || VL_TOTAL_PRO FROM FOLHA WHERE CPROV = 'UT' AND MATRICULA = '0000002'")
                  .toString(),
              "900:1500.00");
    pergunta.answer = true;   // the same bond again: it has its third
    gravarFerias(f, "2");
    // Still 1: the picker was not asked again. The count of 2 below is one third for each bond.
    EXPECT_EQ(oferecidosCadastro.size(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA WHERE CPROV = 'UT'").toInt(), 2);
}

TEST_P(TercoFeriasFolha, AClosedOrNotYetOpenedPayrollIsLeftToItsOpening)
{
    // Not opened: the vacation is saved and nothing is written.
    auto* f = cadastroFerias();
    gravarFerias(f, "1");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FERIAS").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA").toInt(), 0);
    // Closed: its third could never be paid there, so the vacation is refused, naming the payroll.
    folhaNormal("2027", "03");
    exec("INSERT INTO FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) VALUES (GEN_ID(GEN_FP_GERADA_ID, 1), "
         "'2027', '03', 'N', 'FECHADA')");
    pergunta.answer = false;
    // Drops the messages of the steps above, so that only those of the refused save are read.
    sink.shown.clear();
    gravarFerias(f, "2");
    EXPECT_TRUE(sink.texts().join(u'|').contains(QStringLiteral("A folha 03/2027")) &&
                sink.texts().join(u'|').contains(QStringLiteral("já está fechada")))
        << diagnostico().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FERIAS").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA WHERE CPROV = 'UT'").toInt(), 0);
}

TEST_P(TercoFeriasFolha, ARunThatFindsAVacationWithoutItsThirdNamesTheBondAtItsEnd)
{
    // The vacations are put in by SQL after the payroll, so nothing has added their thirds when
    // the run starts.
    folhaNormal("2027", "03");
    ferias("0000001");
    ferias("0000002", "F");   // the vacation-advance payroll's: not named in the normal one
    sink.shown.clear();
    calcularLote("2027", "03");
    ASSERT_EQ(semTerco().size(), 1) << diagnostico().toStdString();
    EXPECT_TRUE(semTerco()[0].startsWith(QStringLiteral("1 vínculo(s) têm férias a serem pagas nesta folha")));
    // The matricula stands alone between the pairs of carriage returns, so no other bond shares
    // the list.
    EXPECT_TRUE(semTerco()[0].contains(QStringLiteral("\r\r0000001\r\r"))) << semTerco()[0].toStdString();
    EXPECT_FALSE(semTerco()[0].contains(QStringLiteral("0000002")));

    // One bond's calculation names it too.
    sink.shown.clear();
    calculation::PayRowStore store(dm.VADIravid);
    const calculation::ConfiguracaoCalculo cfg = calculation::lerConfiguracaoCalculo(dm.VADIravid);
    FuncaoGeral::SqlEnv env;
    env.mensagens = &sink;
    calculation::ContextoCalculo ctx{FuncaoGeral::DbCtx{dm.VADIravid, env, nullptr, nullptr}, store, cfg, "root",
                                     QDate(2027, 3, 2), sink};
    // The single calculation goes through the engine itself instead of calcularVinculosLote, and
    // must give the same warning.
    std::unique_ptr<calculation::CalculoFolha> motor =
        calculation::EscolherCalculo(calculation::motoresDoPrograma(), ctx, GetParam());
    motor->Calcula("2027", "03", "1", "0000001", QString(), "1", "N", calculation::tdNone);
    ASSERT_EQ(semTerco().size(), 1) << diagnostico().toStdString();
    EXPECT_TRUE(semTerco()[0].contains(QStringLiteral("0000001")));

    // With its third in the payroll the run says nothing of it.
    calculation::incluirTercosFerias(dm.VADIravid, {"2027", "03", QChar('N'), 3, "root", QDate(2027, 3, 2), {}});
    sink.shown.clear();
    calcularLote("2027", "03");
    EXPECT_TRUE(semTerco().isEmpty()) << diagnostico().toStdString();
    casoTrabalhado(linhas());
}

TEST(MensagemSemTercoFerias, ALongListShowsItsFirstThirtyAndTheCount)
{
    QStringList v;
    for (int i = 1; i <= 32; ++i)
        v << QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
    // 32 bonds: the first 30 are listed, up to 0000030, and 32 - 30 = 2 go into the closing count.
    const QString m = calculation::mensagemSemTercoFerias(v);
    EXPECT_TRUE(m.startsWith(QStringLiteral("32 vínculo(s)")));
    EXPECT_TRUE(m.contains(QStringLiteral("0000030\r... e mais 2.")));
    EXPECT_FALSE(m.contains(QStringLiteral("0000031")));
    // No bonds give an empty text, so a caller can tell that there is nothing to show.
    EXPECT_TRUE(calculation::mensagemSemTercoFerias({}).isEmpty());
}

// Each TEST_P above runs twice with the same expected amounts, so the two engines must agree on
// them; the message test is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Motores, TercoFeriasFolha, ::testing::Values(Motor::Novo, Motor::Antigo));

} // namespace
