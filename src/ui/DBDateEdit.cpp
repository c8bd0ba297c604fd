#include "ui/DBDateEdit.h"

#include "platform/dataset/DatasetError.h"
#include "platform/dataset/Field.h"
#include "ui/ExceptionHook.h"

#include <QAction>
#include <QCalendarWidget>
#include <QRegularExpression>
#include <QStyle>

namespace ui {

DataInvalidaError::DataInvalidaError(const QString& digitado)
    : std::runtime_error(QStringLiteral("Data inválida: \"%1\". Digite a data como dd/mm/aaaa ou só os números "
                                        "(ddmmaaaa).")
                             .arg(digitado.trimmed())
                             .toStdString())
{
}

QString dataComBarras(const QString& digitado)
{
    const QString t = digitado.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    const auto m = digitos.match(t);
    if (!m.hasMatch())
        return digitado;
    return m.captured(1) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(3);
}

DBDateEdit::DBDateEdit(QWidget* parent)
    : DBEdit(parent)
{
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    setMaxLength(10);
    m_calendarAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendarAction->setToolTip(QStringLiteral("Calendário"));
    connect(m_calendarAction, &QAction::triggered, this, &DBDateEdit::showCalendar);
    // The digits alone are a date too; a text that is no date is refused by name.
    link().onWrite = [this](ds::Field& f) {
        const QString texto = dataComBarras(text());
        if (texto != text())
            setText(texto);
        try {
            f.setText(texto);
        } catch (const ds::ConversionError&) {
            throw DataInvalidaError(texto);
        }
    };
    const auto baseRead = link().onRead;
    link().onRead = [this, baseRead](const ds::Field* f) {
        baseRead(f);
        setMaxLength(10);
    };
    const auto baseEditable = link().onEditable;
    link().onEditable = [this, baseEditable](bool editable) {
        baseEditable(editable);
        m_calendarAction->setEnabled(editable);
    };
    m_calendarAction->setEnabled(link().canModify());
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40;
    setMinimumWidth(width);
    setMaximumWidth(width + 20);
}

DBDateEdit::DBDateEdit(DataSource* source, const QString& fieldName, QWidget* parent)
    : DBDateEdit(parent)
{
    link().setFieldName(fieldName);
    link().setDataSource(source);
}

void DBDateEdit::showCalendar()
{
    if (!link().canModify())
        return;
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const ds::Field* f = field();
    const QDate current = f && !f->isNull() ? f->asDate() : QDate();
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate& date) {
        calendar->close();
        pickDate(date);
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

void DBDateEdit::pickDate(const QDate& date)
{
    if (!link().canModify())
        return;
    setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    link().setModified(true);
    commitText();
}

} // namespace ui
