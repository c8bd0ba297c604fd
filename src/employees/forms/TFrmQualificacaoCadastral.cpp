#include "employees/forms/TFrmQualificacaoCadastral.h"

#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptInconsistencias.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/Cp1252.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace employees::forms {

TFrmQualificacaoCadastral::TFrmQualificacaoCadastral(registers::forms::RegisterEnv env, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("TFrmQualificacaoCadastral"));
    setWindowTitle(QStringLiteral("Qualificação cadastral"));
    auto* grupo = new QGroupBox(QStringLiteral(" Dados da folha de pagamento "), this);
    auto* fg = new QFormLayout(grupo);
    edAno = new QLineEdit(grupo);
    edAno->setObjectName(QStringLiteral("edAno"));
    edAno->setMaxLength(4);
    cbMes = new QComboBox(grupo);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    cbMes->addItem(QString());
    const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                 "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int m = 0; m < 12; ++m)
        cbMes->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(meses[m])));
    fg->addRow(QStringLiteral("Ano"), edAno);
    fg->addRow(QStringLiteral("Mês"), cbMes);

    auto* linha = new QHBoxLayout;
    edCaminho = new QLineEdit(this);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    auto* procurar = new QPushButton(QStringLiteral("..."), this);
    linha->addWidget(edCaminho, 1);
    linha->addWidget(procurar);
    connect(procurar, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, QString(), edCaminho->text(), QString(), nullptr,
                                                       QFileDialog::DontConfirmOverwrite);
        if (!f.isEmpty())
            edCaminho->setText(f);
    });
    auto* fc = new QFormLayout;
    fc->addRow(QStringLiteral("Caminho"), linha);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setValue(0);
    fc->addRow(QStringLiteral("Progresso"), Progresso);

    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNImportar = new QPushButton(QStringLiteral("&Importar Retorno"), this);
    BTNImportar->setObjectName(QStringLiteral("BTNImportar"));
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
    connect(BTNImportar, &QPushButton::clicked, this, [this] { BTNImportarClick(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNImportar);

    auto* v = new QVBoxLayout(this);
    v->addWidget(grupo);
    v->addLayout(fc);
    v->addLayout(botoes);
    resize(480, 240);
}

data::MessageSink& TFrmQualificacaoCadastral::mensagens()
{
    if (m_env.context.messages)
        return *m_env.context.messages;
    if (!m_ownSink)
        m_ownSink = std::make_unique<ui::MessageBoxSink>(this);
    return *m_ownSink;
}

void TFrmQualificacaoCadastral::BTNOKClick()
{
    const QString arquivo = edCaminho->text().trimmed();
    if (arquivo.isEmpty()) {
        mensagens().show(QStringLiteral("Atenção"), QStringLiteral("Informe o caminho do arquivo."),
                         data::MessageSink::Icon::Warning);
        return;
    }
    const QString mes = cbMes->currentText().left(2).trimmed();
    QString erro;
    try {
        Progresso->setValue(0);
        const auto escritas = escreverQualificacao(m_env.dm->VADIravid, edAno->text().trimmed(), mes, arquivo, &erro,
                                                   [this](int n, int total) {
                                                       Progresso->setMaximum(total);
                                                       Progresso->setValue(n);
                                                   });
        if (!escritas)
            mensagens().show(data::kAppTitle, erro, data::MessageSink::Icon::Error);
    } catch (const std::exception& e) {
        mensagens().show(data::kAppTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
    }
}

void TFrmQualificacaoCadastral::BTNImportarClick()
{
    const QString arquivo = edCaminho->text().trimmed();
    if (arquivo.isEmpty()) {
        mensagens().show(data::kAppTitle, QStringLiteral("Não foi possível abrir o arquivo %1.").arg(arquivo),
                         data::MessageSink::Icon::Error);
        return;
    }
    QString erro;
    const auto lidos = lerArquivoRetornoQualificacao(arquivo, &erro, [this](int n, int total) {
        Progresso->setMaximum(total);
        Progresso->setValue(n);
    });
    m_achados.insert(m_achados.end(), lidos.begin(), lidos.end());
    if (!erro.isEmpty()) {
        mensagens().show(data::kAppTitle, erro, data::MessageSink::Icon::Error);
        return;
    }
    report::DataSource rows({QStringLiteral("CPF"), QStringLiteral("NOME"), QStringLiteral("PISPASEP"),
                             QStringLiteral("NASCIMENTO"), QStringLiteral("ERRO")});
    for (const auto& a : m_achados)
        rows.appendRow(std::vector<report::Value>{report::Value(a.cpf), report::Value(a.nome),
                                                  report::Value(a.pisPasep), report::Value(), report::Value(a.erro)});
    try {
        const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_env.dm, nullptr, m_env.sqlEnv);
        if (mostrarRelatorio)
            mostrarRelatorio(data::reports::TRptInconsistencias::documento(c, QStringLiteral("2"), rows));
        else
            report::PreviewDialog::preview(
                data::reports::TRptInconsistencias::definicao(data::entidadeRelatorio(c, true), QStringLiteral("2")),
                rows, this);
    } catch (const std::exception& e) {
        mensagens().show(data::kAppTitle, QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
    }
}

} // namespace employees::forms
