/*
 * Drives the main window through its menu commands, activation and logoff, and checks the rights
 * asked, the forms opened, the messages shown and the session afterwards. A command writes its
 * form code to the session, passes the rights gate, sets the form key, opens the form through the
 * registry and finally clears the key or gives it back to an open maintenance form. The fixture's
 * doubles stand around the window: a rights store that records questions, a message sink, a
 * changeable configuration and a registry whose forms close at once and log each opening. Tests
 * change these doubles between commands and read the difference.
 */
#include "access/AccessSettings.h"
#include "MainWindowFixture.h"

#include "app/CommandTable.h"
#include "data/AppErrors.h"
#include "data/DmCipher.h"
#include "data/ExceptionLog.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <stdexcept>

using app::RightFlag;
using namespace app_test;

namespace {

// Menu paths are written as the labels are, with the & of the shortcut letter, from the top menu
// down to the entry.
const QStringList kOrgaos = p({"&Cadastros", "&Órgãos"});
const QStringList kManutencao = p({"&Movimentação", "Manu&tenção da Folha"});

struct MainWindowCommands : MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A class that is not registered is answered with a "not available" message instead of an
        // opening, so the forms these tests expect are named here. Each opening is added to
        // aberturas with the session's keys at that moment.
        registrarFormsQueFecham(registro,
                                {"TfOrgao", "TFrmFiltroMovFolha", "TFrmSetores", "TfSetor", "TFrmPagCaixaCNAB150",
                                 "TFrmFiltroPagamentoCaixa", "TFrmRptFiltroProdutividade", "TFrmFeriados",
                                 "TFrmFiltroRptGPSFolha", "TFrmRetorno", "TFrmFechamentoFolha", "TfFunciona"},
                                aberturas);
    }
};

// Key and code are checked twice over: as the form saw them on opening, through aberturas, and in
// the session after it closed, where the key is empty again.
TEST_F(MainWindowCommands, GrantedCommandOpensItsFormUnderItsKeyAndClearsTheKeyAfterwards)
{
    direitos.concederTudo("MARIA", "T2367601");
    EXPECT_TRUE(janela->executarComando(kOrgaos));
    ASSERT_EQ(aberturas.size(), 1);
    EXPECT_EQ(aberturas[0].classe, QStringLiteral("TfOrgao"));
    EXPECT_EQ(aberturas[0].nomeform, QStringLiteral("FOrgao"));
    EXPECT_EQ(aberturas[0].codigoform, QStringLiteral("T2367601"));
    // The store notes each question as code:right, so this also proves that a register asks for
    // reading and nothing else.
    EXPECT_EQ(direitos.perguntas, p({"T2367601:LER"}));
    EXPECT_TRUE(sessao.nomeform.isEmpty());
    EXPECT_TRUE(sink.todas().isEmpty());
}

TEST_F(MainWindowCommands, TheTitleFollowsTheDatabaseOnceACommandsFormClosed)
{
    // The entity registered in a form shows in the title at once, not at the next login.
    direitos.concederTudo("MARIA", "T2367601");
    janela->setWindowTitle(QStringLiteral("Dodid - Folha de Pagamento - Entidade: "));
    // What the window is told when it asks for its title; an empty text stands for having no
    // database to ask.
    legenda = QStringLiteral("Dodid - Folha de Pagamento - Entidade: PREFEITURA MUNICIPAL");
    janela->executarComando(kOrgaos);
    EXPECT_EQ(janela->windowTitle(), legenda);
    // Without a database to ask, the title stays.
    legenda.clear();
    janela->executarComando(kOrgaos);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Dodid - Folha de Pagamento - Entidade: PREFEITURA MUNICIPAL"));
}

TEST_F(MainWindowCommands, RefusedCommandOpensNothingAndLeavesTheKeyAlone)
{
    // Stands for a form that already holds the key; a refused command must not take it over.
    sessao.nomeform = QStringLiteral("FManuProve");
    janela->executarComando(kOrgaos);
    EXPECT_TRUE(aberturas.isEmpty());
    EXPECT_EQ(sessao.nomeform, QStringLiteral("FManuProve"));
    // The code changes even on refusal, because it is written before the gate asks, while the key
    // is written only after the gate has granted.
    EXPECT_EQ(sessao.codigoform, QStringLiteral("T2367601"));
    EXPECT_EQ(sink.mensagens, p({"Não tem permissão definida para este formulário"}));

    // "&Funcionários" clears the key before asking, also when refused.
    janela->executarComando(p({"&Cadastros", "&Funcionários"}));
    EXPECT_TRUE(sessao.nomeform.isEmpty());
    EXPECT_TRUE(aberturas.isEmpty());
}

