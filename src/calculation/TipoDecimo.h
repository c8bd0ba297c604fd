#pragma once
// The thirteenth-salary code as the engines receive it, and its conversion
// from and to the letter of FOLHA.TIPODECIMO.

#include <QString>

namespace calculation {

// In this order: none ('N'), advance ('A'), final ('F'), item of a rescission ('R').
enum TTipoDecimo { tdNone = 0, tdAdiantamento = 1, tdFinal = 2, tdRescisao = 3 };

// "F" tdFinal, "A" tdAdiantamento, "R" tdRescisao, any other text tdNone.
TTipoDecimo StringTipoDecimo(const QString& sTipoDecimo);
// tdAdiantamento "A", tdFinal "F", tdRescisao "R", otherwise "N".
QString TipoDecimoString(TTipoDecimo TipoDecimo);

} // namespace calculation
