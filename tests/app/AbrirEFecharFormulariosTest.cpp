// Every form a command of the main menu opens, every form of the registry, and the forms and
// dialogs that those forms open from inside, opened the way the program opens them and closed
// by their exit button ("Sair", "Fechar"; the window's close where a form has none) and by Esc.
// Then every command of the menu once more, on a database as the installation creates it: none may
// close in silence (open nothing, or a form that closes itself, without a word to the clerk).
// A form freed twice (freed by whoever made it and by itself on close, or made on the stack and
// freeing itself) ends this test program: glibc aborts on the second free ("free(): invalid
// pointer", "double free detected"), and freed memory is filled (M_PERTURB) so that a use of a
// freed form faults at once instead of reading stale bytes. Which form was being closed is
// written to the standard error before each one, so that the log of a crash names it.

#include "app/CommandTable.h"
#include "app/ZevorOzoze.h"

#include "../access/AccessTestSupport.h"
#include "../calculation/MotorFixture.h"
#include "../employees/DependentesDb.h"
#include "LowHashCost.h"

#include "access/forms/TFormLogin.h"
#include "data/DmCipher.h"
#include "employees/forms/TFrmFuncionarios.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/system/Installation.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <functional>

namespace abrirfechar {

enum class Saida { Botao, Esc };

QString nomeDe(const QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// The form's own exit: a visible, enabled button of the form reading "Sair" or "Fechar".
QAbstractButton* botaoSair(QWidget* form)
{
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (b->window() != form || !b->isVisible() || !b->isEnabled())
            continue;
        const QString texto = b->text().remove(QLatin1Char('&')).trimmed();
        if (texto.startsWith(QLatin1String("Sair"), Qt::CaseInsensitive)
            || texto.startsWith(QLatin1String("Fechar"), Qt::CaseInsensitive))
            return b;
    }
    return nullptr;
}

// Closes each modal window that comes up while it is alive: a message box by its escape
// answer, a form by its exit button or by Esc. `dentro`, when set, is run once on the first
// form that comes up (it opens a form from inside that one), and the form is closed after.
class Fechador : public QObject
{
public:
    explicit Fechador(Saida saida, std::function<void(QWidget*)> dentro = {})
        : m_saida(saida), m_dentro(std::move(dentro))
    {
        connect(&m_relogio, &QTimer::timeout, this, [this] { passo(); });
        m_relogio.start(15);
    }

    QStringList fechados;     // the forms closed, in order
    QStringList caixas;       // the texts of the message boxes met
    QStringList teimosos;     // the forms that stayed open
    QStringList semBotao;     // the forms closed by the window's close, having no exit button
    QSet<QWidget*> ignorar;   // windows left alone

private:
    void passo()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || ignorar.contains(w) || !w->isVisible())
            return;
        if (auto* caixa = qobject_cast<QMessageBox*>(w)) {
            caixas << caixa->text();
            if (QAbstractButton* esc = caixa->escapeButton())
                esc->click();
            else
                caixa->reject();
            return;
        }
        auto* form = qobject_cast<QDialog*>(w);
        if (!form)
            return;
        if (form == m_fechando) {
            // Given time to close; Esc is pressed again (the first one leaves an edit, or goes to
            // the search field); one that does not close is named and hidden (ending its exec()).
            ++m_espera;
            if (m_espera > 100) {
                teimosos << nomeDe(form);
                m_fechando = nullptr;
                form->hide();
            } else if (m_saida == Saida::Esc && m_espera % 10 == 0 && m_espera <= 30) {
                esc(form);
            }
            return;
        }
        if (m_dentro) {
            auto dentro = std::move(m_dentro);
            m_dentro = nullptr;
            QPointer<QWidget> alvo = form;
            QTimer::singleShot(0, form, [dentro, alvo] {
                if (alvo)
                    dentro(alvo);
            });
            m_externo = form;
            m_esperaInterno = 0;
            return;
        }
        // The outer form is left alone while the one opened from inside it is being made (a list
        // that lets pending events through as it fills), for at most three seconds.
        if (form == m_externo && ++m_esperaInterno < 200)
            return;
        m_externo = nullptr;
        fechar(form);
    }

    void fechar(QDialog* form)
    {
        const QString nome = nomeDe(form);
        std::fprintf(stderr, "fechando %s (%s)\n", qPrintable(nome), m_saida == Saida::Esc ? "Esc" : "botão");
        std::fflush(stderr);
        fechados << nome;
        m_fechando = form;
        m_espera = 0;
        if (m_saida == Saida::Botao) {
            if (QAbstractButton* b = botaoSair(form)) {
                b->click();
            } else {
                semBotao << nome;
                form->close();
            }
            return;
        }
        esc(form);
    }

    static void esc(QDialog* form)
    {
        // The operator presses it in the window in front.
        form->activateWindow();
        QApplication::setActiveWindow(form);
        QWidget* foco = form->focusWidget();
        QTest::keyClick(foco && foco->window() == form ? foco : form, Qt::Key_Escape);
    }

    Saida m_saida;
    std::function<void(QWidget*)> m_dentro;
    QTimer m_relogio;
    QPointer<QDialog> m_fechando;
    int m_espera = 0;
    QPointer<QDialog> m_externo;   // the form an inner one is being opened from
    int m_esperaInterno = 0;
};

