#include "bank/forms/TFrmRetorno.h"

#include "bank/RespostaConsignacao.h"
#include "bank/reports/TRptRetorno.h"
#include "data/FuncaoGeralLookups.h"

#include "data/TDm.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"
#include "ui/MessageBoxes.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFormSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <memory>

namespace bank::forms {

TFrmRetorno::TFrmRetorno(RetornoContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context)), m_modo(returns::modoDeTexto(m_ctx.retorno))
{
    setObjectName(QStringLiteral("FrmRetorno"));
    setWindowTitle(QStringLiteral("Informe o Caminho do Arquivo de Retorno"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montarControles();
    escolherArquivo = [this] { return QFileDialog::getOpenFileName(this); };
    cdsArquivo = reports::TRptRetorno::cdsArquivo();
    mostrarComparacao = [this](report::Document doc) {
        report::PreviewDialog previa(std::move(doc), this);
        previa.exec();
    };
    imprimir = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> previa(textprint::previewDialog(doc, this));
        previa->exec();
    };
}

TFrmRetorno::~TFrmRetorno() = default;

void TFrmRetorno::montarControles()
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 6, 8, 6);
    g->setVerticalSpacing(3);

    Label1 = new QLabel(QStringLiteral("Evento (F2 - Para Pesquisar)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Eeve = new QLineEdit(this);
    Eeve->setObjectName(QStringLiteral("Eeve"));
    Eeve->setFixedWidth(60);
    Eeve->installEventFilter(this);
    LEve = new QLabel(this);
    LEve->setObjectName(QStringLiteral("LEve"));
    LEve->setAutoFillBackground(true);
    LEve->setStyleSheet(QStringLiteral("background: white;"));
    LEve->setFixedWidth(544);
    Label7 = new QLabel(QStringLiteral("Arquivo de Remessa:"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    EArquivo = new QLineEdit(this);
    EArquivo->setObjectName(QStringLiteral("EArquivo"));
    BitBtn1 = new QPushButton(QStringLiteral("Procurar ..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Label7->setBuddy(EArquivo);
    cbCompara = new QCheckBox(QStringLiteral("Comparar"), this);
    cbCompara->setObjectName(QStringLiteral("cbCompara"));
    cbCompara->hide();
    CBAtivos = new QCheckBox(QStringLiteral("Importar somente ativos"), this);
    CBAtivos->setObjectName(QStringLiteral("CBAtivos"));
    cbbMargem = new QCheckBox(QStringLiteral("Criticar Teto &Margem"), this);
    cbbMargem->setObjectName(QStringLiteral("cbbMargem"));
    Label2 = new QLabel(QStringLiteral("Arquivo de &Retorno:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EArqExp = new QLineEdit(this);
    EArqExp->setObjectName(QStringLiteral("EArqExp"));
    Label2->setBuddy(EArqExp);
    BitBtn2 = new QPushButton(QStringLiteral("&Gerar..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn3 = new QPushButton(QStringLiteral("Exportar funcionários com diferença de valores"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->hide();
    BitBtn4 = new QPushButton(QStringLiteral("BitBtn4"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->hide();
    LProg = new QLabel(QStringLiteral("Progresso:"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gprog = new QProgressBar(this);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setFixedWidth(524);
    Gprog->setValue(0);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);

    auto* linhaEvento = new QHBoxLayout;
    linhaEvento->addWidget(Eeve);
    linhaEvento->addWidget(LEve);
    linhaEvento->addStretch();
    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(EArquivo, 1);
    linhaArquivo->addWidget(BitBtn1);
    auto* linhaProgresso = new QHBoxLayout;
    linhaProgresso->addWidget(Gprog);
    linhaProgresso->addStretch();
    linhaProgresso->addWidget(BtnOK);
    g->addWidget(Label1, 0, 0);
    g->addLayout(linhaEvento, 1, 0);
    g->addWidget(Label7, 2, 0);
    g->addLayout(linhaArquivo, 3, 0);
    auto* linhaOpcoes = new QHBoxLayout;
    linhaOpcoes->addWidget(CBAtivos);
    linhaOpcoes->addWidget(cbbMargem);
    linhaOpcoes->addStretch();
    g->addLayout(linhaOpcoes, 4, 0);
    g->addWidget(LProg, 5, 0);
    g->addLayout(linhaProgresso, 6, 0);
    auto* linhaResposta = new QHBoxLayout;
    linhaResposta->addWidget(Label2);
    linhaResposta->addWidget(EArqExp, 1);
    linhaResposta->addWidget(BitBtn2);
    g->addLayout(linhaResposta, 7, 0);

    // What the command set on the dialog.
    if (m_ctx.ajustes.contains(QStringLiteral("Label1")))
        Label1->setText(m_ctx.ajustes.value(QStringLiteral("Label1")));
    const QStringList ocultos = m_ctx.ajustes.value(QStringLiteral("ocultar")).split(u',', Qt::SkipEmptyParts);
    for (const QString& nome : ocultos)
        if (QWidget* w = findChild<QWidget*>(nome.trimmed()))
            w->hide();
    CBAtivos->setVisible(m_ctx.retorno == QLatin1String("PASEPFOPAG") || m_ctx.retorno == QLatin1String("CONSIGBB"));
    const bool caixa = m_ctx.retorno == QLatin1String("CONSIGCEF");
    cbbMargem->setVisible(caixa || m_ctx.retorno == QLatin1String("CONSIGBB"));
    // The answer's row lies below the form's usual height: only the Caixa mode shows it.
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(EArqExp), static_cast<QWidget*>(BitBtn2)})
        w->setVisible(caixa);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    setFixedSize(626, m_ctx.retorno == QLatin1String("CONSIGCEF") ? 257 : 206);
}

void TFrmRetorno::BitBtn1Click()
{
    const QString caminho = escolherArquivo ? escolherArquivo() : QString();
    if (!caminho.isEmpty())
        EArquivo->setText(caminho);
}

void TFrmRetorno::pesquisarEvento()
{
    if (m_ctx.dm == nullptr || m_ctx.aux == nullptr)
        return;
    ui::FormSearchContext ctx;
    ctx.dm = m_ctx.dm;
    ctx.aux = m_ctx.aux;
    ctx.env = m_ctx.env;
    ctx.nomeform = QStringLiteral("RETORNO");
    ctx.tabSearch = QStringLiteral("tblProventos");
    ui::WidgetWriteBackTarget alvo(this, m_ctx.dm, m_ctx.env);
    ui::TFormSearch busca(ctx, &alvo, nullptr, this);
    busca.exec();
}

void TFrmRetorno::BTNOKClick()
{
    if (m_rodando)
        return;
    if (!m_modo) {
        m_ctx.env.mensagens->show(data::kAttentionTitle, QStringLiteral("Recurso ainda não disponível nesta versão."),
                                  data::MessageSink::Icon::Warning);
        return;
    }
    rodar(*m_modo, false);
}

void TFrmRetorno::Button1Click()
{
    if (!m_rodando)
        rodar(returns::ModoRetorno::PasepFopag, true);
}

void TFrmRetorno::rodar(returns::ModoRetorno modo, bool fopagAntigo)
{
    ui::MessageBoxQuestion caixa(this);
    AmbienteRetorno amb = ambiente(m_ctx.question ? m_ctx.question : &caixa);
    cdsArquivo = reports::TRptRetorno::cdsArquivo();
    amb.comparacao = [this](const QString& nome, const QString& cpf, sys::Currency valor) {
        cdsArquivo.appendRow({{QStringLiteral("NOME"), nome},
                              {QStringLiteral("CPF"), cpf},
                              {QStringLiteral("VALOR"), valor},
                              {QStringLiteral("VALOR2"), sys::Currency()}});
    };

    PedidoRetorno pedido;
    pedido.modo = modo;
    pedido.fopagAntigo = fopagAntigo;
    pedido.arquivo = EArquivo->text();
    pedido.evento = Eeve->text();
    pedido.nomeEvento = LEve->text();
    pedido.somenteAtivos = !CBAtivos->isHidden() && CBAtivos->isChecked();
    pedido.criticarMargem = !cbbMargem->isHidden() && cbbMargem->isChecked();

    // A second click while the run lets events through would start it again over the first.
    m_rodando = true;
    BtnOK->setEnabled(false);
    std::optional<ListagemRetorno> listagem;
    QString cliente;
    try {
        listagem = executarRetorno(amb, pedido);
        if (listagem)
            cliente = clienteRetorno(m_ctx.dm->VADIravid);
    } catch (...) {
        m_rodando = false;
        BtnOK->setEnabled(true);
        throw;
    }
    m_rodando = false;
    BtnOK->setEnabled(true);
    if (!listagem)
        return;
    if (cbCompara->isChecked()) {
        if (mostrarComparacao)
            mostrarComparacao(reports::TRptRetorno::documento(FuncaoGeral::ContextoDe(*m_ctx.dm, m_ctx.aux, m_ctx.env),
                                                              cdsArquivo));
        return;
    }
    if (imprimir)
        imprimir(documentoRetorno(cliente, *listagem));
}

AmbienteRetorno TFrmRetorno::ambiente(ui::IQuestion* pergunta)
{
    AmbienteRetorno amb;
    amb.tx = &m_ctx.dm->VADIravid;
    amb.mensagens = m_ctx.env.mensagens;
    amb.usuario = m_ctx.usuario;
    amb.raiz = m_ctx.env.root;
    amb.checarpermissoes = m_ctx.checarpermissoes;
    amb.perguntar = [pergunta](const QString& texto) { return pergunta->askYesNo(data::kAttentionTitle, texto); };
    amb.hoje = m_ctx.env.hoje;
    amb.progresso = [this](qint64 atual, qint64 maximo) {
        Gprog->setMaximum(int(std::min<qint64>(maximo, INT_MAX)));
        Gprog->setValue(int(std::min<qint64>(atual, INT_MAX)));
        const bool banco = m_modo == returns::ModoRetorno::ConsigBB || m_modo == returns::ModoRetorno::ConsigCEF;
        LProg->setText((banco ? QStringLiteral("Importando dados: ") : QString())
                       + QStringLiteral("Registro %1 de %2").arg(atual).arg(maximo));
        QApplication::processEvents();
    };
    return amb;
}

void TFrmRetorno::BitBtn2Click()
{
    if (m_rodando || !m_modo || (*m_modo != returns::ModoRetorno::ConsigCEF && *m_modo != returns::ModoRetorno::ConsigBB))
        return;
    ui::MessageBoxQuestion caixa(this);
    const AmbienteRetorno amb = ambiente(m_ctx.question ? m_ctx.question : &caixa);
    if (bank::gerarRespostaConsignacao(amb, {*m_modo, EArquivo->text(), EArqExp->text(), Eeve->text()}))
        m_ctx.env.mensagens->show(data::kAttentionTitle, QStringLiteral("Arquivo gerado com sucesso!"),
                                  data::MessageSink::Icon::Information);
}

void TFrmRetorno::BitBtn3Click()
{
    if (m_rodando || m_modo != returns::ModoRetorno::ConsigBB)
        return;
    ui::MessageBoxQuestion caixa(this);
    if (bank::gerarDiferencasBB(ambiente(m_ctx.question ? m_ctx.question : &caixa), Eeve->text()))
        m_ctx.env.mensagens->show(data::kAttentionTitle, QStringLiteral("Arquivo gerado com sucesso!"),
                                  data::MessageSink::Icon::Information);
}

void TFrmRetorno::BitBtn4Click()
{
    if (m_rodando)
        return;
    ui::MessageBoxQuestion caixa(this);
    if (bank::gerarRespostaTodosEventosBB(ambiente(m_ctx.question ? m_ctx.question : &caixa), EArquivo->text(),
                                          EArqExp->text()))
        m_ctx.env.mensagens->show(data::kAttentionTitle, QStringLiteral("Operação completada com sucesso!!!"),
                                  data::MessageSink::Icon::Information);
}

bool TFrmRetorno::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Eeve && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        pesquisarEvento();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmRetorno::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_F7:
        if (m_ctx.comparativoConsig && !m_rodando)
            m_ctx.comparativoConsig(this);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TFrmRetorno::closeEvent(QCloseEvent* e)
{
    // Closing in the middle of a run would leave it writing into a closed dialog.
    if (m_rodando) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace bank::forms
