// The configuration form over a real PARAMS_SYSTEM row: refused saves, a
// saved and committed row, the state menus re-applied, the alter right, the
// principal/reserve switch and the Bradesco occupation of a post.

#include "AppTestDoubles.h"
#include "TestDatabase.h"

#include "app/TFrmCONFIG.h"
#include "app/TfFolha.h"
#include "data/TDm.h"
#include "ui/DBComboBox.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupCombo.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace config_form_test {

namespace {

struct Porteiro : ui::IPermissionGate
{
    bool editar = true;
    QStringList pedidos;
    bool checarpermissoes(const QString& codigo, const QString& direito) override
    {
        pedidos << codigo + QLatin1Char(':') + direito;
        return direito == ui::kRightEdit ? editar : true;
    }
};

struct Pergunta : ui::IQuestion
{
    bool resposta = false;
    QStringList feitas;
    QString titulo;
    bool askYesNo(const QString& t, const QString& texto) override
    {
        titulo = t;
        feitas << texto;
        return resposta;
    }
};

class ConfigFormTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    app_test::RecordingSink sink;
    TDm dm{&sink};
    app::Session sessao;
    Porteiro porteiro;
    Pergunta pergunta;
    QStringList menus;
    QStringList falhas;
    int encerramentos = 0;
    QString pastaEscolhida = QStringLiteral("/dados/sim");
    std::unique_ptr<app::TFrmCONFIG> form;
    std::function<void(const QString&)> aplicarMenus;
    std::function<void(QWidget*)> abrirFerramentas;

    void SetUp() override
    {
        dm.connectMain(params());
        sessao.NOME_U = QStringLiteral("MARIA");
        sessao.nomeform = QStringLiteral("FManuProve");
    }

    db::ConnectParams params() const
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        return p;
    }

    void sql(const QString& texto)
    {
        dm.VADIravid.executeImmediate(texto);
        dm.commitRetaining();
    }

    void abrir()
    {
        app::ConfigFormServices s;
        s.gate = &porteiro;
        s.mensagens = &sink;
        s.pergunta = &pergunta;
        s.aplicarMenus = [this](const QString& uf) {
            menus << uf;
            if (aplicarMenus)
                aplicarMenus(uf);
        };
        s.encerrarPrograma = [this] { ++encerramentos; };
        s.escolherPasta = [this](const QString&) { return pastaEscolhida; };
        s.tratarExcecao = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                falhas << QString::fromUtf8(x.what());
            }
        };
        s.raizInstalacao = files.dir();
        s.abrirFerramentas = abrirFerramentas;
        form = std::make_unique<app::TFrmCONFIG>(dm, sessao, s);
    }

    ds::Field& campo(const char* nome) { return dm.tblCOnfig().fieldByName(QString::fromLatin1(nome)); }

    // The value as another connection sees it: only what was committed.
    QString gravado(const char* coluna)
    {
        db::Attachment att = db::Attachment::attach(params());
        db::Transaction t(att);
        const db::Value v = db::scalar(t, QStringLiteral("select %1 from PARAMS_SYSTEM").arg(QString::fromLatin1(coluna)));
        t.commit();
        return v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed();
    }

    // Chooses an item as the operator does.
    static void escolher(QComboBox* cb, int indice)
    {
        cb->setCurrentIndex(indice);
        emit cb->activated(indice);
    }
    void escolherUf(const QString& uf) { escolher(form->DBCBBUF, form->DBCBBUF->findData(uf)); }

    void digitar(const char* coluna, const QString& texto)
    {
        auto* e = qobject_cast<ui::DBEdit*>(form->controle(QString::fromLatin1(coluna)));
        ASSERT_NE(e, nullptr) << coluna;
        e->clear();
        QTest::keyClicks(e, texto);
    }
};


