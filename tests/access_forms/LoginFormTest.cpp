#include "../access/AccessTestSupport.h"
#include "FirebirdServer.h"
#include "LowHashCost.h"
#include "access/ConnectionList.h"
#include "access/Operadores.h"
#include "access/forms/TFormLogin.h"
#include "access/forms/TFrmConexoes.h"
#include "access/forms/TFrmSenhaRootInicial.h"
#include "data/TDm.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace acesso;
using accesstest::RecordingSink;

namespace {

class LoginFormTest : public ::testing::Test
{
protected:
    // The form is the subject, not the hash: a new reserved password is hashed cheaply (the shipped
    // one keeps the cost it was hashed at).
    const testsupport::LowHashCost lowHashCost;
    accesstest::Installation inst;
    RecordingSink sink;
    TDm dm{&sink};
    std::unique_ptr<Login> login;
    std::unique_ptr<TFormLogin> form;

    void SetUp() override
    {
        accesstest::addOperator(inst.db.mainPath(), "maria", "Senha8");
        LoginContext ctx;
        ctx.programFolder = inst.programFolder();
        ctx.installationRoot = inst.root();
        ctx.messages = &sink;
        login = std::make_unique<Login>(dm, ctx);
        form = std::make_unique<TFormLogin>(*login, &sink);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void typeAndEnter(const QString& name, const QString& password)
    {
        form->Enome->clear();
        form->ESenha->clear();
        QTest::keyClicks(form->Enome, name);
        QTest::keyClick(form->Enome, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form->ESenha);
        QTest::keyClicks(form->ESenha, password);
        // Enter in the password logs in.
        QTest::keyClick(form->ESenha, Qt::Key_Return);
    }
};

} // namespace

TEST_F(LoginFormTest, CaptionsAndTheNameTypedInLowerCase)
{
    EXPECT_EQ(form->windowTitle(), "Zevor Ozoze");
    EXPECT_EQ(form->btnAcessar->text(), "Acessar");
    EXPECT_EQ(QApplication::focusWidget(), form->Enome);
    QTest::keyClicks(form->Enome, "MaRiA");
    EXPECT_EQ(form->Enome->text(), "maria");
    QTest::keyClicks(form->ESenha, "AbC");
    EXPECT_EQ(form->ESenha->text(), "AbC");
    EXPECT_EQ(form->ESenha->echoMode(), QLineEdit::Password);
}

TEST_F(LoginFormTest, EnterRunsTheLoginAndAWrongPasswordKeepsTheFormOpen)
{
    typeAndEnter("MARIA", "senha8");
    EXPECT_EQ(sink.texts(), QStringList({kMsgUsuarioSenhaInvalido}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(QApplication::focusWidget(), form->Enome);

    // Enter on the button logs in too.
    sink.shown.clear();
    form->ESenha->setText("senha8");
    form->btnAcessar->setFocus();
    QTest::keyClick(form->btnAcessar, Qt::Key_Return);
    EXPECT_EQ(sink.texts(), QStringList({kMsgUsuarioSenhaInvalido}));

    sink.shown.clear();
    typeAndEnter("maria", "Senha8");
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join("|").toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->endProgram());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->loginResult().values.NOME_U, "maria");
    EXPECT_EQ(dm.contextUser(), "maria");
}

TEST_F(LoginFormTest, EscapeClosesTheFormAndTheProgramEnds)
{
    QTest::keyClick(form->Enome, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->endProgram());
}

TEST_F(LoginFormTest, MissingAuditDatabaseEndsTheProgram)
{
    ASSERT_TRUE(QFile::remove(inst.db.auditPath()));
    typeAndEnter("maria", "Senha8");
    EXPECT_EQ(sink.texts(), QStringList({kMsgAuditoriaNaoEncontrado}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->endProgram());
}

// The reserved operator with the shipped password gets the form that sets a
// new one, typed twice, and nothing else; once it is set the login goes on
// with it, and the shipped one opens nothing any more.
TEST_F(LoginFormTest, TheShippedRootPasswordOpensOnlyTheFormThatChangesIt)
{
    const QString shipped = "629460836";   // the hash config/seguranca.ini ships
    QStringList said;
    QStringList mnemonics;
    bool fits = false;
    form->onRootPasswordForm = [&](QDialog& d) {
        auto& f = static_cast<TFrmSenhaRootInicial&>(d);
        QTimer::singleShot(0, &f, [&] {
            EXPECT_TRUE(dm.contextUser().isEmpty());   // nobody logged in while it is open
            f.resize(f.sizeHint());
            fits = f.width() <= 1366 && f.height() <= 768;
            for (QWidget* w : f.findChildren<QWidget*>()) {
                QString text;
                if (auto* b = qobject_cast<QPushButton*>(w))
                    text = b->text();
                else if (auto* l = qobject_cast<QLabel*>(w))
                    text = l->text();
                const auto m = QRegularExpression("&([^&])").match(text);
                if (m.hasMatch())
                    mnemonics << m.captured(1).toLower();
            }
            EXPECT_TRUE(f.grab().save(QDir::temp().filePath("senha_root_inicial.png")));
            // Typed twice, different: refused, the form stays.
            f.ENovaSenha->setText("Nova#Raiz1");
            f.ECNovaSenha->setText("Nova#Raiz2");
            QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
            said << sink.texts();
            // The shipped one again: refused.
            sink.shown.clear();
            f.ENovaSenha->setText(shipped);
            f.ECNovaSenha->setText(shipped);
            QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
            said << sink.texts();
            EXPECT_TRUE(f.isVisible());
            sink.shown.clear();
            f.ENovaSenha->setText("Nova#Raiz1");
            f.ECNovaSenha->setText("Nova#Raiz1");
            QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
            said << sink.texts();
        });
    };
    typeAndEnter("root", shipped);
    EXPECT_EQ(said, (QStringList{kMsgSenhaRootConfirmacao, kMsgSenhaRootInicial, kMsgSenhaAlterada}));
    EXPECT_TRUE(fits);
    mnemonics.sort();
    EXPECT_EQ(mnemonics.removeDuplicates(), 0) << mnemonics.join(",").toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(form->loginResult().values.reservedOperator);
    EXPECT_EQ(dm.contextUser(), "root");
    EXPECT_TRUE(login->usuario_OK("root", "Nova#Raiz1"));
    EXPECT_FALSE(login->usuario_OK("root", shipped));
}

TEST_F(LoginFormTest, CancellingTheRootPasswordChangeLeavesOnlyTheLoginForm)
{
    form->onRootPasswordForm = [&](QDialog& d) {
        auto& f = static_cast<TFrmSenhaRootInicial&>(d);
        QTimer::singleShot(0, &f, [&f] { QTest::mouseClick(f.BtnCancelar, Qt::LeftButton); });
    };
    typeAndEnter("root", "629460836");
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(form->ESenha->text().isEmpty());
    EXPECT_TRUE(dm.contextUser().isEmpty());
    // Still the shipped one (a login with it asks for the change again), which the operator check
    // itself never accepts.
    EXPECT_FALSE(login->usuario_OK("root", "629460836"));
    EXPECT_EQ(login->BtOkClick("root", "629460836").outcome, LoginOutcome::ChangeRootPassword);
}

TEST_F(LoginFormTest, F3OpensTheConnectionSettingsOverTheList)
{
    int rowsShown = -1;
    QString title;
    form->onConnectionSettings = [&](TFrmConexoes& settings) {
        rowsShown = settings.visibleRowCount();
        title = settings.windowTitle();
        QTimer::singleShot(0, &settings, &QDialog::reject);
    };
    QTest::keyClick(form->Enome, Qt::Key_F3);
    EXPECT_EQ(rowsShown, 2);
    EXPECT_EQ(title, "Configurar Conexões");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->focusWidget(), form->Enome);
}

namespace {

class ConnectionSettingsTest : public ::testing::Test
{
protected:
    accesstest::Installation inst;
    RecordingSink sink;
    TDm dm{&sink};
    std::unique_ptr<TFrmConexoes> form;

