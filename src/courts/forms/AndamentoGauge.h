#pragma once
// The progress of a court export on a form's gauge and label: the gauge's maximum and value,
// the label's step text, and the window's events let through now and then (not on every
// row, which would cost more than the row).

#include "data/ExportacaoTribunal.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace courts::forms {

class AndamentoGauge : public data::AndamentoExportacao
{
public:
    AndamentoGauge(QProgressBar* gauge, QLabel* rotulo) : m_gauge(gauge), m_rotulo(rotulo) {}
    void passo(const QString& texto, qint64 n, qint64 m) override;
    void maximo(qint64 m) override;
    bool cancelado() const override { return false; }

private:
    QProgressBar* m_gauge;
    QLabel* m_rotulo;
    QElapsedTimer m_relogio;
};

} // namespace courts::forms
