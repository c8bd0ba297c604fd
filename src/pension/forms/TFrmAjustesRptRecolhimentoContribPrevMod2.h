#pragma once
// "Relatório de Recolhimento de Contribuições Previdenciárias - Modelo 2": the 51 rows
// of the statement in a grid, where the operator completes amounts and dates before
// printing. F2 edits the current row ("Editando"), Enter keeps the row, Esc cancels
// the edit ("Consultando"). Only the OK button closes the window; nothing is saved
// outside the rows given.

#include "pension/RecolhimentoContribPrev.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace pension::forms {

class TFrmAjustesRptRecolhimentoContribPrevMod2 : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAjustesRptRecolhimentoContribPrevMod2(std::vector<recolhimento::LinhaModelo2>& linhas,
                                                        QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QLabel* LEstado = nullptr;
    QPushButton* bsSkinButton1 = nullptr;

    bool editando() const { return m_editando >= 0; }
    // The keys of the grid, as the operator presses them (also reached through the key events).
    void editar();   // F2
    bool salvar();   // Enter: false, with the reason shown, when a value is not valid
    void cancelar(); // Esc

    // Shows a refusal (tests replace it).
    std::function<void(const QString&)> avisar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void preencherLinha(int linha);
    void estado(bool editando);

    std::vector<recolhimento::LinhaModelo2>& m_linhas;
    int m_editando = -1;
};

} // namespace pension::forms
