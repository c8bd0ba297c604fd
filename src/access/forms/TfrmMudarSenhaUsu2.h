#pragma once
// "Mudar Senha": the password change of one operator, opened from the users
// form. A register form whose button row stays hidden; it has its own
// "&Confirmar", "&Cancelar" and "Sai&r". The three password edits keep the
// case typed. The check and the new hash are the work of acesso::Operadores.

#include "ui/TfrmBase.h"

class QLineEdit;
class QPushButton;
class TDm;

namespace acesso {

// The users form's key, restored in `nomeform` when this form closes.
inline const QString kNomeformUsuarios = QStringLiteral("FormUsuario");

class TfrmMudarSenhaUsu2 : public ui::TfrmBase
{
    Q_OBJECT

public:
    // `usuario`: the operator whose password changes (the users list's line).
    // Like every register form it frees itself when it closes.
    TfrmMudarSenhaUsu2(TDm& dm, const QString& usuario, ui::RegisterFormContext context, QWidget* parent = nullptr);
    ~TfrmMudarSenhaUsu2() override;

    QLineEdit* EUsuario = nullptr;
    QLineEdit* ESenhaAtual = nullptr;
    QLineEdit* ENovaSenha = nullptr;
    QLineEdit* ECNovaSenha = nullptr;
    QPushButton* BtnConfirmar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QPushButton* BtnSair = nullptr;

    // Looks the operator up; when there is none, says so and answers false
    // (the form then closes as it is shown).
    bool localizarUsuario();
    // "&Confirmar": true when the password was changed (the form closes).
    bool BtnConfirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    TDm& m_dm;
    QString m_usuario;
    bool m_localizado = false;
};

} // namespace acesso
