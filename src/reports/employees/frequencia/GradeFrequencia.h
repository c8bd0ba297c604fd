#pragma once
// The texts of the monthly attendance sheet: the day grid written in a
// fixed-pitch memo, and the identification lines of the bond.

#include "reports/employees/frequencia/Feriados.h"

#include <QString>
#include <QStringList>

namespace reports_employees {

// The day names by ISO weekday (1 = Monday): "Segunda" ... "Domingo".
QString nomeDiaSemana(int isoDia);

// The grid lines of month `mes` (1..12) of `ano`. Single shift marks holidays
// only with `feriado`; the two-shift grid always marks them. Descriptions are
// printed whole (a long one pushes its closing bars to the right).
QStringList gradeFrequencia(int ano, int mes, bool turnoUnico, bool feriado, const TabelaFeriados& feriados);

// "0000012 NAME": the code padded with zeros to seven, a blank, the name.
QString codigoNomeFicha(const QString& codigo, const QString& nome);
// The registration padded with blanks to eight, then the name.
QString empregadoFicha(const QString& matricula, const QString& nome);
// The eleven stored digits as ddd.ddd.ddd-dd (a shorter text as far as it goes).
QString cpfFicha(const QString& cpf);

} // namespace reports_employees
