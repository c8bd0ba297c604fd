/*
 * Moves a chosen group of employees to a new value picked by code. The constructor fills the
 * origin list from the bonds it is given, and the arrow buttons pass rows between that list and
 * the destination one. "Executar" reads the destination rows, resolves the typed code, asks for
 * confirmation and hands both to executarMovimentacao, which reports back row by row. Because that
 * callback lets window events through, m_rodando blocks moves, a second run and closing meanwhile,
 * and m_cancelar carries the operator's wish to stop.
 */
#include "payroll/forms/TFrmMovFunc.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "payroll/forms/FiltrosMovimento.h"
#include "ui/TeclaEnter.h"
#include "ui/ProgressWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace payroll::forms {

// `mov` and `numerado` together select the titles, the lookup and the way values are read and
// resolved, so both are kept in members and passed on unchanged by the later calls.
TFrmMovFunc::TFrmMovFunc(registers::forms::RegisterEnv env, int mov, bool numerado,
                         std::vector<VinculoMovimento> vinculos, QWidget* parent)
    : QDialog(parent), m_env(std::move(env)), m_mov(mov), m_numerado(numerado)
{
    setObjectName(QStringLiteral("FrmMovFunc"));
    setWindowTitle(QStringLiteral("Movimentação de Funcionários"));
    // nomeform is optional and belongs to the environment; the destructor writes another name into
    // it when this form goes away.
    if (m_env.context.nomeform)
        *m_env.context.nomeform = QStringLiteral("MOVFUNC");
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    LTitOrigem = new QLabel(tituloOrigem(mov, numerado), this);
    LTitOrigem->setObjectName(QStringLiteral("LTitOrigem"));
    LTitDestino = new QLabel(tituloDestino(mov, numerado), this);
    LTitDestino->setObjectName(QStringLiteral("LTitDestino"));
    LBOrigem = new QListWidget(this);
    LBOrigem->setObjectName(QStringLiteral("LBOrigem"));
    LbDestino = new QListWidget(this);
    LbDestino->setObjectName(QStringLiteral("LbDestino"));
    // Only the destination sorts itself on insertion; the origin is sorted by mover() after each
    // move.
    LbDestino->setSortingEnabled(true);
    for (QListWidget* l : {LBOrigem, LbDestino}) {
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setMinimumWidth(320);
    }
    auto* setas = new QVBoxLayout;
    const auto botao = [this, setas](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a dialog are auto-default, so without this an Enter could click an arrow
        // instead of moving the focus.
        b->setAutoDefault(false);
        setas->addWidget(b);
        return b;
    };
    setas->addStretch(1);
    BtnPassa = botao("BtnPassa", ">");
    BtnVolta = botao("BtnVolta", "<");
    BtnPassaTodos = botao("BtnPassaTodos", ">>");
    BtnVoltaTodos = botao("BtnVoltaTodos", "<<");
    setas->addStretch(1);
    LOrigem = new QLabel(this);
    LOrigem->setObjectName(QStringLiteral("LOrigem"));
    EDestino = new QLineEdit(this);
    EDestino->setObjectName(QStringLiteral("EDestino"));
    LDestino = new QLabel(this);
    LDestino->setObjectName(QStringLiteral("LDestino"));
    grade->addWidget(LTitOrigem, 0, 0);
    grade->addWidget(LTitDestino, 0, 2);
    grade->addWidget(LBOrigem, 1, 0);
    grade->addLayout(setas, 1, 1);
    grade->addWidget(LbDestino, 1, 2);
    grade->addWidget(LOrigem, 2, 0);
    auto* destinoLinha = new QHBoxLayout;
    destinoLinha->addWidget(EDestino);
    destinoLinha->addWidget(LDestino, 1);
    grade->addLayout(destinoLinha, 2, 2);
    raiz->addLayout(grade);
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    LProg = new QLabel(this);
    LProg->setObjectName(QStringLiteral("LProg"));
    raiz->addWidget(GProg);
    raiz->addWidget(LProg);
    auto* botoes = new QHBoxLayout;
    BtnExec = new QPushButton(QStringLiteral("&Executar"), this);
    BtnExec->setObjectName(QStringLiteral("BtnExec"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // Enabled only while a run is in progress; BtnExec1Click switches it on and off.
    BtnCancelar->setEnabled(false);
    botoes->addStretch(1);
    botoes->addWidget(BtnExec);
    botoes->addWidget(BtnCancelar);
    raiz->addLayout(botoes);

    int posicao = 0;
    for (const VinculoMovimento& v : vinculos) {
        // Passing LBOrigem as the parent appends the row and gives the list its ownership.
        // Numbering starts at 1, so the first bond gets 1 and the third gets 3.
        auto* item = new QListWidgetItem(linhaMovimento(++posicao, v), LBOrigem);
        item->setData(Qt::UserRole, v.matricula);   // the whole registration, never read back from the text
    }

    const FuncaoGeral::DbCtx ctx = FuncaoGeral::ContextoDe(*m_env.dm, m_env.aux, m_env.sqlEnv);
    m_campos = new CamposCodigo(this, pesquisaDoAmbiente(m_env, this), m_env.context.errorHandler);
    const PesquisaDestino p = pesquisaDestino(mov, numerado);
    // The lambda holds its own copy of ctx, since the local one ends with the constructor while
    // lookups go on for as long as the form lives.
    m_campos->adicionar(EDestino, LDestino, p.lista, p.coluna,
                        [this, ctx](const QString& c) { return nomeDestino(ctx, m_mov, m_numerado, c); });
    connect(BtnPassa, &QPushButton::clicked, this, [this] { mover(LBOrigem, LbDestino, false); });
    connect(BtnVolta, &QPushButton::clicked, this, [this] { mover(LbDestino, LBOrigem, false); });
    connect(BtnPassaTodos, &QPushButton::clicked, this, [this] { mover(LBOrigem, LbDestino, true); });
    connect(BtnVoltaTodos, &QPushButton::clicked, this, [this] { mover(LbDestino, LBOrigem, true); });
    connect(LBOrigem, &QListWidget::itemClicked, this, &TFrmMovFunc::LBOrigemClick);
    connect(BtnExec, &QPushButton::clicked, this, &TFrmMovFunc::BtnExec1Click);
    // Just raises a flag: the run sees it at its next progress report, so the row being processed
    // is not interrupted.
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { m_cancelar = true; });
}

TFrmMovFunc::~TFrmMovFunc()
{
    if (m_env.context.nomeform)
        *m_env.context.nomeform = QStringLiteral("FILTROMOVFUNC");
}

data::MessageSink& TFrmMovFunc::mensagens() { return mensagensDe(m_env, m_sinkPadrao, this); }

// takeItem hands the row's ownership to the caller and addItem gives it to the other list, so each
// row taken must be added back or it leaks. The same item travels, so its registration in
// Qt::UserRole goes with it.
void TFrmMovFunc::mover(QListWidget* de, QListWidget* para, bool todas)
{
    if (m_rodando)
        return;
    QList<QListWidgetItem*> itens;
    if (todas) {
        // Taking row 0 until the list is empty avoids skipping: each removal shifts the rest up,
        // so three rows leave as 0, 0, 0.
        while (de->count() > 0)
            itens << de->takeItem(0);
    } else if (QListWidgetItem* atual = de->currentItem(); atual && atual->isSelected()) {
        // A current row may exist without being selected; then nothing moves.
        itens << de->takeItem(de->row(atual));
    }
    for (QListWidgetItem* i : itens)
        para->addItem(i);
    // Both lists keep the order of the selection (the sequence leads the text).
    para->sortItems();
}

// Shows the clicked employee's present value under the origin list, read again from the database
// at each click.
void TFrmMovFunc::LBOrigemClick()
{
    QListWidgetItem* i = LBOrigem->currentItem();
    if (!i)
        return;
    ui::runGuarded(
        [&] {
            const FuncaoGeral::DbCtx ctx = FuncaoGeral::ContextoDe(*m_env.dm, m_env.aux, m_env.sqlEnv);
            LOrigem->setText(valorOrigem(ctx, m_mov, m_numerado, i->data(Qt::UserRole).toString()));
        },
        m_env.context.errorHandler);
}

// Returns the registrations in the order the destination list shows them, which is the order the
// run receives.
std::vector<QString> TFrmMovFunc::destino() const
{
    std::vector<QString> r;
    for (int i = 0; i < LbDestino->count(); ++i)
        r.push_back(LbDestino->item(i)->data(Qt::UserRole).toString());
    return r;
}

void TFrmMovFunc::BtnExec1Click()
{
    if (m_rodando)
        return;
    db::Transaction& tx = m_env.dm->VADIravid;
    const std::vector<QString> matriculas = destino();
    if (matriculas.empty()) {
        mensagens().show(QStringLiteral("Atenção"), kMsgSemDestino, data::MessageSink::Icon::Warning);
        return;
    }
    // The new value is checked before the question and before any write.
    DestinoMovimento d;
    // Stays false unless resolverDestino returns normally, so a refused code and any other error
    // both end the click before the question.
    bool valido = false;
    ui::runGuarded(
        [&] {
            try {
                d = resolverDestino(tx, m_mov, m_numerado, EDestino->text());
                valido = true;
            } catch (const MovimentacaoErro& e) {
                mensagens().show(QStringLiteral("Atenção"), e.message(), data::MessageSink::Icon::Warning);
            }
        },
        m_env.context.errorHandler);
    if (!valido)
        return;
    ui::IQuestion* pergunta = m_env.context.question;
    if (!pergunta) {
        // The default question box is built on first need and reused by later runs.
        if (!m_perguntaPadrao)
            m_perguntaPadrao = std::make_unique<ui::MessageBoxQuestion>(this);
        pergunta = m_perguntaPadrao.get();
    }
    if (!pergunta->askYesNo(QStringLiteral("Atenção"), kMsgConfirmaMovimentacao)) {
        mensagens().show(kTituloMovimentacao, kMsgMovimentacaoCancelada, data::MessageSink::Icon::Information);
        return;
    }
    m_rodando = true;
    m_cancelar = false;
    BtnExec->setEnabled(false);
    BtnCancelar->setEnabled(true);
    // One step per registration: with 5 chosen the bar goes from 0 to 5.
    GProg->setRange(0, int(matriculas.size()));
    GProg->setValue(0);
    const bool feito = ui::runGuarded(
        [&] {
            try {
                executarMovimentacao(tx, d, matriculas, [this](int n, int total) {
                    GProg->setValue(n);
                    LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(n).arg(total));
                    // Without this the click on "Cancelar" would not be delivered until the run
                    // ended, and m_cancelar, read on the next line, would still be false.
                    ui::ProgressWindow::letEventsThrough();
                    return !m_cancelar;
                });
            } catch (const MovimentacaoErro& e) {
                mensagens().show(QStringLiteral("Atenção"), e.message(), data::MessageSink::Icon::Warning);
                // The operator has already seen the message; throwing again keeps the failure from
                // passing as a normal end, which would show the completion message.
                throw data::Abort();
            }
        },
        m_env.context.errorHandler);
    // The state is restored before the final message, for success and failure alike, so the form
    // can run again.
    m_rodando = false;
    BtnExec->setEnabled(true);
    BtnCancelar->setEnabled(false);
    if (feito)
        mensagens().show(kTituloMovimentacao, kMsgMovimentacaoConcluida, data::MessageSink::Icon::Information);
    else
        GProg->setValue(0);
}

// Esc and the window's close button both arrive here; ignoring them during a run keeps the form
// open while the callback still uses its controls.
void TFrmMovFunc::reject()
{
    if (!m_rodando)
        QDialog::reject();
}

// The dialog's own handling is used when the key is not an advancing Enter or when there is no
// next control to take the focus.
void TFrmMovFunc::keyPressEvent(QKeyEvent* e)
{
    if (!ui::enterAvanca(e, focusWidget()) || !focusNextChild())
        QDialog::keyPressEvent(e);
}

} // namespace payroll::forms
