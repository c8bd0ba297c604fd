// The first normal payroll of a database as the installation creates it (its
// shipped events): opening it offers the base salary to every active bond
// processed in the payroll, writes one row each in one statement and computes
// them, by either engine, in the opening's one transaction.

#include "FormsFixture.h"

#include "calculation/CalculoAbertura.h"
#include "calculation/SalariosBaseAbertura.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "calculation/forms/TFrmCompetencia.h"
#include "ui/TFrmStatus.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using calculation::forms::TFrmCompetencia;

class SalariosBaseAbertura : public ::testing::TestWithParam<calculation::Motor>
{
protected:
    testsupport::TestDatabase tdb;   // the shipped events
    uitest::RecordingSink sink;
    TDm dm{&sink};
    uitest::FakeQuestion pergunta;
    QList<calculation::FolhaManutencao> entregues;
    QStringList erros;
    // The event picker: the events offered, the index answered.
    QList<std::vector<std::pair<std::int64_t, QString>>> oferecidos;
    std::optional<int> escolha;
    int cancelarEm = 0;   // the bond whose progress answers "cancel"

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        exec(QStringLiteral("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = '%1'")
                 .arg(GetParam() == calculation::Motor::Novo ? "S" : "N"));
        exec("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', "
             "'CE') MATCHING (COD_IBGE)");
        exec("INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) VALUES (1, 'MUNICIPIO', '12345678000190', '1', '1244', '582', "
             "'8411600', '1', '2', 'RUA', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', '2402', 2, 1, 20, 'S', "
             "30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000')");
        exec("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'SECRETARIA', '01', '01')");
        exec("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'GABINETE', 1, '01', "
             "'01')");
        exec("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (1, 'PESSOAL', 1, '001', "
             "'N', 'S')");
        exec("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'ASSISTENTE', "
             "'1', 6000, '411010', 'N')");
        // Two bond types: the second is flagged "Não recebe salário base".
        exec("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
             "VINCULO_DIRF, REG_PREV, AUTONOMO, NOT_SB) VALUES (1, 'CELETISTA', 'X', 'S', '10', 'S', 1, 'N', 1, '1', "
             "'N', 'N')");
        exec("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
             "VINCULO_DIRF, REG_PREV, AUTONOMO, NOT_SB) VALUES (2, 'ESTAGIARIO', 'X', 'S', '10', 'S', 1, 'N', 1, '1', "
             "'N', 'S')");
        // matricula, type, admission, active, processed
        const struct
        {
            const char* mat;
            int tipo;
            const char* admissao;
            const char* ativo;
            const char* processa;
        } vinculos[] = {
            {"0000001", 1, "2025-03-01", "S", "S"},   // a whole month
            {"0000002", 1, "2026-01-11", "S", "S"},   // admitted in the month: 20 days
            {"0000003", 1, "2025-03-01", "N", "S"},   // inactive
            {"0000004", 1, "2025-03-01", "S", "N"},   // not processed
            {"0000005", 2, "2025-03-01", "S", "S"},   // its type takes no base salary
            {"0000006", 1, "2026-02-01", "S", "S"},   // admitted after the month
        };
        int n = 0;
        for (const auto& v : vinculos) {
            ++n;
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
                                "(%1, '%2', %1, %3, 1, 1, 1, 1, 0, 0, 0, 200, 40, '%4', '%5', '%6', '001', '1234', "
                                "'123456', 'S', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'N')")
                     .arg(n)
                     .arg(QLatin1String(v.mat))
                     .arg(v.tipo)
                     .arg(QLatin1String(v.admissao), QLatin1String(v.ativo), QLatin1String(v.processa)));
        }
    }

    void exec(const QString& sql)
    {
        dm.VADIravid.execute(sql);
        dm.commitRetaining();
    }
    db::Value valor(const QString& sql) { return db::scalar(dm.VADIravid, sql); }

    std::unique_ptr<TFrmCompetencia> form()
    {
        calculation::forms::CompetenciaContext c;
        c.dm = &dm;
        c.mensagens = &sink;
        c.pergunta = &pergunta;
        c.operador = "ANA";
        c.hoje = [] { return QDate(2026, 1, 5); };
        c.checarpermissoes = [](const QString&, const QString&) { return true; };
        c.abrirManutencao = [this](const calculation::FolhaManutencao& f) {
            entregues << f;
            return true;
        };
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        c.escolherEventoSalarioBase = [this](const std::vector<std::pair<std::int64_t, QString>>& eventos) {
            oferecidos << eventos;
            return escolha;
        };
        c.calcular = [this](const QString& ano, const QString& mes, const std::vector<calculation::VinculoACalcular>& v,
                            const std::function<bool(int, int)>& progresso) {
            const calculation::CalculoAbertura a{
                FuncaoGeral::ContextoDe(dm, nullptr, {}),
                calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
                ano, mes, "ANA", QDate(2026, 1, 5), sink};
            calculation::calcularVinculosAbertura(a, v, [&](int n, int total) {
                if (n == cancelarEm)
                    cancelarNaJanela();
                return progresso(n, total);
            });
        };
        auto f = std::make_unique<TFrmCompetencia>(std::move(c));
        f->show();
        return f;
    }
    static void cancelarNaJanela()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ui::TFrmStatus*>(w); s && s->isVisible()) {
                s->BTNCancelar->click();
                return;
            }
        ADD_FAILURE() << "no status window";
    }
    void abrir(TFrmCompetencia* f)
    {
        f->EAno->setText("2026");
        f->CBMes_ref->setCurrentIndex(0);
        f->JvDBLookupCombo1->setCurrentIndex(f->JvDBLookupCombo1->findText("Folha Normal"));
        f->BTNOK->click();
    }
    // "matricula CPROV quantity amount" of the competence's normal rows, committed.
    QStringList linhas()
    {
        db::Query q(dm.VADIravid, "SELECT F.MATRICULA, F.CPROV, F.QUANTIDADE, COALESCE(F.VL_TOTAL_PRO, 0) + "
                                  "COALESCE(F.VL_TOTAL_DSP, 0) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = "
                                  "F.CD_PROVENTO WHERE F.ANO_REF = '2026' AND F.MES_REF = '01' AND F.TIPOFOLHA = 'N' "
                                  "ORDER BY F.MATRICULA, P.ORDEM, F.CODIGO");
        q.execute();
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed())
                     .arg(q.value(2).toCurrency().toString(0))
                     .arg(q.value(3).toCurrency().toString(2));
        return r;
    }
};

