/*
 * Collects two file paths and an event on top of the base filter's competence, and hands them to
 * gerarEfetivacaoConsigBB when OK is pressed. The constructor builds the controls and the two file
 * pickers; BTNOKClick packs the field texts, transaction, message sink and progress callback into
 * one EfetivacaoConsigBB. The outcome is kept in m_resultado, which resultado exposes after the
 * run. m_rodando keeps a second run from starting inside the first.
 */
#include "loans/forms/TFrmFiltroEfetivConsig.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace loans::forms {

TFrmFiltroEfetivConsig::TFrmFiltroEfetivConsig(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroEfetivConsig"));
    setWindowTitle(QStringLiteral("Efetivação da consignação"));
    CBBORDEM->parentWidget()->hide(); // the order plays no part

    QWidget* area = areaPropria();
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    auto* grupo = new QGroupBox(area);
    auto* g = new QGridLayout(grupo);
    auto* lOrigem = new QLabel(QStringLiteral("Arquivo enviado pelo &banco"), grupo);
    feArquivoOrigem = new QLineEdit(grupo);
    feArquivoOrigem->setObjectName(QStringLiteral("feArquivoOrigem"));
    lOrigem->setBuddy(feArquivoOrigem);
    feArquivoOrigemBotao = new QPushButton(QStringLiteral("..."), grupo);
    auto* lDestino = new QLabel(QStringLiteral("Caminho do arquivo a ser retornado ao ban&co"), grupo);
    feArquivoDestino = new QLineEdit(grupo);
    feArquivoDestino->setObjectName(QStringLiteral("feArquivoDestino"));
    lDestino->setBuddy(feArquivoDestino);
    feArquivoDestinoBotao = new QPushButton(QStringLiteral("..."), grupo);
    auto* lEvento = new QLabel(QStringLiteral("E&vento"), grupo);
    Eeve = new QLineEdit(grupo);
    Eeve->setObjectName(QStringLiteral("Eeve"));
    Eeve->setMaximumWidth(80);
    lEvento->setBuddy(Eeve);
    LProg = new QLabel(QStringLiteral("Progresso"), grupo);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(grupo);
    GProg->setObjectName(QStringLiteral("GProg"));
    // No range is set here; BTNOKClick's callback sets the maximum once the total is known.
    GProg->setValue(0);
    g->addWidget(lOrigem, 0, 0, 1, 2);
    g->addWidget(feArquivoOrigem, 1, 0);
    g->addWidget(feArquivoOrigemBotao, 1, 1);
    g->addWidget(lDestino, 2, 0, 1, 2);
    g->addWidget(feArquivoDestino, 3, 0);
    g->addWidget(feArquivoDestinoBotao, 3, 1);
    g->addWidget(lEvento, 4, 0, 1, 2);
    g->addWidget(Eeve, 5, 0, Qt::AlignLeft);
    g->addWidget(LProg, 6, 0, 1, 2);
    g->addWidget(GProg, 7, 0, 1, 2);
    g->setColumnStretch(0, 1);
    v->addWidget(grupo);

    escolherOrigem = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo enviado pelo banco"), feArquivoOrigem->text());
    };
    escolherDestino = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo a ser retornado ao banco"),
                                            feArquivoDestino->text());
    };
    // The picker is looked up at click time, so one assigned after construction is used. An empty
    // answer, or no picker at all, keeps the path already in the field.
    connect(feArquivoOrigemBotao, &QPushButton::clicked, this, [this] {
        if (const QString s = escolherOrigem ? escolherOrigem() : QString(); !s.isEmpty())
            feArquivoOrigem->setText(s);
    });
    connect(feArquivoDestinoBotao, &QPushButton::clicked, this, [this] {
        if (const QString s = escolherDestino ? escolherDestino() : QString(); !s.isEmpty())
            feArquivoDestino->setText(s);
    });
}

void TFrmFiltroEfetivConsig::BTNOKClick()
{
    if (m_rodando)
        return;
    ui::TFrmFiltroBase::BTNOKClick();
    EfetivacaoConsigBB e;
    FuncaoGeral::DbCtx c = db();
    // These are addresses, not copies: c is a local that stays in scope until the run below has
    // returned.
    e.tx = &c.tx;
    e.mensagens = &sink();
    e.origem = feArquivoOrigem->text().trimmed();
    e.destino = feArquivoDestino->text().trimmed();
    e.evento = Eeve->text();
    e.ano = EAno->text().trimmed();
    // Takes the first two characters of the month entry's text as the month.
    e.mes = CBMes_ref->currentText().left(2);
    e.progresso = [this](qint64 n, qint64 total) {
        // Repaints on the first record, every 200th and the last: with 450 records, at 1, 200, 400
        // and 450.
        if (n == 1 || n == total || n % 200 == 0) {
            // The maximum goes first because QProgressBar ignores a value outside its range.
            // Counts are 64-bit and the bar takes int, so both are capped; a total of 0 becomes 1,
            // as a range of 0 to 0 would show the busy animation.
            GProg->setMaximum(int(std::clamp<qint64>(total, 1, INT_MAX)));
            GProg->setValue(int(std::min<qint64>(n, GProg->maximum())));
            LProg->setText(QStringLiteral("Analisando dados: Registro %1 de %2").arg(n).arg(total));
            // Repaints the window but leaves clicks and keys queued while the run is going on.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    m_rodando = true;
    // Resets the flag through its reference even when the run throws, so the form can be used
    // again.
    struct Fim
    {
        bool& r;
        ~Fim() { r = false; }
    } fim{m_rodando};
    // The assignment happens only when the call returns; after an exception m_resultado still
    // holds the earlier outcome.
    m_resultado = gerarEfetivacaoConsigBB(e);
}

} // namespace loans::forms
