#include "../access/AccessTestSupport.h"
#include "LowHashCost.h"
#include "access/Login.h"
#include "access/Operadores.h"
#include "access/Permissoes.h"
#include "access/UsuarioTabelaRights.h"
#include "access/forms/TFormPermissoes.h"
#include "access/forms/TFormUsuario.h"
#include "access/forms/TfrmMudarSenhaUsu2.h"
#include "data/TDm.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace acesso;
using Flag = UsuarioTabelaRights::Flag;

namespace {

// The permission gate over the rights table, for the operator logged in
// (root holds every right); records every ask as "code:right".
struct RightsGate : ui::IPermissionGate
{
    db::Transaction& tx;
    QString operador;
    QStringList asks;
    RightsGate(db::Transaction& t, QString op) : tx(t), operador(std::move(op)) {}
    bool checarpermissoes(const QString& codigo, const QString& direito) override
    {
        asks << codigo + ":" + direito;
        return operador == kReservedOperator || UsuarioTabelaRights(tx).holds(operador, codigo, direito);
    }
};

struct Answer : ui::IQuestion
{
    bool yes = true;
    QStringList asked;
    bool askYesNo(const QString&, const QString& text) override
    {
        asked << text;
        return yes;
    }
};

struct UsuarioForms : ::testing::Test
{
    // The forms are the subject, not the hash: the passwords they set are hashed cheaply.
    const testsupport::LowHashCost lowHashCost;
    accesstest::Installation inst;
    accesstest::RecordingSink sink;
    TDm dm{&sink};
    std::unique_ptr<RightsGate> gate;
    Answer answer;
    QString nomeform;
    QString codigoform = kCodigoUsuarios;
    std::function<void(QDialog&)> onModal;

    void SetUp() override
    {
        dm.connectMain(accesstest::paramsFor(inst.db.mainPath()));
        gate = std::make_unique<RightsGate>(dm.VADIravid, kReservedOperator);
    }

    // The gate as an object, or as the main window gives it: a function.
    std::unique_ptr<TFormUsuario> usersForm(const QString& logged = kReservedOperator, bool gateAsFunction = false)
    {
        UsuariosFormContext ctx;
        if (gateAsFunction)
            ctx.checarpermissoes = [this](const QString& c, const QString& d) { return gate->checarpermissoes(c, d); };
        else
            ctx.gate = gate.get();
        ctx.operador = logged;
        ctx.nomeform = &nomeform;
        ctx.codigoform = &codigoform;
        ctx.messages = &sink;
        ctx.question = &answer;
        ctx.showModal = [this](QDialog& d) {
            if (onModal)
                onModal(d);
        };
        auto f = std::make_unique<TFormUsuario>(dm, ctx);
        f->show();
        return f;
    }

    std::unique_ptr<TFormPermissoes> permissionsForm(const QString& user)
    {
        PermissoesFormContext ctx;
        ctx.gate = gate.get();
        ctx.nomeform = &nomeform;
        ctx.messages = &sink;
        ctx.question = &answer;
        auto f = std::make_unique<TFormPermissoes>(dm, user, ctx);
        f->show();
        return f;
    }

    int committedRights(const QString& user)
    {
        db::Attachment other = db::Attachment::attach(accesstest::paramsFor(inst.db.mainPath()));
        db::Transaction otx(other);
        const auto n = db::scalar(otx, "SELECT COUNT(*) FROM USUARIO_TABELA WHERE NOME_USUARIO = :U", {{"U", user}});
        otx.commit();
        return int(n.toInt());
    }

    bool loginOk(const QString& name, const QString& password)
    {
        LoginContext ctx;
        ctx.programFolder = inst.programFolder();
        ctx.installationRoot = inst.root();
        ctx.messages = &sink;
        return Login(dm, ctx).usuario_OK(name, password);
    }

