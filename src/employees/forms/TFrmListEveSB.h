#pragma once
// "Selecione o evento": the base-salary events offered when a bond is given a
// base salary and more than one event is a base-salary event. Only "OK"
// chooses (the current row); closing the dialog any other way chooses none.
// The same picker offers the events of another category with its own text
// (the vacation-third events of a payroll that pays vacations).

#include "employees/AtivacaoVinculo.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QTableWidget;

namespace employees::forms {

class TFrmListEveSB : public QDialog
{
    Q_OBJECT

public:
    // `texto` above the list; empty: the base-salary events' text.
    explicit TFrmListEveSB(const QList<EventoSalarioBase>& eventos, QWidget* parent = nullptr,
                           const QString& texto = {});

    QTableWidget* grade() const { return m_grade; }
    QPushButton* btnOk() const { return m_ok; }
    // The row current when "OK" was pressed; none otherwise.
    std::optional<int> escolhido() const { return m_escolhido; }

    // Shows the dialog modally and answers the choice.
    static std::optional<int> escolher(const QList<EventoSalarioBase>& eventos, QWidget* parent,
                                       const QString& texto = {});

private:
    QTableWidget* m_grade = nullptr;
    QPushButton* m_ok = nullptr;
    std::optional<int> m_escolhido;
};

} // namespace employees::forms
