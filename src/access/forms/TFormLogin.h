#pragma once
// The login form: the gate to the whole program. "Acessar" (or Enter in the
// password) runs the login; a wrong name or password keeps the form open.
// F3 opens the connection settings. The form is accepted only when the whole
// login ran; closing it any other way (Esc) tells the caller to end the program.
// The reserved operator with the password the installation shipped gets the
// form that sets a new one, and nothing else, until it is set.

#include "access/Login.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace acesso {

class TFrmConexoes;

class TFormLogin : public QDialog
{
    Q_OBJECT

public:
    // The login's own message sink shows its messages; `messages` (null: message
    // boxes over this form) serves the connection settings opened with F3.
    explicit TFormLogin(Login& login, data::MessageSink* messages = nullptr, QWidget* parent = nullptr);
    ~TFormLogin() override;

    // The last run of the login (LoggedIn once the form was accepted).
    const LoginResult& loginResult() const { return m_result; }
    // True when the program must end: the form was closed without a login, or
    // the login asked for it.
    bool endProgram() const { return result() != QDialog::Accepted; }

    // Called with the settings form before it is shown modally (tests drive it from here).
    std::function<void(TFrmConexoes&)> onConnectionSettings;
    // Called with the form that sets the reserved operator's new password
    // before it is shown modally (tests drive it from here).
    std::function<void(QDialog&)> onRootPasswordForm;

    QLineEdit* Enome = nullptr;
    QLineEdit* ESenha = nullptr;
    QPushButton* btnAcessar = nullptr;

public slots:
    // "Acessar".
    void BtOkClick();
    // F3: the connection settings.
    void abrirConexoes();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    // The reserved operator typed the shipped password: a new one, then the login again.
    void trocarSenhaRoot();

    Login& m_login;
    std::unique_ptr<data::MessageSink> m_ownSink;
    data::MessageSink* m_messages;
    LoginResult m_result;
    bool m_running = false;
};

} // namespace acesso