TEST_F(MainWindowCommands, WithoutRightsRowsOnlyTheFreeCommandsOpenAndRootOpensThemAll)
{
    QStringList classes;
    // Gathers the classes of the whole command table, variants included, so that no command fails
    // here merely for want of a registered form.
    for (const app::Command& c : app::tabelaComandos())
        classes << c.formularios;
    app::FormRegistry todos;
    registrarFormsQueFecham(todos, classes, aberturas);
    app::TfFolhaServices s;
    s.direitos = &direitos;
    s.mensagens = &sink;
    s.formularios = &todos;
    s.raizInstalacao = raiz.path();
    // The window takes its services when it is built, so using the larger registry means building
    // it again.
    janela = std::make_unique<app::TfFolha>(sessao, s);

    for (const char* operador : {"MARIA", "root"}) {
        sessao.NOME_U = QString::fromLatin1(operador);
        for (const app::Command& c : app::tabelaComandos()) {
            // Commands with another action, such as leaving the program, open no form and would
            // not fit the expectation below.
            if (c.acao != app::Acao::AbrirFormulario)
                continue;
            SCOPED_TRACE(std::string(operador) + " " + c.rotulo().toStdString());
            aberturas.clear();
            sink.limpar();
            janela->executarComando(c);
            // Two ways lead past the gate: the operator "root", or a command with an empty list of
            // rights. Then exactly one form opens without a message; otherwise nothing opens and
            // one refusal is shown.
            const bool abre = sessao.NOME_U == QLatin1String("root") || c.direitos.isEmpty();
            EXPECT_EQ(aberturas.size(), abre ? 1 : 0);
            EXPECT_EQ(sink.todas(), abre ? QStringList() : p({"Não tem permissão definida para este formulário"}));
        }
    }
}

TEST_F(MainWindowCommands, PayrollCommandStopsAtTheFirstRefusedRight)
{
    // Deleting is granted but asked last, so its absence from the questions shows that checking
    // ended at the refused editing right.
    direitos.definir("MARIA", "T236730", "INSERIR", RightFlag::Granted);
    direitos.definir("MARIA", "T236730", "EDITAR", RightFlag::Refused);
    direitos.definir("MARIA", "T236730", "EXCLUIR", RightFlag::Granted);
    janela->executarComando(kManutencao);
    EXPECT_EQ(direitos.perguntas, p({"T236730:INSERIR", "T236730:EDITAR"}));
    EXPECT_EQ(sink.mensagens, p({"Não tem permissão de edição para este formulário"}));
    EXPECT_TRUE(aberturas.isEmpty());

    direitos.definir("MARIA", "T236730", "EDITAR", RightFlag::Granted);
    // Emptied so that the next list holds the second run alone, now with all three questions in
    // their order.
    direitos.perguntas.clear();
    janela->executarComando(kManutencao);
    EXPECT_EQ(direitos.perguntas, p({"T236730:INSERIR", "T236730:EDITAR", "T236730:EXCLUIR"}));
    ASSERT_EQ(aberturas.size(), 1);
    EXPECT_EQ(aberturas[0].nomeform, QStringLiteral("FILTROMOVFOLHA"));
}

TEST_F(MainWindowCommands, ReservedOperatorOpensPayrollCommandsWithAnEmptyRightsTable)
{
    sessao.NOME_U = QStringLiteral("root");
    janela->executarComando(kManutencao);
    EXPECT_EQ(aberturas.size(), 1);
    // No question at all: "root" is let through before the rights store is consulted, so not even
    // a missing row matters.
    EXPECT_TRUE(direitos.perguntas.isEmpty());
    EXPECT_TRUE(sink.todas().isEmpty());
}

