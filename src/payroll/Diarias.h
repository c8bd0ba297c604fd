#pragma once
// Per diems: the number of days of a trip (both dates counted, half a day
// less with a half per diem), its value, and the date checks of a save.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

#include <optional>

namespace payroll {

inline const QString kMsgDataAto =
    QStringLiteral(" A data do ato deve ser menor ou igual ao início da diária e estar no mesmo exercício.");
inline const QString kMsgInicioFim = QStringLiteral(" A data do início da diária deve ser menor a data de fim.");
inline const QString kMsgDiariaSemVinculo = QStringLiteral("A matrícula %1 não pertence a nenhum vínculo.");

// FIM − INICIO + 1 days; nothing while either date is empty.
std::optional<sys::Currency> diasDaDiaria(const QDate& inicio, const QDate& fim);

// Unit value × days, to the cent; nothing unless both are given.
std::optional<sys::Currency> valorDaDiaria(const std::optional<sys::Currency>& unitario,
                                           const std::optional<sys::Currency>& dias);

// Half a day off (marked) or back (unmarked).
sys::Currency meiaDiaria(sys::Currency dias, bool marcada);

// The save's checks in order: the act on or before the start and in its year,
// then the start not after the end. The first message that applies, or empty.
// An empty date is left to the required-field check.
QString validarDatasDiaria(const QDate& ato, const QDate& inicio, const QDate& fim);

} // namespace payroll
