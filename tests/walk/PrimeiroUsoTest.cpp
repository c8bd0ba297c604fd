// The first use of a new installation, walked as an operator walks it: a database
// as the installation creates it, the program's own main window, its menus and
// forms only (nothing written to the database by hand): the reserved operator's
// first login and new password, the entity, organ, budget unit, bond type, post,
// sector (the events and the tax tables in force come with the installation), a
// person and their bond paid into a Banco do Brasil account, the month opened and
// calculated, its employer rates (put there by the opening) corrected, the month closed,
// its payslips and its listing by sector exported to PDFs from the preview, the entity's
// paying account, the bank's payment remittance, the SEFIP file, and a backup, whose
// pack is opened and read back.
// Every window that comes up is answered by the walk (PilotoTelas.h); with
// ZZ_WALK_DIR set, a grab of every step is written there.

#include "PilotoTelas.h"

#include "app/ZevorOzoze.h"
#include "app/TFrmUfEntidade.h"

#include "LowHashCost.h"
#include "ReportsFixture.h"
#include "TestDatabase.h"

#include "access/forms/TFormLogin.h"
#include "access/forms/TFrmBackup.h"
#include "access/forms/TFrmSenhaRootInicial.h"
#include "bank/forms/TFrmFiltroPagamentoBB.h"
#include "bank/forms/TFrmResPAg.h"
#include "federal/forms/TFrmGeradorSefip.h"
#include "payroll/forms/TFrmFechamentoFolha.h"
#include "payroll/forms/TfManuProve.h"
#include "payslips/forms/TFrmFiltroRptContraCheque.h"
#include "platform/dataset/ClientDataset.h"
#include "data/FuncaoGeral.h"
#include "platform/db/Db.h"
#include "platform/db/Services.h"
#include "platform/system/Installation.h"
#include "registers/forms/TfrmCadastro.h"
#include "reports/listings/reports/TFrmFiltroRptFolhaSetor.h"
#include "ui/CampoData.h"
#include "ui/DBCheckBox.h"
#include "ui/TFArvore.h"
#include "ui/TraducoesQt.h"
#include "ui/DBComboBox.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupCombo.h"
#include "ui/DBMemo.h"

#include <QFile>
#include <QElapsedTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QTreeWidget>
#include <QCompleter>
#include <QFileInfo>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QListWidget>

// Texts compared by the walk print as texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace primeiro_uso_test {

// The walk's screen: a 1366x768 desktop less a 32-pixel panel.
const bool telaDoPasseio = [] {
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty() || plataforma == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZZ_SOURCE_DIR "/tests/app/fixtures/tela-1366x768.json");
    return true;
}();

using walk_piloto::Piloto;

// The control of a form bound to a field (the first one, if several show it).
QWidget* controleDoCampo(QWidget& form, const QString& campo)
{
    // A form of several sources (a person and their bonds): the field of whichever holds it.
    if (auto* cadastro = qobject_cast<registers::forms::TfrmCadastro*>(&form))
        for (int fonte = 0; fonte < registers::forms::TfrmCadastro::kDataSourceCount; ++fonte)
            if (QWidget* c = cadastro->control(campo, fonte))
                return c;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        QString nome;
        if (auto* e = qobject_cast<ui::DBEdit*>(w))
            nome = e->fieldName();
        else if (auto* l = qobject_cast<ui::DBLookupCombo*>(w))
            nome = l->link().fieldName();
        else if (auto* c = qobject_cast<ui::DBComboBox*>(w))
            nome = c->link().fieldName();
        else if (auto* k = qobject_cast<ui::DBCheckBox*>(w))
            nome = k->link().fieldName();
        else if (auto* m = qobject_cast<ui::DBMemo*>(w))
            nome = m->link().fieldName();
        if (nome.compare(campo, Qt::CaseInsensitive) == 0)
            return w;
    }
    // An edit of the form's own (not bound), by its name.
    return form.findChild<QLineEdit*>(campo);
}

// The pages of the form that hold a control brought forward, as the operator clicks the tabs.
void mostrarPagina(QWidget& form, QWidget* c)
{
    for (QWidget* w = c; w && w != &form; w = w->parentWidget())
        if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (abas->indexOf(w) >= 0)
                abas->setCurrentWidget(w);
}

// Types a value into a field's control as the operator does: focus, text, leave.
void digitar(QWidget& form, const QString& campo, const QString& texto)
{
    if (QAbstractButton* b = form.findChild<QAbstractButton*>(campo); b && texto.isEmpty()) {
        mostrarPagina(form, b);
        // A tick box is clicked on its box, which its caption may leave far from the middle.
        if (qobject_cast<QCheckBox*>(b))
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
        else
            QTest::mouseClick(b, Qt::LeftButton);
        return;
    }
    QWidget* c = controleDoCampo(form, campo);
    if (!c) {
        ADD_FAILURE() << "no control for the field " << campo.toStdString() << " on " << form.metaObject()->className();
        return;
    }
    mostrarPagina(form, c);
    // A choice of buttons (a radio panel): the one whose caption starts with the text.
    if (const auto opcoes = c->findChildren<QRadioButton*>(); !opcoes.isEmpty()) {
        for (QRadioButton* r : opcoes)
            if (r->text().startsWith(texto)) {
                QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(4, r->height() / 2));
                return;
            }
        ADD_FAILURE() << "no choice \"" << texto.toStdString() << "\" for " << campo.toStdString();
        return;
    }
    // A tick box: "S" ticked, anything else not.
    if (auto* k = qobject_cast<QCheckBox*>(c)) {
        if (k->isChecked() != (texto == QLatin1String("S")))
            QTest::mouseClick(k, Qt::LeftButton, {}, QPoint(4, k->height() / 2));
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(c)) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        if (auto* db = qobject_cast<ui::DBEdit*>(e))
            db->commitText();
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        const int i = combo->findText(texto, Qt::MatchStartsWith);
        if (i < 0) {
            ADD_FAILURE() << "no item \"" << texto.toStdString() << "\" in the list of " << campo.toStdString();
            return;
        }
        // As a click on the item: the choice is the operator's (activated), not only shown.
        combo->setFocus();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        return;
    }
    ADD_FAILURE() << "the field " << campo.toStdString() << " has a control of kind " << c->metaObject()->className();
}

// What a field's control shows (an edit's text, a list's current item).
QString textoDoCampo(QWidget& form, const QString& campo)
{
    QWidget* c = controleDoCampo(form, campo);
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return e->text();
    if (auto* combo = qobject_cast<QComboBox*>(c))
        return combo->currentText();
    ADD_FAILURE() << "no text control for the field " << campo.toStdString() << " on " << form.metaObject()->className();
    return {};
}

// The visible edits of a form whose text does not fit their width (the operator sees part of it).
QStringList textosCortados(QWidget& form)
{
    QStringList r;
    for (QLineEdit* e : form.findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(&form) || e->text().isEmpty() || qobject_cast<QComboBox*>(e->parentWidget()))
            continue;
        QStyleOptionFrame opcao;
        opcao.initFrom(e);
        opcao.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, e);
        const QRect area = e->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, e)
                               .marginsRemoved(e->textMargins());
        // The edit's own margin of two pixels on each side.
        if (e->fontMetrics().horizontalAdvance(e->displayText()) > area.width() - 4)
            r << QStringLiteral("%1 (\"%2\")").arg(e->objectName(), e->displayText());
    }
    return r;
}