TEST_F(MainWindowCommands, CommandsWithoutRightsOpenForAnOperatorWithoutRows)
{
    // A code left by an earlier command; one without rights does not write its own, so the form
    // opens with this value.
    sessao.codigoform = QStringLiteral("T2367601");
    janela->executarComando(p({"&Cadastros", "Feriados"}));
    ASSERT_EQ(aberturas.size(), 1);
    EXPECT_TRUE(direitos.perguntas.isEmpty());
    EXPECT_EQ(aberturas[0].codigoform, QStringLiteral("T2367601")); // left as the previous command set it

    // "Unidades &Gestoras" asks the read right on its code like the other registers.
    janela->executarComando(p({"&Cadastros", "Unidades &Gestoras"}));
    EXPECT_EQ(sessao.codigoform, QStringLiteral("T2369022"));
    // The single entry belongs to the second command, which also shows that "Feriados" asked
    // nothing.
    EXPECT_EQ(direitos.perguntas, p({"T2369022:LER"}));
}

TEST_F(MainWindowCommands, FormNotBuiltYetIsAnnouncedOnlyAfterTheGateGranted)
{
    const QStringList caged = p({"&Utilitários", "E&xportação de Dados", "Caged"});
    // Without the right the operator gets the ordinary refusal and does not learn that the form is
    // unavailable.
    janela->executarComando(caged);
    EXPECT_EQ(sink.mensagens, p({"Não tem permissão definida para este formulário"}));

    sink.limpar();
    direitos.concederTudo("MARIA", "U000023S");
    sessao.nomeform = QStringLiteral("CONFIG");
    janela->executarComando(caged);
    EXPECT_EQ(sink.mensagens, p({"Recurso ainda não disponível nesta versão."}));
    // The key is cleared although no form opened, so "CONFIG" does not outlive the command.
    EXPECT_TRUE(sessao.nomeform.isEmpty());
}

TEST_F(MainWindowCommands, KeyReturnsToTheMaintenanceFormWhileItIsOpen)
{
    direitos.concederTudo("MARIA", "T2367601");
    // Any widget will do as the maintenance form here; the window wraps it in a sub-window of its
    // MDI area, and the test does not delete it.
    auto* manutencao = new QWidget;
    ASSERT_TRUE(janela->abrirManutencao(manutencao));
    EXPECT_TRUE(janela->manutencaoAberta());
    EXPECT_EQ(janela->pnPrincipal()->subWindowList().size(), 1);

    janela->executarComando(kOrgaos);
    ASSERT_EQ(aberturas.size(), 1);
    EXPECT_EQ(aberturas[0].nomeform, QStringLiteral("FOrgao"));
    // While the maintenance form is open, the key goes back to its own value after a command
    // instead of being emptied. The form opened in between still saw its own key.
    EXPECT_EQ(sessao.nomeform, QStringLiteral("FManuProve"));

    // Closing the sub-window alone is enough for the window to forget the maintenance form, and
    // the next command ends with an empty key again.
    janela->pnPrincipal()->subWindowList().first()->close();
    EXPECT_FALSE(janela->manutencaoAberta());
    janela->executarComando(kOrgaos);
    EXPECT_TRUE(sessao.nomeform.isEmpty());
}

TEST_F(MainWindowCommands, VariantsFollowTheConfigurationAndTheEntity)
{
    direitos.concederTudo("MARIA", "T2367101");
    direitos.concederTudo("MARIA", "T2369016");
    direitos.concederTudo("MARIA", "P7820030");
    const QStringList setores = p({"&Cadastros", "Se&tores"});
    const QStringList caixa = p({"&Utilitários", "E&xportação de Dados", "Caixa Econômica Federal", "Pagamento Cai&xa"});

    // The configuration is read anew at each command, so changing it between two calls on the same
    // window switches the form.
    config.relOrgUoFonSetValor = 0;
    janela->executarComando(setores);
    janela->executarComando(p({"&Cadastros", "&Funcionários"}));
    config.relOrgUoFonSetValor = 1;
    janela->executarComando(setores);
    config.padraoCaixaValor = QStringLiteral("02");
    janela->executarComando(caixa);
    config.padraoCaixaValor = QStringLiteral("01");
    janela->executarComando(caixa);

    // Openings in call order: sectors with 0, employees, sectors with 1, then Caixa with "02" and
    // with "01". The indexes below follow it.
    ASSERT_EQ(aberturas.size(), 5);
    EXPECT_EQ(aberturas[0].classe, QStringLiteral("TfSetor"));
    EXPECT_EQ(aberturas[0].nomeform, QStringLiteral("FSetor"));
    EXPECT_EQ(aberturas[1].classe, QStringLiteral("TfFunciona"));
    EXPECT_EQ(aberturas[1].nomeform, QStringLiteral("Ffunciona"));
    EXPECT_EQ(aberturas[2].classe, QStringLiteral("TFrmSetores"));
    EXPECT_EQ(aberturas[3].classe, QStringLiteral("TFrmPagCaixaCNAB150"));
    EXPECT_EQ(aberturas[4].classe, QStringLiteral("TFrmFiltroPagamentoCaixa"));
}

