#include "payroll/Diarias.h"

namespace payroll {

std::optional<sys::Currency> diasDaDiaria(const QDate& inicio, const QDate& fim)
{
    if (!inicio.isValid() || !fim.isValid())
        return std::nullopt;
    return sys::Currency::fromUnits(inicio.daysTo(fim) + 1);
}

std::optional<sys::Currency> valorDaDiaria(const std::optional<sys::Currency>& unitario,
                                           const std::optional<sys::Currency>& dias)
{
    if (!unitario || !dias)
        return std::nullopt;
    return (*unitario * *dias).roundedTo(2);
}

sys::Currency meiaDiaria(sys::Currency dias, bool marcada)
{
    const sys::Currency meia = sys::Currency::fromRaw(sys::Currency::Scale / 2);
    return marcada ? dias - meia : dias + meia;
}

QString validarDatasDiaria(const QDate& ato, const QDate& inicio, const QDate& fim)
{
    if (ato.isValid() && inicio.isValid() && (ato > inicio || ato.year() != inicio.year()))
        return kMsgDataAto;
    if (inicio.isValid() && fim.isValid() && inicio > fim)
        return kMsgInicioFim;
    return {};
}

} // namespace payroll
