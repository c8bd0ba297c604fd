#pragma once
// "Eventos Rescisão": the choice among two or more events of one rescission
// category. The row current when the dialog closes, with "&OK" or otherwise,
// is the choice.

#include "leave/CalculoRescisao.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace leave::forms {

class TFrmEveFeriasRescisao : public QDialog
{
    Q_OBJECT

public:
    TFrmEveFeriasRescisao(const QString& nomeCategoria, const std::vector<EventoRescisao>& eventos,
                          QWidget* parent = nullptr);

    // The event of the current row.
    std::int64_t escolhido() const;

    QTableWidget* grid() const { return m_grid; }
    QLabel* rotulo() const { return m_rotulo; }
    QPushButton* btnOK() const { return m_ok; }

private:
    std::vector<EventoRescisao> m_eventos;
    QLabel* m_rotulo = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace leave::forms
