#pragma once
// "FrmMemoEditor": a small window that shows a long text in one memo filling it.
// The window has no code of its own: its caller writes the memo's text and
// settings. `mostrar` is how the callers use it: made without an owner, the text
// read-only, shown modally and freed when it closes.

#include <QDialog>

#include <functional>

class QPlainTextEdit;

namespace ui {

class TFrmMemoEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmMemoEditor(QWidget* parent = nullptr);

    QPlainTextEdit* Men = nullptr;

    // Shows `texto` read-only in a new window, modally, and frees the window when it
    // closes. `aoMostrar`, when given, is called with the window once it is shown (tests).
    static void mostrar(const QString& texto, const std::function<void(TFrmMemoEditor&)>& aoMostrar = {});
};

} // namespace ui
