/*
 * Runs the whole program over a temporary installation and a throwaway database, and checks the
 * state it leaves after a login, a refused login, an open maintenance form and a closing. The
 * fixture writes the connection list and one operator; start() builds the program, types into the
 * real login form from a timer, then shows and activates the main window. When start() returns,
 * the login has been made or given up, so a test reads the session, the connections and the
 * registry at once. The fixture's sink and end flag are written by the program through its
 * options, so the program is kept in each test's body and dies before them.
 */
#include "app/ZevorOzoze.h"

#include "access/PasswordHash.h"
#include "access/forms/TFormLogin.h"
#include "app/PermissionGate.h"
#include "app/TfFolha.h"
#include "calculation/ManutencaoFolha.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/system/Installation.h"

#include "LowHashCost.h"
#include "TestDatabase.h"
#include "data/AuditMove.h"
#include "data/AuditMoveWorker.h"
#include "data/TDm.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace login_flow_test {

namespace {

// Keeps only the text of a message, since title and icon play no part in these tests.
struct RecordingSink : data::MessageSink
{
    QStringList shown;
    void show(const QString&, const QString& text, Icon) override { shown << text; }
};

// An installation root whose connection list points at a throwaway database.
class LoginFlow : public ::testing::Test
{
protected:
    // A member, so that it holds both while SetUp hashes the password and while the login checks
    // it.
    const testsupport::LowHashCost lowHashCost;   // the operator's password: the flow, not the hash, is tested
    testsupport::TestDatabase db{testsupport::Eventos::DoTeste};
    QTemporaryDir root;
    RecordingSink sink;
    // Set by the program's end callback in place of a real exit, so the test goes on and can look
    // at what was left.
    bool ended = false;
    // Runs where the process would end.
    std::function<void()> onEnd;

    // Prepares what must exist before the program starts: the folders, the connection list and the
    // operator. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(root.path()).mkpath("config"));
        // Process-wide setting, given with its closing slash; TearDown empties it again so that
        // the next test does not inherit the path of a deleted folder.
        sys::setInstallationRoot(root.path() + "/");
        ds::ClientDataset list;
        list.addField("NOME", "Nome", ds::FieldKind::Text, 30);
        list.addField("CAMINHO", "Caminho", ds::FieldKind::Text, 500);
        list.addField("ATUAL", "Atual", ds::FieldKind::Text, 1);
        list.addField("HOST", "Host", ds::FieldKind::Text, 20);
        list.createDataset();
        list.append();
        list.fieldByName("NOME").setAsString("Teste");
        // The same path serves the direct attachments of this fixture, so the program and the
        // test's own queries meet in one database.
        list.fieldByName("CAMINHO").setAsString(db.mainPath());
        list.fieldByName("ATUAL").setAsString("S");
        list.post();
        list.saveToFile(root.path() + "/bin/connection.xml");

        // The operator goes in through a separate connection, closed before the program starts.
        // The commit is needed: without it the program's own connection would not see the row.
        db::ConnectParams p;
        p.database = db.mainPath();
        db::Attachment a = db::Attachment::attach(p);
        db::Transaction tx(a);
        // The name is stored in lower case, while most tests type "Maria"; the session then holds
        // "maria", as the first test checks.
        db::Query q(tx, "insert into USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) values ('maria', :S, 'OPERADOR')");
        q.bind("S", acesso::PasswordHash::hash("Segr3do!"));
        q.executeUpdate();
        tx.commit();
    }

    void TearDown() override { sys::setInstallationRoot({}); }

