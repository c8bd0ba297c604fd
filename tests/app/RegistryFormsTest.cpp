// Every form the registry opens, as an operator meets it on a 1366x768 desktop
// (the tests' screen is that desktop less a 32-pixel panel): it fits with its
// buttons in view, its Alt letters are its own (one control per letter, never
// the main menu's), and in the main window the maintenance form's "&Salvar"
// saves instead of ending the program. Forms registered later are held to the
// same checks, since the checks walk the registry. Pictures of the forms go
// where ZZ_SCREENSHOT_DIR points.

#include "app/CommandTable.h"
#include "app/SinalTermino.h"
#include "app/ZevorOzoze.h"

#include "../access/AccessTestSupport.h"
#include "../calculation/MotorFixture.h"
#include "../employees/DependentesDb.h"

#include "access/forms/TFormLogin.h"
#include "calculation/ManutencaoFolha.h"
#include "payroll/forms/TfManuProve.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/system/Installation.h"
#include "ui/DataSource.h"
#include "ui/TfrmBase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// The program's tests run on a 1366x768 desktop (less a 32-pixel panel): the offscreen screen is
// set before the application starts, since ctest hands only one variable to the discovered tests.
const bool telaDoTeste = [] {
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty() || plataforma == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZZ_FIXTURES_DIR "/tela-1366x768.json");
    return true;
}();

// Where a window's client area may lie: the screen less a title bar.
constexpr int kTitulo = 36;
const QSize kTela(1366, 736);
const QRect kAreaCliente(0, kTitulo, 1366, 736 - kTitulo);

QString descrever(const QObject* o)
{
    QString texto;
    if (auto* b = qobject_cast<const QAbstractButton*>(o))
        texto = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(o))
        texto = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(o))
        texto = g->title();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName(), texto);
}

// The pages of stacked widgets (tab pages among them) a widget sits on, up to `raiz`; nullopt when
// the widget is hidden for another reason than its page not being in front.
std::optional<QList<QPair<const QStackedWidget*, int>>> paginasDe(const QWidget* w, const QWidget* raiz)
{
    QList<QPair<const QStackedWidget*, int>> paginas;
    for (; w && w != raiz; w = w->parentWidget()) {
        const auto* pilha = qobject_cast<const QStackedWidget*>(w->parentWidget());
        if (pilha)
            paginas.append({pilha, pilha->indexOf(const_cast<QWidget*>(w))});
        else if (w->isHidden())
            return std::nullopt;
    }
    return paginas;
}

bool juntas(const QList<QPair<const QStackedWidget*, int>>& a, const QList<QPair<const QStackedWidget*, int>>& b)
{
    for (const auto& [pilha, indice] : a)
        for (const auto& [outra, outro] : b)
            if (pilha == outra && indice != outro)
                return false;
    return true;
}

// Two controls of a form answering the same Alt letter while they show together (whatever their
// enabled state, which changes with the form's state).
QStringList atalhosRepetidos(QWidget* form)
{
    struct Atalho
    {
        QKeySequence tecla;
        QString dono;
        QList<QPair<const QStackedWidget*, int>> paginas;
    };
    QList<Atalho> atalhos;
    auto juntar = [&](const QWidget* w, const QKeySequence& tecla, const QString& dono) {
        if (tecla.isEmpty())
            return;
        if (auto paginas = paginasDe(w, form))
            atalhos.append({tecla, dono, *paginas});
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            juntar(w, b->shortcut(), descrever(w));
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            juntar(w, QKeySequence::mnemonic(l->text()), descrever(w));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            juntar(w, QKeySequence::mnemonic(g->title()), descrever(w));
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    juntar(w, QKeySequence::mnemonic(t->tabText(i)), QStringLiteral("aba \"%1\"").arg(t->tabText(i)));
    }
    QStringList repetidos;
    for (qsizetype i = 0; i < atalhos.size(); ++i)
        for (qsizetype j = i + 1; j < atalhos.size(); ++j)
            if (atalhos[i].tecla == atalhos[j].tecla && juntas(atalhos[i].paginas, atalhos[j].paginas))
                repetidos << atalhos[i].tecla.toString() + QStringLiteral(": ") + atalhos[i].dono + QStringLiteral(" / ")
                                 + atalhos[j].dono;
    return repetidos;
}

