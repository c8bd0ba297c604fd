#include "ui/ProgressWindow.h"

#include <QCoreApplication>
#include <QWindow>

namespace ui {

ProgressWindow::ProgressWindow(QWidget* blocked)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_blocked(blocked)
{
    if (blocked)
        connect(blocked, &QObject::destroyed, this, &QObject::deleteLater);
}

void ProgressWindow::letEventsThrough()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void ProgressWindow::showEvent(QShowEvent* e)
{
    // Kept above the window it belongs to, as a child window would be.
    if (m_blocked && windowHandle() && m_blocked->window()->windowHandle())
        windowHandle()->setTransientParent(m_blocked->window()->windowHandle());
    if (m_blocked && m_blocked->isEnabled()) {
        m_blocked->setEnabled(false);
        m_disabledIt = true;
    }
    QDialog::showEvent(e);
}

void ProgressWindow::hideEvent(QHideEvent* e)
{
    if (m_blocked && m_disabledIt)
        m_blocked->setEnabled(true);
    m_disabledIt = false;
    QDialog::hideEvent(e);
}

} // namespace ui
