#include "bank/forms/TFrmRetorno.h"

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
    setWindowTitle(QStringLiteral("Informe o Caminho do Arquivo de Retorno "));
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

    Label1 = new QLabel(QStringLiteral("Evento(F2 - Para Pesquisar)"), this);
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
    g->addWidget(CBAtivos, 4, 0);
    g->addWidget(LProg, 5, 0);
    g->addLayout(linhaProgresso, 6, 0);

    // What the command set on the dialog.
    if (m_ctx.ajustes.contains(QStringLiteral("Label1")))
        Label1->setText(m_ctx.ajustes.value(QStringLiteral("Label1")));
    const QStringList ocultos = m_ctx.ajustes.value(QStringLiteral("ocultar")).split(u',', Qt::SkipEmptyParts);
    for (const QString& nome : ocultos)
        if (QWidget* w = findChild<QWidget*>(nome.trimmed()))
            w->hide();
    CBAtivos->setVisible(m_ctx.retorno == QLatin1String("PASEPFOPAG") || m_ctx.retorno == QLatin1String("CONSIGBB"));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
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
    ui::MessageBoxQuestion caixa(this);
    ui::IQuestion* pergunta = m_ctx.question ? m_ctx.question : &caixa;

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
        LProg->setText(QStringLiteral("Registro %1 de %2").arg(atual).arg(maximo));
        QApplication::processEvents();
    };

    PedidoRetorno pedido;
    pedido.modo = *m_modo;
    pedido.arquivo = EArquivo->text();
    pedido.evento = Eeve->text();
    pedido.nomeEvento = LEve->text();
    pedido.somenteAtivos = !CBAtivos->isHidden() && CBAtivos->isChecked();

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
