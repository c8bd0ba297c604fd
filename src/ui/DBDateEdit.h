#pragma once
// A date entry bound to a date field: typed as "dd/mm/aaaa" (an empty text
// clears the field), with a calendar to pick from. The field's own text hook
// (the data module's date entry) decides what an impossible date does.

#include "ui/DBEdit.h"

class QCalendarWidget;

namespace ui {

class DBDateEdit : public DBEdit
{
    Q_OBJECT

public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    DBDateEdit(DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    // Opens the calendar on the field's date (today when empty); does nothing
    // while the field cannot be changed.
    void showCalendar();
    // What picking a day in the calendar does.
    void pickDate(const QDate& date);

private:
    QAction* m_calendarAction = nullptr;
};

} // namespace ui