    // Returns a program whose login is already over. A refused login is also over by then, because
    // the second timer rejects a form that is still open.
    std::unique_ptr<app::ZevorOzoze> start(const QString& name, const QString& password)
    {
        app::ZevorOzoze::Options options;
        options.mensagens = &sink;
        // onEnd is looked up when the program ends, not when this is set, so a test may assign it
        // after start() has returned.
        options.encerrar = [this] {
            ended = true;
            if (onEnd)
                onEnd();
        };
        auto program = std::make_unique<app::ZevorOzoze>(options);
        // Name and password are captured by value, since the callback stays with the program after
        // start() has returned.
        program->onLoginForm = [name, password](QDialog& d) {
            auto* form = static_cast<acesso::TFormLogin*>(&d);
            // The zero timer fires once the event loop runs, when the form is already waiting for
            // input; the login would otherwise block this thread with nobody to type. With the
            // form as context, the timer is dropped if the form dies first.
            QTimer::singleShot(0, form, [form, name, password] {
                form->Enome->setText(name);
                form->ESenha->setText(password);
                // Enter in the password moves on to the button, whose Enter logs in.
                form->ESenha->setFocus();
                QTest::keyClick(form->ESenha, Qt::Key_Return);
                QTest::keyClick(form->btnAcessar, Qt::Key_Return);
                // A refused login keeps the form open: close it as the operator would.
                QTimer::singleShot(0, form, [form] { if (form->isVisible()) form->reject(); });
            });
        };
        // Only after onLoginForm is set, as showing the window may already activate it and open
        // the login. The direct call to FormActivate makes the login independent of whether the
        // window system activates the window.
        program->fFolha().show();
        program->fFolha().FormActivate();
        return program;
    }
};

TEST_F(LoginFlow, OperatorLogsInAndACommandBehindARefusedRightOpensNothing)
{
    auto program = start("Maria", "Segr3do!");
    EXPECT_FALSE(ended);
    EXPECT_EQ(program->sessao().NOME_U, "maria");
    EXPECT_TRUE(program->Dm().isMainConnected());
    EXPECT_TRUE(program->Dm().IBDAuditoria.isConnected());
    EXPECT_EQ(program->Dm().contextUser(), "maria");
    // A picture of the window after the login, for a person to look at.
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR")) {
        // A fixed size gives pictures that can be compared; grab() paints the widget itself, not
        // what the screen shows.
        program->fFolha().resize(1280, 800);
        program->fFolha().grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + "/tffolha-login.png");
    }

    // Without a row in the rights table the gate refuses, and the form key stays as it was.
    const QString before = program->sessao().nomeform;
    // Messages from the login are dropped, so the refusal found below can only come from this
    // command.
    sink.shown.clear();
    // The result is true although the right is refused, so it does not tell whether a form opened;
    // the message and the unchanged key do.
    EXPECT_TRUE(program->fFolha().executarComando(QStringList{"&Cadastros", "&Cargos"}));
    EXPECT_TRUE(sink.shown.contains(app::kMsgSemPermissaoDefinida)) << sink.shown.join("|").toStdString();
    EXPECT_EQ(program->sessao().nomeform, before);
}

TEST_F(LoginFlow, WrongPasswordKeepsTheFormAndClosingItEndsTheProgram)
{
    // Differs from the stored password only in the case of its first letter, which is enough for a
    // refusal.
    auto program = start("maria", "segr3do!");
    EXPECT_TRUE(sink.shown.contains("Usuário e/ou senha inválido")) << sink.shown.join("|").toStdString();
    // The refused form is still visible when the closing timer runs, so it is rejected, and a
    // rejected login ends the program.
    EXPECT_TRUE(ended);
    EXPECT_TRUE(program->sessao().NOME_U.isEmpty());
}

} // namespace

namespace {

TEST_F(LoginFlow, TheRegistersOfPostsAndEventsAreInTheFormRegistry)
{
    auto program = start("Maria", "Segr3do!");
    // The registry is asked by name only and no form is built. EXPECT lets the loop go on after a
    // miss, and the streamed name tells which class it was.
    for (const char* classe : {"TFrmCarreira", "TFrmClasses", "TFrmNivelFuncional", "TfSalario", "TFrmNiveisSalariais",
                               "TfCargos", "TFrmVinculos", "TfProventos", "TfrmEventoUsuario", "TFrmAfast", "TFrmTipoAfast", "TFrmFerias", "TfrmMensagensCC"})
        EXPECT_TRUE(program->formularios().contem(QString::fromLatin1(classe))) << classe;
}

} // namespace