    void SetUp() override
    {
        form = std::make_unique<TFrmConexoes>(dm, inst.programFolder(), AccessSettings(), &sink);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void fill(const QString& name, const QString& path)
    {
        form->ENome->setText(name);
        form->jvFeNome->setText(path);
    }
};

} // namespace

TEST_F(ConnectionSettingsTest, NovoSalvarConectarWritesTheListWithTheNewCurrentRow)
{
    EXPECT_FALSE(form->editing());
    QTest::mouseClick(form->btnInserir, Qt::LeftButton);
    EXPECT_TRUE(form->editing());
    EXPECT_EQ(form->modo(), "INSERT");

    // A name contained in an existing one is refused.
    fill("trein", "/dados/novo.fdb");
    QTest::mouseClick(form->BtnSalvar, Qt::LeftButton);
    EXPECT_EQ(sink.texts(), QStringList({kMsgNomeConexaoEmUso}));
    // The search stays on the clashing names.
    EXPECT_EQ(form->EBusca->text(), "trein");
    EXPECT_EQ(form->visibleRowCount(), 1);
    form->EBusca->clear();
    fill("Nova", "");
    QTest::mouseClick(form->BtnSalvar, Qt::LeftButton);
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), kMsgPreenchaCaminho);
    const QByteArray fileBefore = [&] { QFile f(inst.listFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    sink.shown.clear();
    fill("Nova", "/dados/novo.fdb");
    QTest::mouseClick(form->BtnSalvar, Qt::LeftButton);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(form->editing());
    QTest::mouseClick(form->BitBtn6, Qt::LeftButton);
    EXPECT_FALSE(form->editing());
    EXPECT_EQ(form->visibleRowCount(), 3);
    // Saved in the list only: the file is as it was.
    QFile f(inst.listFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fileBefore);
    f.close();

    // The search shows the matching rows; "Conectar" writes the whole list.
    QTest::keyClicks(form->EBusca, "NOV");
    EXPECT_EQ(form->visibleRowCount(), 1);
    form->grid->selectRow(0);
    EXPECT_EQ(form->selectedRow(), 2);
    QTest::mouseClick(form->btnConectar, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);

    ds::ClientDataset reread;
    accesstest::declareConnectionFields(reread);
    ConnectionList::load(reread, inst.listFile());
    ASSERT_EQ(reread.recordCount(), 3);
    const auto current = ConnectionList::current(reread);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->nome, "Nova");
    EXPECT_EQ(current->caminho, "/dados/novo.fdb");
    EXPECT_EQ(current->atual, "S");
}

TEST_F(ConnectionSettingsTest, EditarLoadsTheRowAndTestarTriesThePath)
{
    form->selectRow(1);
    QTest::mouseClick(form->btnEditar, Qt::LeftButton);
    EXPECT_EQ(form->modo(), "EDIT");
    EXPECT_EQ(form->ENome->text(), "Local");
    EXPECT_EQ(form->jvFeNome->text(), inst.db.mainPath());
    EXPECT_TRUE(form->EHost->isHidden());

    QTest::mouseClick(form->BtnTestar, Qt::LeftButton);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, kMsgConexaoBemSucedida);
    EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Information);
    // The path is tried on a connection of its own: the main one is not taken over.
    EXPECT_FALSE(dm.isMainConnected());

    form->jvFeNome->setText(inst.db.dir() + "/nao-existe.fdb");
    QTest::mouseClick(form->BtnTestar, Qt::LeftButton);
    EXPECT_EQ(sink.shown.back().text, kMsgErroConectarBanco);
    EXPECT_EQ(sink.shown.back().icon, data::MessageSink::Icon::Warning);

    // Saving the connection in use unmarks it until it is connected again.
    form->jvFeNome->setText(inst.db.mainPath());
    QTest::mouseClick(form->BtnSalvar, Qt::LeftButton);
    EXPECT_FALSE(ConnectionList::current(dm.cdsConexao));
}

