#pragma once
// The service-time register's rule on save: a period lies in one calendar
// year, and the days not counted as service (absences, suspensions, leaves,
// other) fit in the period, both ends counted as the service-time
// certificate counts them.

#include <QDate>
#include <QString>

namespace employees {

inline const QString kMsgPeriodoMesmoAno = QStringLiteral("O período deve conter o mesmo Ano");
inline const QString kMsgPeriodoNegativo =
    QStringLiteral("O Funcionário não poderá ter valor negativo com relação ao período trabalhado");

struct PeriodoTempoServico
{
    QDate inicio;
    QDate fim;
    int faltas = 0;
    int suspensao = 0;
    int licenca = 0;
    int outros = 0;
};

enum class RecusaTempoServico { Nenhuma, AnoDiferente, DiasExcedidos };

// Days of the period, first and last day included (0 or less when the end comes first).
int diasDoPeriodo(const QDate& inicio, const QDate& fim);

// Why a period cannot be saved; the year is checked before the days. An end
// before the start is refused by the days rule. Missing dates are left to the
// required-field rule of the save.
RecusaTempoServico verificarTempoServico(const PeriodoTempoServico& p);

} // namespace employees
