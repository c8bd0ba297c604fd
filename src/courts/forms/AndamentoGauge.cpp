#include "courts/forms/AndamentoGauge.h"

#include "ui/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>

#include <climits>

namespace courts::forms {

void AndamentoGauge::passo(const QString& texto, qint64 n, qint64 m)
{
    if (m_relogio.isValid() && m_relogio.elapsed() < 100 && n != m)
        return;
    m_relogio.start();
    if (m_gauge) {
        m_gauge->setMaximum(int(std::min<qint64>(std::max<qint64>(m, n), INT_MAX)));
        m_gauge->setValue(int(std::min<qint64>(n, INT_MAX)));
    }
    if (m_rotulo)
        m_rotulo->setText(m > 0 ? data::textoPasso(texto, n, m) : texto);
    ui::ProgressWindow::letEventsThrough();
}

void AndamentoGauge::maximo(qint64 m)
{
    if (m_gauge)
        m_gauge->setMaximum(int(std::min<qint64>(m, INT_MAX)));
}

} // namespace courts::forms
