// The SIM form's run from the accounting-integration tables, offscreen on throwaway folders: a
// competence not accounted, the error list that ends the run, the copy into the SIM folder that
// replaces only the competence's files, a file that cannot be replaced, and the hidden pension
// test button.

#include "../sim/CriticaFixture.h"
#include "integration/TDmIntegra.h"
#include "platform/dataset/Dataset.h"
#include "sim/TDmSIM.h"
#include "sim/forms/TFrmSIM.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace tfrmsimintegracaoteste {

class FrmSIMIntegracao : public criticasimteste::CriticaFixture
{
protected:
    testsupport::TestDatabase historico{true};
    TDmSIM dmSim;
    std::unique_ptr<TDmIntegra> dm;
    QStringList titulos; // the error lists shown
    QString pastaSim;

    void SetUp() override
    {
        CriticaFixture::SetUp();
        db::ConnectParams cp;
        cp.database = historico.simPath();
        dmSim.connect(cp);
        sql(QStringLiteral("UPDATE PARAMS_SYSTEM SET COD_MUN = '123', INTEGRADO = 'S', TIPO_ENT_TCM = '1', "
                           "CAMINHO_SIM = '%1'")
                .arg(historico.dir()));
        sql("UPDATE VINCULOS SET REG_PREV = '1'"); // no own-scheme benefit to criticise
        sql("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = NULL");
        sql("INSERT INTO INTEGRAFOL220 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE) "
            "VALUES ('2024', '012024', '001', '001', '01', '02')");
        tx.commitRetaining();
        // April in the history, so that May may be generated.
        dmSim.IBTSIM.execute(QStringLiteral(
            "INSERT INTO FP (COMP, ANO, TP_DOC, CD_MUN, EX_ORC, CD_ORG, CD_UNI, DT_COM, TP_FOL, DT_EMI, DT_REF, VL_ORC, "
            "VL_DSP, VL_EXT) VALUES ('202404', '2024', '958', '123', '201800', '01', '01', '202404', 'AN', '20240430', "
            "'202404', '0', '0', '0')"));
        dmSim.IBTSIM.commitRetaining();
        dm = std::make_unique<TDmIntegra>();
        FuncaoGeral::SqlEnv env{raiz.path(), &mensagens};
        dm->createDatasets(FuncaoGeral::DbCtx{tx, env});
        pastaSim = QDir(historico.dir()).filePath(QStringLiteral("2024/05"));
    }

    void contabilizar()
    {
        sql("INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, TIPO_FECHAMENTO) SELECT DISTINCT '2024', '05', TIPOFOLHA, "
            "'CONTABILIZADA' FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05'");
        tx.commitRetaining();
    }

    std::unique_ptr<sim::forms::TFrmSIM> abrir()
    {
        sim::forms::SimContext c;
        c.tx = &tx;
        c.dmSim = &dmSim;
        c.env.root = raiz.path();
        c.env.mensagens = &mensagens;
        c.env.hoje = [] { return QDate(2026, 12, 14); };
        c.operadorReservado = true;
        c.dmIntegra = dm.get();
        auto f = std::make_unique<sim::forms::TFrmSIM>(std::move(c));
        f->imprimir = [](const textprint::TextDocument&) {};
        f->mostrarErrosIntegracao = [this](TDmIntegra& d, const QString& titulo) {
            titulos << titulo + u' ' + QString::number(d.erros.quantidade());
        };
        f->EANo->setText(QStringLiteral("2024"));
        f->CBBMes->setCurrentIndex(4);
        f->CBBDiaNormal->setCurrentIndex(19);
        f->GroupBox7Exit();
        return f;
    }