    static QStringList lines(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    static void select(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        list->setCurrentItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }

    static void chooseItem(QComboBox* combo, const QString& caption)
    {
        const int i = combo->findText(caption);
        ASSERT_GE(i, 0) << caption.toStdString();
        combo->setCurrentIndex(i);
    }
};

void expectBrowsing(const TFormUsuario& f)
{
    for (QPushButton* b : {f.BTNnovo, f.BTNExcluir, f.BTNeditar, f.BTNSair, f.BtnAcesso})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(f.BTNSalvar->isEnabled());
    EXPECT_FALSE(f.BTNCancelar->isEnabled());
    EXPECT_FALSE(f.GBDados->isEnabled());
}

} // namespace

TEST_F(UsuarioForms, CreatingAccountsWithTheirProfiles)
{
    auto f = usersForm();
    EXPECT_EQ(f->windowTitle(), "Cadastro de Usuários");
    EXPECT_EQ(nomeform, kNomeformUsuarios);
    expectBrowsing(*f);
    EXPECT_EQ(lines(f->LBUsuarios), QStringList{"root"});   // the reserved operator sees himself

    // Refusals keep the form creating and store nothing.
    struct Case
    {
        const char* nome;
        const char* senha;
        QRadioButton* perfil;
        QString mensagem;
    };
    const Case refused[] = {
        {"nomecom9c", "abc", f->RBCliente, kMsgNomeLongo},
        {"root", "abc", f->RBCliente, kMsgNomeReservado},
        {"ana", "123456789", f->RBCliente, kMsgSenhaLonga},
        {"ana", "abc", nullptr, kMsgEscolhaPerfil},
    };
    for (const Case& c : refused) {
        f->BTNnovo->click();
        QTest::keyClicks(f->ENome, c.nome);
        QTest::keyClicks(f->ESenha, c.senha);
        QTest::keyClicks(f->ECSenha, c.senha);
        if (c.perfil)
            c.perfil->setChecked(true);
        sink.shown.clear();
        f->BTNSalvar->click();
        EXPECT_EQ(sink.texts(), QStringList{c.mensagem}) << c.nome;
        EXPECT_TRUE(f->criando());
        f->BTNCancelar->click();
        expectBrowsing(*f);
        EXPECT_TRUE(f->ENome->text().isEmpty());
    }
    EXPECT_EQ(lines(f->LBUsuarios), QStringList{"root"});

    // A "Cliente" typed with capitals and a trailing blank: name in lower case, password as typed.
    f->BTNnovo->click();
    EXPECT_FALSE(f->BTNnovo->isEnabled());
    EXPECT_TRUE(f->GBDados->isEnabled());
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_EQ(QApplication::focusWidget(), f->ENome);
    QTest::keyClicks(f->ENome, "AnaPaula ");
    EXPECT_EQ(f->ENome->text(), "anapaula ");
    QTest::keyClick(f->ENome, Qt::Key_Return);   // Enter moves on
    EXPECT_EQ(QApplication::focusWidget(), f->ESenha);
    QTest::keyClicks(f->ESenha, "SeNha1");
    QTest::keyClicks(f->ECSenha, "SeNha1");
    f->RBCliente->setChecked(true);
    sink.shown.clear();
    ASSERT_TRUE(f->BTNSalvarClick()) << sink.texts().join("|").toStdString();
    expectBrowsing(*f);
    EXPECT_FALSE(f->RBCliente->isChecked());
    EXPECT_EQ(lines(f->LBUsuarios), (QStringList{"root", "anapaula"}));
    EXPECT_EQ(committedRights("anapaula"), 162);
    EXPECT_TRUE(loginOk("anapaula", "SeNha1"));
    EXPECT_EQ(gate->asks, QStringList(5, kCodigoUsuarios + ":INSERIR"));

    f->BTNnovo->click();
    QTest::keyClicks(f->ENome, "beto");
    QTest::keyClicks(f->ESenha, "x");
    QTest::keyClicks(f->ECSenha, "x");
    f->RBPersonalizado->setChecked(true);
    ASSERT_TRUE(f->BTNSalvarClick());
    EXPECT_EQ(lines(f->LBUsuarios), (QStringList{"root", "anapaula", "beto"}));
    EXPECT_EQ(committedRights("beto"), 0);
}

TEST_F(UsuarioForms, PasswordChangeFromTheUsersList)
{
    ASSERT_FALSE(Operadores(dm.VADIravid).criar({"ana", "velha", "velha", Perfil::Personalizado, {}}));
    auto f = usersForm();

    // Without a line chosen nothing opens.
    int opened = 0;
    onModal = [&](QDialog&) { ++opened; };
    f->BTNeditar->click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(sink.texts(), QStringList{kMsgSelecioneUsuario});

    select(f->LBUsuarios, "ana");
    sink.shown.clear();
    QString nomeformWhileOpen = "-";
    onModal = [&](QDialog& d) {
        ++opened;
        auto* m = qobject_cast<TfrmMudarSenhaUsu2*>(&d);
        ASSERT_NE(m, nullptr);
        nomeformWhileOpen = nomeform;
        m->show();
        EXPECT_EQ(m->windowTitle(), "Mudar Senha");
        EXPECT_FALSE(m->PnlBaseBotoes->isVisible());
        EXPECT_EQ(m->EUsuario->text(), "ana");
        ASSERT_TRUE(m->localizarUsuario());
        EXPECT_TRUE(m->ESenhaAtual->isEnabled());

        QTest::keyClicks(m->ESenhaAtual, "errada");
        QTest::keyClicks(m->ENovaSenha, "NovaSen");
        QTest::keyClicks(m->ECNovaSenha, "NovaSen");
        EXPECT_EQ(m->ENovaSenha->text(), "NovaSen");   // the case typed is kept
        EXPECT_FALSE(m->BtnConfirmarClick());
        EXPECT_EQ(sink.texts(), QStringList{kMsgSenhaAtualIncorreta});
        EXPECT_TRUE(m->isVisible());

        m->ESenhaAtual->setText("velha");
        sink.shown.clear();
        EXPECT_TRUE(m->BtnConfirmarClick());
        EXPECT_EQ(sink.texts(), QStringList{kMsgSenhaAlterada});
        EXPECT_FALSE(m->isVisible());
    };
    f->BTNeditar->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(nomeformWhileOpen, "");                 // emptied by the form's creation
    EXPECT_EQ(nomeform, kNomeformUsuarios);           // and set back when it closed
    EXPECT_TRUE(loginOk("ana", "NovaSen"));
    EXPECT_FALSE(loginOk("ana", "novasen"));
    EXPECT_FALSE(loginOk("ana", "velha"));
    expectBrowsing(*f);
    EXPECT_EQ(gate->asks.last(), kCodigoUsuarios + ":EDITAR");

    // An account deleted meanwhile: the form says so.
    ASSERT_TRUE(Operadores(dm.VADIravid).excluir("ana"));
    sink.shown.clear();
    onModal = [&](QDialog& d) { EXPECT_FALSE(qobject_cast<TfrmMudarSenhaUsu2*>(&d)->localizarUsuario()); };
    f->BTNeditar->click();
    EXPECT_EQ(sink.texts(), QStringList{kMsgUsuarioNaoEncontrado});
}

TEST_F(UsuarioForms, TheReservedOperatorChangesHisOwnPasswordInTheSettingsFile)
{
    sys::setInstallationRoot(inst.root());
    auto f = usersForm();
    select(f->LBUsuarios, "root");
    onModal = [&](QDialog& d) {
        auto* m = qobject_cast<TfrmMudarSenhaUsu2*>(&d);
        ASSERT_NE(m, nullptr);
        m->show();
        ASSERT_TRUE(m->localizarUsuario());
        m->ESenhaAtual->setText("errada");
        m->ENovaSenha->setText("Raiz#2026nova");
        m->ECNovaSenha->setText("Raiz#2026nova");
        EXPECT_FALSE(m->BtnConfirmarClick());
        EXPECT_EQ(sink.texts(), QStringList{kMsgSenhaAtualIncorreta});
        m->ESenhaAtual->setText("629460836");   // the installation's first password
        sink.shown.clear();
        EXPECT_TRUE(m->BtnConfirmarClick());   // longer than 8: no column limits it
        EXPECT_EQ(sink.texts(), QStringList{kMsgSenhaAlterada});
    };
    f->BTNeditar->click();
    sys::setInstallationRoot({});
    EXPECT_TRUE(loginOk("root", "Raiz#2026nova"));
    EXPECT_FALSE(loginOk("root", "629460836"));
    const QString file = inst.root() + "config/seguranca.ini";
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_FALSE(text.readAll().contains("Raiz#2026nova"));
}

TEST_F(UsuarioForms, DeletingAnAccountAsksFirstAndTakesItsRights)
{
    Operadores operadores(dm.VADIravid);
    ASSERT_FALSE(operadores.criar({"ana", "x", "x", Perfil::Cliente, "root"}));
    ASSERT_FALSE(operadores.criar({"beto", "x", "x", Perfil::Cliente, "root"}));
    auto f = usersForm();
    select(f->LBUsuarios, "ana");

    answer.yes = false;
    f->BTNExcluir->click();
    EXPECT_EQ(answer.asked, QStringList{kMsgDesejaExcluir});
    EXPECT_EQ(lines(f->LBUsuarios), (QStringList{"root", "ana", "beto"}));

    answer.yes = true;
    f->BTNExcluir->click();
    EXPECT_EQ(lines(f->LBUsuarios), (QStringList{"root", "beto"}));
    EXPECT_EQ(committedRights("ana"), 0);
    EXPECT_EQ(committedRights("beto"), 162);
    EXPECT_EQ(gate->asks, QStringList(2, kCodigoUsuarios + ":EXCLUIR"));
}

TEST_F(UsuarioForms, RightsRefusedByTheGateChangeNothing)
{
    ASSERT_FALSE(Operadores(dm.VADIravid).criar({"ana", "x", "x", Perfil::Cliente, "root"}));
    gate->operador = "ana";   // a "Cliente": no right on the users and permission forms
    auto f = usersForm("ana", true);
    EXPECT_EQ(lines(f->LBUsuarios), QStringList{"ana"});
    select(f->LBUsuarios, "ana");
    int opened = 0;
    onModal = [&](QDialog&) { ++opened; };
    answer.asked.clear();
    f->BTNnovo->click();
    f->BTNeditar->click();
    f->BTNExcluir->click();
    f->BtnAcesso->click();
    EXPECT_FALSE(f->criando());
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(answer.asked.isEmpty());
    EXPECT_EQ(committedRights("ana"), 162);
    EXPECT_EQ(gate->asks, (QStringList{kCodigoUsuarios + ":INSERIR", kCodigoUsuarios + ":EDITAR",
                                       kCodigoUsuarios + ":EXCLUIR", kCodigoPermissoes + ":LER"}));
    EXPECT_EQ(codigoform, kCodigoUsuarios);
}

TEST_F(UsuarioForms, PermissionFormGrantsAndRevokesWhatTheGateHonours)
{
    ASSERT_FALSE(Operadores(dm.VADIravid).criar({"beto", "x", "x", Perfil::Personalizado, {}}));
    auto users = usersForm();
    select(users->LBUsuarios, "beto");
    UsuarioTabelaRights rights(dm.VADIravid);

    QStringList asksInside;
    QString nomeformInside;
    onModal = [&](QDialog& d) {
        auto* p = qobject_cast<TFormPermissoes*>(&d);
        ASSERT_NE(p, nullptr);
        nomeformInside = nomeform;
        p->show();
        EXPECT_EQ(p->windowTitle(), "Permissões");
        EXPECT_EQ(p->LblUsuario->text(), "beto");
        EXPECT_EQ(p->CBBFormulario->count(), 166);
        EXPECT_TRUE(p->codigosDaLista().isEmpty());
        EXPECT_FALSE(p->GBPermissao->isEnabled());

        // New row: "Pagamento Caixa" with read and insert.
        p->BTNnovo->click();
        EXPECT_TRUE(p->GBPermissao->isEnabled());
        EXPECT_FALSE(p->BTNSair->isEnabled());
        chooseItem(p->CBBFormulario, "Pagamento Caixa");
        p->CBLeitura->setChecked(true);
        p->CBInsercao->setChecked(true);
        ASSERT_TRUE(p->BTNSalvarClick());
        EXPECT_FALSE(p->GBPermissao->isEnabled());
        EXPECT_EQ(lines(p->LBFormularios), QStringList{"Pagamento Caixa"});
        EXPECT_TRUE(rights.holds("beto", "T2369016", kRightLer));
        EXPECT_TRUE(rights.holds("beto", "T2369016", kRightInserir));
        EXPECT_EQ(rights.flag("beto", "T2369016", kRightEditar), Flag::Refused);

        // Edit it: "Marcar todas", then revoke read.
        select(p->LBFormularios, "Pagamento Caixa");
        EXPECT_EQ(p->CBBFormulario->currentText(), "Pagamento Caixa");
        EXPECT_TRUE(p->CBInsercao->isChecked());
        EXPECT_FALSE(p->CBExclusao->isChecked());
        p->BTNeditar->click();
        p->CBMarcarTodas->click();
        EXPECT_TRUE(p->CBExclusao->isChecked());
        p->CBLeitura->setChecked(false);
        ASSERT_TRUE(p->BTNSalvarClick());
        EXPECT_EQ(rights.flag("beto", "T2369016", kRightLer), Flag::Refused);
        EXPECT_TRUE(rights.holds("beto", "T2369016", kRightExcluir));
        EXPECT_EQ(p->codigosDaLista(), QStringList{"T2369016"});

        // A second row of the payroll: the item's caption until the list is loaded again.
        p->BTNnovo->click();
        chooseItem(p->CBBFormulario, "Manutenção de Proventos");
        p->CBDesmarcarTodas->click();
        p->CBLeitura->setChecked(true);
        ASSERT_TRUE(p->BTNSalvarClick());
        EXPECT_EQ(lines(p->LBFormularios), (QStringList{"Pagamento Caixa", "Manutenção de Proventos"}));
        p->carregarLista();
        EXPECT_TRUE(lines(p->LBFormularios).contains("Folha de Pagamento"));
        EXPECT_TRUE(rights.holds("beto", "T236730", kRightLer));

        // The same code again is refused by the table; the saved rows stay.
        sink.shown.clear();
        p->BTNnovo->click();
        chooseItem(p->CBBFormulario, "Manutenção de Proventos");
        EXPECT_FALSE(p->BTNSalvarClick());
        EXPECT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(p->estado(), TFormPermissoes::Estado::Inserindo);
        // An item without a code stores nothing; no item chosen is refused.
        chooseItem(p->CBBFormulario, "Relatório de Ocorrências");
        sink.shown.clear();
        EXPECT_FALSE(p->BTNSalvarClick());
        EXPECT_EQ(sink.texts(), QStringList{kMsgFormularioSemCodigo});
        p->CBBFormulario->setCurrentIndex(-1);
        sink.shown.clear();
        EXPECT_FALSE(p->BTNSalvarClick());
        EXPECT_EQ(sink.texts(), QStringList{kMsgSelecioneFormulario});
        p->BTNCancelar->click();
        EXPECT_EQ(p->estado(), TFormPermissoes::Estado::Navegando);
        EXPECT_EQ(committedRights("beto"), 2);

        // Delete the payroll row after the question.
        select(p->LBFormularios, "Folha de Pagamento");
        p->BTNExcluir->click();
        EXPECT_EQ(lines(p->LBFormularios), QStringList{"Pagamento Caixa"});
        EXPECT_EQ(rights.flag("beto", "T236730", kRightLer), Flag::NoRow);
        asksInside = gate->asks;
        p->close();
    };
    gate->asks.clear();
    users->BtnAcesso->click();
    EXPECT_EQ(nomeformInside, kNomeformPermissoes);
    EXPECT_EQ(nomeform, kNomeformUsuarios);
    EXPECT_EQ(codigoform, kCodigoUsuarios);
    ASSERT_FALSE(asksInside.isEmpty());
    EXPECT_EQ(asksInside.first(), kCodigoPermissoes + ":LER");
    EXPECT_TRUE(asksInside.contains(kCodigoPermissoes + ":INSERIR"));
    EXPECT_TRUE(asksInside.contains(kCodigoPermissoes + ":EDITAR"));
    EXPECT_TRUE(asksInside.contains(kCodigoPermissoes + ":EXCLUIR"));
    EXPECT_EQ(committedRights("beto"), 1);

    // The users form keeps asking on its own code afterwards.
    gate->asks.clear();
    users->BTNnovo->click();
    EXPECT_EQ(gate->asks, QStringList{kCodigoUsuarios + ":INSERIR"});
}

TEST_F(UsuarioForms, ClienteRowsAreListedUnderTheirCaptions)
{
    ASSERT_FALSE(Operadores(dm.VADIravid).criar({"cli", "x", "x", Perfil::Cliente, "root"}));
    Permissoes(dm.VADIravid).gravar("cli", "U000054S", "U000054S", {true, false, false, false});
    auto p = permissionsForm("cli");
    const QStringList shown = lines(p->LBFormularios);
    ASSERT_EQ(shown.size(), 162);
    EXPECT_EQ(shown.count("Folha de Pagamento"), 2);    // T236730 and U000054S
    EXPECT_TRUE(shown.contains("Pagamento Caixa"));      // U000017S
    EXPECT_TRUE(shown.contains(""));                     // U0000012

    // Each line shows its own row.
    const int u54 = int(p->codigosDaLista().indexOf("U000054S"));
    const int t30 = int(p->codigosDaLista().indexOf("T236730"));
    p->LBFormularios->setCurrentRow(u54);
    EXPECT_EQ(p->CBBFormulario->currentText(), "Folha de Pagamento");
    EXPECT_FALSE(p->CBInsercao->isChecked());
    p->LBFormularios->setCurrentRow(t30);
    EXPECT_EQ(p->CBBFormulario->currentText(), "Manutenção de Proventos");
    EXPECT_TRUE(p->CBInsercao->isChecked());
    p->LBFormularios->setCurrentRow(int(p->codigosDaLista().indexOf("U0000012")));
    EXPECT_EQ(p->CBBFormulario->currentIndex(), -1);
    p->LBFormularios->setCurrentRow(int(p->codigosDaLista().indexOf("U000065S")));
    EXPECT_EQ(p->CBBFormulario->currentText(), "Retorno Consignados Banco Brasil");

    // Typed letters do not choose an item.
    p->BTNnovo->click();
    QTest::keyClicks(p->CBBFormulario, "Darf");
    EXPECT_EQ(p->CBBFormulario->currentIndex(), -1);
    p->BTNCancelar->click();

    // A row that no item stores can still be deleted.
    p->LBFormularios->setCurrentRow(int(p->codigosDaLista().indexOf("U0000012")));
    p->BTNExcluir->click();
    EXPECT_EQ(p->LBFormularios->count(), 161);
    EXPECT_FALSE(p->codigosDaLista().contains("U0000012"));
    EXPECT_EQ(committedRights("cli"), 161);
}