TEST_F(MainWindowCommands, GlobalsAndFormSettingsReachTheForm)
{
    direitos.concederTudo("MARIA", "R000021S");
    direitos.concederTudo("MARIA", "U000008S");
    direitos.concederTudo("MARIA", "T2369015");
    janela->executarComando(p({"&Relatórios", "Folha de Pa&gamento", "&GPS - Guia da Previdência Social"}));
    EXPECT_EQ(sessao.relfolha, QStringLiteral("GPS"));

    janela->executarComando(p({"&Utilitários", "E&xportação de Dados", "Caixa Econômica Federal", "Retorno Caixa"}));
    EXPECT_EQ(sessao.retorno, QStringLiteral("PAGAMENTOCX"));
    janela->executarComando(p({"&Movimentação", "Abertura de Folha"}));

    ASSERT_EQ(aberturas.size(), 3);
    EXPECT_EQ(aberturas[1].nomeform, QStringLiteral("RETORNO"));
    // ajustes holds the settings handed to the form, by name. The same return-file form serves
    // several commands and gets its wording and the controls to hide from here.
    EXPECT_EQ(aberturas[1].ajustes.value("Label1"), QStringLiteral("Selecione o Arquivo de Retorno do Pagamento CAIXA"));
    EXPECT_EQ(aberturas[1].ajustes.value("ocultar"), QStringLiteral("Eeve,LEve"));
    EXPECT_EQ(aberturas[2].classe, QStringLiteral("TFrmFechamentoFolha"));
    EXPECT_EQ(aberturas[2].ajustes.value("Modo"), QStringLiteral("ABERTURA"));
    EXPECT_EQ(aberturas[2].ajustes.value("Caption"), QStringLiteral("Abertura de folha"));
}

TEST_F(MainWindowCommands, ProductivityReportSkipsTheRightForAdministrators)
{
    const QStringList produtividade = p({"&Relatórios", "&Outros", "Produtividade"});
    janela->executarComando(produtividade);
    EXPECT_TRUE(aberturas.isEmpty());
    EXPECT_EQ(sink.mensagens, p({"Não tem permissão definida para este formulário"}));

    // Only the profile changes; there is still no rights row, so the opening is due to the profile
    // alone.
    direitos.definirPerfil("MARIA", "ADMIN");
    janela->executarComando(produtividade);
    EXPECT_EQ(aberturas.size(), 1);
}

TEST_F(MainWindowCommands, FailureWhileCheckingIsReportedAndOpensNothing)
{
    // Makes the rights store throw this text when asked. The gate fails before the key is written,
    // which is why "FManuProve" survives below.
    direitos.falharCom("Tabela USUARIO_TABELA inexistente");
    sessao.nomeform = QStringLiteral("FManuProve");
    janela->executarComando(kOrgaos);
    EXPECT_TRUE(aberturas.isEmpty());
    EXPECT_EQ(sink.mensagens, p({"Tabela USUARIO_TABELA inexistente"}));
    EXPECT_EQ(sessao.nomeform, QStringLiteral("FManuProve"));

    // A form that fails while being built leaves no key of its own behind.
    registro.registrar("TfFonte", [](const app::FormRequest&) -> QDialog* { throw std::runtime_error("sem dados"); });
    // Null ends the failures of the store, so the error that follows comes from building the form.
    direitos.falharCom(nullptr);
    direitos.concederTudo("MARIA", "T2367201");
    janela->executarComando(p({"&Cadastros", "Fontes de &Recursos"}));
    // Checked first because last() must not be called on an empty list.
    ASSERT_FALSE(sink.mensagens.empty());
    EXPECT_EQ(sink.mensagens.last(), QStringLiteral("sem dados"));

    // A failure that already told the operator adds nothing.
    registro.registrar("TfFonte", [](const app::FormRequest&) -> QDialog* {
        // This type means the operator has already seen the message, so the window shows nothing
        // more, whereas the runtime_error above was shown with its text. Registering the same
        // class again replaced the earlier opener.
        throw data::MessageShownError(QStringLiteral("já mostrado"));
    });
    sink.limpar();
    janela->executarComando(p({"&Cadastros", "Fontes de &Recursos"}));
    EXPECT_TRUE(sink.todas().isEmpty());
    EXPECT_TRUE(sessao.nomeform.isEmpty());
}

