#include "access/forms/TFormUsuario.h"

#include "access/Operadores.h"
#include "access/Permissoes.h"
#include "access/forms/MessageBoxSink.h"
#include "access/forms/TFormPermissoes.h"
#include "access/forms/TfrmMudarSenhaUsu2.h"
#include "data/DbErrorMessages.h"
#include "data/TDm.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

#include <stdexcept>

namespace acesso {

namespace frm_usuario_impl {

// Operator names are kept in lower case: the edit turns what is typed into it.
class NomeMinusculo : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

QPushButton* botao(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(true);
    return b;
}

} // namespace frm_usuario_impl

bool PerguntaAviso::askYesNo(const QString& title, const QString& text)
{
    return QMessageBox::warning(m_parent, title, ui::messageLines(text), QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No)
        == QMessageBox::Yes;
}

TFormUsuario::TFormUsuario(TDm& dm, UsuariosFormContext context, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_context(std::move(context))
    , m_operadores(std::make_unique<Operadores>(dm.VADIravid))
{
    if (!m_context.gate && m_context.checarpermissoes) {
        m_ownGate = std::make_unique<GateFuncao>(m_context.checarpermissoes);
        m_context.gate = m_ownGate.get();
    }
    if (!m_context.gate)
        throw std::invalid_argument("TFormUsuario: the permission gate is required");
    if (!m_context.messages) {
        m_ownSink = std::make_unique<MessageBoxSink>(this);
        m_context.messages = m_ownSink.get();
    }
    if (!m_context.question) {
        m_ownQuestion = std::make_unique<PerguntaAviso>(this);
        m_context.question = m_ownQuestion.get();
    }
    setObjectName(QStringLiteral("FormUsuario"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    setModal(true);
    if (m_context.nomeform)
        *m_context.nomeform = kNomeformUsuarios;
    buildUi();
    aplicarEstado(false);
    run([this] { carregarLista(); });
}

TFormUsuario::~TFormUsuario() = default;

void TFormUsuario::buildUi()
{
    using frm_usuario_impl::botao;
    auto* layout = new QVBoxLayout(this);

    GBDados = new QGroupBox(QStringLiteral("Dados do Usuário"), this);
    GBDados->setObjectName(QStringLiteral("GBDados"));
    auto* dados = new QVBoxLayout(GBDados);
    auto* campos = new QFormLayout;
    ENome = new QLineEdit(GBDados);
    ENome->setObjectName(QStringLiteral("ENome"));
    ENome->setValidator(new frm_usuario_impl::NomeMinusculo(ENome));
    ESenha = new QLineEdit(GBDados);
    ESenha->setObjectName(QStringLiteral("ESenha"));
    ESenha->setEchoMode(QLineEdit::Password);
    ECSenha = new QLineEdit(GBDados);
    ECSenha->setObjectName(QStringLiteral("ECSenha"));
    ECSenha->setEchoMode(QLineEdit::Password);
    campos->addRow(QStringLiteral("Nome"), ENome);
    campos->addRow(QStringLiteral("Senha"), ESenha);
    campos->addRow(QStringLiteral("C. Senha"), ECSenha);
    dados->addLayout(campos);
    GBPerfil = new QGroupBox(QStringLiteral("Perfil"), GBDados);
    GBPerfil->setObjectName(QStringLiteral("GBPerfil"));
    auto* perfil = new QHBoxLayout(GBPerfil);
    RBCliente = new QRadioButton(QStringLiteral("Cliente"), GBPerfil);
    RBCliente->setObjectName(QStringLiteral("RBCliente"));
    RBPersonalizado = new QRadioButton(QStringLiteral("Personalizado"), GBPerfil);
    RBPersonalizado->setObjectName(QStringLiteral("RBPersonalizado"));
    perfil->addWidget(RBCliente);
    perfil->addWidget(RBPersonalizado);
    dados->addWidget(GBPerfil);
    layout->addWidget(GBDados);

    GBUsuarios = new QGroupBox(QStringLiteral("Usuários"), this);
    GBUsuarios->setObjectName(QStringLiteral("GBUsuarios"));
    auto* lista = new QVBoxLayout(GBUsuarios);
    LBUsuarios = new QListWidget(GBUsuarios);
    LBUsuarios->setObjectName(QStringLiteral("LBUsuarios"));
    LBUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->addWidget(LBUsuarios);
    layout->addWidget(GBUsuarios, 1);

    auto* botoes = new QHBoxLayout;
    BtnAcesso = botao(QStringLiteral("&Permissões"), QStringLiteral("BtnAcesso"), this);
    BTNnovo = botao(QStringLiteral("&Novo"), QStringLiteral("BTNnovo"), this);
    BTNSalvar = botao(QStringLiteral("&Salvar"), QStringLiteral("BTNSalvar"), this);
    BTNeditar = botao(QStringLiteral("&Mudar Senha"), QStringLiteral("BTNeditar"), this);
    BTNCancelar = botao(QStringLiteral("&Cancelar"), QStringLiteral("BTNCancelar"), this);
    BTNExcluir = botao(QStringLiteral("E&xcluir"), QStringLiteral("BTNExcluir"), this);
    BTNSair = botao(QStringLiteral("Sai&r"), QStringLiteral("BTNSair"), this);
    for (QPushButton* b : {BtnAcesso, BTNnovo, BTNSalvar, BTNeditar, BTNCancelar, BTNExcluir, BTNSair})
        botoes->addWidget(b);
    layout->addLayout(botoes);

    setTabOrder(ENome, ESenha);
    setTabOrder(ESenha, ECSenha);
    setTabOrder(ECSenha, RBCliente);
    setTabOrder(RBCliente, RBPersonalizado);

    connect(BtnAcesso, &QPushButton::clicked, this, [this] { BtnAcessoClick(); });
    connect(BTNnovo, &QPushButton::clicked, this, [this] { BTNnovoClick(); });
    connect(BTNSalvar, &QPushButton::clicked, this, [this] { BTNSalvarClick(); });
    connect(BTNeditar, &QPushButton::clicked, this, [this] { BTNeditarClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, [this] { BTNCancelarClick(); });
    connect(BTNExcluir, &QPushButton::clicked, this, [this] { BTNExcluirClick(); });
    connect(BTNSair, &QPushButton::clicked, this, [this] { close(); });
}

// ------------------------------------------------------------ helpers

bool TFormUsuario::run(const std::function<void()>& work)
{
    return ui::runGuarded(work, [this](std::exception_ptr e) {
        ui::handleFormException(e, m_context.errorHandler, &m_dm.VADIravid, *m_context.messages);
    });
}

void TFormUsuario::mostrar(const QString& texto)
{
    m_context.messages->show(data::kAppTitle, texto);
}

bool TFormUsuario::pedir(const QString& codigo, const QString& direito)
{
    return m_context.gate->checarpermissoes(codigo, direito);
}

QString TFormUsuario::usuarioSelecionado() const
{
    const QListWidgetItem* item = LBUsuarios->currentItem();
    return item && item->isSelected() ? item->text().trimmed() : QString();
}

QString TFormUsuario::selecionadoOuAviso()
{
    const QString nome = usuarioSelecionado();
    if (nome.isEmpty())
        mostrar(kMsgSelecioneUsuario);
    return nome;
}

void TFormUsuario::exibirModal(QDialog& dialog)
{
    if (m_context.showModal)
        m_context.showModal(dialog);
    else
        dialog.exec();
}

void TFormUsuario::aplicarEstado(bool criando)
{
    m_criando = criando;
    GBDados->setEnabled(criando);
    for (QPushButton* b : {BTNnovo, BTNExcluir, BTNeditar, BTNSair, BtnAcesso})
        b->setEnabled(!criando);
    BTNSalvar->setEnabled(criando);
    BTNCancelar->setEnabled(criando);
}

void TFormUsuario::limparCampos()
{
    ENome->clear();
    ESenha->clear();
    ECSenha->clear();
    // Both radio buttons off: an exclusive group would keep one on.
    RBCliente->setAutoExclusive(false);
    RBPersonalizado->setAutoExclusive(false);
    RBCliente->setChecked(false);
    RBPersonalizado->setChecked(false);
    RBCliente->setAutoExclusive(true);
    RBPersonalizado->setAutoExclusive(true);
}

void TFormUsuario::carregarLista()
{
    const QString antes = usuarioSelecionado();
    LBUsuarios->clear();
    LBUsuarios->addItems(m_operadores->usuariosVisiveis(m_context.operador));
    if (!antes.isEmpty()) {
        const auto achados = LBUsuarios->findItems(antes, Qt::MatchExactly);
        if (!achados.isEmpty())
            LBUsuarios->setCurrentItem(achados.first());
    }
}

// ------------------------------------------------------------ buttons

void TFormUsuario::BTNnovoClick()
{
    if (!pedir(kCodigoUsuarios, ui::kRightInsert))
        return;
    limparCampos();
    aplicarEstado(true);
    ENome->setFocus();
}

bool TFormUsuario::BTNSalvarClick()
{
    if (!m_criando)
        return false;
    NovaConta conta;
    conta.nome = ENome->text();
    conta.senha = ESenha->text();
    conta.confirmacao = ECSenha->text();
    conta.perfil = RBCliente->isChecked()         ? Perfil::Cliente
                   : RBPersonalizado->isChecked() ? Perfil::Personalizado
                                                  : Perfil::Nenhum;
    conta.criador = m_context.operador;
    std::optional<Recusa> recusa;
    bool feito = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run([&] {
        recusa = m_operadores->criar(conta);
        feito = !recusa;
    });
    QApplication::restoreOverrideCursor();
    if (recusa) {
        mostrar(recusa->mensagem);
        QWidget* foco = recusa->campo == CampoConta::Nome ? static_cast<QWidget*>(ENome)
                        : recusa->campo == CampoConta::Perfil ? static_cast<QWidget*>(RBCliente)
                                                              : static_cast<QWidget*>(ESenha);
        foco->setFocus();
        return false;
    }
    if (!feito)
        return false;   // reported by the error handling; the form stays creating
    const QString nome = Operadores::nomeNormalizado(conta.nome);
    limparCampos();
    aplicarEstado(false);
    run([this] { carregarLista(); });
    const auto achados = LBUsuarios->findItems(nome, Qt::MatchExactly);
    if (!achados.isEmpty())
        LBUsuarios->setCurrentItem(achados.first());
    BTNnovo->setFocus();
    return true;
}

void TFormUsuario::BTNCancelarClick()
{
    limparCampos();
    aplicarEstado(false);
    BTNnovo->setFocus();
}

void TFormUsuario::BTNeditarClick()
{
    if (!pedir(kCodigoUsuarios, ui::kRightEdit))
        return;
    if (LBUsuarios->count() == 0)
        return;
    const QString nome = selecionadoOuAviso();
    if (nome.isEmpty())
        return;
    ui::RegisterFormContext ctx;
    ctx.gate = m_context.gate;
    ctx.codigoform = kCodigoUsuarios;
    ctx.nomeform = m_context.nomeform;
    ctx.messages = m_context.messages;
    ctx.question = m_context.question;
    ctx.mainTransaction = &m_dm.VADIravid;
    ctx.errorHandler = m_context.errorHandler;
    // Run modally, the form is ours to free (ui::TfrmBase).
    TfrmMudarSenhaUsu2 form(m_dm, nome, std::move(ctx), this);
    exibirModal(form);
    if (form.isVisible())
        form.close();
    if (m_context.nomeform)
        *m_context.nomeform = kNomeformUsuarios;
    aplicarEstado(false);
}

void TFormUsuario::BTNExcluirClick()
{
    if (!pedir(kCodigoUsuarios, ui::kRightDelete))
        return;
    if (LBUsuarios->count() == 0)
        return;
    const QString nome = selecionadoOuAviso();
    if (nome.isEmpty())
        return;
    if (!m_context.question->askYesNo(data::kAttentionTitle, kMsgDesejaExcluir))
        return;
    bool excluido = false;
    if (!run([&] { excluido = m_operadores->excluir(nome); }))
        return;
    if (!excluido)
        mostrar(kMsgUsuarioNaoEncontrado);
    run([this] { carregarLista(); });
}

void TFormUsuario::BtnAcessoClick()
{
    if (m_context.codigoform)
        *m_context.codigoform = kCodigoPermissoes;
    const bool permitido = pedir(kCodigoPermissoes, QStringLiteral("LER"));
    if (permitido) {
        const QString nome = selecionadoOuAviso();
        if (!nome.isEmpty()) {
            if (m_context.nomeform)
                *m_context.nomeform = kNomeformPermissoes;
            PermissoesFormContext ctx;
            ctx.gate = m_context.gate;
            ctx.nomeform = m_context.nomeform;
            ctx.messages = m_context.messages;
            ctx.question = m_context.question;
            ctx.errorHandler = m_context.errorHandler;
            TFormPermissoes form(m_dm, nome, std::move(ctx), this);
            exibirModal(form);
        }
    }
    // The users form's own buttons keep asking on its own code.
    if (m_context.codigoform)
        *m_context.codigoform = kCodigoUsuarios;
    if (m_context.nomeform)
        *m_context.nomeform = kNomeformUsuarios;
}

// ------------------------------------------------------------ events

void TFormUsuario::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // Enter moves to the next control (a focused button takes its own Enter).
        focusNextChild();
        e->accept();
        return;
    }
    if (key == Qt::Key_Escape && m_criando) {
        BTNCancelarClick();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormUsuario::done(int result)
{
    // Closing drops an account not yet saved.
    if (m_criando) {
        limparCampos();
        aplicarEstado(false);
    }
    QDialog::done(result);
}

} // namespace acesso
