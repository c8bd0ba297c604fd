#pragma once
// "Calculadora": a small four-operation calculator for the operator, usable
// from the keyboard alone (digits, comma or point, + - * /, Enter or "=",
// Backspace, Delete or "C" to clear, Esc to close). The arithmetic is exact
// decimal (sys::Currency, four places).

#include "platform/system/Currency.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace ui {

class TFrmCalculadora : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCalculadora(QWidget* parent = nullptr);

    // Feeds one key as typed ('0'..'9', ',', '.', '+', '-', '*', '/', '=', 'C', '\b').
    void tecla(QChar c);
    QString visor() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void aplicarPendente();
    void mostrar(sys::Currency v);

    QLineEdit* m_visor = nullptr;
    QString m_entrada;                     // what is being typed
    std::optional<sys::Currency> m_acumulado;
    QChar m_operacao;
    bool m_erro = false;
};

} // namespace ui
