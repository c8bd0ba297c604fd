#pragma once
// The progress of a court export on its form: the gauge sized and moved, the status label
// showing the step with "n de m", and the window's events let through.

#include "data/ExportacaoTribunal.h"

class QLabel;
class QProgressBar;

namespace courts::forms {

class AndamentoTela : public data::AndamentoExportacao
{
public:
    AndamentoTela(QProgressBar* gauge, QLabel* status) : m_gauge(gauge), m_status(status) {}
    void passo(const QString& texto, qint64 n, qint64 m) override;
    void maximo(qint64 m) override;

private:
    QProgressBar* m_gauge;
    QLabel* m_status;
};

} // namespace courts::forms