// The first item of a field's list (for the lists a new database ships).
void escolherPrimeiro(QWidget& form, const QString& campo)
{
    auto* combo = qobject_cast<QComboBox*>(controleDoCampo(form, campo));
    if (!combo || combo->count() == 0) {
        ADD_FAILURE() << "the list of " << campo.toStdString() << " is empty or missing";
        return;
    }
    const int i = combo->currentIndex() <= 0 && combo->count() > 1 ? 1 : 0;
    combo->setFocus();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

QAbstractButton* botao(QWidget& form, const QString& nomeOuTexto)
{
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>())
        if (b->objectName() == nomeOuTexto || walk_piloto::semAtalho(b->text()) == nomeOuTexto)
            return b;
    return nullptr;
}

void clicar(QWidget& form, const QString& nomeOuTexto)
{
    QAbstractButton* b = botao(form, nomeOuTexto);
    if (!b) {
        ADD_FAILURE() << "no button " << nomeOuTexto.toStdString() << " on " << form.metaObject()->className();
        return;
    }
    if (!b->isEnabled()) {
        ADD_FAILURE() << "button " << nomeOuTexto.toStdString() << " disabled on " << form.metaObject()->className();
        return;
    }
    QTest::mouseClick(b, Qt::LeftButton);
}

// A save dialog (QFileDialog) answered with a file's whole path, as the operator types it.
Piloto::Acao salvarComo(Piloto& piloto, const QString& caminho, const QString& foto, bool& respondido)
{
    return [&piloto, caminho, foto, &respondido](QWidget& w) {
        respondido = true;
        auto* nome = w.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* botoes = w.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(nome && botoes);
        QAbstractButton* salvar = nullptr;
        for (QAbstractButton* b : botoes->buttons())
            if (botoes->buttonRole(b) == QDialogButtonBox::AcceptRole)
                salvar = b;
        ASSERT_NE(salvar, nullptr);
        // The file's whole path typed and the dialog's button clicked, again for as long as the
        // dialog stays: a folder listing that arrives in the background may empty the name or
        // turn the button off for a moment, and a completion list left open takes the click.
        auto& d = static_cast<QFileDialog&>(w);
        auto esperar = [](const std::function<bool()>& pronto, int ms) {
            QElapsedTimer t;
            t.start();
            while (!pronto() && t.elapsed() < ms)
                QTest::qWait(20);
            return pronto();
        };
        QStringList vezes;
        for (int vez = 0; vez < 6 && d.isVisible(); ++vez) {
            nome->setFocus();
            nome->clear();
            QTest::keyClicks(nome, caminho);
            QTest::qWait(50);
            if (QCompleter* lista = nome->completer(); lista && lista->popup() && lista->popup()->isVisible())
                lista->popup()->hide();
            const bool pronto = esperar([&] { return nome->text() == caminho && salvar->isEnabled(); }, 2000);
            vezes << QStringLiteral("\"%1\" %2").arg(nome->text(), salvar->isEnabled() ? "on" : "off");
            if (!pronto)
                continue;
            if (vez == 0)
                piloto.fotografar(w, foto);
            QTest::mouseClick(salvar, Qt::LeftButton);
            esperar([&] { return !d.isVisible(); }, 3000);
        }
        EXPECT_FALSE(d.isVisible()) << vezes.join(" | ").toStdString();
    };
}

// A value typed into a field of a register form.
struct Valor
{
    const char* campo;
    const char* texto;
};

class PrimeiroUso : public ::testing::Test
{
protected:
    // The reserved operator's new password: the walk, not the hash, is tested (the published
    // one it first types is still checked against its hash at the program's cost).
    const testsupport::LowHashCost lowHashCost;
    testsupport::TestDatabase db;
    QTemporaryDir raiz;
    bool encerrado = false;

    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        ASSERT_TRUE(QDir(raiz.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(raiz.path()).mkpath("config"));
        ASSERT_TRUE(QDir(raiz.path()).mkpath("temp"));
        // The installation's secrets as it ships them, and its connection list.
        ASSERT_TRUE(QFile::copy(ZZ_SOURCE_DIR "/config/seguranca.ini", raiz.path() + "/config/seguranca.ini"));
        QFile::setPermissions(raiz.path() + "/config/seguranca.ini", QFile::ReadOwner | QFile::WriteOwner);
        sys::setInstallationRoot(raiz.path() + "/");
        ds::ClientDataset lista;
        lista.addField("NOME", "Nome", ds::FieldKind::Text, 30);
        lista.addField("CAMINHO", "Caminho", ds::FieldKind::Text, 500);
        lista.addField("ATUAL", "Atual", ds::FieldKind::Text, 1);
        lista.addField("HOST", "Host", ds::FieldKind::Text, 20);
        lista.createDataset();
        lista.append();
        lista.fieldByName("NOME").setAsString("Local");
        lista.fieldByName("CAMINHO").setAsString(db.mainPath());
        lista.fieldByName("ATUAL").setAsString("S");
        lista.post();
        lista.saveToFile(raiz.path() + "/bin/connection.xml");
    }

    void TearDown() override { sys::setInstallationRoot({}); }

    // A register form opened from the menu: New, the values typed, Save, Exit; true when
    // the row was saved (the form left its edit).
    bool cadastrar(Piloto& piloto, app::TfFolha& janela, const QStringList& menu, const QString& classe,
                   const QString& nome, std::initializer_list<Valor> valores,
                   std::function<void(QWidget&)> antesDeSair = {})
    {
        bool salvo = false;
        const std::vector<Valor> lista(valores);
        piloto.quando(classe, [&, lista](QWidget& f) {
            clicar(f, "BTNnovo");
            for (const Valor& v : lista)
                digitar(f, QString::fromUtf8(v.campo), QString::fromUtf8(v.texto));
            piloto.fotografar(f, nome);
            clicar(f, "BTNSalvar");
            QAbstractButton* novo = botao(f, "BTNnovo");
            salvo = novo && novo->isEnabled();
            if (salvo && antesDeSair)
                antesDeSair(f);
            if (salvo)
                clicar(f, "BTNSair");
        });
        if (!janela.executarComando(menu))
            ADD_FAILURE() << "no menu entry " << menu.join(" > ").toStdString();
        return salvo;
    }

    // One value read back from the database (checks only; the walk never writes to it).
    QString consultar(const QString& sql)
    {
        db::ConnectParams p;
        p.database = db.mainPath();
        db::Attachment a = db::Attachment::attach(p);
        db::Transaction tx(a);
        const QString valor = db::scalar(tx, sql).toString().trimmed();
        tx.commit();
        return valor;
    }
};

