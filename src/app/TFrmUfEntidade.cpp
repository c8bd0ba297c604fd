#include "app/TFrmUfEntidade.h"

#include "app/ConfigRules.h"

#include "data/TDm.h"
#include "ui/ExceptionHook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

TFrmUfEntidade::TFrmUfEntidade(TDm& dm, data::MessageSink& mensagens, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_mensagens(mensagens)
{
    setObjectName(QStringLiteral("FrmUfEntidade"));
    setWindowTitle(QStringLiteral("Estado da Entidade"));
    auto* lay = new QVBoxLayout(this);
    auto* texto = new QLabel(
        QStringLiteral("Informe a UF do Estado da entidade. Ela é exigida pelo MANAD e pelos arquivos dos órgãos "
                       "e escolhe os menus próprios do Estado; pode ser mudada depois em Utilitários > "
                       "Configurações."),
        this);
    texto->setWordWrap(true);
    lay->addWidget(texto);
    auto* form = new QFormLayout;
    CBBUF = new QComboBox(this);
    CBBUF->setObjectName(QStringLiteral("CBBUF"));
    CBBUF->addItem(QString());
    CBBUF->addItems(config::ufs());
    form->addRow(QStringLiteral("UF*"), CBBUF);
    lay->addLayout(form);
    auto* botoes = new QHBoxLayout;
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNDepois = new QPushButton(QStringLiteral("&Depois"), this);
    BTNDepois->setObjectName(QStringLiteral("BTNDepois"));
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNDepois);
    lay->addLayout(botoes);
    connect(BTNOK, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BTNOKClick(); }, {}); });
    connect(BTNDepois, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, sizeHint().height());
}

void TFrmUfEntidade::BTNOKClick()
{
    const QString uf = CBBUF->currentText().trimmed();
    if (!config::ufs().contains(uf)) {
        m_mensagens.show(data::kAttentionTitle, config::kMsgUfVazia, data::MessageSink::Icon::Warning);
        CBBUF->setFocus();
        return;
    }
    try {
        m_dm.VADIravid.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET UF = :UF"), {{QStringLiteral("UF"), uf}});
        m_dm.commitRetaining();
    } catch (...) {
        m_dm.rollbackRetaining();
        throw;
    }
    m_uf = uf;
    accept();
}

} // namespace app
