#include "ui/TFrmStatus.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TFrmStatus::TFrmStatus(QWidget* blocked)
    : ProgressWindow(blocked)
{
    setObjectName(QStringLiteral("FrmStatus"));
    setWindowTitle(QStringLiteral("ZevorOzoze - Folha de Pagamento"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    LStatus = new QLabel(QStringLiteral("Aguarde enquanto o sistema processa as informações"), this);
    LStatus->setObjectName(QStringLiteral("LStatus"));
    LStatus->setAlignment(Qt::AlignCenter);
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setRange(0, 100);
    GProg->setValue(0);
    Lprog = new QLabel(QStringLiteral("Progresso"), this);
    Lprog->setObjectName(QStringLiteral("Lprog"));
    Lprog->setAlignment(Qt::AlignCenter);
    layout->addWidget(LStatus);
    layout->addWidget(GProg);
    layout->addWidget(Lprog);
    BTNCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    BTNCancelar->setAutoDefault(false);
    BTNCancelar->hide();
    layout->addWidget(BTNCancelar, 0, Qt::AlignCenter);
    connect(BTNCancelar, &QPushButton::clicked, this, [this] {
        // Asked once: the run stops at its next step and undoes what it did.
        m_cancelado = true;
        BTNCancelar->setEnabled(false);
    });
    setMinimumWidth(380);
}

void TFrmStatus::permitirCancelar()
{
    BTNCancelar->show();
}

void TFrmStatus::iniciar(int total)
{
    GProg->setRange(0, std::max(0, total));
    GProg->setValue(0);
    letEventsThrough();
}

void TFrmStatus::atualizar(int n, int total)
{
    if (GProg->maximum() != total)
        GProg->setRange(0, std::max(0, total));
    GProg->setValue(std::clamp(n, 0, std::max(0, total)));
    Lprog->setText(QStringLiteral("Registro %1 de %2").arg(n).arg(total));
    letEventsThrough();
}

void TFrmStatus::fechar()
{
    m_closingByRun = true;
    m_fecha = true;
    close();
}

void TFrmStatus::keyPressEvent(QKeyEvent* e)
{
    // Alt+F4: the operator's close shortcut; the close it causes is refused.
    if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)) {
        m_fecha = false;
        e->accept();
        return;
    }
    // Esc would reject the dialog: refused the same way.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    ProgressWindow::keyPressEvent(e);
}

void TFrmStatus::closeEvent(QCloseEvent* e)
{
    // A close from the window system (Alt+F4, the window's menu) is the
    // operator's; only the run closes this window.
    if (e->spontaneous() && !m_closingByRun) {
        m_fecha = false;
        e->ignore();
        return;
    }
    // The run's close (close() from the code) always goes through.
    m_fecha = true;
    ProgressWindow::closeEvent(e);
}

} // namespace ui