    static void escrever(const QString& caminho, const QByteArray& conteudo)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    int competencias() { return int(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM COMP_SIM WHERE COMP = '202405'")).toInt()); }
};

TEST_F(FrmSIMIntegracao, NotAccountedStopsBeforeAnything)
{
    auto f = abrir();
    f->BTNOKClick();
    EXPECT_EQ(f->ultimoFimIntegracao(), sim::FimIntegracao::NaoContabilizada);
    EXPECT_TRUE(mensagens.vistas.contains(QStringLiteral("A competência selecionada ainda não está contabilizada.")));
    EXPECT_FALSE(QDir(raiz.filePath(QStringLiteral("temp/SIM"))).exists());
    EXPECT_EQ(competencias(), 0);
}

TEST_F(FrmSIMIntegracao, FindingsEndTheRunWithTheirReportAndCopyNothing)
{
    contabilizar();
    // Bond 1 paid an item whose event has no court data: the item's checks find it.
    sql("INSERT INTO INTEGRAFOL500 (EXERCICIO, DTCOMPFPAG, CDMATRICUL, CDSECRETA, CDSETOR, FRMINGRESS) "
        "VALUES ('2024', '052024', 'X0000001', '001', '001', 'C')");
    sql("INSERT INTO INTEGRAFOL540 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME, CDMATRICUL, CDVINCULO, "
        "CDITEMREMU, CLASSIITEM, VLITEMREMU) VALUES ('2024', '052024', '001', '001', 'N', 'X0000001', '01', '1', 'O', 10)");
    tx.commitRetaining();
    QDir().mkpath(pastaSim);
    escrever(QDir(pastaSim).filePath(QStringLiteral("IR202405.CPF")), "anterior\r\n");
    auto f = abrir();
    f->BTNOKClick();
    ASSERT_EQ(f->ultimoFimIntegracao(), sim::FimIntegracao::Inconsistencias) << mensagens.vistas.join(u'\n').toStdString();
    ASSERT_EQ(titulos.size(), 1);
    EXPECT_TRUE(titulos.first().startsWith(QStringLiteral("Relatórios de Inconsistências do SIM. ")));
    EXPECT_TRUE(QFile::exists(raiz.filePath(QStringLiteral("temp/SIM/IR202405.CPF"))));
    QFile antigo(QDir(pastaSim).filePath(QStringLiteral("IR202405.CPF")));
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("anterior\r\n"));
    EXPECT_EQ(competencias(), 0);
}

TEST_F(FrmSIMIntegracao, SuccessReplacesOnlyTheCompetencesFilesAndRecordsIt)
{
    contabilizar();
    QDir().mkpath(pastaSim);
    QDir sim(pastaSim);
    escrever(sim.filePath(QStringLiteral("AP202405.CPF")), "velho\r\n");  // the competence's: removed
    escrever(sim.filePath(QStringLiteral("FP202405.CPF")), "velho\r\n");  // replaced by the new one
    escrever(sim.filePath(QStringLiteral("LEIAME.TXT")), "fica\r\n");     // not a SIM file: stays
    escrever(sim.filePath(QStringLiteral("AP202404.CPF")), "abril\r\n");  // another competence: stays
    auto f = abrir();
    f->BTNOKClick();
    ASSERT_EQ(f->ultimoFimIntegracao(), sim::FimIntegracao::Concluida)
        << mensagens.vistas.join(u'\n').toStdString() << titulos.join(u'\n').toStdString();
    EXPECT_EQ(sim.entryList(QDir::Files, QDir::Name),
              QStringList({"AF202405.CPF", "AP202404.CPF", "FP202405.CPF", "LEIAME.TXT"}));
    EXPECT_EQ(QFileInfo(sim.filePath(QStringLiteral("FP202405.CPF"))).size(), 0); // no payroll in the tables
    EXPECT_TRUE(mensagens.vistas.contains(QStringLiteral("Arquivos gerados com sucesso")));
    EXPECT_EQ(competencias(), 1);

    // A file of the competence that cannot be removed fails the run with its name.
    sim.remove(QStringLiteral("FP202405.CPF"));
    ASSERT_TRUE(sim.mkdir(QStringLiteral("FP202405.CPF")));
    sim.mkdir(QStringLiteral("FP202405.CPF/dentro"));
    mensagens.vistas.clear();
    sql("DELETE FROM COMP_SIM");
    tx.commitRetaining();
    f->BTNOKClick();
    EXPECT_EQ(f->ultimoFimIntegracao(), sim::FimIntegracao::Copia);
    ASSERT_FALSE(mensagens.vistas.isEmpty());
    EXPECT_TRUE(mensagens.vistas.last().contains(QStringLiteral("FP202405.CPF"))) << mensagens.vistas.last().toStdString();
    EXPECT_EQ(competencias(), 0);
}

TEST_F(FrmSIMIntegracao, ThePensionTestButtonShowsThreePlainDecimals)
{
    auto f = abrir();
    mensagens.vistas.clear();
    const QString texto = f->Button2Click(QStringLiteral("01"), QStringLiteral("02"), {}, QStringLiteral("1"),
                                          QStringLiteral("2024"), QStringLiteral("05"));
    // The view's own sums for the organ's sector, the active bonds and the normal payroll.
    const auto soma = [&](const char* tipos) {
        return db::scalar(tx, QStringLiteral("SELECT COALESCE(SUM(G.VALOR), 0) FROM VIEW_DADOS_GPM G "
                                             "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = G.MATRICULA "
                                             "JOIN SETOR S ON S.CODIGO = G.CD_SETOR "
                                             "WHERE G.ANO_REF = '2024' AND G.MES_REF = '05' AND G.TIPOFOLHA = 'N' "
                                             "AND TC.SIT_FUNC = '1' AND S.NUM_SETOR = '001' AND G.TIPO IN (%1)")
                                  .arg(QLatin1String(tipos)))
            .toCurrency()
            .toString(2);
    };
    EXPECT_EQ(texto, soma("'BASE_PM'") + u' ' + soma("'PATRONAL_PM', 'RESERVA_PM'") + u' ' + soma("'EMPREGADOS_PM'"));
    EXPECT_EQ(mensagens.vistas, QStringList({texto}));
    EXPECT_EQ(texto.split(u' ').size(), 3);
}

} // namespace tfrmsimintegracaoteste
