/*
 * Builds a window with a message, a bar and a counter, and moves it forward one employee at a
 * time.
 */
#include "ui/TFrmProgresso.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ui {

TFrmProgresso::TFrmProgresso(QWidget* blocked)
    : ProgressWindow(blocked)
{
    setObjectName(QStringLiteral("FrmProgresso"));
    setWindowTitle(QStringLiteral("Progresso"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    LMensagem = new QLabel(this);
    LMensagem->setObjectName(QStringLiteral("LMensagem"));
    LMensagem->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    Lprogresso = new QLabel(QStringLiteral("progresso"), this);
    Lprogresso->setObjectName(QStringLiteral("Lprogresso"));
    Lprogresso->setAlignment(Qt::AlignCenter);
    layout->addWidget(LMensagem);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Lprogresso);
    setMinimumWidth(360);
    setFixedHeight(sizeHint().height());
}

void TFrmProgresso::atualizar(int n, int total)
{
    // The range is reset when the total differs from the bar's maximum; a total of 0 gives 0 to 0,
    // which Qt draws as a busy bar.
    if (ProgressBar1->maximum() != total)
        ProgressBar1->setRange(0, std::max(0, total));
    // Only the bar is clamped: 12 of 10 fills it at 10, while the text below still reads 12 of 10.
    ProgressBar1->setValue(std::clamp(n, 0, std::max(0, total)));
    Lprogresso->setText(QStringLiteral("Funcionário %1 de %2").arg(n).arg(total));
    letEventsThrough();
}

} // namespace ui