// ---------------------------------------------------------------- activation and logoff

TEST_F(MainWindowCommands, FirstActivationLogsInOnceAndEveryActivationAppliesTheState)
{
    // The state decides which entries are visible: "Demonstrativos" shows for "MA" and is gone
    // once the second activation reads "PA".
    config.ufValor = QStringLiteral("MA");
    janela->FormActivate();
    EXPECT_EQ(logins, 1);
    // This flag marks a completed login, and the second activation leaves the login alone because
    // of it.
    EXPECT_TRUE(sessao.fsenha);
    EXPECT_TRUE(visivel(p({"&Relatórios", "&Outros", "Demonstrativos"})));

    config.ufValor = QStringLiteral("PA");
    janela->FormActivate();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(visivel(p({"&Relatórios", "&Outros", "Demonstrativos"})));
    EXPECT_TRUE(visivel(p({"&Utilitários", "E&xportação de Dados", "EContas"})));
    EXPECT_TRUE(sink.todas().isEmpty());
}

TEST_F(MainWindowCommands, ShowingTheWindowOpensTheLoginThroughItsActivation)
{
    janela->show();
    // Here the login has to come from the window system's own activation event, which arrives
    // through the event loop; hence the wait instead of a direct check.
    janela->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return logins == 1; }, 2000));
    EXPECT_TRUE(sessao.fsenha);
    // Lets late events run, so a second activation that wrongly logged in again would be counted.
    QTest::qWait(50);
    EXPECT_EQ(logins, 1);
}

TEST_F(MainWindowCommands, CancelledLoginEndsTheProgram)
{
    loginAceita = false;
    janela->FormActivate();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(encerramentos, 1);
    // The flag stays false, so a cancelled login is not taken for a completed one.
    EXPECT_FALSE(sessao.fsenha);
}

