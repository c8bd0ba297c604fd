#pragma once
// The progress window of the carrying forward of recurring items: a message,
// a progress text and a bar. The caller writes LMensagem and updates the
// window once per employee; it frees itself when closed.

#include "ui/ProgressWindow.h"

class QLabel;
class QProgressBar;

namespace ui {

class TFrmProgresso : public ProgressWindow
{
    Q_OBJECT

public:
    explicit TFrmProgresso(QWidget* blocked = nullptr);

    QLabel* Lprogresso = nullptr;     // "progresso"
    QLabel* LMensagem = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Employee n of m: the bar at n, "Funcionario n de m", and the screen repaints.
    void atualizar(int n, int total);

protected:
    // Shown modeless, it frees itself on close (ui::TfrmBase: how a form is owned): made with
    // new, never on the stack, and never deleted by its maker.
    ~TFrmProgresso() override = default;
};

} // namespace ui