struct Mensagens : data::MessageSink
{
    QStringList shown;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { shown << text; }
};

// A button of a form by its object name, clicked.
void clicar(QWidget* form, const char* nome)
{
    auto* b = form->findChild<QAbstractButton*>(QLatin1String(nome));
    ASSERT_NE(b, nullptr) << nome;
    b->click();
}

// A form opened from inside another: the command's form (by class), what opens the inner one,
// and the inner one's class.
struct Dentro
{
    const char* externo;
    std::function<void(QWidget*)> abrir;
    const char* interno;
};

class AbrirEFecharFormularios : public ::testing::Test
{
protected:
    calctest::MotorFixture fx;
    QTemporaryDir raiz;
    Mensagens sink;
    bool encerrado = false;
    std::unique_ptr<app::ZevorOzoze> programa;
    QStringList fechadosNoLogin;
    // The operator's password: the forms, not the hash, are tested.
    const testsupport::LowHashCost lowHashCost;

    static void SetUpTestSuite()
    {
        // Freed memory is filled, so that a form used or freed after it was freed faults at once.
        mallopt(M_PERTURB, 0xa5);
    }

    // The operator holds every right of every command, so that each one opens its form.
    static void operadorComTodosOsDireitos(db::Transaction& tx)
    {
        tx.execute("INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) VALUES (:N, :S, 'OPERADOR')",
                   {{"N", QStringLiteral("maria")}, {"S", acesso::PasswordHash::hash(QStringLiteral("Segr3do!"))}});
        QSet<QString> codigos;
        for (const app::Command& c : app::tabelaComandos())
            if (!c.codigo.isEmpty())
                codigos.insert(c.codigo);
        using namespace DmCipher;
        for (const QString& codigo : codigos)
            tx.execute("INSERT INTO USUARIO_TABELA (NOME_USUARIO, NOME_TABELA, LER_TABELA, INSERIR_TABELA, "
                       "ALTERAR_TABELA, EXCLUIR_TABELA) VALUES ('maria', :C, :L, :I, :A, :E)",
                       {{"C", EncryptSTR(codigo.toLatin1(), Keys::FormCode)},
                        {"L", EncryptSTR(QByteArray(Words::Read.granted), Keys::ReadRight)},
                        {"I", EncryptSTR(QByteArray(Words::Insert.granted), Keys::InsertRight)},
                        {"A", EncryptSTR(QByteArray(Words::Alter.granted), Keys::AlterRight)},
                        {"E", EncryptSTR(QByteArray(Words::Delete.granted), Keys::DeleteRight)}});
    }