TEST_F(MainWindowCommands, SagresDatabaseOfPbIsCheckedOnceAtTheFirstActivation)
{
    QStringList conectados;
    bool falhar = false;
    // Builds a fresh window and resets the login flag, because the check runs only at a window's
    // first activation. falhar is captured by reference and is read when the connection is tried.
    // Messages from building are dropped.
    auto recriar = [&] {
        app::TfFolhaServices s;
        s.direitos = &direitos;
        s.mensagens = &sink;
        s.configuracao = &config;
        s.raizInstalacao = raiz.path();
        s.conectarSagresPB = [&](const QString& c) {
            if (falhar)
                throw std::runtime_error("arquivo inválido");
            conectados << c;
        };
        sessao.fsenha = false;
        janela = std::make_unique<app::TfFolha>(sessao, s);
        sink.limpar();
    };
    config.ufValor = QStringLiteral("PB");

    // Missing file: one warning, and this activation stops before the state-bound entries.
    recriar();
    config.caminhoSimValor = raiz.filePath("nao-existe.fdb");
    // Puts up the entries of "PA" beforehand. As the first activation stops at the warning,
    // "EContas" is still visible after it, and only the second activation replaces it with
    // "Sagres-PB".
    janela->aplicarMenusEstado(QStringLiteral("PA")); // what the login left
    janela->FormActivate();
    EXPECT_EQ(sink.avisos, p({"Base do Sagres não existe ou é inválida, corrija em configurações."}));
    EXPECT_TRUE(visivel(p({"&Utilitários", "E&xportação de Dados", "EContas"})));
    janela->FormActivate();
    // Still one warning: the second activation skips the check and goes on to the state's entries.
    EXPECT_EQ(sink.avisos.size(), 1);
    EXPECT_FALSE(visivel(p({"&Utilitários", "E&xportação de Dados", "EContas"})));
    EXPECT_TRUE(visivel(p({"&Utilitários", "E&xportação de Dados", "Sagres-PB"})));
    EXPECT_TRUE(conectados.isEmpty());

    // No path: warned, and the activation goes on.
    recriar();
    config.caminhoSimValor.clear();
    janela->FormActivate();
    EXPECT_EQ(sink.avisos, p({"Base do Sagres não foi informada, em configurações"}));
    EXPECT_TRUE(visivel(p({"&Utilitários", "E&xportação de Dados", "Sagres-PB"})));

    // An existing file is connected; a failure to connect is warned about.
    QFile base(raiz.filePath("sagres.fdb"));
    ASSERT_TRUE(base.open(QIODevice::WriteOnly));
    base.close();
    config.caminhoSimValor = base.fileName();
    recriar();
    janela->FormActivate();
    EXPECT_EQ(conectados, QStringList{base.fileName()});
    EXPECT_TRUE(sink.avisos.isEmpty());
    falhar = true;
    recriar();
    // The failure is only warned about, yet support finds it in the exception log.
    data::ExceptionLog& log = data::ExceptionLog::global();
    // The log is shared by the whole process, so it is started in the temporary root, and logging
    // of caught exceptions is on only around the activation. Both are undone afterwards, or later
    // tests would write to it.
    log.setDebugOutput(false);
    ASSERT_TRUE(log.startInRoot(raiz.path()));
    data::ExceptionLog::setLogCaughtExceptions(true);
    janela->FormActivate();
    data::ExceptionLog::setLogCaughtExceptions(false);
    log.stop();
    EXPECT_EQ(sink.avisos, p({"Erro ao tentar conectar com a Base do Sagres, verifique se o arquivo é válido."}));
    QFile exptLog(QDir(raiz.path()).filePath("ExptLog.txt"));
    ASSERT_TRUE(exptLog.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(exptLog.readAll());
    // Exactly one entry: the failure is logged once, although it is caught and turned into a
    // warning.
    EXPECT_EQ(logText.count("New exception:"), 1) << logText.toStdString();
    EXPECT_TRUE(logText.contains("message: arquivo inválido"));
}

TEST_F(MainWindowCommands, LogoffLogsInAgainWithoutASecondLoginOnActivation)
{
    config.ufValor = QStringLiteral("CE");
    janela->FormActivate();
    ASSERT_EQ(logins, 1);

    // Changed between the two logins, so the menus seen below must have been worked out again by
    // the logoff.
    config.ufValor = QStringLiteral("RN");
    janela->barraBotoes()->actions().last()->trigger(); // "Logoff"
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(sessao.nomeform, QStringLiteral("FormLogin"));
    EXPECT_TRUE(visivel(p({"&Utilitários", "E&xportação de Dados", "SIAI RN"})));
    EXPECT_FALSE(visivel(p({"&Movimentação", "Empréstimos ao servidor"})));
    // Logging off already logged in again, so the activation that follows must not ask a second
    // time.
    janela->FormActivate();
    EXPECT_EQ(logins, 2);

    loginAceita = false;
    janela->Logoff();
    // A login cancelled after a logoff ends the program just as the first one does.
    EXPECT_EQ(encerramentos, 1);
}

TEST_F(MainWindowCommands, PhotoProgramGetsItsHandOverFileOnlyWhenInstalled)
{
    const QStringList foto = p({"&Utilitários", "Inserir Foto/Digital nos Funcionários"});
    const QString entrega = raiz.filePath("temp/digitalfoto.txt");

    janela->executarComando(foto);
    EXPECT_EQ(sink.mensagens,
              p({"Não foi possível encontrar o gerenciador de Digital/Foto.\rInstale-o e tente abrir novamente!"}));
    // The hand-over file is written only once the program has been found, so a failed attempt
    // leaves nothing in temp.
    EXPECT_FALSE(QFile::exists(entrega));

    ASSERT_TRUE(QDir(raiz.path()).mkpath("bin"));
    QFile programa(raiz.filePath("bin/DigitalFoto"));
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    // A script that ends at once takes the program's place; the owner's execute permission set
    // below lets it be started.
    programa.write("#!/bin/sh\nexit 0\n");
    programa.close();
    programa.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The token is the installation's setting.
    acesso::AccessSettings ajustes;
    ajustes.setCompanionToken("QWERTYU");
    // Has to be saved before the command runs, because the window reads the token from the
    // installation's settings.
    ajustes.save(raiz.path());
    sink.limpar();
    janela->executarComando(foto);
    EXPECT_TRUE(sink.todas().isEmpty());
    QFile lido(entrega);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    const QByteArray conteudo = lido.readAll(); // the enciphered token alone, no line break
    // Seven bytes for the seven letters of the token: the cipher keeps the length, so a line break
    // would show up as an eighth byte.
    EXPECT_EQ(conteudo.size(), 7);
    EXPECT_EQ(DmCipher::DecryptSTR(conteudo, DmCipher::Keys::CompanionToken), QByteArray("QWERTYU"));
}

TEST_F(MainWindowCommands, FormAbertoBringsAnOpenWindowToTheFront)
{
    auto* manutencao = new QWidget;
    // The object name is what FormAberto searches for; "fFunciona" below has no window and gives
    // false.
    manutencao->setObjectName("fManuProve");
    janela->abrirManutencao(manutencao);
    EXPECT_TRUE(janela->FormAberto("fManuProve"));
    EXPECT_FALSE(janela->FormAberto("fFunciona"));
}

TEST_F(MainWindowCommands, ExitClosesTheWindowAndStartsNothingWhenTheUpdaterIsMissing)
{
    // The temporary installation has no updater, so leaving goes straight to the end, without a
    // message about the missing program.
    janela->executarComando(p({"&Sair"}));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(sink.todas().isEmpty());
}

} // namespace

