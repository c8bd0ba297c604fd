#include "courts/forms/AndamentoTela.h"

#include "ui/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace courts::forms {

void AndamentoTela::passo(const QString& texto, qint64 n, qint64 m)
{
    m_gauge->setMaximum(int(std::min<qint64>(m, INT_MAX)));
    m_gauge->setValue(int(std::min<qint64>(n, INT_MAX)));
    m_status->setText(data::textoPasso(texto, n, m));
    ui::ProgressWindow::letEventsThrough();
}

void AndamentoTela::maximo(qint64 m) { m_gauge->setMaximum(int(std::min<qint64>(m, INT_MAX))); }

} // namespace courts::forms