// Enabled buttons that cannot be seen: outside the visible part of `area` (in its coordinates),
// or cut by a parent. Buttons inside a scroll area's content are reached by scrolling.
QStringList botoesForaDeVista(QWidget* form, QWidget* area, const QRect& visivel)
{
    QStringList fora;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || qobject_cast<QTabBar*>(b->parentWidget()))
            continue;
        bool rolavel = false;
        bool cortado = false;
        for (QWidget* pai = b->parentWidget(); pai && pai != form; pai = pai->parentWidget()) {
            if (qobject_cast<QAbstractScrollArea*>(pai)) {
                rolavel = true;
                break;
            }
            if (!QRect(QPoint(0, 0), pai->size()).contains(QRect(b->mapTo(pai, QPoint(0, 0)), b->size())))
                cortado = true;
        }
        if (rolavel)
            continue;
        const QRect r(b->mapTo(area, QPoint(0, 0)), b->size());
        if (cortado || !visivel.contains(r))
            fora << descrever(b);
    }
    return fora;
}

// Takes every shortcut the window system dispatches while it is installed, so that pressing a
// form's letters runs nothing: who would have got it and whether several controls wanted it.
struct Atalhos : QObject
{
    struct Disparo
    {
        QPointer<QObject> dono;
        bool ambiguo;
    };
    QList<Disparo> disparos;
    Atalhos() { qApp->installEventFilter(this); }
    ~Atalhos() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The keys themselves are taken too, so that nothing is typed into the form.
        if (e->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier))
            return true;
        if (e->type() != QEvent::Shortcut)
            return false;
        disparos.append({o, static_cast<QShortcutEvent*>(e)->isAmbiguous()});
        return true;
    }
};

bool dentro(const QObject* o, const QWidget* form)
{
    if (auto* a = qobject_cast<const QAction*>(o)) {
        for (const QObject* w : a->associatedObjects())
            if (w == form || (w->isWidgetType() && form->isAncestorOf(static_cast<const QWidget*>(w))))
                return true;
        return false;
    }
    return o->isWidgetType() && (o == form || form->isAncestorOf(static_cast<const QWidget*>(o)));
}

// Alt with each letter and digit, typed where the form has its focus: what answers must be one
// control of the form (never the main window's menu, never two controls at once).
QStringList letrasAlheias(QWidget* form)
{
    QWidget* foco = QApplication::focusWidget();
    if (!foco || !(foco == form || form->isAncestorOf(foco)))
        return {QStringLiteral("o foco não está no formulário")};
    QStringList erros;
    Atalhos atalhos;
    for (int k = Qt::Key_0; k <= Qt::Key_Z; ++k) {
        if (k > Qt::Key_9 && k < Qt::Key_A)
            continue;
        atalhos.disparos.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), Qt::AltModifier);
        for (const auto& d : atalhos.disparos) {
            const QString letra = QKeySequence(Qt::AltModifier | Qt::Key(k)).toString();
            if (!d.dono)
                continue;
            if (!dentro(d.dono, form))
                erros << letra + QStringLiteral(" chega a ") + descrever(d.dono);
            else if (d.ambiguo)
                erros << letra + QStringLiteral(" é de mais de um controle (") + descrever(d.dono) + QLatin1Char(')');
        }
        QApplication::processEvents();
    }
    return erros;
}

struct Mensagens : data::MessageSink
{
    QStringList shown;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { shown << text; }
};

// Answers the next Yes/No message box with `sim` and keeps its text.
void responder(bool sim, QString* texto)
{
    QTimer::singleShot(0, qApp, [sim, texto] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        *texto = caixa->text();
        for (QAbstractButton* b : caixa->buttons())
            if (caixa->buttonRole(b) == (sim ? QMessageBox::YesRole : QMessageBox::NoRole))
                b->click();
    });
}

