#include "courts/forms/TfrmGerarAnexo27.h"

#include "courts/forms/AndamentoTela.h"
#include "courts/reports/TrptCriticasAnexo27.h"
#include "data/FuncaoGeralSql.h"
#include "data/reports/TRptErrosSagresPI.h"
#include "platform/report/PreviewDialog.h"
#include "ui/CampoData.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>


namespace courts::forms {

TfrmGerarAnexo27::TfrmGerarAnexo27(GerarAnexo27Context ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TfrmGerarAnexo27"));
    setWindowTitle(QStringLiteral("Gera Anexo 27"));

    auto* grupo = new QGroupBox(QStringLiteral("Geração do Anexo 27"), this);
    eano = new QLineEdit(grupo);
    eano->setObjectName(QStringLiteral("eano"));
    eano->setMaxLength(4);
    Cbmes = new QComboBox(grupo);
    Cbmes->setObjectName(QStringLiteral("Cbmes"));
    Cbmes->addItems({QStringLiteral("01 - SEMESTRE"), QStringLiteral("02 - SEMESTRE")});
    Cbmes->setCurrentIndex(-1);
    JvDateEdit1 = new ui::CampoData(grupo);
    JvDateEdit1->setObjectName(QStringLiteral("JvDateEdit1"));
    cbregerar = new QCheckBox(QStringLiteral("&Regeraçao"), grupo);
    cbregerar->setObjectName(QStringLiteral("cbregerar"));
    ECaminho = new QLineEdit(grupo);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    ECaminho->setReadOnly(true);
    LProgresso = new QLabel(QStringLiteral("Status:"), grupo);
    LProgresso->setObjectName(QStringLiteral("LProgresso"));
    GProg = new QProgressBar(grupo);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));

    auto rotulo = [grupo](const QString& texto, QWidget* buddy) {
        auto* l = new QLabel(texto, grupo);
        l->setBuddy(buddy);
        return l;
    };
    auto* grade = new QGridLayout(grupo);
    grade->addWidget(rotulo(QStringLiteral("&Ano"), eano), 0, 0);
    grade->addWidget(eano, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("&Semestre"), Cbmes), 0, 2);
    grade->addWidget(Cbmes, 0, 3);
    grade->addWidget(rotulo(QStringLiteral("&Data da Geração"), JvDateEdit1), 1, 0);
    grade->addWidget(JvDateEdit1, 1, 1);
    grade->addWidget(cbregerar, 1, 2, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Salvar em:"), grupo), 2, 0);
    grade->addWidget(ECaminho, 2, 1, 1, 3);
    grade->addWidget(LProgresso, 3, 0, 1, 4);
    grade->addWidget(GProg, 4, 0, 1, 4);
    grade->setColumnStretch(3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BTNOK);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(grupo);
    raiz->addLayout(botoes);
    resize(560, 230);

    // The latest year of the pay rows and the managing unit of the configuration.
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    {
        FuncaoGeral::QryTemp q(*m_ctx.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("select max(ANO_REF) from FOLHA"), {}, false, m_ctx.env);
        if (q.next() && !q.value(0).isNull())
            eano->setText(q.value(0).toString());
    }
    {
        FuncaoGeral::QryTemp q(*m_ctx.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("select first 1 COD_UG_SIAI from PARAMS_SYSTEM order by CODIGO"), {},
                               false, m_ctx.env);
        if (q.next() && !q.value(0).isNull())
            m_unidade = q.value(0).toString();
    }
    // The folder the file goes to, shown from the start.
    ECaminho->setText(anexo27::caminhoArquivo(m_ctx.env.root, m_unidade));

    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
}

TfrmGerarAnexo27::~TfrmGerarAnexo27() = default;

void TfrmGerarAnexo27::BTNOKClick()
{
    if (m_rodando)
        return;
    m_saida = {};
    if (!JvDateEdit1->vazio() && !JvDateEdit1->valida()) {
        if (m_ctx.env.mensagens)
            m_ctx.env.mensagens->show(data::kAttentionTitle, QStringLiteral("Data da Geração inválida."),
                                      data::MessageSink::Icon::Warning);
        JvDateEdit1->setFocus();
        return;
    }
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    anexo27::Parametros p;
    p.ano = eano->text().trimmed();
    p.semestre = Cbmes->currentIndex() < 0 ? QString() : Cbmes->currentText().left(2);
    if (JvDateEdit1->valida())
        p.dataGeracao = JvDateEdit1->data();
    p.regerar = cbregerar->isChecked();
    p.unidade = m_unidade;
    p.raiz = m_ctx.env.root;
    p.agora = m_ctx.agora;
    ECaminho->setText(anexo27::caminhoArquivo(p.raiz, p.unidade));

    auto mostrar = m_ctx.mostrarErros;
    if (!mostrar)
        mostrar = [this, c](const data::ErrosExportacao& erros) {
            report::PreviewDialog::preview(
                reports::TrptCriticasAnexo27::definicao(reports::TrptCriticasAnexo27::entidade(c)),
                data::reports::TRptErrosSagresPI::dados(erros), this);
        };
    auto perguntar = [this](const QString& texto) {
        if (m_ctx.pergunta)
            return m_ctx.pergunta->askYesNo(data::kAppTitle, texto);
        ui::MessageBoxQuestion q(this);
        return q.askYesNo(data::kAppTitle, texto);
    };
    m_rodando = true;
    BTNOK->setEnabled(false);
    AndamentoTela andamento(GProg, LProgresso);
    m_saida = anexo27::gerar(c, m_ctx.anexo, p, andamento, perguntar, mostrar);
    BTNOK->setEnabled(true);
    m_rodando = false;
}

} // namespace courts::forms
