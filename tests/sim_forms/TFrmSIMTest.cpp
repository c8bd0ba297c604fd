// The SIM generation form offscreen: what it opens with, the checks of OK in their order, and
// the classic run end to end (a critique that finds errors stops it before any file; a clean
// one runs the generators, the analysis and records the competence).

#include "../sim/CriticaFixture.h"
#include "sim/FormSIM.h"
#include "sim/RegistrosSIM.h"
#include "sim/TDmSIM.h"
#include "sim/forms/TFrmSIM.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace tfrmsimteste {

class FrmSIM : public criticasimteste::CriticaFixture
{
protected:
    testsupport::TestDatabase historico{true}; // its SIM.FDB is the history database
    TDmSIM dmSim;
    std::vector<textprint::TextDocument> impressos;
    QStringList gerados; // the generators called, in order

    void SetUp() override
    {
        CriticaFixture::SetUp();
        db::ConnectParams cp;
        cp.database = historico.simPath();
        dmSim.connect(cp);
        sql(QStringLiteral("UPDATE PARAMS_SYSTEM SET COD_MUN = '123', INTEGRADO = 'N', TIPO_ENT_TCM = '1', "
                           "CAMINHO_SIM = '%1'")
                .arg(historico.dir()));
        tx.commitRetaining();
    }

    std::unique_ptr<sim::forms::TFrmSIM> abrir(bool reservado)
    {
        sim::forms::SimContext c;
        c.tx = &tx;
        c.dmSim = &dmSim;
        c.env.root = raiz.path();
        c.env.mensagens = &mensagens;
        c.env.hoje = [] { return QDate(2026, 12, 14); };
        c.operadorReservado = reservado;
        for (const QString& codigo : sim::TabelaGeradoresSIM::ordem())
            c.geradores.registrar(codigo, [this, codigo](const sim::ContextoGeracao&, const sim::ParametrosGeracao& p,
                                                         const QString& caminho) {
                gerados << codigo;
                if (codigo == u"AP")
                    sim::GeraArquivoSIM({linhaAP(p)}, caminho);
            });
        auto f = std::make_unique<sim::forms::TFrmSIM>(std::move(c));
        f->imprimir = [this](const textprint::TextDocument& d) { impressos.push_back(d); };
        return f;
    }

    // A public agent of the competence, as the agents' generator writes it.
    static QString linhaAP(const sim::ParametrosGeracao& p)
    {
        sim::RegistroAP r;
        r.comp = {p.ano, p.mes};
        r.codmun = p.codmun;
        r.Versao = p.versao;
        r.cod_org = r.Unid_orc = QStringLiteral("01");
        r.cpf = QStringLiteral("52998224725");
        r.ingresso = r.tiporelacao = r.tipo_exped = r.tipoamp = QStringLiteral("C");
        r.num_exped = r.num_amp = r.matricula = r.rg = r.org_emiss = r.t_eleitor = QStringLiteral("1");
        r.sit_func = r.reg_func = r.reg_prev = r.ecivil = r.g_instr = r.sexo = QStringLiteral("1");
        r.cbo = r.cargo = r.horas_sem = QStringLiteral("1");
        r.nome = QStringLiteral("SERVIDOR");
        return sim::SIM_AGP_MUNV2009(r);
    }

    // Fills the competence, leaves "Dados Básicos " and ticks the bond types.
    static void preencher(sim::forms::TFrmSIM& f, const QString& ano, int mes)
    {
        f.EANo->setText(ano);
        f.CBBMes->setCurrentIndex(mes - 1);
        f.DeEmissao->setData(QDate(ano.toInt(), mes, 20));
        f.GroupBox7Exit();
        for (int i = 0; i < f.CLBVinculo->count(); ++i)
            f.CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }

    int contar(const QString& s) { return int(db::scalar(tx, s).toInt()); }

    // The history of April for this municipality, so that May may be generated.
    void abrilNoHistorico()
    {
        dmSim.IBTSIM.execute(QStringLiteral(
            "INSERT INTO FP (COMP, ANO, TP_DOC, CD_MUN, EX_ORC, CD_ORG, CD_UNI, DT_COM, TP_FOL, DT_EMI, DT_REF, VL_ORC, "
            "VL_DSP, VL_EXT) VALUES ('202404', '2024', '958', '123', '201800', '01', '01', '202404', 'AN', '20240430', "
            "'202404', '0', '0', '0')"));
        dmSim.IBTSIM.commitRetaining();
    }
};

} // namespace tfrmsimteste

