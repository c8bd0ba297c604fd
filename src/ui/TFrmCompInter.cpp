#include "ui/TFrmCompInter.h"

#include "data/MessageSink.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ui {

namespace {
namespace compinter_impl {

const QStringList kMeses = {
    QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
    QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
    QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
    QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};

bool anoValido(const QString& ano)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(ano).hasMatch();
}

} // namespace compinter_impl
} // namespace

TFrmCompInter::TFrmCompInter(data::MessageSink* mensagens, QWidget* parent)
    : QDialog(parent), m_mensagens(mensagens)
{
    using namespace compinter_impl;
    setObjectName(QStringLiteral("FrmCompInter"));
    setWindowTitle(QStringLiteral("Informe o intervalo"));

    const auto group = [this](const QString& title, QLineEdit*& ano, QComboBox*& mes, const char* anoName,
                              const char* mesName) {
        auto* box = new QGroupBox(title, this);
        ano = new QLineEdit(box);
        ano->setObjectName(QString::fromLatin1(anoName));
        ano->setMaxLength(4);
        mes = new QComboBox(box);
        mes->setObjectName(QString::fromLatin1(mesName));
        mes->addItems(kMeses);
        mes->setCurrentIndex(-1);
        auto* form = new QFormLayout(box);
        form->addRow(QStringLiteral("Ano"), ano);
        form->addRow(QStringLiteral("Mês"), mes);
        return box;
    };
    auto* inicial = group(QStringLiteral("Competência Inicial "), EAno, CBMes_ref, "EAno", "CBMes_ref");
    auto* final_ = group(QStringLiteral("Competência Final"), EANOFIM, CBBMES_FIM, "EANOFIM", "CBBMES_FIM");
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BTNOK->setAutoDefault(false);
    BTNCancelar->setAutoDefault(false);
    connect(BTNOK, &QPushButton::clicked, this, [this] {
        if (confirmar())
            accept();
    });
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(inicial);
    groups->addWidget(final_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BTNOK);
    buttons->addWidget(BTNCancelar);
    auto* main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addLayout(buttons);
}

void TFrmCompInter::aviso(const QString& texto)
{
    if (m_mensagens) {
        m_mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    } else {
        MessageBoxSink box(this);
        box.show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    }
}

bool TFrmCompInter::confirmar()
{
    using namespace compinter_impl;
    const QString anoIni = EAno->text().trimmed();
    const QString anoFim = EANOFIM->text().trimmed();
    if (!anoValido(anoIni)) {
        aviso(QStringLiteral("Informe o ano da competência inicial com quatro dígitos."));
        EAno->setFocus();
        return false;
    }
    if (CBMes_ref->currentIndex() < 0) {
        aviso(QStringLiteral("Selecione o mês da competência inicial."));
        CBMes_ref->setFocus();
        return false;
    }
    if (!anoValido(anoFim)) {
        aviso(QStringLiteral("Informe o ano da competência final com quatro dígitos."));
        EANOFIM->setFocus();
        return false;
    }
    if (CBBMES_FIM->currentIndex() < 0) {
        aviso(QStringLiteral("Selecione o mês da competência final."));
        CBBMES_FIM->setFocus();
        return false;
    }
    const QString ini = anoIni + CBMes_ref->currentText().left(2);
    const QString fim = anoFim + CBBMES_FIM->currentText().left(2);
    if (fim < ini) {
        aviso(QStringLiteral("A competência final é anterior à competência inicial."));
        EANOFIM->setFocus();
        return false;
    }
    m_inicial = ini;
    m_final = fim;
    m_inter = true;
    m_intervalo = QStringLiteral(" AND F.ANO_REF||F.MES_REF BETWEEN '") + ini + QStringLiteral("' AND '") + fim
                  + QLatin1Char('\'');
    return true;
}

} // namespace ui
