#include "loans/forms/TfrmRetornoConsignacaoBancoBrasil.h"

#include "loans/RetornoConsignacaoBB.h"
#include "platform/textfile/Reader.h"
#include "ui/TFrmPesquisa.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace loans::forms {

TfrmRetornoConsignacaoBancoBrasil::TfrmRetornoConsignacaoBancoBrasil(RetornoConsignacaoBBContext context,
                                                                     QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("frmRetornoConsignacaoBancoBrasil"));
    setWindowTitle(QStringLiteral("Retorno Consignação Banco Brasil"));
    auto* g = new QGridLayout(this);

    auto* lArquivo = new QLabel(QStringLiteral("Caminho do arquivo de &Movimento:"), this);
    feArquivo = new QLineEdit(this);
    feArquivo->setObjectName(QStringLiteral("feArquivo"));
    lArquivo->setBuddy(feArquivo);
    feArquivoBotao = new QPushButton(QStringLiteral("..."), this);
    auto* lRetorno = new QLabel(QStringLiteral("Caminho do arquivo de &Retorno:"), this);
    feCaminhoRetorno = new QLineEdit(this);
    feCaminhoRetorno->setObjectName(QStringLiteral("feCaminhoRetorno"));
    lRetorno->setBuddy(feCaminhoRetorno);
    feCaminhoRetornoBotao = new QPushButton(QStringLiteral("..."), this);
    auto* lEvento = new QLabel(QStringLiteral("&Evento"), this);
    EEve = new QLineEdit(this);
    EEve->setObjectName(QStringLiteral("EEve"));
    EEve->setFixedWidth(70);
    EEve->installEventFilter(this);
    lEvento->setBuddy(EEve);
    LEvento = new QLabel(this);
    LEvento->setObjectName(QStringLiteral("LEvento"));
    BtnImportarDados = new QPushButton(QStringLiteral("&Gerar Retorno"), this);
    BtnImportarDados->setObjectName(QStringLiteral("BtnImportarDados"));
    BtnImportarDados->setAutoDefault(false);
    LProg = new QLabel(QStringLiteral("Progresso:"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gprog = new QProgressBar(this);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setValue(0);

    g->addWidget(lArquivo, 0, 0, 1, 3);
    g->addWidget(feArquivo, 1, 0, 1, 2);
    g->addWidget(feArquivoBotao, 1, 2);
    g->addWidget(lRetorno, 2, 0, 1, 3);
    g->addWidget(feCaminhoRetorno, 3, 0, 1, 2);
    g->addWidget(feCaminhoRetornoBotao, 3, 2);
    g->addWidget(lEvento, 4, 0, 1, 3);
    g->addWidget(EEve, 5, 0);
    g->addWidget(LEvento, 5, 1, 1, 2);
    g->addWidget(LProg, 6, 0, 1, 3);
    g->addWidget(Gprog, 7, 0, 1, 2);
    g->addWidget(BtnImportarDados, 7, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(8, 1);
    resize(560, 250);

    escolherMovimento = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo de movimento"), feArquivo->text());
    };
    escolherRetorno = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Arquivo de retorno"), feCaminhoRetorno->text());
    };
    connect(feArquivoBotao, &QPushButton::clicked, this, [this] {
        if (const QString c = escolherMovimento ? escolherMovimento() : QString(); !c.isEmpty())
            feArquivo->setText(c);
    });
    connect(feCaminhoRetornoBotao, &QPushButton::clicked, this, [this] {
        if (const QString c = escolherRetorno ? escolherRetorno() : QString(); !c.isEmpty())
            feCaminhoRetorno->setText(c);
    });
    connect(EEve, &QLineEdit::textChanged, this, [this] { EEveChange(); });
    connect(BtnImportarDados, &QPushButton::clicked, this, [this] { BtnImportarDadosClick(); });
    // Both file names start empty; the event proposed is the bank's usual one.
    EEve->setText(QStringLiteral("599"));
}

void TfrmRetornoConsignacaoBancoBrasil::EEveChange()
{
    QString nome;
    if (const std::optional<qint64> codigo = textfile::wholeNumber(EEve->text()); codigo && *codigo <= INT32_MAX) {
        db::Query q(*m_ctx.tx, QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :C"));
        q.bind(QStringLiteral("C"), *codigo);
        q.execute();
        if (q.next())
            nome = q.value(0).toString();
    }
    LEvento->setText(nome);
}

bool TfrmRetornoConsignacaoBancoBrasil::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EEve && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (m_ctx.pesquisa)
            if (const auto codigo = ui::EscolherNaPesquisa(*m_ctx.pesquisa, QStringLiteral("cdsFindProventos"),
                                                           QStringLiteral("CODIGO"), this, m_ctx.env))
                EEve->setText(*codigo);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRetornoConsignacaoBancoBrasil::BtnImportarDadosClick()
{
    if (m_rodando)
        return;
    m_rodando = true;
    BtnImportarDados->setEnabled(false);
    VerificacaoRetornoBB v;
    v.tx = m_ctx.tx;
    v.mensagens = m_ctx.env.mensagens;
    v.movimento = feArquivo->text();
    v.retorno = feCaminhoRetorno->text();
    v.evento = EEve->text();
    v.progresso = [this](qint64 atual, qint64 maximo) {
        Gprog->setMaximum(int(std::min<qint64>(maximo, INT_MAX)));
        Gprog->setValue(int(std::min<qint64>(atual, INT_MAX)));
        LProg->setText(QStringLiteral("Progresso: Verificando arquivo de movimento %1 de %2").arg(atual).arg(maximo));
        QApplication::processEvents();
    };
    try {
        verificarRetornoBB(v);
    } catch (...) {
        m_rodando = false;
        BtnImportarDados->setEnabled(true);
        throw;
    }
    m_rodando = false;
    BtnImportarDados->setEnabled(true);
}

} // namespace loans::forms
