#include "courts/forms/TfrmSiope.h"

#include "courts/forms/AndamentoTela.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptErrosSagresPI.h"
#include "platform/report/PreviewDialog.h"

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

TfrmSiope::TfrmSiope(SiopeContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TfrmSiope"));
    setWindowTitle(QStringLiteral("SIOPE"));

    auto* grupo = new QGroupBox(QStringLiteral("Geração do SIOPE"), this);
    Cbano = new QComboBox(grupo);
    Cbano->setObjectName(QStringLiteral("Cbano"));
    // From the first year of the system up to the current one.
    for (int a = 2008; a <= m_ctx.env.dataDeHoje().year(); ++a)
        Cbano->addItem(QString::number(a));
    Cbano->setCurrentIndex(-1);
    Cbmes = new QComboBox(grupo);
    Cbmes->setObjectName(QStringLiteral("Cbmes"));
    for (int b = 1; b <= 6; ++b)
        Cbmes->addItem(QStringLiteral("%1 - Bimestre").arg(b, 2, 10, QLatin1Char('0')));
    Cbmes->setCurrentIndex(-1);
    ECaminho = new QLineEdit(grupo);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    ECaminho->setReadOnly(true);
    lStatus = new QLabel(grupo);
    lStatus->setObjectName(QStringLiteral("lStatus"));
    GProg = new QProgressBar(grupo);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));

    auto* grade = new QGridLayout(grupo);
    auto* lAno = new QLabel(QStringLiteral("&Ano"), grupo);
    lAno->setBuddy(Cbano);
    auto* lBim = new QLabel(QStringLiteral("&Bimestre"), grupo);
    lBim->setBuddy(Cbmes);
    grade->addWidget(lAno, 0, 0);
    grade->addWidget(Cbano, 0, 1);
    grade->addWidget(lBim, 0, 2);
    grade->addWidget(Cbmes, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Arquivo:"), grupo), 1, 0);
    grade->addWidget(ECaminho, 1, 1, 1, 3);
    grade->addWidget(lStatus, 2, 0, 1, 4);
    grade->addWidget(GProg, 3, 0, 1, 4);
    grade->setColumnStretch(3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BTNOK);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(grupo);
    raiz->addLayout(botoes);
    resize(520, 200);

    connect(Cbano, &QComboBox::currentIndexChanged, this, [this] { nomeDoArquivo(); });
    connect(Cbmes, &QComboBox::currentIndexChanged, this, [this] { nomeDoArquivo(); });
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
}

TfrmSiope::~TfrmSiope() = default;

void TfrmSiope::nomeDoArquivo()
{
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    ECaminho->setText(siope::nomeDoArquivo(m_ctx.env.root, FuncaoGeral::RetornaIBGE(c), Cbano->currentText(),
                                           Cbmes->currentText().left(2)));
}

void TfrmSiope::BTNOKClick()
{
    if (m_rodando)
        return;
    m_saida = {};
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    auto mostrar = m_ctx.mostrarErros;
    if (!mostrar)
        mostrar = [this, c](const data::ErrosExportacao& erros) {
            report::PreviewDialog::preview(data::reports::TRptErrosSagresPI::definicao(
                                               data::entidadeRelatorio(c, true), siope::kTituloCriticas),
                                           data::reports::TRptErrosSagresPI::dados(erros), this);
        };
    siope::ParametrosSiope p;
    p.ano = Cbano->currentText();
    p.bimestre = Cbmes->currentText().left(2);
    p.arquivo = ECaminho->text();
    m_rodando = true;
    BTNOK->setEnabled(false);
    AndamentoTela andamento(GProg, lStatus);
    m_saida = siope::gerar(c, p, andamento, mostrar);
    BTNOK->setEnabled(true);
    m_rodando = false;
}

} // namespace courts::forms
