#include "access/forms/TFormLogin.h"

#include "access/forms/MessageBoxSink.h"
#include "access/forms/TFrmConexoes.h"
#include "access/forms/TFrmSenhaRootInicial.h"
#include "data/ExceptionLog.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace acesso {

namespace {
namespace formlogin_impl {

// Operator names are kept in lower case: the edit turns what is typed into it.
class LowerCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

const char* const kDescription[] = {
    "Sistema de Folha de Pagamento",
    "para prefeituras, fundos, autarquias e institutos de previdência.",
    "Cadastro de servidores e vínculos, cálculo da folha mensal,",
    "férias, rescisões, contracheques e relatórios da folha.",
    "Arquivos de pagamento dos bancos e empréstimos consignados.",
    "SEFIP, RAIS, DIRF, CAGED e MANAD.",
    "Prestação de contas aos tribunais de contas.",
    "Integração com a contabilidade e o portal da transparência.",
};

// The picture beside the edits: the program's mark, drawn.
QPixmap productPicture()
{
    QPixmap pix(112, 112);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x4E, 0x79));
    p.drawRoundedRect(QRectF(4, 4, 104, 104), 18, 18);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(44);
    p.setFont(f);
    p.drawText(QRectF(4, 4, 104, 104), Qt::AlignCenter, QStringLiteral("ZO"));
    return pix;
}

} // namespace formlogin_impl
} // namespace

TFormLogin::TFormLogin(Login& login, data::MessageSink* messages, QWidget* parent)
    : QDialog(parent),
      m_login(login),
      m_ownSink(messages ? nullptr : std::make_unique<MessageBoxSink>(this)),
      m_messages(messages ? messages : m_ownSink.get())
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("Zevor Ozoze"));
    // No border icons: the form is left by logging in, or by Esc (which ends the program).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    buildUi();
}

TFormLogin::~TFormLogin() = default;

void TFormLogin::buildUi()
{
    using namespace formlogin_impl;
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnLogin"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(QStringLiteral("QFrame#pnLogin { background: white; border: 1px solid #9DB2C8; border-radius: 6px; }"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(28, 24, 28, 24);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);

    auto* picture = new QLabel(panel);
    picture->setPixmap(productPicture());
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(picture, 0, 0, 2, 1);

    QStringList lines;
    for (const char* line : kDescription)
        lines << QString::fromUtf8(line);
    auto* description = new QLabel(lines.join(u'\n'), panel);
    description->setObjectName(QStringLiteral("lbDescricao"));
    description->setStyleSheet(QStringLiteral("color: #33475B;"));
    grid->addWidget(description, 0, 1, 1, 2);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->addWidget(new QLabel(QStringLiteral("Usuário:"), panel), 0, 0);
    Enome = new QLineEdit(panel);
    Enome->setObjectName(QStringLiteral("Enome"));
    Enome->setValidator(new LowerCaseValidator(Enome));
    fields->addWidget(Enome, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Senha:"), panel), 1, 0);
    ESenha = new QLineEdit(panel);
    ESenha->setObjectName(QStringLiteral("ESenha"));
    ESenha->setEchoMode(QLineEdit::Password);
    fields->addWidget(ESenha, 1, 1);
    btnAcessar = new QPushButton(QStringLiteral("Acessar"), panel);
    btnAcessar->setObjectName(QStringLiteral("btnAcessar"));
    btnAcessar->setAutoDefault(false);
    btnAcessar->setMinimumWidth(110);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnAcessar);
    fields->addLayout(buttonRow, 2, 1);
    Enome->setMinimumWidth(220);
    grid->addLayout(fields, 1, 1, 1, 2);

    centre->addWidget(panel);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    setTabOrder(Enome, ESenha);
    setTabOrder(ESenha, btnAcessar);
    connect(btnAcessar, &QPushButton::clicked, this, &TFormLogin::BtOkClick);
}

void TFormLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Enome->setFocus();
}

void TFormLogin::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        abrirConexoes();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the name moves the focus on to the password; in the
        // password, or on the button, it logs in.
        if (focusWidget() == btnAcessar || focusWidget() == ESenha)
            BtOkClick();
        else
            focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(event);   // Esc closes the form: the program ends
    }
}

void TFormLogin::abrirConexoes()
{
    try {
        TFrmConexoes form(m_login.dm(), m_login.context().programFolder, m_login.settings(), m_messages, this);
        if (onConnectionSettings)
            onConnectionSettings(form);
        form.exec();
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        m_messages->show(data::kAttentionTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Warning);
    }
    Enome->setFocus();
}

void TFormLogin::BtOkClick()
{
    if (m_running)
        return;
    m_running = true;
    btnAcessar->setEnabled(false);
    m_result = m_login.BtOkClick(Enome->text(), ESenha->text());
    btnAcessar->setEnabled(true);
    m_running = false;

    switch (m_result.outcome) {
    case LoginOutcome::LoggedIn:
        accept();
        return;
    case LoginOutcome::EndProgram:
        reject();
        return;
    case LoginOutcome::TryAgain:
        if (m_result.focusName) {
            Enome->setFocus();
            Enome->selectAll();
        }
        return;
    case LoginOutcome::ChangeRootPassword:
        trocarSenhaRoot();
        return;
    }
}

void TFormLogin::trocarSenhaRoot()
{
    const QString atual = ESenha->text().trimmed();
    ESenha->clear();
    QString nova;
    {
        TFrmSenhaRootInicial form(m_login.context().installationRoot, atual, *m_messages, this);
        if (onRootPasswordForm)
            onRootPasswordForm(form);
        if (form.exec() != QDialog::Accepted) {
            ESenha->setFocus();
            return;   // still the login form: nothing else opens
        }
        nova = form.novaSenha();
    }
    // The login again, with the new password.
    ESenha->setText(nova);
    BtOkClick();
}

} // namespace acesso
