#pragma once
// The status window of batch runs: the run's description, a gauge and a
// progress text. The run opens it (not modally), updates it once per record
// and closes it at its end. The operator cannot close it: it has no border
// icons, and Alt+F4 or any close from the window system is refused while the
// run goes on; the run's own close always goes through. A run that can undo
// itself shows "Cancelar": the operator's cancel is then asked by the run
// between its steps.

#include "ui/ProgressWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class TFrmStatus : public ProgressWindow
{
    Q_OBJECT

public:
    // `blocked`: the form kept disabled while the window is open (the
    // competence form during the payroll opening).
    explicit TFrmStatus(QWidget* blocked = nullptr);

    QLabel* LStatus = nullptr;        // "Aguarde enquanto o sistema processa as informações"
    QProgressBar* GProg = nullptr;
    QLabel* Lprog = nullptr;          // "Progresso"
    QPushButton* BTNCancelar = nullptr;   // "Cancelar": hidden unless the run can be cancelled

    // Gauge from 0 to `total`, at 0.
    void iniciar(int total);
    // Record n of m: the gauge at n, "Registro n de m", and the screen repaints.
    void atualizar(int n, int total);
    // The run's close (as close() from the code): always goes through. The
    // window frees itself.
    void fechar();

    // Shows "Cancelar" (a run that leaves nothing done when cancelled).
    void permitirCancelar();
    // Whether the operator pressed "Cancelar"; the run stops at its next step.
    bool cancelado() const { return m_cancelado; }

    // Whether a close would now go through (false after the operator's Alt+F4).
    bool fecha() const { return m_fecha; }

protected:
    // Shown modeless, it frees itself on close (ui::TfrmBase: how a form is owned): made with
    // new, never on the stack, and never deleted by its maker.
    ~TFrmStatus() override = default;

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_fecha = true;
    bool m_closingByRun = false;
    bool m_cancelado = false;
};

} // namespace ui
