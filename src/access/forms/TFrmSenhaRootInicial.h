#pragma once
// "Nova Senha do Usuário root": shown by the login when the reserved operator
// typed the password the installation shipped. The new password is typed
// twice and stored by the same rules as every change of it
// (AccessSettings::changeRootPassword); only then does the login go on.

#include "data/MessageSink.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace acesso {

inline const QString kMsgSenhaRootTrocar = QStringLiteral(
    "A senha do usuário root ainda é a senha inicial da instalação.\nInforme uma nova senha para continuar.");

class TFrmSenhaRootInicial : public QDialog
{
    Q_OBJECT

public:
    // `atual`: the password the operator typed at the login (the shipped one).
    TFrmSenhaRootInicial(QString installationRoot, QString atual, data::MessageSink& messages,
                         QWidget* parent = nullptr);
    ~TFrmSenhaRootInicial() override;

    QLineEdit* ENovaSenha = nullptr;
    QLineEdit* ECNovaSenha = nullptr;
    QPushButton* BtnConfirmar = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // "&Confirmar": true when the password was changed (the form is accepted).
    bool BtnConfirmarClick();
    // The new password once it was stored (for the login that follows).
    const QString& novaSenha() const { return m_nova; }

private:
    QString m_root;
    QString m_atual;
    QString m_nova;
    data::MessageSink& m_messages;
};

} // namespace acesso
