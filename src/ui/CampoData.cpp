/*
 * Keeps a date as masked text in a line edit: the QDate is parsed from that text on demand, and a
 * day clicked in the pop-up calendar is written back through setData.
 */
#include "ui/CampoData.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

namespace ui {

CampoData::CampoData(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999; "));
    m_calendario = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendario->setToolTip(QStringLiteral("Selecione a Data"));
    connect(m_calendario, &QAction::triggered, this, [this] { abrirCalendario(); });
    const int largura = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40;
    setMinimumWidth(largura);
    setMaximumWidth(largura + 20);
}

bool CampoData::vazio() const
{
    // The mask's slashes stay in text() when nothing is typed, so isEmpty() would not detect an
    // empty field.
    for (const QChar ch : text())
        if (ch.isDigit())
            return false;
    return true;
}

QDate CampoData::data() const
{
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

bool CampoData::valida() const
{
    // 31/02/2024 has digits, so it is not empty, yet it parses to no date and fails here.
    return !vazio() && data().isValid();
}

void CampoData::setData(const QDate& d)
{
    if (d.isValid())
        setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    else
        limpar();
}

void CampoData::limpar()
{
    setText(QString());
}

QCalendarWidget* CampoData::abrirCalendario()
{
    // Qt::Dialog makes this child a window of its own, placed in global coordinates; it is
    // destroyed on closing, so the returned pointer must not be used after that.
    auto* calendario = new QCalendarWidget(this);
    calendario->setWindowFlags(Qt::Dialog);
    calendario->setWindowTitle(QStringLiteral("Selecione a Data"));
    calendario->setAttribute(Qt::WA_DeleteOnClose);
    calendario->setSelectedDate(valida() ? data() : QDate::currentDate());
    connect(calendario, &QCalendarWidget::clicked, this, [this, calendario](const QDate& d) {
        setData(d);
        calendario->close();
    });
    calendario->move(mapToGlobal(QPoint(0, height())));
    calendario->show();
    return calendario;
}

} // namespace ui