namespace {

TEST_F(LoginFlow, ThePayrollOperationsAndTheirReportsAreInTheFormRegistry)
{
    auto program = start("Maria", "Segr3do!");
    for (const char* classe : {"TFrmEmprestimo", "TFrmAutonomosNovo", "TfrmDiarias", "TfrmImportaAutonomos",
                               "TFrmFiltroRptEmprestimos", "TFrmFiltroRptAutonomos", "TFrmFiltroRptDiarias2",
                               "TFrmFiltroRptFolhaSetor"})
        EXPECT_TRUE(program->formularios().contem(QString::fromLatin1(classe))) << classe;
}

} // namespace

namespace {

TEST_F(LoginFlow, TheMaintenanceFormOpensAsTheMainWindowsChildAndLocksItsEntriesWhileOpen)
{
    auto program = start("Maria", "Segr3do!");
    app::TfFolha& principal = program->fFolha();
    QAction* manutencao = principal.acao({QStringLiteral("&Movimentação"), QStringLiteral("Manu&tenção da Folha")});
    ASSERT_NE(manutencao, nullptr);
    // Kept for the comparison at the end: closing must bring back the state found here, whichever
    // it was.
    const bool antes = manutencao->isEnabled();
    ASSERT_TRUE(principal.abrirManutencao(calculation::FolhaManutencao{"2024", "05", "N", calculation::tdNone}));
    ASSERT_NE(principal.manutencao(), nullptr);
    EXPECT_EQ(principal.manutencao()->folha().compmes, "05");
    EXPECT_EQ(program->sessao().nomeform, "FManuProve");
    EXPECT_FALSE(manutencao->isEnabled());

    dynamic_cast<QWidget*>(principal.manutencao())->close();
    // Closing is completed through the event loop, so the test lets events run for up to two
    // seconds until the window no longer counts the form as open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !principal.manutencaoAberta(); }, 2000));
    EXPECT_EQ(manutencao->isEnabled(), antes);
    EXPECT_EQ(program->sessao().codigoform, "P7820030");
}

} // namespace

namespace {

TEST_F(LoginFlow, ThePayslipsByEmployeeAndTheExportAreInTheFormRegistry)
{
    auto program = start("Maria", "Segr3do!");
    for (const char* classe : {"TFrmFiltroContrachequeFunc", "TFrmFiltroContraChequeExporta"})
        EXPECT_TRUE(program->formularios().contem(QString::fromLatin1(classe))) << classe;
}

} // namespace

namespace {

// The process ends at once when the main window closes: before it does, the
// audit worker has moved every committed change to the audit database.
TEST_F(LoginFlow, ClosingTheProgramWaitsForTheAuditWorker)
{
    // The order carries this test: hold the worker after its read, commit a change, wait until it
    // is held, let a second thread release it once closing has made a request, and count the
    // staged rows in the end callback.
    auto program = start("Maria", "Segr3do!");
    ASSERT_FALSE(ended);
    TDm& dm = program->Dm();
    data::AuditMoveWorker& worker = dm.auditWorker();
    // Each call attaches anew and counts in a fresh transaction, so it sees what is committed at
    // that moment, whatever the program's own connection has open.
    auto stagedNow = [this] {
        db::ConnectParams p;
        p.database = db.mainPath();
        db::Attachment a = db::Attachment::attach(p);
        db::Transaction tx(a);
        const std::int64_t n = db::scalar(tx, "select count(*) from LOG_STAGING").toInt();
        tx.commit();
        return n;
    };

    // The worker is held once it has read the change below.
    std::mutex m;
    std::condition_variable cv;
    // Both flags are read and written under m. released stays true once set, so later reads by the
    // worker pass without waiting.
    bool held = false, released = false;
    data::AuditMoveOptions o;
    o.atPoint = [&](data::AuditMovePoint p) {
        if (p != data::AuditMovePoint::Read)
            return;
        std::unique_lock lock(m);
        held = true;
        cv.notify_all();
        // Waiting gives up the lock, so the test can take m meanwhile. The limit of 60 seconds
        // turns a missed release into a failure instead of a hang.
        cv.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
    };
    // Must come before the insert is committed, or the worker could read the change before the
    // hook is in place.
    worker.setOptions(o);
    dm.VADIravid.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, "
                         "ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, "
                         "AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO) values (91, 'EVENTO', '+', 'S', 'M', 'S', 'S', "
                         "'N', 'S', 'S', 'S', 'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')");
    dm.commitRetaining();
    {
        // Closing may start only when the worker has read the change and stands still; otherwise
        // it could have finished early and the test would prove nothing. The block frees m for the
        // releaser.
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return held; }));
    }
    // Released once closing asks the worker for what is left.
    const std::uint64_t before = worker.requests();
    // A thread of its own, because close() keeps this one busy until the worker is done. When the
    // deadline passes it releases the worker all the same, so join() returns.
    std::thread releaser([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (worker.requests() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        std::lock_guard lock(m);
        released = true;
        cv.notify_all();
    });
    // Minus one tells an end callback that never ran from a count of zero.
    std::int64_t stagedAtEnd = -1;
    // Counted inside the callback, where the process would end. A count after close() could read
    // zero only because the worker had caught up in the meantime.
    onEnd = [&] { stagedAtEnd = stagedNow(); };
    program->fFolha().close();
    releaser.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(stagedAtEnd, 0);
    // The hook refers to m, cv and the flags, which are destroyed before the program declared
    // above them, so it is taken out first.
    worker.setOptions({});
}