TEST_P(SalariosBaseAbertura, AnsweredNoTheMonthOpensEmpty)
{
    auto f = form();
    abrir(f.get());
    ASSERT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    // Asked once, counting the two bonds that qualify.
    EXPECT_EQ(pergunta.asked, QStringList{calculation::perguntaSalariosBase(2)});
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA").toInt(), 0);
    EXPECT_EQ(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString(), "202601");
}

TEST_P(SalariosBaseAbertura, AnsweredYesTheRowsAreWrittenAndComputedInOneCommit)
{
    pergunta.answer = true;
    auto f = form();
    abrir(f.get());
    ASSERT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    EXPECT_EQ(pergunta.asked, QStringList{calculation::perguntaSalariosBase(2)});
    // One shipped base-salary event: no picker.
    EXPECT_TRUE(oferecidos.isEmpty());
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(entregues[0], (calculation::FolhaManutencao{"2026", "01", "N", calculation::tdNone}));
    // The whole month at 6.000,00 with the 2026 INSS and an IR row; the admission of the 11th
    // pays 20 days (4.000,00). Nothing for the inactive, the unprocessed, the NOT_SB type and
    // the bond admitted in February.
    const QStringList r = linhas();
    ASSERT_EQ(r.size(), 5) << r.join(", ").toStdString() << " | " << sink.texts().join(" | ").toStdString();
    EXPECT_EQ(r[0], "0000001 SB 30 6000.00");
    EXPECT_EQ(r[1], "0000001 IN 1 641.51");
    EXPECT_TRUE(r[2].startsWith("0000001 IR ")) << r[2].toStdString();
    EXPECT_EQ(r[3], "0000002 SB 20 4000.00");
    EXPECT_TRUE(r[4].startsWith("0000002 IN ")) << r[4].toStdString();
    // Written like the bond register's base salary: computed, fixed, the bond's codes, the operator.
    EXPECT_EQ(valor("SELECT LIST(DISTINCT ACAO || FIXO || OPERACAO || TIPODECIMO || TIPO_CALCULO || CD_ORGAO || "
                    "CD_SETOR || CD_CARGO || VINCULO || USUARIO) FROM FOLHA WHERE CPROV = 'SB'")
                  .toString(),
              "CSMN11111ANA");
    // Committed: a second attachment sees them.
    {
        db::ConnectParams cp;
        cp.database = tdb.mainPath();
        db::Attachment outra = db::Attachment::attach(cp);
        db::Transaction t(outra);
        EXPECT_EQ(db::scalar(t, "SELECT COUNT(*) FROM FOLHA WHERE CPROV = 'SB'").toInt(), 2);
        t.commit();
    }
}

TEST_P(SalariosBaseAbertura, SeveralEventsAskThePickerAndGivingUpWritesNothing)
{
    // A second base-salary event, the shipped one's twin.
    exec("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
         "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, TIPO, OPERACAO, "
         "FIXO, ORDEM, AC_PMSS) SELECT 900, 'AAA VENCIMENTO', IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
         "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
         "TIPO, OPERACAO, FIXO, ORDEM, AC_PMSS FROM PROVENTOS WHERE CPROV = 'SB'");
    pergunta.answer = true;
    {
        // Closed without choosing: nothing written, the form stays open.
        auto f = form();
        abrir(f.get());
        ASSERT_EQ(oferecidos.size(), 1);
        ASSERT_EQ(oferecidos[0].size(), 2u);
        EXPECT_EQ(oferecidos[0][0].first, 900);   // ordered by name
        EXPECT_TRUE(entregues.isEmpty());
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA").toInt(), 0);
    }
    // The first event chosen: its code on every row.
    escolha = 0;
    auto f = form();
    abrir(f.get());
    ASSERT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    ASSERT_EQ(entregues.size(), 1);
    EXPECT_EQ(valor("SELECT LIST(DISTINCT CD_PROVENTO) FROM FOLHA WHERE CPROV = 'SB'").toString(), "900");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA WHERE CPROV = 'SB'").toInt(), 2);
}

TEST_P(SalariosBaseAbertura, ACancelLeavesNothingAndTheFormOpen)
{
    pergunta.answer = true;
    cancelarEm = 2;
    auto f = form();
    abrir(f.get());
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM FOLHA").toInt(), 0);
    EXPECT_TRUE(valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").isNull()
                || valor("SELECT COMP_ABERTA FROM PARAMS_SYSTEM").toString().trimmed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, SalariosBaseAbertura,
                         ::testing::Values(calculation::Motor::Novo, calculation::Motor::Antigo));

} // namespace