// For EXPECT_PRED1: the list's lines show when it is not empty.
struct Linhas
{
    QStringList linhas;
};
void PrintTo(const Linhas& l, std::ostream* os)
{
    *os << "\n    " << l.linhas.join(QStringLiteral("\n    ")).toStdString();
}
bool nenhum(const Linhas& l)
{
    return l.linhas.isEmpty();
}

void foto(QWidget* w, const QString& nome)
{
    const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(w->grab().save(dir + QLatin1Char('/') + nome + QStringLiteral(".png"))) << nome.toStdString();
}

class FormulariosDoRegistro : public ::testing::Test
{
protected:
    calctest::MotorFixture fx;
    QTemporaryDir raiz;
    Mensagens sink;
    bool encerrado = false;
    std::unique_ptr<app::ZevorOzoze> programa;

    void SetUp() override
    {
        ASSERT_TRUE(telaDoTeste);
        ASSERT_EQ(QApplication::primaryScreen()->availableSize(), kTela) << "the test's screen: tests/app/fixtures";
        deptest::pessoa(fx.tx, 1, "ANA");
        fx.vinculo("0000011", 1, 1);
        fx.linha("0000011", 1, {calctest::ev::SB, "30"});
        fx.linha("0000011", 1, {calctest::ev::IN});
        fx.tx.commitRetaining();
        fx.calcular("0000011", 1);
        // The family-allowance re-registration opens only with its months set.
        fx.tx.execute("UPDATE PARAMS_SYSTEM SET MES_CAD_SF1 = '01', MES_CAD_SF2 = '07'");
        fx.tx.commitRetaining();
        // The fixture writes its keys by hand; the login's upgrade steps take theirs from the
        // generators, which start past them here.
        QStringList geradores;
        db::Query q(fx.tx, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
        q.execute();
        while (q.next())
            geradores << q.value(0).toString();
        q.close();
        for (const QString& g : geradores)
            fx.tx.execute(QStringLiteral("SET GENERATOR %1 TO 100000").arg(g));
        fx.tx.commitRetaining();

        ASSERT_TRUE(QDir(raiz.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(raiz.path()).mkpath("config"));
        sys::setInstallationRoot(raiz.path() + "/");
        ds::ClientDataset lista;
        lista.addField("NOME", "Nome", ds::FieldKind::Text, 30);
        lista.addField("CAMINHO", "Caminho", ds::FieldKind::Text, 500);
        lista.addField("ATUAL", "Atual", ds::FieldKind::Text, 1);
        lista.addField("HOST", "Host", ds::FieldKind::Text, 20);
        lista.createDataset();
        lista.append();
        lista.fieldByName("NOME").setAsString("Teste");
        lista.fieldByName("CAMINHO").setAsString(fx.files.mainPath());
        lista.fieldByName("ATUAL").setAsString("S");
        lista.post();
        lista.saveToFile(raiz.path() + "/bin/connection.xml");
        accesstest::addOperator(fx.files.mainPath(), "maria", "Segr3do!", "OPERADOR");
        accesstest::addRights(fx.files.mainPath(), "maria", "T236730", true, true, true, true);

        app::ZevorOzoze::Options opcoes;
        opcoes.mensagens = &sink;
        opcoes.encerrar = [this] { encerrado = true; };
        vigiarCaixas();
        programa = std::make_unique<app::ZevorOzoze>(opcoes);
        programa->onLoginForm = [](QDialog& d) {
            auto* form = static_cast<acesso::TFormLogin*>(&d);
            QTimer::singleShot(0, form, [form] {
                form->Enome->setText("maria");
                form->ESenha->setText("Segr3do!");
                form->ESenha->setFocus();
                QTest::keyClick(form->ESenha, Qt::Key_Return);
                QTest::keyClick(form->btnAcessar, Qt::Key_Return);
            });
        };
        principal().show();
        principal().FormActivate();
        ASSERT_EQ(programa->sessao().NOME_U, "maria") << sink.shown.join('|').toStdString();
    }

    void TearDown() override
    {
        programa.reset();
        sys::setInstallationRoot({});
        EXPECT_TRUE(caixasInesperadas.isEmpty()) << caixasInesperadas.join('|').toStdString();
    }

    // A message box nobody answers is closed and named, so that a fault never hangs the run.
    QStringList caixasInesperadas;
    QTimer guarda;
    void vigiarCaixas()
    {
        guarda.setInterval(300);
        QObject::connect(&guarda, &QTimer::timeout, [this] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                caixasInesperadas << caixa->text();
                caixa->reject();
            }
        });
        guarda.start();
    }