TEST_F(ConfigFormTest, RefusedSavesShowTheirMessageAndLeaveTheRowEditingAndUnsaved)
{
    abrir();
    struct Caso
    {
        const char* nome;
        std::function<void()> ajuste;
        QString aviso;      // "Atenção" box
        QString mensagem;   // plain message
    };
    const Caso casos[] = {
        {"months 07 and 01",
         [&] {
             escolherUf("CE");
             campo("MES_CAD_SF1").setAsString("07");
             campo("MES_CAD_SF2").setAsString("01");
         },
         app::config::kMsgMesesSalarioFamilia, {}},
        {"PI without managing unit", [&] { escolherUf("PI"); campo("COD_MUN").setAsString("001"); },
         app::config::kMsgUgestoraPi, {}},
        {"PI without municipality",
         [&] {
             escolherUf("PI");
             campo("ID_UGESTORA_PRINCIPAL").setAsInt(7);
         },
         app::config::kMsgMunicipioPi, {}},
        {"no state", [] {}, app::config::kMsgUfVazia, {}},
        {"margin typed wrong", [&] { escolherUf("CE"); form->EMargemConsig->setText("30%"); },
         app::config::kMsgMargemInvalida, {}},
        {"signature 3 alone", [&] { escolherUf("CE"); digitar("ASS3", "FULANO"); }, {},
         app::config::kMsgAssinatura2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sink.limpar();
        ASSERT_TRUE(form->btnEditarClick());
        c.ajuste();
        EXPECT_FALSE(form->BtnSalvarClick());
        EXPECT_EQ(sink.avisos, c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
        EXPECT_EQ(sink.mensagens, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_TRUE(dm.tblCOnfig().isEditing());
        EXPECT_TRUE(form->BTNSalvar->isEnabled());
        EXPECT_EQ(gravado("UF"), QString());
        form->BtnCancelarClick();
    }
    EXPECT_TRUE(menus.isEmpty());
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

TEST_F(ConfigFormTest, AValidSaveStoresTheControlsAndCommits)
{
    abrir();
    EXPECT_EQ(sessao.nomeform, QStringLiteral("CONFIG"));
    EXPECT_FALSE(form->PnlFormulas->isEnabled());
    ASSERT_TRUE(form->btnEditarClick());
    EXPECT_TRUE(form->PnlFormulas->isEnabled());
    EXPECT_FALSE(form->BTNeditar->isEnabled());

    escolherUf("CE");
    escolher(form->listaFormula("FALTA"), 2);
    escolher(form->listaFormula("ABAT_IRRF"), 3); // the empty item
    escolher(form->listaFormula("GER_MATRICULA"), 1);
    escolher(qobject_cast<QComboBox*>(form->controle("MES_CAD_SF1")), 1);
    escolher(qobject_cast<QComboBox*>(form->controle("MES_CAD_SF2")), 7);
    form->EMargemConsig->setText("30,5");
    form->RBCamara->setChecked(true);
    form->CBFechaFolha->setChecked(false);
    form->ECaminhoIntegracao->setText("/dados/integracao");
    form->BtnDirSim->click();
    digitar("ASS1", "JOSE");
    digitar("CARGOASS1", "PREFEITO");
    digitar("ASS_RESP_FOLHA", "maria souza");
    emit qobject_cast<QLineEdit*>(form->controle("ASS_RESP_FOLHA"))->editingFinished();

    ASSERT_TRUE(form->BtnSalvarClick());
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    EXPECT_TRUE(sink.todas().isEmpty()) << sink.todas().join('\n').toStdString();

    const std::pair<const char*, const char*> esperado[] = {
        {"UF", "CE"},           {"FALTA", "03"},          {"ABAT_IRRF", ""},
        {"GER_MATRICULA", "02"}, {"SALBASE", "01"},  {"MES_CAD_SF1", "01"},
        {"MES_CAD_SF2", "07"},  {"MARGEM_CONSIG_PERC", "30.50"}, {"TIPO_ENT_TCM", "2"},
        {"MODELO_CONTRACHEQUE_PADRAO", "-1"}, {"FECHA_FOLHA", "N"}, {"PERMIT_DUPLIC_EVE", "S"},
        {"ASSOCIAR_USUSARIO_EVENTO", "N"}, {"CAMINHO_INTEGRACAO", "/dados/integracao"}, {"CAMINHO_SIM", "/dados/sim"}, {"ASS1", "JOSE"},
        {"ASS_RESP_FOLHA", "MARIA SOUZA"}, {"COD_MUN", ""}, {"QTDEATS", "0"},
    };
    for (const auto& [coluna, valor] : esperado)
        EXPECT_EQ(gravado(coluna), QString::fromUtf8(valor)) << coluna;

    EXPECT_FALSE(dm.tblCOnfig().isEditing());
    EXPECT_TRUE(form->BTNeditar->isEnabled());
    EXPECT_FALSE(form->BTNSalvar->isEnabled());
    EXPECT_FALSE(form->EMargemConsig->isEnabled());
    EXPECT_TRUE(form->paginaVisivel(QStringLiteral("SIM/TCM-CE")));
    EXPECT_EQ(menus, QStringList{"CE"});
    EXPECT_EQ(sessao.COD_UF_ENTIDADE, QStringLiteral("CE"));
    EXPECT_EQ(porteiro.pedidos, (QStringList{"T2369012:EDITAR", "T2369012:EDITAR"}));

    form->BtnSairClick();
    EXPECT_EQ(sessao.nomeform, QStringLiteral("FManuProve"));
}

TEST_F(ConfigFormTest, OpeningReadsTheRowIntoThePlainControlsAndShowsTheStatePages)
{
    sql("update PARAMS_SYSTEM set UF = 'PA', COD_MUN = '123', FALTA = '03', ABAT_IRRF = '  ', "
        "MODELO_CONTRACHEQUE_PADRAO = 2, TIPO_ENT_TCM = '2', FECHA_FOLHA = 'N', PERMIT_DUPLIC_EVE = 'N', "
        "MARGEM_CONSIG_PERC = 12.5, INST_PRINCIPAL = 'N'");
    sql("insert into ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) "
        "values (1, '123', 10, 'CAMARA MUNICIPAL')");
    sql("insert into ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) "
        "values (2, '999', 20, 'OUTRO MUNICIPIO')");
    abrir();
    EXPECT_EQ(form->listaFormula("FALTA")->currentIndex(), 2);
    EXPECT_EQ(form->listaFormula("ABAT_IRRF")->currentIndex(), -1);
    EXPECT_EQ(form->listaFormula("SALBASE")->currentIndex(), 0);
    EXPECT_EQ(form->CBBModeloContracheque->currentIndex(), 2);
    EXPECT_TRUE(form->RBCamara->isChecked());
    EXPECT_FALSE(form->CBFechaFolha->isChecked());
    EXPECT_FALSE(form->CBPermitDuplicEve->isChecked());
    EXPECT_EQ(form->EMargemConsig->text(), QStringLiteral("12,50"));
    EXPECT_FALSE(form->EMargemConsig->isEnabled());
    EXPECT_TRUE(form->paginaVisivel(QStringLiteral("EContas/PA")));
    EXPECT_FALSE(form->paginaVisivel(QStringLiteral("SIM/TCM-CE")));
    EXPECT_FALSE(form->paginaVisivel(QStringLiteral("Sagres/TCE-PI")));
    EXPECT_TRUE(form->paginaVisivel(QStringLiteral("Cargos Bradesco")));
    EXPECT_EQ(form->DBLCBOrgaoPa->count(), 1);
    // Only an administrator or the reserved operator may switch the recalculation before closing.
    EXPECT_FALSE(form->CBCalcFolFechamento->isEnabled());
    form->PCcalc->setCurrentIndex(form->pagina(QStringLiteral("Banco Principal/Reserva")));
    EXPECT_EQ(form->LStatusBanco->text(), QStringLiteral("RESERVA"));

    ASSERT_TRUE(form->btnEditarClick());
    escolherUf("CE");
    EXPECT_TRUE(form->paginaVisivel(QStringLiteral("SIM/TCM-CE")));
    EXPECT_FALSE(form->paginaVisivel(QStringLiteral("EContas/PA")));
    escolherUf("RN");
    EXPECT_TRUE(form->paginaVisivel(QStringLiteral("SIAI-RN")));
    EXPECT_FALSE(form->paginaVisivel(QStringLiteral("SIM/TCM-CE")));

    // Cancel (Escape while editing) puts the plain controls back as the row has them.
    form->RBPrefeitura->setChecked(true);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(dm.tblCOnfig().isEditing());
    EXPECT_TRUE(form->RBCamara->isChecked());
    EXPECT_EQ(gravado("UF"), QStringLiteral("PA"));
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

TEST_F(ConfigFormTest, SavingReappliesTheStateMenusOfTheMainWindow)
{
    QTemporaryDir raiz;
    app::TfFolhaServices s;
    s.mensagens = &sink;
    s.raizInstalacao = raiz.path();
    s.login = [](app::TfFolha&) { return true; };
    s.encerrar = [] {};
    app::TfFolha janela(sessao, s);
    aplicarMenus = [&](const QString& uf) { janela.aplicarMenusEstado(uf); };
    const QStringList gerarSim{QStringLiteral("&Utilitários"), QStringLiteral("E&xportação de Dados"),
                               QStringLiteral("Gerar SIM")};
    const QStringList demonstrativos{QStringLiteral("&Relatórios"), QStringLiteral("&Outros"),
                                     QStringLiteral("Demonstrativos")};
    ASSERT_NE(janela.acao(gerarSim), nullptr);
    ASSERT_NE(janela.acao(demonstrativos), nullptr);
    EXPECT_FALSE(janela.acao(gerarSim)->isVisible());

    abrir();
    ASSERT_TRUE(form->btnEditarClick());
    escolherUf("CE");
    ASSERT_TRUE(form->BtnSalvarClick());
    EXPECT_TRUE(janela.acao(gerarSim)->isVisible());
    EXPECT_FALSE(janela.acao(demonstrativos)->isVisible());
    EXPECT_EQ(sessao.COD_UF_ENTIDADE, QStringLiteral("CE"));

    ASSERT_TRUE(form->btnEditarClick());
    escolherUf("MA");
    ASSERT_TRUE(form->BtnSalvarClick());
    EXPECT_FALSE(janela.acao(gerarSim)->isVisible());
    EXPECT_TRUE(janela.acao(demonstrativos)->isVisible());
    EXPECT_EQ(gravado("UF"), QStringLiteral("MA"));
}

TEST_F(ConfigFormTest, TheAlterRightGuardsEditingSavingAndTransforming)
{
    abrir();
    porteiro.editar = false;
    EXPECT_FALSE(form->btnEditarClick());
    EXPECT_FALSE(dm.tblCOnfig().isEditing());

    porteiro.editar = true;
    ASSERT_TRUE(form->btnEditarClick());
    escolherUf("CE");
    porteiro.editar = false;
    EXPECT_FALSE(form->BtnSalvarClick());
    EXPECT_TRUE(dm.tblCOnfig().isEditing());
    EXPECT_EQ(gravado("UF"), QString());
    EXPECT_TRUE(menus.isEmpty());

    EXPECT_FALSE(form->bsSkinButton2Click());
    EXPECT_TRUE(pergunta.feitas.isEmpty());
    EXPECT_EQ(gravado("INST_PRINCIPAL"), QStringLiteral("S"));
    EXPECT_EQ(encerramentos, 0);
    EXPECT_EQ(porteiro.pedidos.count(QStringLiteral("T2369012:EDITAR")), 4);
}

TEST_F(ConfigFormTest, TransformarSwitchesTheInstallationTypeAndEndsTheProgram)
{
    abrir();
    // A refused save keeps the type: the row has no state yet.
    pergunta.resposta = true;
    EXPECT_FALSE(form->bsSkinButton2Click());
    EXPECT_EQ(pergunta.titulo, QStringLiteral("Zevor Ozoze"));
    EXPECT_EQ(pergunta.feitas.last(),
              QStringLiteral("Tem certeza que deseja Transformar o Banco de Principal para Reserva"));
    EXPECT_EQ(sink.avisos, QStringList{app::config::kMsgUfVazia});
    EXPECT_EQ(campo("INST_PRINCIPAL").asString(), QStringLiteral("S"));
    EXPECT_EQ(gravado("INST_PRINCIPAL"), QStringLiteral("S"));
    EXPECT_EQ(encerramentos, 0);
    form->BtnCancelarClick();

    sql("update PARAMS_SYSTEM set UF = 'SP'");
    form.reset();
    sessao.NOME_U = QStringLiteral("root");
    abrir();
    EXPECT_TRUE(form->CBCalcFolFechamento->isEnabled());
    pergunta.resposta = false;
    EXPECT_FALSE(form->bsSkinButton2Click());
    EXPECT_FALSE(dm.tblCOnfig().isEditing());
    EXPECT_EQ(gravado("INST_PRINCIPAL"), QStringLiteral("S"));

    pergunta.resposta = true;
    sink.limpar();
    EXPECT_TRUE(form->bsSkinButton2Click());
    EXPECT_EQ(gravado("INST_PRINCIPAL"), QStringLiteral("N"));
    EXPECT_EQ(sink.mensagens, QStringList{QStringLiteral("O Banco foi alterado de Principal para Reserva, o sistema "
                                                         "vai ser encerrado para finalizar o processo.")});
    EXPECT_EQ(encerramentos, 1);
}

TEST_F(ConfigFormTest, AssociarWritesTheBradescoOccupationOfTheCurrentPost)
{
    sql("insert into CBO_BRADESCO (NUMERO, DESCRICAO) values ('123', 'PROFESSOR')");
    sql("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
        "values (1, 'PROFESSOR I', '1', 1000, '231105', 'N')");
    abrir();
    EXPECT_FALSE(form->Button10Click());
    EXPECT_EQ(sink.mensagens, QStringList{QStringLiteral("Informe o CBO e o Cargo.")});

    form->DBECBOBradesco->setText(QStringLiteral("123"));
    EXPECT_EQ(form->LCboBradesco->text(), QStringLiteral("PROFESSOR"));
    // A read-only operator writes no post.
    porteiro.editar = false;
    porteiro.pedidos.clear();
    EXPECT_FALSE(form->Button10Click());
    EXPECT_EQ(porteiro.pedidos, QStringList{"T2369012:EDITAR"});
    {
        db::Attachment att = db::Attachment::attach(params());
        db::Transaction t(att);
        EXPECT_TRUE(db::scalar(t, QStringLiteral("select CBOBRADESCO from CARGOS where CODIGO = 1")).isNull());
        t.commit();
    }
    porteiro.editar = true;
    ASSERT_TRUE(form->Button10Click());
    db::Attachment att = db::Attachment::attach(params());
    db::Transaction t(att);
    EXPECT_EQ(db::scalar(t, QStringLiteral("select CBOBRADESCO from CARGOS where CODIGO = 1")).toString(),
              QStringLiteral("123"));
    t.commit();
    form->DBECBOBradesco->clear();
    EXPECT_TRUE(form->LCboBradesco->text().isEmpty());
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}


// The maintenance tools open from the form when the program gives them.
TEST_F(ConfigFormTest, FerramentasOpensTheToolsOverTheForm)
{
    abrir();
    EXPECT_EQ(form->findChild<QPushButton*>("BtnFerramentas"), nullptr);
    form.reset();

    QWidget* sobre = nullptr;
    abrirFerramentas = [&](QWidget* w) { sobre = w; };
    abrir();
    auto* botao = form->findChild<QPushButton*>("BtnFerramentas");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), "&Ferramentas");
    botao->click();
    EXPECT_EQ(sobre, form.get());
}

} // namespace

} // namespace config_form_test