// A database user of the settings who is not the administrator: "Testar"
// judges the database as the login opens it. Embedded, the login looks as the
// engine's administrator whatever user the settings name, so the installation's
// own database passes; on a server the look goes as that user, and "Testar"
// says what the user lacks instead of blaming the file.
TEST_F(ConnectionSettingsTest, TestarWithANonAdministratorJudgesAsTheLoginOpens)
{
    testsupport::FirebirdServer& server = testsupport::FirebirdServer::shared();
    // The server's file is a copy of its own: the embedded engine of this process keeps the other.
    const testsupport::TestDatabase serverFiles;
    const QString onServer = server.remotePath(serverFiles.mainPath());
    const QString user = QStringLiteral("OPERADOR_FOLHA");
    {
        db::ConnectParams admin;
        admin.database = onServer;
        admin.user = server.user();
        admin.password = server.password();
        db::Attachment att = db::Attachment::attach(admin);
        db::Transaction tx(att);
        tx.executeImmediate(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD 'Folha2026'").arg(user));
        tx.commit();
        att.detach();
    }
    struct Case
    {
        const char* name;
        QString path;
        QString password;
        QString expected;
        data::MessageSink::Icon icon = data::MessageSink::Icon::Warning;
    };
    const std::vector<Case> cases = {
        {"embedded", inst.db.mainPath(), QString(), kMsgConexaoBemSucedida, data::MessageSink::Icon::Information},
        {"on a server", onServer, "Folha2026", kMsgTesteSemDireitoGatilhos.arg(onServer, user)},
        {"on a server, a wrong password", onServer, "errada", kMsgTesteLoginRecusado.arg(onServer, user)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessSettings settings;
        settings.setDatabaseUser(user);
        settings.setDatabasePassword(c.password);
        RecordingSink seen;
        TFrmConexoes conexoes(dm, inst.programFolder(), settings, &seen);
        conexoes.jvFeNome->setText(c.path);
        QTest::mouseClick(conexoes.BtnTestar, Qt::LeftButton);
        ASSERT_EQ(seen.shown.size(), 1u);
        EXPECT_EQ(seen.shown[0].text, c.expected);
        if (!c.password.isEmpty())
            EXPECT_FALSE(seen.shown[0].text.contains(c.password));   // the secret is never shown
        EXPECT_EQ(seen.shown[0].icon, c.icon);
    }
}
