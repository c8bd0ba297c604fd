#pragma once
// A date entry bound to a date field: typed as "dd/mm/aaaa" or as the digits
// alone ("ddmmaaaa", "ddmmaa"); an empty text clears the field; a calendar to
// pick from. The field's own text hook (the data module's date entry) decides
// what an impossible date does; without one the date is refused with
// DataInvalidaError, whose text tells the operator.

#include "ui/DBEdit.h"

#include <stdexcept>

class QCalendarWidget;

namespace ui {

// A typed date that is not a day of the calendar. The application's handler
// shows its text as it is.
class DataInvalidaError : public std::runtime_error
{
public:
    explicit DataInvalidaError(const QString& digitado);
};

// "15031985" as "15/03/1985", "150385" as "15/03/85"; any other text as typed.
QString dataComBarras(const QString& digitado);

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