TEST_F(PrimeiroUso, FromAnEmptyInstallationThroughTheRegistersAndThePersonToABackupByTheMenusOnly)
{
    Piloto piloto;
    walk_piloto::CaoDeGuarda cao(std::chrono::seconds(420));
    auto passo = [&](const QString& nome) {
        piloto.passo = nome;
        cao.marcar(nome);
    };

    // Qt's own dialogs (the export's file dialog) in Portuguese, as the program starts them.
    ASSERT_NE(ui::carregarTraducoesQt(*QCoreApplication::instance()), nullptr);

    app::ZevorOzoze::Options opcoes;
    opcoes.encerrar = [this] { encerrado = true; };
    app::ZevorOzoze programa(opcoes);
    app::TfFolha& janela = programa.fFolha();

    // 1. The reserved operator's first login: the shipped password, then a new one.
    passo("login");
    const QString senhaInicial = QStringLiteral("629460836");
    const QString senhaNova = QStringLiteral("Raiz#Nova2026");
    piloto.quando("acesso::TFormLogin", [&](QWidget& w) {
        auto& f = static_cast<acesso::TFormLogin&>(w);
        f.Enome->setFocus();
        QTest::keyClicks(f.Enome, "root");
        QTest::keyClicks(f.ESenha, senhaInicial);
        piloto.fotografar(f, "login");
        f.ESenha->setFocus();
        QTest::keyClick(f.ESenha, Qt::Key_Return);
        QTest::keyClick(f.btnAcessar, Qt::Key_Return);
    });
    piloto.quando("acesso::TFrmSenhaRootInicial", [&](QWidget& w) {
        auto& f = static_cast<acesso::TFrmSenhaRootInicial&>(w);
        QTest::keyClicks(f.ENovaSenha, senhaNova);
        QTest::keyClicks(f.ECNovaSenha, senhaNova);
        piloto.fotografar(f, "senha-root");
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    });
    // A new installation has no state: it is asked once, after the first login.
    piloto.quando("app::TFrmUfEntidade", [&](QWidget& w) {
        auto& f = static_cast<app::TFrmUfEntidade&>(w);
        f.CBBUF->setCurrentIndex(f.CBBUF->findText(QStringLiteral("PB")));
        piloto.fotografar(f, "uf");
        QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    });
    janela.showMaximized();
    janela.FormActivate();
    ASSERT_FALSE(encerrado) << piloto.mensagens.join("\n").toStdString();
    ASSERT_EQ(programa.sessao().NOME_U, "root") << piloto.mensagens.join("\n").toStdString();
    EXPECT_EQ(programa.sessao().COD_UF_ENTIDADE, "PB");
    EXPECT_EQ(consultar("select UF from PARAMS_SYSTEM"), "PB");
    piloto.fotografar(janela, "principal");

    auto ditas = [&] { return piloto.mensagens.join("\n").toStdString(); };

    passo("entidade");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Utilitários", "&Entidade", "&Informações da Entidade"},
                          "registers::forms::TFEntidade", "entidade",
                          {{"RAZAO_SOCIAL", "PREFEITURA MUNICIPAL DE SAO BENTO"},
                           {"INSCRICAO", "11222333000181"},
                           {"CONCLA", "1244"},
                           {"FPAS", "582"},
                           {"CNAE", "8411600"},
                           {"SIMPLES", "1"},
                           {"PORTE", "3"},
                           {"ENDERECO", "RUA DA MATRIZ"},
                           {"NRUA", "100"},
                           {"BAIRRO", "CENTRO"},
                           {"CEP", "58000000"},
                           {"END_INTERNET", "saobento.pb.gov.br"},
                           {"COD_IBGE", "2507507"},
                           {"GESTOR", "JOSE DA SILVA"},
                           {"CARGO_GEST", "PREFEITO"},
                           {"GPS", "2402"},
                           {"RAT", "1"},
                           {"FAP", "1"},
                           {"INSS_EMPRESA", "20"}}))
        << ditas();

    passo("orgao");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "&Órgãos"}, "registers::forms::TfOrgao", "orgao",
                          {{"NOME", "SECRETARIA DE ADMINISTRACAO"}, {"CDORG_TCM", "01"}}))
        << ditas();

    passo("unidade-orcamentaria");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "&Unidades Orçamentárias"}, "registers::forms::TFrmUnidOrc",
                          "unidade-orcamentaria",
                          {{"NOME", "GABINETE DO SECRETARIO"}, {"CD_ORGAO", "1"}, {"CD_UNID_ORC_TCM", "0101"}}))
        << ditas();

    passo("vinculo");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "&Vínculos"}, "registers::forms::TFrmVinculos", "vinculo",
                          {{"NOME", "EFETIVO"},
                           {"VINC_BB", "1"},
                           {"RAIS", "S"},
                           {"VINCULO_RAIS", "30"},
                           {"INFSEFIP", "S"},
                           {"CATEGORIA", "1"},
                           {"DESC_RAT", "S"},
                           {"DESC_PTR", "S"},
                           {"REG_PREV", "1"},
                           {"VINCULO_DIRF", "1"},
                           {"ALIQ_FGTS", "0"},
                           {"TIPO_VINCULO", "1"},
                           {"TIPO_ATS", "1"},
                           {"CARENCIA_ATS", "0"}}))
        << ditas();

    passo("cargo");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "&Cargos"}, "registers::forms::TfCargos", "cargo",
                          {{"NOME", "ASSISTENTE ADMINISTRATIVO"},
                           {"NCARGO", "5"},
                           {"SALARIO_BASE", "2000,00"},
                           {"CBO", "411010"},
                           {"CBOCAGED", "411010"},
                           {"CARGA_HORARIA", "200"},
                           {"TIPO_ATS", "1"}}))
        << ditas();

    passo("setor");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "Se&tores"}, "registers::forms::TfSetor", "setor",
                          {{"NOME", "DEPARTAMENTO DE PESSOAL"}}))
        << ditas();

    // What the bond asks for besides: a source of funds, a posting, a department.
    passo("fonte");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "Fontes de &Recursos"}, "registers::forms::TfFonte", "fonte",
                          {{"NOME", "RECURSOS PROPRIOS"}}))
        << ditas();

    passo("lotacao");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "&Lotações"}, "registers::forms::TfLotacao", "lotacao",
                          {{"NOME", "SEDE DA PREFEITURA"}, {"DISTRITO", "0"}, {"CD_ORGAO", "1"}, {"CD_SETOR", "1"}}))
        << ditas();

    passo("departamento");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "&Departamentos"}, "registers::forms::TfrmCadastro",
                          "departamento", {{"NOME", "RECURSOS HUMANOS"}}))
        << ditas();
    EXPECT_EQ(consultar("select count(*) from FONTE where NOME = 'RECURSOS PROPRIOS'"), "1");
    EXPECT_EQ(consultar("select count(*) from LOTACAO where NOME = 'SEDE DA PREFEITURA'"), "1");
    EXPECT_EQ(consultar("select count(*) from DEPARTAMENTO where NOME = 'RECURSOS HUMANOS'"), "1");

    // The events the calculation needs and the tax tables in force come with the installation:
    // nothing of them is typed before the first month.
    passo("eventos-e-tabelas-da-instalacao");
    EXPECT_EQ(consultar("select count(*) from PROVENTOS where CPROV in ('SB', 'IN', 'IR')"), "3");
    EXPECT_EQ(consultar("select count(*) from INSS_DESC_PREV where ANO_VIRG = '2026' and MES_VIRG = '01'"), "4");
    EXPECT_EQ(consultar("select count(*) from PIRRF where ANO_VIRG = '2025' and MES_VIRG = '05'"), "1");

    // Cadastros > Funcionários: with nobody registered, the person's form comes first.
    passo("pessoa");
    bool vinculoSalvo = false;
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Cadastros", "&Funcionários"}, "employees::forms::TfFunciona", "pessoa",
                          {{"NOME", "MARIA DAS DORES SOUSA"},
                           {"DATANASC", "15031985"},
                           {"SEXO", "F"},
                           {"ESTADO_CIVIL", "S"},
                           {"NACIONALIDADE", "1"},
                           {"CD_NATURALIDADE", "2507507"},
                           {"CAPCIVIL", "1"},
                           {"RUA", "RUA DAS FLORES"},
                           {"NRUA", "12"},
                           {"BAIRRO", "CENTRO"},
                           {"CEP", "58000000"},
                           {"COD_IBGE", "2507507"},
                           {"CPF", "52998224725"},
                           {"RG", "1234567"},
                           {"ORG_EMISSOR", "SSP"},
                           {"DATA_EMISS_RG", "10012005"},
                           {"CTPS", "1234567"},
                           {"SERIE_CTPS", "00123"},
                           {"PIS_PASEP", "12034567899"},
                           {"T_ELEITOR", "123456781295"},
                           {"ZONA_ELEITORAL", "1"},
                           {"SECAO_ELEITORAL", "1"},
                           {"MAE", "ANA DAS DORES"},
                           {"GRAU_INSTRUCAO", "07"}},
                          [&](QWidget& f) {
                              // The person's bond, on its tab: without a bank account.
                              passo("vinculo-do-funcionario");
                              auto* abas = f.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
                              ASSERT_NE(abas, nullptr);
                              for (int i = 0; i < abas->count(); ++i)
                                  if (abas->tabText(i).remove('&') == QStringLiteral("Vínculos do Funcionário - (F5)"))
                                      abas->setCurrentIndex(i);
                              ASSERT_NE(abas->currentIndex(), 0);
                              clicar(f, "BTNnovo");
                              const Valor valores[] = {{"VINCULO", "EFETIVO"},
                                                       {"DAT_ADMISS", "02012026"},
                                                       {"PROCESSA", "S"},
                                                       {"HORAS_TRAB", "200"},
                                                       {"HORA_SEM", "40"},
                                                       {"CARGO", "1"},
                                                       {"ORGAO", "1"},
                                                       {"CD_UNID_ORC", "1"},
                                                       {"SETOR", "1"},
                                                       {"LOTACAO", "1"},
                                                       {"DEPARTAMENTO", "1"},
                                                       {"FONTE", "1"},
                                                       {"AGENT_NOCIV", "00"},
                                                       // Paid into an account at Banco do Brasil.
                                                       {"BANCO", "1"},
                                                       {"AGENCIA", "12343"},
                                                       {"CONTA", "123455"},
                                                       {"TIPO_CONTA", "1"}};
                              for (const Valor& v : valores)
                                  digitar(f, QString::fromUtf8(v.campo), QString::fromUtf8(v.texto));
                              // "Ativo ?" ticked; "Sem Conta" left as it is (unticked).
                              digitar(f, QStringLiteral("CBATIVO"), "");
                              for (auto [caixa, marcada] : {std::pair{"CBATIVO", true}, std::pair{"CBCONTRA_CHEQUE", false}}) {
                                  auto* k = f.findChild<QCheckBox*>(QString::fromLatin1(caixa));
                                  ASSERT_NE(k, nullptr);
                                  EXPECT_EQ(k->isChecked(), marcada) << caixa;
                              }
                              piloto.fotografar(f, "vinculo-do-funcionario");
                              clicar(f, "BTNSalvar");
                              piloto.fotografar(f, "vinculo-do-funcionario-salvo");
                              vinculoSalvo = botao(f, "BTNnovo")->isEnabled();
                          }))
        << ditas();
    EXPECT_TRUE(vinculoSalvo) << ditas();
    // The bank, branch and account stored filled with zeros on the left.
    EXPECT_EQ(consultar("select list(CONTRA_CHEQUE || PROCESSA || ATIVO || ' ' || coalesce(BANCO, '-') || ' ' || "
                        "coalesce(AGENCIA, '-') || ' ' || coalesce(CONTA, '-') || ' ' || coalesce(TIPO_CONTA, '-')) "
                        "from VINCULOS_FUNCIONARIO"),
              "NSS 001 12343 000000123455 1")
        << ditas();

    // Movimentação > Folha de Pagamento: the month of the admission, the normal payroll. The database's
    // first normal payroll offers every active bond its base salary; the clerk here answers No and puts
    // it in the maintenance form.
    passo("folha");
    piloto.responder("Deseja incluir o salário base em todos os vínculos ativos", QMessageBox::No);
    bool competencia = false;
    piloto.quando("calculation::forms::TFrmCompetencia", [&](QWidget& f) {
        competencia = true;
        auto* ano = f.findChild<QLineEdit*>(QStringLiteral("EAno"));
        auto* mes = f.findChild<QComboBox*>(QStringLiteral("CBMes_ref"));
        ASSERT_TRUE(ano && mes);
        ano->selectAll();
        QTest::keyClicks(ano, "2026");
        mes->setCurrentIndex(0);
        piloto.fotografar(f, "competencia");
        clicar(f, "OK");
    });
    ASSERT_TRUE(janela.executarComando({"&Movimentação", "&Folha de Pagamento"}));
    EXPECT_TRUE(competencia) << ditas();
    EXPECT_TRUE(piloto.mensagens.filter("Deseja incluir o salário base em todos os vínculos ativos").size() == 1)
        << ditas();
    // The month's maintenance opens inside the main window, on the month chosen.
    auto* manutencao = janela.findChild<payroll::forms::TfManuProve*>();
    ASSERT_NE(manutencao, nullptr) << ditas();
    EXPECT_TRUE(manutencao->isVisible());
    auto rotulo = [&](const char* nome) {
        auto* l = manutencao->findChild<QLabel*>(QString::fromLatin1(nome));
        return l ? l->text() : QString();
    };
    EXPECT_EQ(rotulo("LAno"), "2026");
    EXPECT_EQ(rotulo("LMes"), QStringLiteral("01 - Janeiro"));
    piloto.fotografar(janela, "manutencao");

    // The bond's base-pay event put into the month with no amount, and calculated: the amount
    // comes from the post (a new installation fixes the base salary on the post's register).
    passo("calculo");
    const QString matricula = consultar("select max(MATRICULA) from VINCULOS_FUNCIONARIO");
    const QString evento = consultar("select min(CODIGO) from PROVENTOS where CPROV = 'SB'");
    auto* func = manutencao->findChild<QLineEdit*>(QStringLiteral("DBEFunc"));
    ASSERT_NE(func, nullptr);
    func->setFocus();
    QTest::keyClicks(func, matricula);
    QTest::keyClick(func, Qt::Key_Tab);
    clicar(*manutencao, "BTNNovo");
    auto* prov = manutencao->findChild<QLineEdit*>(QStringLiteral("DBEProv"));
    auto* valor = manutencao->findChild<QLineEdit*>(QStringLiteral("DBEValor"));
    ASSERT_TRUE(prov && valor);
    prov->setFocus();
    QTest::keyClicks(prov, evento);
    QTest::keyClick(prov, Qt::Key_Tab);
    piloto.fotografar(janela, "manutencao-item");
    clicar(*manutencao, "BTNSalvar");
    clicar(*manutencao, "BTNCalcular");
    piloto.fotografar(janela, "manutencao-calculada");
    // The base pay credited, the social security the calculation wrote debited, the net their difference.
    auto centavos = [&](const char* nome) {
        QString t = rotulo(nome);
        return t.remove('.').remove(',').toLongLong();
    };
    EXPECT_EQ(rotulo("LProventos"), "2.000,00") << ditas();
    // Social security by the 2026 bands the installation ships, written by the calculation: the
    // month's only discount (2.000,00 pays no income tax).
    const QString inss = consultar("select sum(f.VL_TOTAL_DSP) from FOLHA f join PROVENTOS p on p.CODIGO = f.CD_PROVENTO "
                                   "where p.CPROV = 'IN'");
    const long long inssCentavos = QString(inss).remove('.').toLongLong();
    EXPECT_GT(inssCentavos, 0) << ditas();
    auto reais = [](long long c) {
        QString inteiros = QString::number(c / 100);
        for (int i = inteiros.size() - 3; i > 0; i -= 3)
            inteiros.insert(i, QLatin1Char('.'));
        return inteiros + QLatin1Char(',') + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
    };
    EXPECT_EQ(rotulo("LDescontos"), reais(inssCentavos)) << ditas();
    EXPECT_EQ(centavos("LLiquido"), centavos("LProventos") - centavos("LDescontos")) << rotulo("LLiquido").toStdString();
    clicar(*manutencao, "BTNSair");

    // Utilitários > Tabelas > Alíquotas Patronais (FAP): the opening of the month put the rates
    // typed on the entity there; the FAP the clerk was told later is corrected on that row.
    passo("aliquotas-patronais");
    bool aliquotasVistas = false, aliquotasSalvas = false;
    piloto.quando("registers::forms::TFrmAliquotasPatronais", [&](QWidget& f) {
        aliquotasVistas = true;
        EXPECT_EQ(textoDoCampo(f, "ANO").toStdString(), "2026");
        EXPECT_TRUE(textoDoCampo(f, "MES").startsWith("01")) << textoDoCampo(f, "MES").toStdString();
        EXPECT_EQ(textoDoCampo(f, "FAP").toStdString(), "1,0000");
        EXPECT_EQ(textoDoCampo(f, "RAT").toStdString(), "1,0000");
        EXPECT_EQ(textoDoCampo(f, "INSS_EMPRESA").toStdString(), "20,0000");
        piloto.fotografar(f, "aliquotas-patronais");
        clicar(f, "BTNeditar");
        digitar(f, "FAP", "1,5");
        EXPECT_TRUE(textosCortados(f).isEmpty()) << textosCortados(f).join(", ").toStdString();
        piloto.fotografar(f, "aliquotas-patronais-fap");
        clicar(f, "BTNSalvar");
        aliquotasSalvas = botao(f, "BTNnovo")->isEnabled();
        if (aliquotasSalvas)
            clicar(f, "BTNSair");
    });
    ASSERT_TRUE(janela.executarComando({"&Utilitários", "&Tabelas", "Alíquotas &Patronais (FAP)"}));
    EXPECT_TRUE(aliquotasVistas && aliquotasSalvas) << ditas();
    EXPECT_EQ(consultar("select count(*) from FAP_COMPETENCIA"), "1");
    EXPECT_EQ(consultar("select FAP || ' ' || RAT || ' ' || INSS_EMPRESA from FAP_COMPETENCIA "
                        "where ANO = '2026' and MES = '01'"),
              "1.5000 1.0000 20.0000")
        << ditas();

    // Movimentação > Fechamento de Folha: the whole month closed.
    passo("fechamento");
    bool fechou = false;
    piloto.quando("payroll::forms::TFrmFechamentoFolha", [&](QWidget& w) {
        auto& f = static_cast<payroll::forms::TFrmFechamentoFolha&>(w);
        f.EAno->setFocus();
        f.EAno->selectAll();
        QTest::keyClicks(f.EAno, "2026");
        f.CBMes_ref->setCurrentIndex(1);
        if (f.CBBMov->currentIndex() < 0 && f.CBBMov->count() > 0)
            f.CBBMov->setCurrentIndex(0);
        piloto.fotografar(f, "fechamento");
        clicar(f, "OK");
        fechou = true;
        piloto.fotografar(f, "fechamento-feito");
        if (f.isVisible())
            static_cast<QDialog&>(f).reject();
    });
    ASSERT_TRUE(janela.executarComando({"&Movimentação", "Fechamento de Folha"}));
    EXPECT_TRUE(fechou) << ditas();
    EXPECT_EQ(consultar("select count(*) from LOG_FECHAMENTOS"), "1") << ditas();
    EXPECT_TRUE(piloto.mensagens.contains("Zevor Ozoze | Folha fechada com sucesso.")) << ditas();

    // Relatórios > Folha de Pagamento > Contracheques > Por Folha: the closed month's payslips,
    // shown in the preview and exported from it to a PDF, which is read back.
    passo("contracheque");
    const QString pdf = raiz.filePath("contracheques-2026-01.pdf");
    bool filtro = false, previa = false, exportado = false;
    piloto.quando("payslips::forms::TFrmFiltroRptContraCheque", [&](QWidget& w) {
        auto& f = static_cast<payslips::forms::TFrmFiltroRptContraCheque&>(w);
        filtro = true;
        f.EAno->setFocus();
        f.EAno->selectAll();
        QTest::keyClicks(f.EAno, "2026");
        f.CBMes_ref->setCurrentIndex(f.CBMes_ref->findText("01", Qt::MatchStartsWith));
        f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
        EXPECT_EQ(f.CBBModelo->currentText(), "Modelo 6") << "the default model";
        piloto.fotografar(f, "contracheque-filtro");
        QTest::mouseClick(f.BTNOK, Qt::LeftButton);
        f.reject();
    });
    piloto.quando("report::PreviewDialog", [&](QWidget& w) {
        previa = true;
        piloto.fotografar(w, "contracheque-previa");
        clicar(w, "Exportar");
        clicar(w, "Fechar");
    });
    piloto.quando("QFileDialog", salvarComo(piloto, pdf, "contracheque-exportar", exportado));
    ASSERT_TRUE(janela.executarComando({"&Relatórios", "Folha de Pa&gamento", "Contrac&heques", "Por &Folha"}));
    EXPECT_TRUE(filtro && previa && exportado) << ditas();
    EXPECT_TRUE(piloto.mensagens.contains("Zevor Ozoze | Relatório exportado com sucesso.")) << ditas();
    const QStringList paginas = reports_fixture::textoPdf(pdf);
    ASSERT_FALSE(paginas.isEmpty()) << ditas();
    // The person's name, the month's net pay (2.000,00 less the social security) and the discount on the payslip.
    const QString texto = paginas.join("\n");
    EXPECT_TRUE(texto.contains("MARIA DAS DORES SOUSA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(reais(200000 - inssCentavos))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(reais(inssCentavos))) << texto.toStdString();
    EXPECT_EQ(consultar("select count(*) from HISTORICO_REGISTROS where DESC_OPERACAO starting with "
                        "'Emissão de Contracheque.'"),
              "1")
        << ditas();

    const long long liquidoCentavos = 200000 - inssCentavos;

    // Relatórios > Folha de Pagamento > Por Setor: the month's listing by sector in the preview,
    // exported to a PDF and read back: the person under her sector, her pay, and the employer's
    // charges at the rates of the month (the FAP as corrected).
    passo("folha-por-setor");
    const QString pdfSetor = raiz.filePath("folha-por-setor-2026-01.pdf");
    bool filtroSetor = false, previaSetor = false, exportadoSetor = false;
    piloto.quando("listings::reports::TFrmFiltroRptFolhaSetor", [&](QWidget& w) {
        auto& f = static_cast<listings::reports::TFrmFiltroRptFolhaSetor&>(w);
        filtroSetor = true;
        // The filter starts on the month the installation opened.
        EXPECT_EQ(f.EAno->text(), "2026");
        EXPECT_EQ(f.CBMes_ref->currentText().left(2), "01");
        f.EAno->setFocus();
        f.EAno->selectAll();
        QTest::keyClicks(f.EAno, "2026");
        f.CBMes_ref->setCurrentIndex(f.CBMes_ref->findText("01", Qt::MatchStartsWith));
        f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
        piloto.fotografar(f, "folha-por-setor-filtro");
        // Every option of the listing in view on the screen, none behind a scroll bar.
        if (auto* rolagem = f.findChild<QScrollArea*>(QStringLiteral("PnlFiltroRolagem")))
            EXPECT_EQ(rolagem->verticalScrollBar()->maximum(), 0) << "the filter's options scroll";
        else
            ADD_FAILURE() << "no options area on the filter";
        QTest::mouseClick(f.BTNOK, Qt::LeftButton);
        f.reject();
    });
    piloto.quando("report::PreviewDialog", [&](QWidget& w) {
        previaSetor = true;
        piloto.fotografar(w, "folha-por-setor-previa");
        clicar(w, "Exportar");
        clicar(w, "Fechar");
    });
    piloto.quando("QFileDialog", salvarComo(piloto, pdfSetor, "folha-por-setor-exportar", exportadoSetor));
    ASSERT_TRUE(janela.executarComando({"&Relatórios", "Folha de Pa&gamento", "Por Setor"}));
    EXPECT_TRUE(filtroSetor && previaSetor && exportadoSetor) << ditas();
    {
        const QString setor = reports_fixture::textoPdf(pdfSetor).join("\n");
        ASSERT_FALSE(setor.isEmpty()) << ditas();
        for (const QString& esperado : {QStringLiteral("MARIA DAS DORES SOUSA"), QStringLiteral("DEPARTAMENTO DE PESSOAL"),
                                        QStringLiteral("2.000,00"), reais(inssCentavos), reais(liquidoCentavos),
                                        QStringLiteral("(1% X 1,5 = 1,5%)")})
            EXPECT_TRUE(setor.contains(esperado)) << esperado.toStdString() << "\n" << setor.toStdString();
        // The sector's employer charges: 20% of the base, RAT 1% times the corrected FAP 1,5, and
        // the social security guide of both with the employee's share.
        auto linha = [&](const QString& rotulo) {
            for (const QString& l : setor.split('\n'))
                if (l.contains(rotulo))
                    return l.simplified();
            return QString();
        };
        EXPECT_TRUE(linha("INSS Empresa").endsWith(" 400,00")) << linha("INSS Empresa").toStdString();
        EXPECT_TRUE(linha("RAT X FAP").endsWith(" 30,00")) << linha("RAT X FAP").toStdString();
        EXPECT_TRUE(linha("Total GPS").endsWith(" " + reais(inssCentavos + 40000 + 3000))) << linha("Total GPS").toStdString();
    }

    // The paying account at Banco do Brasil, once, with the agreement the bank gave (six digits).
    passo("conta-da-entidade");
    ASSERT_TRUE(cadastrar(piloto, janela, {"&Utilitários", "&Entidade", "&Contas bancárias da Entidade"},
                          "registers::forms::TFrmContasEntidade", "conta-da-entidade",
                          {{"NOME", "BANCO DO BRASIL"},
                           {"BANCO", "001"},
                           {"AGENCIA", "12343"},
                           {"CONTA", "000000543217"},
                           {"COD_CONV", "123456"}}))
        << ditas();

    // Utilitários > Exportação de Dados > Banco do Brasil S.A. > Pagamento > Remessa: the closed
    // month's net pay into a remittance file, the paying account chosen from the entity's accounts.
    passo("remessa-bb");
    const QString remessa = raiz.filePath("PAGBB.REM");
    bool filtroBB = false, contaEscolhida = false, arquivoEscolhido = false, resumo = false;
    piloto.quando("bank::forms::TFrmFiltroPagamentoBB", [&](QWidget& w) {
        auto& f = static_cast<bank::forms::TFrmFiltroPagamentoBB&>(w);
        filtroBB = true;
        EXPECT_EQ(f.EAno->text(), "2026");
        EXPECT_EQ(f.CBMes_ref->currentText().left(2), "01");
        f.EAno->setFocus();
        f.EAno->selectAll();
        QTest::keyClicks(f.EAno, "2026");
        f.CBMes_ref->setCurrentIndex(f.CBMes_ref->findText("01", Qt::MatchStartsWith));
        f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
        f.DEDataLanc->setFocus();
        QTest::keyClicks(f.DEDataLanc, "30012026");
        QTest::mouseClick(f.BtnSElConta, Qt::LeftButton);
        // The branch and the account as the bank prints them, with their check digits.
        EXPECT_EQ(f.Eagencia->text(), "1234-3");
        EXPECT_EQ(f.Econta->text(), "54321-7");
        EXPECT_EQ(f.EcodConv->text(), "000123456");
        clicar(f, "Procurar ...");
        EXPECT_EQ(f.Edit1->text(), remessa);
        EXPECT_TRUE(textosCortados(f).isEmpty()) << textosCortados(f).join(", ").toStdString();
        piloto.fotografar(f, "remessa-bb");
        QTest::mouseClick(f.BTNOK, Qt::LeftButton);
        piloto.fotografar(f, "remessa-bb-feita");
        f.reject();
    });
    piloto.quando("ui::TFArvore", [&](QWidget& w) {
        auto& a = static_cast<ui::TFArvore&>(w);
        ASSERT_EQ(a.quantidade(), 1);
        contaEscolhida = true;
        EXPECT_TRUE(a.textoEntrada(0).contains("Conv.: 000123456")) << a.textoEntrada(0).toStdString();
        piloto.fotografar(a, "remessa-bb-conta");
        // The entry highlighted from the start, taken with Enter.
        QTest::keyClick(a.Arvore, Qt::Key_Return);
    });
    piloto.quando("QFileDialog", salvarComo(piloto, remessa, "remessa-bb-arquivo", arquivoEscolhido));
    piloto.quando("bank::forms::TFrmResPAg", [&](QWidget& w) {
        auto& r = static_cast<bank::forms::TFrmResPAg&>(w);
        resumo = true;
        EXPECT_EQ(r.LValor->text(), "R$ " + reais(liquidoCentavos));
        EXPECT_EQ(r.LQtde->text(), "1");
        piloto.fotografar(r, "remessa-bb-resumo");
        clicar(r, "Imprimir Relatório");
    });
    piloto.responder("Deseja Imprimir o Relatório do Pagamento ?", QMessageBox::No);
    ASSERT_TRUE(janela.executarComando({"&Utilitários", "E&xportação de Dados", "&Banco do Brasil S.A.", "&Pagamento",
                                        "&Remessa"}));
    EXPECT_TRUE(filtroBB && contaEscolhida && arquivoEscolhido && resumo) << ditas();
    EXPECT_EQ(consultar("select count(*) from HISTORICO_REGISTROS where DESC_OPERACAO starting with "
                        "'Geração de Remessa - Banco do Brasil.'"),
              "1")
        << ditas();
    {
        QFile f(remessa);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << remessa.toStdString() << "\n" << ditas();
        const QStringList linhas = QString::fromLatin1(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
        ASSERT_GE(linhas.size(), 5) << linhas.join("\n").toStdString();
        // The file header: the bank, the entity's CNPJ and the agreement filled with zeros on the left.
        EXPECT_EQ(linhas[0].left(3), "001");
        EXPECT_EQ(linhas[0].mid(18, 14), "11222333000181");
        EXPECT_EQ(linhas[0].mid(32, 9), "000123456") << linhas[0].toStdString();
        // One payment (segment A) to the person's account, of the month's net pay.
        QStringList pagamentos;
        for (const QString& l : linhas)
            if (l.size() > 13 && l.at(7) == u'3' && l.at(13) == u'A')
                pagamentos << l;
        ASSERT_EQ(pagamentos.size(), 1) << linhas.join("\n").toStdString();
        // The branch and the account as numbers of five and twelve digits, each with its check character.
        EXPECT_EQ(pagamentos[0].mid(23, 6).toStdString(), "012343");
        EXPECT_EQ(pagamentos[0].mid(29, 13).toStdString(), "0000000123455");
        EXPECT_EQ(pagamentos[0].mid(43, 30).trimmed(), "MARIA DAS DORES SOUSA");
        // The city (JOÃO PESSOA) in capitals without accents: the lot header's 193-212, segment B's 98-117.
        EXPECT_EQ(linhas[1].mid(192, 20).toStdString(), "JOAO PESSOA         ");
        for (const QString& l : linhas)
            if (l.size() > 13 && l.at(7) == u'3' && l.at(13) == u'B')
                EXPECT_EQ(l.mid(97, 20).toStdString(), "JOAO PESSOA         ");
        EXPECT_EQ(pagamentos[0].mid(119, 15), QStringLiteral("%1").arg(liquidoCentavos, 15, 10, QLatin1Char('0')));
    }

    // Utilitários > Exportação de Dados > SEFIP: the month's file into a folder of the walk, the
    // payment dates as the form proposes them; the social security withheld agrees with the
    // file's, so nothing is found to report.
    passo("sefip");
    const QString pastaSefip = raiz.filePath("sefip");
    ASSERT_TRUE(QDir().mkpath(pastaSefip));
    bool sefip = false;
    QStringList achados;
    piloto.quando("federal::forms::TFrmGeradorSefip", [&](QWidget& w) {
        auto& f = static_cast<federal::forms::TFrmGeradorSefip&>(w);
        sefip = true;
        f.EAno->setFocus();
        f.EAno->selectAll();
        QTest::keyClicks(f.EAno, "2026");
        f.CBMes_ref->setFocus();
        f.CBMes_ref->setCurrentIndex(0);
        f.CBBTIPOFOLHA->setCurrentIndex(f.CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
        EXPECT_EQ(f.dbDataFGTS->text(), "07/02/2026");
        EXPECT_EQ(f.dbDataPS->text(), "20/02/2026");
        f.deArquivo->setFocus();
        QTest::keyClicks(f.deArquivo, pastaSefip);
        EXPECT_TRUE(textosCortados(f).isEmpty()) << textosCortados(f).join(", ").toStdString();
        piloto.fotografar(f, "sefip");
        QTest::mouseClick(f.BTNOK, Qt::LeftButton);
        for (const auto& e : f.resultado().erros)
            achados << e.mensagem;
        piloto.fotografar(f, "sefip-feito");
        f.reject();
    });
    ASSERT_TRUE(janela.executarComando({"&Utilitários", "E&xportação de Dados", "&SEFIP"}));
    EXPECT_TRUE(sefip) << ditas();
    EXPECT_TRUE(achados.isEmpty()) << achados.join("\n").toStdString();
    EXPECT_FALSE(piloto.mensagens.join("\n").contains("Valor SEFIP =>")) << ditas();
    EXPECT_TRUE(piloto.mensagens.contains(QStringLiteral("Atenção | Processo finalizado: 1 trabalhador gravado no arquivo.\n\nArquivo gravado:\n%1")
                                              .arg(QDir::toNativeSeparators(pastaSefip + "/SEFIP.RE"))))
        << ditas();
    {
        QFile f(pastaSefip + "/SEFIP.RE");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ditas();
        const QString conteudo = QString::fromLatin1(f.readAll());
        // The worker's record: her PIS, admission, name and the month's pay.
        QStringList trabalhadores;
        for (const QString& l : conteudo.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts))
            if (l.startsWith("30"))
                trabalhadores << l;
        ASSERT_EQ(trabalhadores.size(), 1) << conteudo.toStdString();
        const QString& r30 = trabalhadores[0];
        EXPECT_EQ(r30.mid(32, 11), "12034567899");
        EXPECT_EQ(r30.mid(43, 8), "02012026");
        EXPECT_EQ(r30.mid(53, 70).trimmed(), "MARIA DAS DORES SOUSA");
        EXPECT_EQ(r30.mid(167, 15), "000000000200000") << r30.toStdString();
    }

    // Utilitários > Cópia de segurança > Criar/Restaurar Backup.
    passo("backup");
    // The pack goes where the form proposes it (the field is chosen by the kind of copy only).
    QString copia;
    bool pediu = false;
    piloto.quando("acesso::TFrmBackup", [&](QWidget& w) {
        auto& f = static_cast<acesso::TFrmBackup&>(w);
        piloto.fotografar(f, "backup");
        pediu = true;
        QTest::mouseClick(f.btnBackup, Qt::LeftButton);
        copia = f.EArquivo->text();
        piloto.fotografar(f, "backup-feito");
        f.reject();
    });
    ASSERT_TRUE(janela.executarComando({"&Utilitários", "Cópia de segurança", "Criar/Restaurar Backup"}));
    EXPECT_TRUE(pediu);
    EXPECT_TRUE(piloto.mensagens.contains("Atenção | Backup realizado com sucesso...!")) << ditas();
    EXPECT_GT(QFileInfo(copia).size(), 0) << copia.toStdString();
    // The pack holds both databases and its description, and the main one, restored apart, holds
    // the month's work: the closing, the calculated social security and the payslips' emission.
    const QString pacote = raiz.filePath("pacote");
    ASSERT_TRUE(QDir().mkpath(pacote));
    QStringList arquivos = FuncaoGeral::Descomprimir(copia, pacote, FuncaoGeral::kMaxBytesPacoteBackup);
    arquivos.sort();
    EXPECT_EQ(arquivos.join(" "), "auditoria.fbk bkp.ini dodudi.fbk");
    db::ConnectParams restaurada;
    restaurada.database = raiz.filePath("restaurada.fdb");
    db::Services::restore(pacote + "/dodudi.fbk", restaurada, {}, {});
    {
        db::Attachment a = db::Attachment::attach(restaurada);
        db::Transaction tx(a);
        auto valor = [&](const char* sql) { return db::scalar(tx, QString::fromUtf8(sql)).toString().trimmed(); };
        EXPECT_EQ(valor("select count(*) from LOG_FECHAMENTOS"), "1");
        EXPECT_EQ(valor("select sum(f.VL_TOTAL_DSP) from FOLHA f join PROVENTOS p on p.CODIGO = f.CD_PROVENTO "
                        "where p.CPROV = 'IN'"),
                  inss);
        EXPECT_EQ(valor("select count(*) from HISTORICO_REGISTROS where DESC_OPERACAO starting with "
                        "'Emissão de Contracheque.'"),
                  "1");
        tx.commit();
        a.detach();
    }

    // Movimentação > Folha de Pagamento: February, the next normal month, opened from January's
    // rows; the maintenance form that opens with it is left.
    auto abrirFolha = [&](const char* foto, const QString& tipo) {
        bool aberta = false;
        piloto.quando("calculation::forms::TFrmCompetencia", [&, foto, tipo](QWidget& f) {
            aberta = true;
            auto* ano = f.findChild<QLineEdit*>(QStringLiteral("EAno"));
            auto* mes = f.findChild<QComboBox*>(QStringLiteral("CBMes_ref"));
            auto* tipos = f.findChild<QComboBox*>(QStringLiteral("JvDBLookupCombo1"));
            ASSERT_TRUE(ano && mes && tipos);
            ano->selectAll();
            QTest::keyClicks(ano, "2026");
            mes->setCurrentIndex(1);
            const int i = tipos->findText(tipo);
            ASSERT_GE(i, 0) << tipo.toStdString();
            tipos->setCurrentIndex(i);
            piloto.fotografar(f, QString::fromLatin1(foto));
            clicar(f, "OK");
        });
        EXPECT_TRUE(janela.executarComando({"&Movimentação", "&Folha de Pagamento"}));
        EXPECT_TRUE(aberta) << ditas();
        auto* m = janela.findChild<payroll::forms::TfManuProve*>();
        EXPECT_NE(m, nullptr) << ditas();
        if (m) {
            piloto.fotografar(janela, QString::fromLatin1(foto) + QStringLiteral("-manutencao"));
            clicar(*m, "BTNSair");
        }
    };
    passo("fevereiro");
    piloto.responder("Deseja realmente abrir a folha de", QMessageBox::Yes);
    abrirFolha("fevereiro", QStringLiteral("Folha Normal"));
    EXPECT_EQ(consultar("select count(*) from FOLHA where ANO_REF = '2026' and MES_REF = '02' and TIPOFOLHA = 'N' "
                        "and CPROV = 'SB'"),
              "1")
        << ditas();

    // The thirteenth's advance of February with the shipped event, on January's pay (the month
    // before, which the database holds): the filter asks the bond types and the event.
    passo("adiantamento-decimo-terceiro");
    piloto.responder("aberta, para esta competência, deseja iniciar esta nova folha", QMessageBox::Yes);
    const QString eventoAdiantamento =
        consultar("select min(CODIGO) from PROVENTOS where CPROV = 'DS' and NOME starting with 'ADIANTAMENTO'");
    ASSERT_FALSE(eventoAdiantamento.isEmpty());
    bool filtroDecimo = false;
    piloto.quando("calculation::forms::TFrmFiltroFolha", [&](QWidget& f) {
        filtroDecimo = true;
        auto* tipos = f.findChild<QListWidget*>(QStringLiteral("CLBVinculo"));
        auto* ev = f.findChild<QLineEdit*>(QStringLiteral("Eeve"));
        ASSERT_TRUE(tipos && ev);
        for (int i = 0; i < tipos->count(); ++i)
            tipos->item(i)->setCheckState(Qt::Checked);
        ev->setFocus();
        QTest::keyClicks(ev, eventoAdiantamento);
        QTest::keyClick(ev, Qt::Key_Tab);
        piloto.fotografar(f, "adiantamento-decimo-filtro");
        clicar(f, "OK");
    });
    abrirFolha("adiantamento-decimo", QStringLiteral("Adiantamento de Décimo Terceiro"));
    EXPECT_TRUE(filtroDecimo) << ditas();
    const QString adiantamento = consultar("select sum(VL_TOTAL_PRO) from FOLHA where ANO_REF = '2026' and "
                                           "MES_REF = '02' and TIPOFOLHA = 'D' and CPROV = 'DS'");
    // Half of January's 2.000,00.
    EXPECT_EQ(adiantamento, "1000.00") << ditas();

    // Cadastros > Funcionários: the bond dismissed without cause on 20/02/2026.
    passo("desligamento");
    // February's rows stay: the rescission is paid in them.
    piloto.responder("Esse vínculo foi desativado e possui vencimentos", QMessageBox::No);
    bool desligado = false;
    piloto.quando("employees::forms::TfFunciona", [&](QWidget& f) {
        auto* abas = f.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        ASSERT_NE(abas, nullptr);
        for (int i = 0; i < abas->count(); ++i)
            if (abas->tabText(i).remove('&') == QStringLiteral("Vínculos do Funcionário - (F5)"))
                abas->setCurrentIndex(i);
        clicar(f, "BTNeditar");
        digitar(f, "DATA_DESLIG", "20022026");
        digitar(f, "COD_DESLIG", "11");
        if (auto* k = f.findChild<QCheckBox*>(QStringLiteral("CBATIVO")); k && k->isChecked())
            QTest::mouseClick(k, Qt::LeftButton, {}, QPoint(4, k->height() / 2));
        piloto.fotografar(f, "desligamento");
        clicar(f, "BTNSalvar");
        desligado = botao(f, "BTNnovo") && botao(f, "BTNnovo")->isEnabled();
        if (desligado)
            clicar(f, "BTNSair");
    });
    ASSERT_TRUE(janela.executarComando({"&Cadastros", "&Funcionários"}));
    EXPECT_TRUE(desligado) << ditas();
    EXPECT_EQ(consultar("select DATA_DESLIG || ' ' || COD_DESLIG || ' ' || ATIVO from VINCULOS_FUNCIONARIO"),
              "2026-02-20 11 N")
        << ditas();

    // Movimentação > Rescisão de Contrato: without cause, the notice indemnified, paid in
    // February; "Calcular Rescisão" and its "Calcular" write the items with the shipped events.
    passo("rescisao");
    bool termo = false;
    QString totalRescisao;
    piloto.quando("leave::forms::TFrmRescisao", [&](QWidget& f) {
        clicar(f, "BTNnovo");
        digitar(f, "MATRICULA", matricula);
        auto* tipo = f.findChild<QComboBox*>(QStringLiteral("CBBTIPO_RESC"));
        auto* aviso = f.findChild<QComboBox*>(QStringLiteral("CBBT_Aviso"));
        auto* ano = f.findChild<QLineEdit*>(QStringLiteral("EAno"));
        auto* mes = f.findChild<QComboBox*>(QStringLiteral("CBMes_ref"));
        ASSERT_TRUE(tipo && aviso && ano && mes);
        tipo->setCurrentIndex(tipo->findText("2 - ", Qt::MatchStartsWith));
        aviso->setCurrentIndex(aviso->findText("2 - ", Qt::MatchStartsWith));
        ano->setFocus();
        ano->selectAll();
        QTest::keyClicks(ano, "2026");
        mes->setCurrentIndex(mes->findText("02", Qt::MatchStartsWith));
        piloto.fotografar(f, "rescisao");
        clicar(f, "BTNSalvar");
        clicar(f, "TBXButton2");
        clicar(f, "BTNSair");
    });
    piloto.quando("leave::forms::TFrmTermoRescisao", [&](QWidget& w) {
        termo = true;
        clicar(w, "BtnCalcular");
        piloto.fotografar(w, "rescisao-calculada");
        if (auto* l = w.findChild<QLabel*>(QStringLiteral("Ltotal")))
            totalRescisao = l->text();
        static_cast<QDialog&>(w).reject();
    });
    ASSERT_TRUE(janela.executarComando({"&Movimentação", "Rescisão de Contrato"}));
    EXPECT_TRUE(termo) << ditas();
    auto categoria = [&](const char* cprov) {
        return consultar(QStringLiteral("select sum(coalesce(VL_TOTAL_PRO, 0) + coalesce(VL_TOTAL_DSP, 0)) from FOLHA "
                                        "where ANO_REF = '2026' and MES_REF = '02' and TIPOFOLHA = 'N' and CPROV = '%1'")
                             .arg(QString::fromLatin1(cprov)));
    };
    // On January's 2.000,00: 30 days of notice (less than a year of service), projected to
    // 22/03/2026: a twelfth of thirteenth (March 22 days) and of vacation (02/03 to 22/03, 21
    // days) for the notice, two twelfths of proportional vacation (02/01 to 01/02, then 19
    // days), their third, and the advance discounted.
    EXPECT_EQ(categoria("AV"), "2000.00") << ditas();
    EXPECT_EQ(categoria("FI"), "166.67") << ditas();
    EXPECT_EQ(categoria("DI"), "166.67") << ditas();
    EXPECT_EQ(categoria("FP"), "333.33") << ditas();
    EXPECT_EQ(categoria("TP"), "166.67") << ditas();
    EXPECT_EQ(categoria("DT"), adiantamento) << ditas();
    EXPECT_FALSE(totalRescisao.isEmpty()) << ditas();

    EXPECT_TRUE(piloto.naoUsadas().isEmpty()) << piloto.naoUsadas().join(", ").toStdString();
}

} // namespace primeiro_uso_test
