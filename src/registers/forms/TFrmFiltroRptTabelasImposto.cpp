#include "registers/forms/TFrmFiltroRptTabelasImposto.h"

#include "registers/reports/TRptTabelasImpostos.h"

#include "data/TDm.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace registers::forms {

namespace {
namespace filtro_tabelas_impl {

const QString kPreenchaAno = QStringLiteral("Preencha o Ano");
const QString kAnoQuatroDigitos = QStringLiteral("Informe o Ano com quatro dígitos.");

} // namespace filtro_tabelas_impl
} // namespace

TFrmFiltroRptTabelasImposto::TFrmFiltroRptTabelasImposto(RegisterEnv env, QWidget* parent)
    : QDialog(parent), m_env(std::move(env))
{
    setObjectName(QStringLiteral("FrmFiltroRptTabelasImposto"));
    setWindowTitle(QStringLiteral("Tabelas de Referência"));
    mostrarRelatorio = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };

    auto* rotulo = new QLabel(QStringLiteral("Ano do Exercício"), this);
    EAno = new QLineEdit(this);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    EAno->setMaximumWidth(70);
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), EAno));
    rotulo->setBuddy(EAno);
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setAutoDefault(false);
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });

    auto* linha = new QHBoxLayout;
    linha->addWidget(rotulo);
    linha->addWidget(EAno);
    linha->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnImprimir);
    auto* main = new QVBoxLayout(this);
    main->addLayout(linha);
    main->addLayout(botoes);
    setMinimumWidth(280);
}

TFrmFiltroRptTabelasImposto::~TFrmFiltroRptTabelasImposto() = default;

data::MessageSink& TFrmFiltroRptTabelasImposto::mensagens()
{
    if (m_env.context.messages)
        return *m_env.context.messages;
    if (m_env.sqlEnv.mensagens)
        return *m_env.sqlEnv.mensagens;
    if (!m_ownSink)
        m_ownSink = std::make_unique<ui::MessageBoxSink>(this);
    return *m_ownSink;
}

bool TFrmFiltroRptTabelasImposto::BtnImprimirClick()
{
    using namespace filtro_tabelas_impl;
    const QString ano = EAno->text().trimmed();
    if (ano.isEmpty() || ano.size() != 4) {
        mensagens().show(data::kAppTitle, ano.isEmpty() ? kPreenchaAno : kAnoQuatroDigitos,
                         data::MessageSink::Icon::Warning);
        EAno->setFocus();
        return false;
    }
    bool mostrado = false;
    ui::runGuarded(
        [this, &ano, &mostrado] {
            if (!m_env.dm)
                throw std::logic_error("reference-tables filter without a data module");
            const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_env.dm, nullptr, m_env.sqlEnv);
            const report::Document doc = reports::TRptTabelasImpostos::documento(c, ano);
            mostrarRelatorio(doc);
            mostrado = true;
        },
        m_env.context.errorHandler);
    return mostrado;
}

void TFrmFiltroRptTabelasImposto::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control; on the button it prints.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (focusWidget() == BtnImprimir)
            BtnImprimir->click();
        else
            focusNextChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace registers::forms
