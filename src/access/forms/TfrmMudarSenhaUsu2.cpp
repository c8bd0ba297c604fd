#include "access/forms/TfrmMudarSenhaUsu2.h"

#include "access/Operadores.h"
#include "data/TDm.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace acesso {

namespace frm_mudasenha_impl {

QLineEdit* senhaEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    // Passwords keep the case typed; they stay usable whatever the base does while browsing.
    e->setProperty("upperCase", false);
    e->setProperty("tag", 1);
    return e;
}

} // namespace frm_mudasenha_impl

TfrmMudarSenhaUsu2::TfrmMudarSenhaUsu2(TDm& dm, const QString& usuario, ui::RegisterFormContext context,
                                       QWidget* parent)
    : ui::TfrmBase(std::move(context), parent)
    , m_dm(dm)
    , m_usuario(usuario.trimmed())
{
    using frm_mudasenha_impl::senhaEdit;
    setObjectName(QStringLiteral("frmMudarSenhaUsu2"));
    setWindowTitle(QStringLiteral("Mudar Senha"));
    PnlBaseBotoes->hide();

    auto* layout = new QVBoxLayout(dataArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    EUsuario = new QLineEdit(dataArea());
    EUsuario->setObjectName(QStringLiteral("EUsuario"));
    EUsuario->setReadOnly(true);
    EUsuario->setFocusPolicy(Qt::NoFocus);
    EUsuario->setProperty("upperCase", false);
    EUsuario->setProperty("tag", 1);
    EUsuario->setText(m_usuario);
    ESenhaAtual = senhaEdit(QStringLiteral("ESenhaAtual"), dataArea());
    ENovaSenha = senhaEdit(QStringLiteral("ENovaSenha"), dataArea());
    ECNovaSenha = senhaEdit(QStringLiteral("ECNovaSenha"), dataArea());
    form->addRow(QStringLiteral("Usuário"), EUsuario);
    form->addRow(QStringLiteral("Senha Atual"), ESenhaAtual);
    form->addRow(QStringLiteral("Nova Senha"), ENovaSenha);
    form->addRow(QStringLiteral("Confirmar Nova Senha"), ECNovaSenha);
    layout->addLayout(form);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), dataArea());
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), dataArea());
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), dataArea());
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    for (QPushButton* b : {BtnConfirmar, BtnCancelar, BtnSair}) {
        b->setAutoDefault(true);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);

    setTabOrder(ESenhaAtual, ENovaSenha);
    setTabOrder(ENovaSenha, ECNovaSenha);
    setTabOrder(ECNovaSenha, BtnConfirmar);
    setTabOrder(BtnConfirmar, BtnCancelar);
    setTabOrder(BtnCancelar, BtnSair);

    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { close(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { close(); });
}

TfrmMudarSenhaUsu2::~TfrmMudarSenhaUsu2() = default;

bool TfrmMudarSenhaUsu2::localizarUsuario()
{
    bool ok = false;
    run([&] { ok = Operadores(m_dm.VADIravid).existe(m_usuario); });
    if (!ok)
        messages().show(data::kAppTitle, kMsgUsuarioNaoEncontrado);
    m_localizado = ok;
    return ok;
}

bool TfrmMudarSenhaUsu2::BtnConfirmarClick()
{
    if (!m_localizado && !localizarUsuario()) {
        close();
        return false;
    }
    std::optional<Recusa> recusa;
    bool feito = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run([&] {
        recusa = Operadores(m_dm.VADIravid).mudarSenha(m_usuario, ESenhaAtual->text(), ENovaSenha->text(),
                                                       ECNovaSenha->text());
        feito = !recusa;
    });
    QApplication::restoreOverrideCursor();
    if (recusa) {
        messages().show(data::kAppTitle, recusa->mensagem);
        QLineEdit* foco = recusa->campo == CampoConta::SenhaAtual ? ESenhaAtual : ENovaSenha;
        if (recusa->mensagem == kMsgUsuarioNaoEncontrado) {
            close();
            return false;
        }
        foco->setFocus();
        foco->selectAll();
        return false;
    }
    if (!feito)
        return false;   // the failure was reported by the error handling
    messages().show(data::kAppTitle, kMsgSenhaAlterada);
    close();
    return true;
}

void TfrmMudarSenhaUsu2::showEvent(QShowEvent* e)
{
    ui::TfrmBase::showEvent(e);
    // The operator is looked up once the form shows: one that no longer
    // exists is announced and the form goes.
    QTimer::singleShot(0, this, [this] {
        if (!m_localizado && !localizarUsuario()) {
            close();
            return;
        }
        ESenhaAtual->setFocus();
    });
}

void TfrmMudarSenhaUsu2::done(int result)
{
    ESenhaAtual->clear();
    ENovaSenha->clear();
    ECNovaSenha->clear();
    if (QString* nomeform = context().nomeform)
        *nomeform = kNomeformUsuarios;
    ui::TfrmBase::done(result);
}

} // namespace acesso