    // Logs the operator in to the fixture's database (a bond calculated, the configuration's
    // re-registration months), or, given `banco`, to that one as it stands.
    void entrar(Saida saida, const QString& banco = {})
    {
        if (banco.isEmpty()) {
            deptest::pessoa(fx.tx, 1, "ANA");
            fx.vinculo("0000011", 1, 1);
            fx.linha("0000011", 1, {calctest::ev::SB, "30"});
            fx.linha("0000011", 1, {calctest::ev::IN});
            fx.tx.commitRetaining();
            fx.calcular("0000011", 1);
            fx.tx.execute("UPDATE PARAMS_SYSTEM SET MES_CAD_SF1 = '01', MES_CAD_SF2 = '07', UF = 'CE'");
            // A Caixa account, so that the Caixa payment's account list opens (without one it only says so).
            fx.tx.execute("INSERT INTO CONTAS_ENTIDADE (CODIGO, NOME, BANCO, AGENCIA, CONTA, COD_CONV) VALUES (1, "
                          "'FOPAG CAIXA', '104', '01234', '000000054321', '123456')");
            QStringList geradores;
            db::Query q(fx.tx, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
            q.execute();
            while (q.next())
                geradores << q.value(0).toString();
            q.close();
            for (const QString& g : geradores)
                fx.tx.execute(QStringLiteral("SET GENERATOR %1 TO 100000").arg(g));
            operadorComTodosOsDireitos(fx.tx);
            fx.tx.commitRetaining();
        }

        ASSERT_TRUE(QDir(raiz.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(raiz.path()).mkpath("config"));
        sys::setInstallationRoot(raiz.path() + "/");
        accesstest::writeConnectionList(raiz.path() + "/bin/connection.xml",
                                        {{"Teste", banco.isEmpty() ? fx.files.mainPath() : banco, "S"}});

        app::ZevorOzoze::Options opcoes;
        opcoes.mensagens = &sink;
        opcoes.encerrar = [this] { encerrado = true; };
        programa = std::make_unique<app::ZevorOzoze>(opcoes);
        // The login form opens its connections' form (F3) first, which is closed; then the operator enters.
        programa->onLoginForm = [this, saida](QDialog& d) {
            auto* form = static_cast<acesso::TFormLogin*>(&d);
            QTimer::singleShot(0, form, [this, form, saida] {
                {
                    Fechador fechador(saida);
                    fechador.ignorar.insert(form);
                    QTest::keyClick(form->Enome, Qt::Key_F3);
                    fechadosNoLogin = fechador.fechados;
                }
                form->Enome->setText("maria");
                form->ESenha->setText("Segr3do!");
                form->btnAcessar->setFocus();
                QTest::keyClick(form->btnAcessar, Qt::Key_Return);
            });
        };
        programa->fFolha().show();
        programa->fFolha().FormActivate();
        ASSERT_EQ(programa->sessao().NOME_U, "maria") << sink.shown.join('|').toStdString();
    }

    void TearDown() override
    {
        programa.reset();
        sys::setInstallationRoot({});
    }

    app::TfFolha& principal() { return programa->fFolha(); }

    // The command that opens a form class; an empty one when none does.
    static app::Command comandoDe(const QString& classe)
    {
        for (const app::Command& c : app::tabelaComandos())
            if (c.formularios.contains(classe))
                return c;
        app::Command c;
        c.formularios = QStringList{classe};
        return c;
    }

    // A registered form opened as the main window opens a command's form: built by its factory,
    // run modally, and freed by the main window if it is still there.
    void abrirPeloRegistro(const QString& classe)
    {
        const app::Command comando = comandoDe(classe);
        const app::FormFactory* fabrica = programa->formularios().fabrica(classe);
        ASSERT_NE(fabrica, nullptr) << classe.toStdString();
        if (!comando.codigo.isEmpty())
            programa->sessao().codigoform = comando.codigo;
        try {
            QPointer<QDialog> form = (*fabrica)(app::FormRequest{principal(), programa->sessao(), comando, classe});
            if (form.isNull())
                return;
            form->setWindowModality(Qt::ApplicationModal);
            form->exec();
            if (!form.isNull())
                delete form.data();
        } catch (const std::exception& e) {
            // A form that refuses to open without its data says why; that is its refusal path.
            sink.shown << QString::fromUtf8(e.what());
        }
    }

    static void depois()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Every command of the menu that opens a form, then every registered form no command opens
    // as chosen by this installation (the other form of a command with two), then the forms opened
    // from inside forms.
    void abrirEFecharTudo(Saida saida)
    {
        ASSERT_NO_FATAL_FAILURE(entrar(saida));
        EXPECT_EQ(fechadosNoLogin, QStringList{QStringLiteral("TFrmConexoes")});

        QSet<QString> abertos;
        QStringList teimosos;
        QStringList semBotao;
        for (const app::Command& comando : app::tabelaComandos()) {
            if (comando.acao != app::Acao::AbrirFormulario)
                continue;
            std::fprintf(stderr, "comando %s\n", qPrintable(comando.rotulo()));
            Fechador fechador(saida);
            principal().executarComando(comando);
            depois();
            for (const QString& f : fechador.fechados)
                abertos.insert(f);
            teimosos << fechador.teimosos;
            semBotao << fechador.semBotao;
            ASSERT_FALSE(encerrado) << comando.rotulo().toStdString();
        }
        for (const QString& classe : programa->formularios().classes()) {
            if (abertos.contains(classe))
                continue;
            std::fprintf(stderr, "formulário %s\n", qPrintable(classe));
            Fechador fechador(saida);
            abrirPeloRegistro(classe);
            depois();
            for (const QString& f : fechador.fechados)
                abertos.insert(f);
            teimosos << fechador.teimosos;
            semBotao << fechador.semBotao;
            ASSERT_FALSE(encerrado) << classe.toStdString();
        }

        for (const Dentro& d : formsDeDentro()) {
            const QString externo = QString::fromLatin1(d.externo);
            SCOPED_TRACE(externo.toStdString() + " > " + d.interno);
            std::fprintf(stderr, "de dentro de %s: %s\n", d.externo, d.interno);
            Fechador fechador(saida, d.abrir);
            abrirPeloRegistro(externo);
            depois();
            EXPECT_EQ(fechador.fechados, (QStringList{QString::fromLatin1(d.interno), externo}))
                << fechador.caixas.join('|').toStdString() << " " << sink.shown.join('|').toStdString();
            teimosos << fechador.teimosos;
            ASSERT_FALSE(encerrado);
        }

        // The walk reached the forms (a fault that kept them from opening would pass unseen).
        EXPECT_GT(abertos.size(), 180) << QStringList(abertos.begin(), abertos.end()).join(' ').toStdString();
        EXPECT_TRUE(teimosos.isEmpty()) << teimosos.join(' ').toStdString();
        if (saida == Saida::Botao)
            std::fprintf(stderr, "sem botão de saída (fechados pela janela): %s\n", qPrintable(semBotao.join(' ')));
        EXPECT_FALSE(encerrado);
        EXPECT_TRUE(principal().isVisible());
    }

    // The forms and dialogs opened from inside a form, with what opens each.
    std::vector<Dentro> formsDeDentro()
    {
        return {
            // The dependants of the person in front, from both employee registers.
            {"TfFunciona", [](QWidget* f) { clicar(f, "BtnDependentes"); }, "TfDependente"},
            {"TFrmFuncionarios",
             [](QWidget* f) {
                 // The person of the bond searched for.
                 auto* form = qobject_cast<employees::forms::TFrmFuncionarios*>(f);
                 ASSERT_NE(form, nullptr);
                 form->abrirComMatricula(QStringLiteral("0000011"));
                 clicar(f, "BtnDependentes");
             },
             "TfDependente"},
            // An operator's password, from the operators' form.
            {"TFormUsuario",
             [](QWidget* f) {
                 auto* lista = f->findChild<QListWidget*>(QStringLiteral("LBUsuarios"));
                 ASSERT_NE(lista, nullptr);
                 lista->setCurrentRow(0);
                 clicar(f, "BTNeditar");
             },
             "TfrmMudarSenhaUsu2"},
            // The text of the vacation notice, from its report filter.
            {"TFrmFiltroRptAvisoFerias", [](QWidget* f) { clicar(f, "BTNTexto"); }, "TFrmTextoAvisoFeriasModelo2"},
            // The tools, from the configuration.
            {"TFrmCONFIG", [](QWidget* f) { clicar(f, "BtnFerramentas"); }, "TFrmFerramentas"},
            // The update history, from "Sobre".
            {"TFrmSobre", [](QWidget* f) { clicar(f, "BtnHistorico"); }, "TFrmHistoricoAtualizacoes"},
            // A register's search (F3).
            {"TfSetor", [](QWidget* f) { QTest::keyClick(f, Qt::Key_F3); }, "TFrmPesquisa"},
            // The Caixa payment's account list and its bond search (F2).
            {"TFrmPagCaixaCNAB150", [](QWidget* f) { clicar(f, "TBXButton1"); }, "TFArvore"},
            {"TFrmPagCaixaCNAB150",
             [](QWidget* f) {
                 auto* campo = f->findChild<QLineEdit*>(QStringLiteral("EFunc"));
                 ASSERT_NE(campo, nullptr);
                 QTest::keyClick(campo, Qt::Key_F2);
             },
             "TFormSearch"},
        };
    }
};

// Every command of the menu on a database as the installation creates it, with only an operator
// holding every right and the state the first login asks for: each opens a form that waits for the
// clerk, or says why it does not (a form that closes itself must say why). None is left open: each
// form is closed by Esc, and a month's maintenance opened in the main window is closed too.
TEST_F(AbrirEFecharFormularios, NenhumComandoFechaEmSilencioNumBancoNovo)
{
    testsupport::TestDatabase novo;
    {
        db::ConnectParams cp;
        cp.database = novo.mainPath();
        db::Attachment att = db::Attachment::attach(cp);
        db::Transaction tx(att);
        operadorComTodosOsDireitos(tx);
        tx.execute("UPDATE PARAMS_SYSTEM SET UF = 'CE'");
        tx.commit();
    }
    ASSERT_NO_FATAL_FAILURE(entrar(Saida::Esc, novo.mainPath()));

    QStringList calados;
    int comandos = 0;
    for (const app::Command& comando : app::tabelaComandos()) {
        if (comando.acao == app::Acao::Sair)
            continue;
        ++comandos;
        std::fprintf(stderr, "comando %s\n", qPrintable(comando.rotulo()));
        const qsizetype ditasAntes = sink.shown.size();
        const qsizetype janelasAntes = principal().pnPrincipal()->subWindowList().size();
        Fechador fechador(Saida::Esc);
        principal().executarComando(comando);
        depois();
        const bool abriuNaJanela = principal().pnPrincipal()->subWindowList().size() > janelasAntes;
        if (fechador.fechados.isEmpty() && !abriuNaJanela && fechador.caixas.isEmpty()
            && sink.shown.size() == ditasAntes)
            calados << comando.rotulo();
        // What opened in the main window (a month's maintenance) is closed before the next command.
        for (QMdiSubWindow* w : principal().pnPrincipal()->subWindowList())
            w->close();
        depois();
        ASSERT_FALSE(encerrado) << comando.rotulo().toStdString();
    }
    EXPECT_GT(comandos, 180);   // the walk reached the menu (a fault that emptied it would pass unseen)
    EXPECT_TRUE(calados.isEmpty()) << "em silêncio:\n" << calados.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(principal().isVisible());
}

TEST_F(AbrirEFecharFormularios, PeloBotaoSair)
{
    abrirEFecharTudo(Saida::Botao);
}

TEST_F(AbrirEFecharFormularios, PeloEsc)
{
    abrirEFecharTudo(Saida::Esc);
}

} // namespace abrirfechar
