#pragma once
// The progress window of report filters that prepare rows one by one. Its
// owner (the filter form) is disabled while it shows and enabled again when it
// closes, also when the run stops early; closing only hides it, and it goes
// away with its owner.

#include "ui/ProgressWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class TFrmProgressoRpt : public ProgressWindow
{
    Q_OBJECT

public:
    explicit TFrmProgressoRpt(QWidget* owner);

    QLabel* LProg = nullptr;
    QProgressBar* Pb = nullptr;
    QPushButton* BtnCancelar = nullptr;

    void setMax(int max);
    // "Registro n de <max>", lets pending window messages through, then the bar at n.
    void setProgress(int n);
    // Whether "Cancelar" was pressed: the run stops at its next step and leaves nothing
    // half-written.
    bool cancelado() const { return m_cancelado; }
    // A report progress step: shows `done` of `total` and says whether to go on.
    bool avancar(int done, int total);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_cancelado = false;
};

} // namespace ui