using tfrmsimteste::FrmSIM;

TEST_F(FrmSIM, OpensWithTheBoxesOfItsOperatorAndNamesTheFiles)
{
    auto f = abrir(true);
    f->resize(740, 540);
    f->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("SIM/TCM-CE"));
    EXPECT_EQ(f->Ecodmun->text(), QStringLiteral("123"));
    EXPECT_TRUE(f->RBPrefeitura->isChecked());
    EXPECT_FALSE(f->PanelEntidade->isEnabled());
    EXPECT_TRUE(f->DeEmissao->isVisible());
    EXPECT_TRUE(f->CbResumo->isVisible());
    EXPECT_EQ(f->CbResumo->text(), QStringLiteral("Gerar Somente Resumo"));
    EXPECT_FALSE(f->CBBDiaNormal->isVisible());
    ASSERT_GE(f->CLBVinculo->count(), 1);
    EXPECT_EQ(f->CLBVinculo->item(0)->text().left(3), QStringLiteral(" 1-"));
    EXPECT_EQ(f->CLBVinculo->item(0)->checkState(), Qt::Unchecked);
    for (QCheckBox* c : {f->CBAPM, f->CBAPF, f->CBIR, f->CBFP, f->CBCR, f->CBDS, f->CBCrit}) {
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    }
    for (QCheckBox* c : {f->CBRA, f->CBER, f->CBSR}) {
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    }

    f->EANo->setText(QStringLiteral("2024"));
    f->CBBMes->setCurrentIndex(4);
    f->GroupBox7Exit();
    EXPECT_EQ(f->EAp->text(), QStringLiteral("AP202405.CPF"));
    EXPECT_EQ(f->eSR->text(), QStringLiteral("SR202405.CPF"));
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(f->Ecaminho->text())),
              QDir::cleanPath(historico.dir() + QStringLiteral("/2024/05")));
    const QString png = qEnvironmentVariable("ZZ_GRAB_DIR");
    if (!png.isEmpty())
        f->grab().save(png + QStringLiteral("/TFrmSIM.png"));

    // Any other operator can change none of the boxes; the critique stays ticked.
    auto g = abrir(false);
    for (QCheckBox* c : {g->CBAPM, g->CBAPF, g->CBIR, g->CBFP, g->CBCR, g->CBDS, g->CBRA, g->CBER, g->CBSR, g->CBCrit})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(g->CBCrit->isChecked());

    // The integration setting shows the payment days in place of the dates.
    sql("UPDATE PARAMS_SYSTEM SET INTEGRADO = 'S', TIPO_ENT_TCM = '2'");
    auto h = abrir(true);
    h->show();
    EXPECT_TRUE(h->RBCamara->isChecked());
    EXPECT_TRUE(h->CBBDiaNormal->isVisible());
    EXPECT_FALSE(h->DeEmissao->isVisible());
    EXPECT_FALSE(h->CbResumo->isVisible());
    EXPECT_FALSE(h->CLBVinculo->isVisible());
    EXPECT_EQ(h->LblNormal->text(), QStringLiteral("Dia Folha Normal"));
}