TEST_F(LoginFlow, TheBancoDoBrasilRemittanceAndThePaymentReportAreInTheFormRegistry)
{
    auto program = start("Maria", "Segr3do!");
    for (const char* classe : {"TFrmFiltroPagamentoBB", "TFrmFiltroRptPagamento1"})
        EXPECT_TRUE(program->formularios().contem(QString::fromLatin1(classe))) << classe;
}

// Two kinds of entry are looked up: a form class through contem(), and a routine through acao(),
// which gives null for a name it does not hold.
TEST_F(LoginFlow, TheReturnFileReaderAndTheConsignmentAnalysisAreRegistered)
{
    auto program = start("Maria", "Segr3do!");
    EXPECT_TRUE(program->formularios().contem(QStringLiteral("TFrmRetorno")));
    EXPECT_NE(program->formularios().acao(QStringLiteral("ANALISECONSIGBB")), nullptr);
}

TEST_F(LoginFlow, TheBradescoAndBanparaRemittancesAndTheUnreachedRegistrationOpenerAreRegistered)
{
    auto program = start("Maria", "Segr3do!");
    for (const char* classe : {"TFrmFiltroPagamentoBradesco", "TFrmFiltroBanPara", "TFrmFiltroBradescoFidelize"})
        EXPECT_TRUE(program->formularios().contem(QString::fromLatin1(classe))) << classe;
    EXPECT_NE(program->formularios().acao(QStringLiteral("Cadastramento1Click")), nullptr);
}

// The routines are found under the form's class name, a dot and their own name. They are looked up
// but not run, so no service is called.
TEST_F(LoginFlow, TheCourtWebServiceLoadersAndTheSimFormRoutinesAreRegisteredByName)
{
    auto program = start("Maria", "Segr3do!");
    for (const char* nome : {"TFrmSIM.CarregarAgentesPublicos", "TFrmSIM.CarregarItensRemuneratorio", "TFrmSIM.ValidaComAPI",
                             "TFrmSIM.PreAnalisar", "TFrmSIM.ApagarHistoricos",
                             "TFrmSIM.Importa_DS_OUT"})
        EXPECT_NE(program->formularios().acao(QString::fromLatin1(nome)), nullptr) << nome;
}

TEST_F(LoginFlow, TheSingleAgentLineOfTheSimFormIsRegisteredByName)
{
    auto program = start("Maria", "Segr3do!");
    EXPECT_NE(program->formularios().acao(QStringLiteral("TFrmSIM.GeraUmaLinha")), nullptr);
}

TEST_F(LoginFlow, TheSimFormsPensionTestButtonIsRegisteredByName)
{
    auto program = start("Maria", "Segr3do!");
    EXPECT_NE(program->formularios().acao(QStringLiteral("TFrmSIM.Button2Click")), nullptr);
}

} // namespace

} // namespace login_flow_test