    app::TfFolha& principal() { return programa->fFolha(); }

    // The main window as a window system maximises it: the screen less its title bar.
    void maximizarPrincipal()
    {
        principal().showNormal();
        principal().setGeometry(kAreaCliente);
        principal().activateWindow();
        QApplication::setActiveWindow(&principal());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&principal()))
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
            << " " << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "");
        QApplication::processEvents();
        ASSERT_LE(principal().height(), kAreaCliente.height());
    }

    // The commands that open a form, each with its own settings; a form no command opens gets
    // an empty one.
    static std::vector<app::Command> comandosDe(const QString& classe)
    {
        std::vector<app::Command> r;
        for (const app::Command& c : app::tabelaComandos())
            if (c.formularios.contains(classe)
                && std::none_of(r.begin(), r.end(), [&](const app::Command& o) { return o.ajustes == c.ajustes; }))
                r.push_back(c);
        if (r.empty()) {
            app::Command c;
            c.formularios = QStringList{classe};
            r.push_back(c);
        }
        return r;
    }
};

} // namespace

TEST_F(FormulariosDoRegistro, EveryFormFitsTheScreenWithItsButtonsInViewAndItsOwnAltLetters)
{
    maximizarPrincipal();
    const QStringList classes = programa->formularios().classes();
    ASSERT_GT(classes.size(), 60);
    // "Pagamento Caixa" opens one or the other by the entity's standard: both are there.
    EXPECT_TRUE(classes.contains(QStringLiteral("TFrmPagCaixaCNAB150")));
    EXPECT_TRUE(classes.contains(QStringLiteral("TFrmFiltroPagamentoCaixa")));
    const QStringList fotos{"TFEntidade",         "TFrmVinculos", "TfProventos", "TfFunciona", "TFrmFuncionarios",
                            "TFrmGeradorSefip",   "TFrmRais",     "TfrmCadastroTempoServicos", "TFrmAutonomosNovo",
                            "TFrmFiltroRelFuncPer", "TFrmFiltroCalcDifSalario", "TFrmContasEntidade"};
    for (const QString& classe : classes) {
        // Checked where it lives, in the main window (below).
        if (classe == calculation::kClasseManutencao)
            continue;
        for (const app::Command& comando : comandosDe(classe)) {
            SCOPED_TRACE((classe + QStringLiteral(" ") + comando.rotulo()).toStdString());
            sink.shown.clear();
            QPointer<QDialog> form =
                (*programa->formularios().fabrica(classe))(app::FormRequest{principal(), programa->sessao(), comando, classe});
            ASSERT_FALSE(form.isNull());
            form->show();
            QApplication::setActiveWindow(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            QApplication::processEvents();

            const QRect g = form->geometry();
            EXPECT_TRUE(kAreaCliente.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
            EXPECT_PRED1(nenhum, Linhas{botoesForaDeVista(form, form, form->rect())});
            EXPECT_PRED1(nenhum, Linhas{atalhosRepetidos(form)});
            if (!form->focusWidget())
                for (QWidget* w : form->findChildren<QWidget*>())
                    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                        w->setFocus();
                        break;
                    }
            EXPECT_PRED1(nenhum, Linhas{letrasAlheias(form)});
            if (fotos.contains(classe))
                foto(form, classe);
            if (!form.isNull())
                form->close();
            if (!form.isNull())
                delete form.data();
            QApplication::processEvents();
        }
    }
    EXPECT_FALSE(encerrado);
}

TEST_F(FormulariosDoRegistro, TheMaintenanceFormFitsTheMainWindowAndAltSSavesTheItem)
{
    maximizarPrincipal();
    programa->sessao().codigoform = QStringLiteral("T236730");
    ASSERT_TRUE(principal().abrirManutencao(calculation::FolhaManutencao{"2024", "05", "N", calculation::tdNone}));
    QMdiSubWindow* janela = principal().pnPrincipal()->subWindowList().value(0);
    ASSERT_NE(janela, nullptr);
    auto* form = qobject_cast<payroll::forms::TfManuProve*>(janela->widget());
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();

    QWidget* area = principal().pnPrincipal()->viewport();
    const QRect g = janela->geometry(), a = area->rect();
    EXPECT_TRUE(a.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " in "
                               << a.width() << "x" << a.height();
    EXPECT_PRED1(nenhum, Linhas{botoesForaDeVista(form, area, area->rect())});
    EXPECT_PRED1(nenhum, Linhas{atalhosRepetidos(form)});
    form->DBEFunc()->setFocus();
    // Alt+S among them: the form's "&Salvar", never the menu's "&Sair".
    EXPECT_PRED1(nenhum, Linhas{letrasAlheias(form)});

    // The bond's structure shows whole ("1 - SECRETARIA DE AD..." was cut).
    form->DBEFunc()->clear();
    QTest::keyClicks(form->DBEFunc(), "11");
    QTest::keyClick(form->DBEFunc(), Qt::Key_Tab);
    for (const char* nome : {"LNome", "LOrgao", "LUnidOrc", "LSetor", "LCargo", "LVinculo"}) {
        const QLabel* l = form->rotulo(QString::fromLatin1(nome));
        EXPECT_FALSE(l->text().isEmpty()) << nome;
        EXPECT_GE(l->width(), l->sizeHint().width()) << nome << " " << l->text().toStdString();
    }
    foto(&principal(), QStringLiteral("TfManuProve-na-principal"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    ASSERT_TRUE(form->inserindo()) << sink.shown.join('|').toStdString();
    QTest::keyClicks(QApplication::focusWidget(), QByteArray::number(int(calctest::ev::PD)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "150");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->editando(); }, 3000)) << sink.shown.join('|').toStdString();
    EXPECT_FALSE(encerrado);
    EXPECT_TRUE(principal().isVisible());
    EXPECT_TRUE(principal().manutencaoAberta());
    EXPECT_EQ(fx.de(fx.folha("0000011"), "PD").size(), 1u);
    QApplication::processEvents();
    EXPECT_TRUE(principal().menuBar()->isEnabled());
}

TEST_F(FormulariosDoRegistro, LeavingTheProgramWithAnItemInEditAsksFirst)
{
    maximizarPrincipal();
    programa->sessao().codigoform = QStringLiteral("T236730");
    ASSERT_TRUE(principal().abrirManutencao(calculation::FolhaManutencao{"2024", "05", "N", calculation::tdNone}));
    auto* form = qobject_cast<payroll::forms::TfManuProve*>(principal().pnPrincipal()->subWindowList().value(0)->widget());
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->DBEFunc(), "11");
    QTest::keyClick(form->DBEFunc(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    ASSERT_TRUE(form->inserindo());

    QString pergunta;
    responder(false, &pergunta);
    principal().close();
    EXPECT_EQ(pergunta.toStdString(), ui::kPerguntaFecharEmEdicao.toStdString());
    EXPECT_FALSE(encerrado);
    EXPECT_TRUE(principal().manutencaoAberta());
    EXPECT_TRUE(form->inserindo());

    pergunta.clear();
    responder(true, &pergunta);
    principal().close();
    EXPECT_EQ(pergunta.toStdString(), ui::kPerguntaFecharEmEdicao.toStdString());
    EXPECT_TRUE(encerrado);
}

// SIGTERM (a session's logout, a shutdown) ends the program as "Sair" does, at once: the maintenance
// form's item in edit and a register's record in edit are cancelled without a question (an unanswered
// box would be named by the fixture), and nothing of them is written.
TEST_F(FormulariosDoRegistro, SigtermCancelsTheOpenEditsWithoutAskingAndEnds)
{
    maximizarPrincipal();
    programa->sessao().codigoform = QStringLiteral("T236730");
    ASSERT_TRUE(principal().abrirManutencao(calculation::FolhaManutencao{"2024", "05", "N", calculation::tdNone}));
    auto* form = qobject_cast<payroll::forms::TfManuProve*>(principal().pnPrincipal()->subWindowList().value(0)->widget());
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->DBEFunc(), "11");
    QTest::keyClick(form->DBEFunc(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    ASSERT_TRUE(form->inserindo());
    QTest::keyClicks(QApplication::focusWidget(), QByteArray::number(int(calctest::ev::PD)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // The event register open beside it with a new event typed.
    app::Command comando = comandosDe(QStringLiteral("TfProventos")).front();
    QPointer<QDialog> eventos = (*programa->formularios().fabrica(QStringLiteral("TfProventos")))(
        app::FormRequest{principal(), programa->sessao(), comando, QStringLiteral("TfProventos")});
    ASSERT_FALSE(eventos.isNull());
    auto* registro = qobject_cast<ui::TfrmBase*>(eventos.data());
    ASSERT_NE(registro, nullptr);
    eventos->show();
    registro->BTNnovo->click();
    ASSERT_TRUE(registro->dataSource(0)->dataset()->isEditing());
    registro->dataSource(0)->dataset()->fieldByName("NOME").setAsString("EVENTO INACABADO");

    app::SinalTermino termino;
    QObject::connect(&termino, &app::SinalTermino::recebido, &principal(), &app::TfFolha::encerrarPorSinal);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return encerrado; }, 5000));
    EXPECT_FALSE(form->editando());
    EXPECT_FALSE(registro->dataSource(0)->dataset()->isEditing());
    EXPECT_TRUE(caixasInesperadas.isEmpty()) << caixasInesperadas.join('|').toStdString();
    fx.tx.commitRetaining();
    EXPECT_EQ(fx.de(fx.folha("0000011"), "PD").size(), 0u);
    EXPECT_EQ(db::scalar(fx.tx, "SELECT COUNT(*) FROM PROVENTOS WHERE NOME = 'EVENTO INACABADO'").toInt(), 0);
    delete eventos.data();
}

namespace {

// A caption's faults of spacing and spelling: a blank inside a parenthesis ("( F2", "Opcional )"),
// none before one ("Órgão(F2"; an inflection such as "Servidor(a)" or "Vínculo(s)" is written so),
// a degree sign for an ordinal ("13°"), an abbreviation without its accent, and UTF-8 read as
// Latin-1 ("Ã§").
QStringList faltasDaLegenda(const QString& legenda)
{
    static const QRegularExpression blankDentro(QStringLiteral("\\(\\s|\\s\\)"));
    static const QRegularExpression semBlank(
        QStringLiteral("[\\p{L}\\d]\\((?!(?:a|A|s|S|es|ES|ões|ÕES|ns|is)\\))"));
    static const QRegularExpression semAcento(
        QStringLiteral("\\b(?:Cod|COD|Aliq|Niv|Orc|Org|Virg)\\.|\\bOrg[aã]o\\b|\\bOrgao|\\bMes\\b|\\bAutonomos?\\b"));
    static const QRegularExpression mojibake(QStringLiteral("Ã[\\x{80}-\\x{BF}]"));
    const QString t = QString(legenda).remove(QLatin1Char('&'));
    QStringList faltas;
    if (blankDentro.match(t).hasMatch())
        faltas << QStringLiteral("blank dentro do parêntese");
    if (semBlank.match(t).hasMatch())
        faltas << QStringLiteral("sem blank antes do parêntese");
    if (t.contains(QChar(0x00B0)))
        faltas << QStringLiteral("sinal de grau");
    if (semAcento.match(t).hasMatch())
        faltas << QStringLiteral("abreviatura sem acento");
    if (mojibake.match(t).hasMatch())
        faltas << QStringLiteral("acentos mal lidos");
    return faltas;
}

// The captions an operator reads on a form: its title, labels, buttons, boxes, tabs and the
// titles of its grids' columns.
QStringList legendasDe(QWidget* form)
{
    QStringList legendas{form->windowTitle()};
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            legendas << b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()))
            legendas << l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            legendas << g->title();
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                legendas << t->tabText(i);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            for (int c = 0; c < v->model()->columnCount(); ++c)
                legendas << v->model()->headerData(c, Qt::Horizontal).toString();
    }
    return legendas;
}

} // namespace

