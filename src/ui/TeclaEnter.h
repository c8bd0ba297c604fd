#pragma once
// Enter in the program's forms moves to the next control, as Tab does. A
// grid or list keeps the focus (its own Enter), and a focused button is
// pressed by its own Enter before the form sees the key.

class QKeyEvent;
class QWidget;

namespace ui {

// Whether `e` is an Enter the form should answer by moving to the next
// control, the focus being on `foco`.
bool enterAvanca(const QKeyEvent* e, const QWidget* foco);

} // namespace ui