namespace {

TEST_F(MainWindowCommands, TheAmazoniaRemittanceAsksTheReadRightOnItsOwnCode)
{
    // This class is not in the list registered by SetUp, so without this line the granted command
    // would open nothing.
    registrarFormsQueFecham(registro, {"TFrmFiltroPagamentoAmazonia"}, aberturas);
    const QStringList amazonia = p({"&Utilitários", "E&xportação de Dados", "Pagamento Amazônia"});
    // Every right but reading.
    for (const char* d : {"INSERIR", "EDITAR", "EXCLUIR"})
        direitos.definir("MARIA", "U000071S", QString::fromLatin1(d), RightFlag::Granted);
    janela->executarComando(amazonia);
    EXPECT_TRUE(aberturas.isEmpty());
    // The other three rights are granted and do not help; only reading is asked, and without a row
    // for it the answer is no.
    EXPECT_EQ(direitos.perguntas, p({"U000071S:LER"}));

    direitos.definir("MARIA", "U000071S", QStringLiteral("LER"), RightFlag::Granted);
    janela->executarComando(amazonia);
    ASSERT_EQ(aberturas.size(), 1);
    EXPECT_EQ(aberturas[0].classe, QStringLiteral("TFrmFiltroPagamentoAmazonia"));
}

TEST_F(MainWindowCommands, TheCaixaCommandOpensCnab150OnlyForExactly02)
{
    direitos.concederTudo("MARIA", "T2369016");
    const QStringList caixa = p({"&Utilitários", "E&xportação de Dados", "Caixa Econômica Federal", "Pagamento Cai&xa"});
    // The value is compared as text: "2" does not count as "02", and an empty setting falls to the
    // ordinary form like the other values.
    const std::pair<const char*, const char*> casos[] = {
        {"02", "TFrmPagCaixaCNAB150"}, {"01", "TFrmFiltroPagamentoCaixa"}, {"03", "TFrmFiltroPagamentoCaixa"},
        {"", "TFrmFiltroPagamentoCaixa"}, {"2", "TFrmFiltroPagamentoCaixa"}};
    for (const auto& [padrao, classe] : casos) {
        // Emptied in each round so that index 0 is the form opened for this value.
        aberturas.clear();
        config.padraoCaixaValor = QString::fromLatin1(padrao);
        janela->executarComando(caixa);
        ASSERT_EQ(aberturas.size(), 1) << padrao;
        EXPECT_EQ(aberturas[0].classe, QString::fromLatin1(classe)) << padrao;
    }
}

} // namespace
