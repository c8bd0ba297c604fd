/*
 * Shows the row count of a running report and records a press of the cancel button. The run calls
 * avancar() for each step, which updates the text and the bar and returns false once a cancel was
 * pressed.
 */
#include "ui/TFrmProgressoRpt.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

TFrmProgressoRpt::TFrmProgressoRpt(QWidget* owner)
    : ProgressWindow(owner)
{
    setObjectName(QStringLiteral("FrmProgressoRpt"));
    setWindowTitle(QStringLiteral("Preparando informações"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    LProg = new QLabel(this);
    LProg->setObjectName(QStringLiteral("LProg"));
    LProg->setAlignment(Qt::AlignCenter);
    Pb = new QProgressBar(this);
    Pb->setObjectName(QStringLiteral("Pb"));
    Pb->setValue(0);
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(BtnCancelar, &QPushButton::clicked, this, [this] {
        // The press only sets the flag; the run learns of it from the next avancar() result.
        m_cancelado = true;
        BtnCancelar->setEnabled(false);
    });
    layout->addWidget(LProg);
    layout->addWidget(Pb);
    layout->addWidget(BtnCancelar, 0, Qt::AlignHCenter);
    setMinimumWidth(340);
}

void TFrmProgressoRpt::setMax(int max)
{
    Pb->setRange(0, std::max(0, max));
}

void TFrmProgressoRpt::setProgress(int n)
{
    // The total in the text is the bar's maximum, so setMax() has to come first.
    LProg->setText(QStringLiteral("Registro %1 de %2").arg(n).arg(Pb->maximum()));
    letEventsThrough();
    Pb->setValue(std::clamp(n, Pb->minimum(), Pb->maximum()));
}

bool TFrmProgressoRpt::avancar(int done, int total)
{
    // A total of 0 or less keeps the range already set.
    if (total > 0 && total != Pb->maximum())
        setMax(total);
    setProgress(done);
    // Read after setProgress(), so a click delivered while events went through stops the run at
    // this same step.
    return !m_cancelado;
}

void TFrmProgressoRpt::showEvent(QShowEvent* e)
{
    // Centred on the screen.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    ProgressWindow::showEvent(e);
}

} // namespace ui
