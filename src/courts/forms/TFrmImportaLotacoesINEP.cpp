#include "courts/forms/TFrmImportaLotacoesINEP.h"

#include "courts/forms/AndamentoTela.h"
#include "data/FuncaoGeral.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>


namespace courts::forms {

TFrmImportaLotacoesINEP::TFrmImportaLotacoesINEP(ImportaLotacoesINEPContext ctx, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TFrmImportaLotacoesINEP"));
    setWindowTitle(QStringLiteral("Importar Lotações - SIOPE"));

    EOrg = new QLineEdit(this);
    EOrg->setObjectName(QStringLiteral("EOrg"));
    EOrg->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EOrg));
    EOrg->setMaximumWidth(90);
    Lorgao = new QLabel(this);
    Lorgao->setObjectName(QStringLiteral("Lorgao"));
    ENumOrg = new QLineEdit(this);
    ENumOrg->setObjectName(QStringLiteral("ENumOrg"));
    ENumOrg->setMaxLength(2);
    ENumOrg->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), ENumOrg));
    ENumOrg->setVisible(false);
    EArquivo = new QLineEdit(this);
    EArquivo->setObjectName(QStringLiteral("EArquivo"));
    BitBtn1 = new QPushButton(QStringLiteral("&Procurar ..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    cbImportaLotacoes = new QCheckBox(QStringLiteral("&Forçar a importação de Lotações"), this);
    cbImportaLotacoes->setObjectName(QStringLiteral("cbImportaLotacoes"));
    cbImportaLotacoes->setToolTip(
        QStringLiteral("Força importação de Lotações mesmo que já existam registros na tabela"));
    LProg = new QLabel(QStringLiteral("Progresso:"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gprog = new QProgressBar(this);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setValue(0);
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));

    auto* grade = new QGridLayout;
    auto* lOrg = new QLabel(QStringLiteral("Ó&rgão"), this);
    lOrg->setBuddy(EOrg);
    grade->addWidget(lOrg, 0, 0);
    grade->addWidget(EOrg, 0, 1);
    grade->addWidget(Lorgao, 0, 2, 1, 2);
    auto* lArq = new QLabel(QStringLiteral("&Arquivo de Remessa:"), this);
    lArq->setBuddy(EArquivo);
    grade->addWidget(lArq, 1, 0);
    grade->addWidget(EArquivo, 1, 1, 1, 2);
    grade->addWidget(BitBtn1, 1, 3);
    grade->addWidget(cbImportaLotacoes, 2, 0, 1, 4);
    grade->setColumnStretch(2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addWidget(LProg);
    raiz->addWidget(Gprog);
    raiz->addLayout(botoes);
    resize(560, 200);

    m_campos = new ui::CamposCodigo(this, ui::pesquisaPadrao(m_ctx.pesquisar, m_ctx.pesquisas, this, m_ctx.env), {});
    m_campos->adicionar(EOrg, Lorgao, QStringLiteral("cdsFindOrgao"), QStringLiteral("CODIGO"),
                        [this](const QString& codigo) { return FuncaoGeral::MostrarOrgao(this->ctx(), codigo); });
    m_campos->adicionar(ENumOrg, nullptr, QStringLiteral("cdsFindOrgaoNUM"), QStringLiteral("NUM_ORGAO"), {});
    connect(EOrg, &QLineEdit::textChanged, this, [this] { EOrgChange(); });
    connect(ENumOrg, &QLineEdit::textChanged, this, [this] { ENumOrgChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

TFrmImportaLotacoesINEP::~TFrmImportaLotacoesINEP() = default;

void TFrmImportaLotacoesINEP::EOrgChange()
{
    if (m_sincronizando)
        return;
    m_sincronizando = true;
    const QString codigo = EOrg->text().trimmed();
    ENumOrg->setText(codigo.isEmpty()
                         ? QString()
                         : FuncaoGeral::FindByField(ctx(), QStringLiteral("CODIGO"), codigo, QStringLiteral("ORGAO"),
                                                    QStringLiteral("NUM_ORGAO")));
    m_sincronizando = false;
}

void TFrmImportaLotacoesINEP::ENumOrgChange()
{
    if (m_sincronizando)
        return;
    m_sincronizando = true;
    std::int64_t codigo = 0;
    const QString numero = ENumOrg->text().trimmed();
    const QString nome = numero.isEmpty() ? QString() : FuncaoGeral::MostrarOrgaobyNum(ctx(), numero, codigo);
    EOrg->setText(nome.isEmpty() ? QString() : QString::number(codigo));
    Lorgao->setText(nome);
    m_sincronizando = false;
}

void TFrmImportaLotacoesINEP::BitBtn1Click()
{
    const QString arquivo = m_ctx.escolherArquivo
                                ? m_ctx.escolherArquivo()
                                : QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"), EArquivo->text(),
                                                               QStringLiteral("Arquivos texto (*.txt *.csv);;Todos (*)"));
    if (!arquivo.isEmpty())
        EArquivo->setText(arquivo);
}

void TFrmImportaLotacoesINEP::BtnOKClick()
{
    if (m_rodando)
        return;
    m_resultado = {};
    auto avisar = [this](const QString& texto) {
        if (m_ctx.env.mensagens)
            m_ctx.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    };
    if (ENumOrg->text().trimmed().isEmpty() || EOrg->text().trimmed().isEmpty()) {
        avisar(inep::kSemOrgao);
        return;
    }
    if (!QFileInfo(EArquivo->text()).isFile()) {
        avisar(inep::kArquivoInvalido);
        return;
    }
    // The import writes schools and postings: the operator must be allowed both.
    if (m_ctx.checarpermissoes && (!m_ctx.checarpermissoes(kPermissaoLotacoes, QStringLiteral("INSERIR"))
                                   || !m_ctx.checarpermissoes(kPermissaoLotacoes, QStringLiteral("EDITAR"))))
        return;
    m_rodando = true;
    BtnOK->setEnabled(false);
    AndamentoTela andamento(Gprog, LProg);
    m_resultado = inep::importar(ctx(), EArquivo->text(), EOrg->text().trimmed().toLongLong(),
                                 cbImportaLotacoes->isChecked(),
                                 [&andamento](const QString& texto, qint64 n, qint64 m) { andamento.passo(texto, n, m); });
    BtnOK->setEnabled(true);
    m_rodando = false;
}

} // namespace courts::forms