TEST_F(FrmSIM, OkChecksInOrderAndStopsAtTheFirstFailure)
{
    auto f = abrir(true);
    const QString semBase = QStringLiteral("Base do sim NÃO encontrada. Os arquivos não poderão ser gerados");
    const QString preencha = QStringLiteral(
        "Preencha os Campos Mês, Ano, Data de Emissão e Versão do Orçamento e o Caminho dos Arquivos ");
    const struct
    {
        const char* caso;
        std::function<void()> preparar;
        QString mensagem;
    } casos[] = {
        {"no bond type ticked", [] {}, QStringLiteral("Selecione pelo menos um tipo de vínculo.")},
        {"no history database",
         [&] {
             for (int i = 0; i < f->CLBVinculo->count(); ++i)
                 f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
             sql("UPDATE PARAMS_SYSTEM SET CAMINHO_SIM = ''");
         },
         semBase},
        {"history database named but not there",
         [&] { sql(QStringLiteral("UPDATE PARAMS_SYSTEM SET CAMINHO_SIM = '%1'").arg(raiz.path())); }, semBase},
        {"fields missing",
         [&] { sql(QStringLiteral("UPDATE PARAMS_SYSTEM SET CAMINHO_SIM = '%1'").arg(historico.dir())); }, preencha},
        {"a file name missing",
         [&] {
             preencher(*f, QStringLiteral("2024"), 5);
             f->ECR->clear();
         },
         preencha},
        {"a later competence already generated",
         [&] {
             f->GroupBox7Exit();
             sql("INSERT INTO COMP_SIM (CODIGO, COMP) VALUES (NULL, '202406')");
         },
         QStringLiteral("Não é permitido gerar os arquivos do SIM da Competência 202405\rpois o último Sim Gerado foi o "
                        "da Competência 202406 que é posterior a atual.")},
        {"no payroll in the competence",
         [&] {
             sql("DELETE FROM COMP_SIM");
             preencher(*f, QStringLiteral("2024"), 7);
         },
         QStringLiteral("Não Existem registros de folha de pagamento na competência 202407")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.preparar();
        mensagens.vistas.clear();
        f->BTNOKClick();
        EXPECT_EQ(mensagens.vistas, QStringList{c.mensagem});
        EXPECT_FALSE(f->ultimoFim().has_value());
    }
    // The dates left empty took the normal payroll's once the fields were complete (May).
    EXPECT_EQ(f->DeDFComp->data(), QDate(2024, 5, 20));
    EXPECT_EQ(f->DEFDecimo->data(), QDate(2024, 5, 20));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COMP_SIM")), 0);
}

TEST_F(FrmSIM, ACritiqueWithErrorsStopsBeforeAnyFileAndRecordsNothing)
{
    abrilNoHistorico();
    sql("UPDATE FUNCIONARIO_TCMCE SET REG_FUNC = 'X' WHERE MATRICULA = '0000001'");
    tx.commitRetaining();
    auto f = abrir(true);
    preencher(*f, QStringLiteral("2024"), 5);
    f->BTNOKClick();
    ASSERT_EQ(f->ultimoFim(), sim::FimGeracao::Critica) << mensagens.vistas.join(u'|').toStdString();
    EXPECT_TRUE(gerados.isEmpty());
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(impressos.front().pageText(0).join(u'\n').contains(QStringLiteral("Relação Funcional")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COMP_SIM")), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(historico.dir()).filePath(QStringLiteral("2024/05/AP202405.CPF"))));
}

TEST_F(FrmSIM, ACleanRunGeneratesInOrderChecksTheFilesAndRecordsTheCompetence)
{
    abrilNoHistorico();
    sql("UPDATE VINCULOS SET REG_PREV = '1'"); // no bond in an own pension scheme: no benefit to criticise
    tx.commitRetaining();
    auto f = abrir(true);
    preencher(*f, QStringLiteral("2024"), 5);
    for (QCheckBox* c : {f->CBAPF, f->CBIR, f->CBFP, f->CBCR, f->CBDS})
        c->setChecked(false);
    f->CBRA->setChecked(true);
    f->BTNOKClick();
    ASSERT_EQ(f->ultimoFim(), sim::FimGeracao::Concluida)
        << (impressos.empty() ? mensagens.vistas : impressos.front().pageText(0)).join(u'\n').toStdString();
    EXPECT_EQ(gerados, (QStringList{"AP", "RA", "BS", "PN"}));
    // The last step shown: the summary that follows the completed operation.
    EXPECT_EQ(f->LProgresso->text(), QStringLiteral("Aguarde enquanto o sistema gera o Relatório Consolidado..."));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COMP_SIM WHERE COMP = '202405'")), 1);
    EXPECT_EQ(db::scalar(dmSim.IBTSIM, QStringLiteral("SELECT COUNT(*) FROM AP WHERE COMP = '202405'")).toInt(), 1);
    // The summary of the generation follows the files that passed.
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(impressos.front().pageText(0).join(u'\n').contains(QStringLiteral("RESUMO DA GERAÇÃO DO SIM")));

    // The same competence again: the run clears it first, so the file loads again and the
    // competence is not recorded twice.
    gerados.clear();
    f->BTNOKClick();
    EXPECT_EQ(f->ultimoFim(), sim::FimGeracao::Concluida);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COMP_SIM WHERE COMP = '202405'")), 1);

    // Without April in the history, May is not generated.
    dmSim.IBTSIM.execute(QStringLiteral("DELETE FROM FP WHERE COMP = '202404'"));
    dmSim.IBTSIM.commitRetaining();
    mensagens.vistas.clear();
    gerados.clear();
    f->BTNOKClick();
    EXPECT_EQ(f->ultimoFim(), sim::FimGeracao::MesAnterior);
    EXPECT_TRUE(gerados.isEmpty());
    ASSERT_EQ(mensagens.vistas.size(), 1);
    EXPECT_TRUE(mensagens.vistas.first().startsWith(QStringLiteral("As informações da competência anterior")));
}

TEST_F(FrmSIM, TheSummaryAloneSkipsTheHistoryAndTheGenerationAndRecordsTheCompetence)
{
    // No history database, a later competence generated: neither stops the summary alone.
    sql("UPDATE PARAMS_SYSTEM SET CAMINHO_SIM = ''");
    sql("INSERT INTO COMP_SIM (CODIGO, COMP) VALUES (NULL, '202406')");
    tx.commitRetaining();
    auto f = abrir(true);
    preencher(*f, QStringLiteral("2024"), 5);
    f->CbResumo->setChecked(true);
    f->BTNOKClick();
    ASSERT_EQ(f->ultimoFim(), sim::FimGeracao::Resumo) << mensagens.vistas.join(u'|').toStdString();
    EXPECT_TRUE(gerados.isEmpty());
    ASSERT_EQ(impressos.size(), 1u);
    const QStringList pagina = impressos.front().pageText(0);
    EXPECT_TRUE(pagina.join(u'\n').contains(QStringLiteral("RESUMO DA GERAÇÃO DO SIM                  COMPETÊNCIA: "
                                                          "MAIO DE 2024")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COMP_SIM WHERE COMP = '202405'")), 1);

    // The payroll of the competence is still required.
    impressos.clear();
    mensagens.vistas.clear();
    preencher(*f, QStringLiteral("2024"), 7);
    f->BTNOKClick();
    EXPECT_EQ(mensagens.vistas,
              QStringList{QStringLiteral("Não Existem registros de folha de pagamento na competência 202407")});
    EXPECT_TRUE(impressos.empty());
}

TEST_F(FrmSIM, TheDayComboAndTheRoutinesNoCommandReach)
{
    // Entering "Dia Folha Normal" selects the month's last day, 30 for a month of 31 days.
    sql("UPDATE PARAMS_SYSTEM SET INTEGRADO = 'S'");
    auto f = abrir(true);
    f->show();
    QApplication::setActiveWindow(f.get());
    f->EANo->setText(QStringLiteral("2024"));
    f->CBBMes->setCurrentIndex(1);
    f->CBBDiaNormal->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->CBBDiaNormal->currentText(), QStringLiteral("29"));
    f->CBBMes->setCurrentIndex(2);
    f->CBBDiaNormalEnter();
    EXPECT_EQ(f->CBBDiaNormal->currentText(), QStringLiteral("30"));
    f->EANo->clear();
    f->CBBMes->setCurrentIndex(1);
    f->CBBDiaNormalEnter();
    EXPECT_EQ(f->CBBDiaNormal->currentText(), QStringLiteral("30"));

    // The previous month's public agents go into the main database's AP, with the form's status.
    sim::ParametrosGeracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("04");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("201800");
    const QString pasta = sim::pastaSIM(historico.dir(), raiz.path(), p.ano, p.mes);
    QDir().mkpath(pasta);
    sim::GeraArquivoSIM({linhaAP(p)}, QDir(pasta).filePath(QStringLiteral("AP202404.CPF")));
    f->PreAnalisar(QStringLiteral("05"), QStringLiteral("2024"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP WHERE COMP = '202404'")), 1);
    EXPECT_EQ(f->LProgresso->text(), QStringLiteral("Status : Executando Pré-análise do arquivo AP Registro 1 de 1"));

    // One line in the file and none in the history: the counts differ, except for another year.
    f->EANo->setText(QStringLiteral("2024"));
    EXPECT_FALSE(f->ValidaLinhasMesAnterior(QStringLiteral("202405")));
    f->EANo->setText(QStringLiteral("2023"));
    EXPECT_TRUE(f->ValidaLinhasMesAnterior(QStringLiteral("202405")));

    // Only the tables that hold competences can lose one.
    EXPECT_FALSE(f->ApagarHistoricos(QStringLiteral("VINCULOS"), QStringLiteral("04"), QStringLiteral("2024")));
    EXPECT_EQ(mensagens.vistas.last(), QStringLiteral("Tabela não permitida: VINCULOS"));
    EXPECT_TRUE(f->ApagarHistoricos(QStringLiteral("AP"), QStringLiteral("04"), QStringLiteral("2024")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP")), 0);
}
