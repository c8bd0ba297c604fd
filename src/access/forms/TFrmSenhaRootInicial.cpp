#include "access/forms/TFrmSenhaRootInicial.h"

#include "access/AccessSettings.h"
#include "access/Operadores.h"
#include "data/ExceptionLog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace acesso {

TFrmSenhaRootInicial::TFrmSenhaRootInicial(QString installationRoot, QString atual, data::MessageSink& messages,
                                           QWidget* parent)
    : QDialog(parent), m_root(std::move(installationRoot)), m_atual(std::move(atual)), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmSenhaRootInicial"));
    setWindowTitle(QStringLiteral("Nova Senha do Usuário root"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* aviso = new QLabel(kMsgSenhaRootTrocar, this);
    aviso->setObjectName(QStringLiteral("lbAviso"));
    layout->addWidget(aviso);

    auto* form = new QFormLayout;
    auto senha = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(220);
        return e;
    };
    ENovaSenha = senha(QStringLiteral("ENovaSenha"));
    ECNovaSenha = senha(QStringLiteral("ECNovaSenha"));
    auto* lbNova = new QLabel(QStringLiteral("&Nova Senha"), this);
    lbNova->setBuddy(ENovaSenha);
    auto* lbConfirma = new QLabel(QStringLiteral("C. Nova &Senha"), this);
    lbConfirma->setBuddy(ECNovaSenha);
    form->addRow(lbNova, ENovaSenha);
    form->addRow(lbConfirma, ECNovaSenha);
    layout->addLayout(form);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    BtnCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnConfirmar->setDefault(true);
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    setTabOrder(ENovaSenha, ECNovaSenha);
    setTabOrder(ECNovaSenha, BtnConfirmar);
    setTabOrder(BtnConfirmar, BtnCancelar);
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ENovaSenha->setFocus();
}

TFrmSenhaRootInicial::~TFrmSenhaRootInicial() = default;

bool TFrmSenhaRootInicial::BtnConfirmarClick()
{
    std::optional<QString> recusa;
    try {
        recusa = AccessSettings::changeRootPassword(m_root, m_atual, ENovaSenha->text(), ECNovaSenha->text());
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        m_messages.show(data::kAttentionTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Warning);
        return false;
    }
    if (recusa) {
        m_messages.show(data::kAppTitle, *recusa);
        ENovaSenha->setFocus();
        ENovaSenha->selectAll();
        return false;
    }
    m_nova = ENovaSenha->text();
    m_messages.show(data::kAppTitle, kMsgSenhaAlterada);
    ENovaSenha->clear();
    ECNovaSenha->clear();
    accept();
    return true;
}

} // namespace acesso
