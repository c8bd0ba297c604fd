#pragma once
// A date typed as "dd/mm/aaaa" over the mask "  /  /    ", with a calendar to
// pick from (titled "Selecione a Data"). Empty means no date; a text that is
// not a day of the calendar is reported by the filter that reads it.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace ui {

class CampoData : public QLineEdit
{
    Q_OBJECT

public:
    explicit CampoData(QWidget* parent = nullptr);

    // No digit typed.
    bool vazio() const;
    // Filled and a real day.
    bool valida() const;
    // The date typed; invalid when empty or not a real day.
    QDate data() const;
    void setData(const QDate& d);
    void limpar();

    // Opens the calendar on the typed day (today when none); it stays open
    // until a day is picked or it is closed.
    QCalendarWidget* abrirCalendario();

private:
    QAction* m_calendario = nullptr;
};

} // namespace ui