TEST(LegendasDosFormularios, TheCaptionCheckFindsEachFault)
{
    struct Caso
    {
        const char* legenda;
        bool falta;
    };
    const Caso casos[] = {
        {"Órgão( F2 para pesquisar)", true},  {"Distrito ( F2 - para pesquisar )", true},
        {"Sub-entidade(Use F2)", true},        {"NÃO Informar &13°", true},
        {"Cod. Pag*", true},                   {"Aliq. Pat.*", true},
        {"Ano/Mes", true},                     {"Orgão", true},
        {"LicenÃ§a", true},                    {"Órgão (F2 para pesquisar)", false},
        {"1-BRASILEIRO(A)", false},            {"Vínculo(s)", false},
        {"Cód. Pag.*", false},                 {"13º Salário", false},
        {"Mês", false},                        {"Localizar (F3)", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(!faltasDaLegenda(QString::fromUtf8(c.legenda)).isEmpty(), c.falta) << c.legenda;
}

// Every caption of every form the registry opens, and every item of the main menu, is free of
// those faults, so that a form added or changed later keeps them out.
TEST_F(FormulariosDoRegistro, EveryCaptionOfTheFormsAndMenusIsSpacedAndAccented)
{
    // The forms show the organ's name beside its code: a name of the data, not a caption.
    fx.tx.execute("UPDATE ORGAO SET NOME = 'SECRETARIA DE ADMINISTRAÇÃO' WHERE CODIGO = 1");
    fx.tx.commitRetaining();
    QStringList erros;
    const auto conferir = [&](const QString& onde, const QStringList& legendas) {
        for (const QString& l : legendas)
            for (const QString& f : faltasDaLegenda(l))
                erros << onde + QStringLiteral(": \"") + l + QStringLiteral("\": ") + f;
    };
    std::function<void(const QMenu*, const QString&)> menu = [&](const QMenu* m, const QString& caminho) {
        for (const QAction* a : m->actions()) {
            conferir(caminho, {a->text()});
            if (a->menu())
                menu(a->menu(), caminho + QStringLiteral(" › ") + a->text());
        }
    };
    for (const QAction* a : principal().menuBar()->actions()) {
        conferir(QStringLiteral("menu"), {a->text()});
        if (a->menu())
            menu(a->menu(), a->text());
    }
    for (const QString& classe : programa->formularios().classes()) {
        if (classe == calculation::kClasseManutencao)
            continue;
        for (const app::Command& comando : comandosDe(classe)) {
            QPointer<QDialog> form =
                (*programa->formularios().fabrica(classe))(app::FormRequest{principal(), programa->sessao(), comando, classe});
            ASSERT_FALSE(form.isNull()) << classe.toStdString();
            // Shown, since some forms fill their captions as they show.
            form->show();
            QApplication::processEvents();
            if (form.isNull())
                continue;
            conferir(classe, legendasDe(form));
            // A title begins and ends with its words (" Afastamentos de Funcionários" did not).
            if (form->windowTitle() != form->windowTitle().trimmed())
                erros << classe + QStringLiteral(": \"") + form->windowTitle() + QStringLiteral("\": blank na ponta do título");
            if (!form.isNull())
                delete form.data();
            QApplication::processEvents();
        }
    }
    // The maintenance form, where it lives.
    maximizarPrincipal();
    programa->sessao().codigoform = QStringLiteral("T236730");
    ASSERT_TRUE(principal().abrirManutencao(calculation::FolhaManutencao{"2024", "05", "N", calculation::tdNone}));
    QMdiSubWindow* janela = principal().pnPrincipal()->subWindowList().value(0);
    ASSERT_NE(janela, nullptr);
    conferir(calculation::kClasseManutencao, legendasDe(janela->widget()));
    erros.removeDuplicates();
    EXPECT_PRED1(nenhum, Linhas{erros});
    EXPECT_FALSE(encerrado);
}
