#pragma once
// The municipality of an IBGE code (TfFolha.ACHA_MUNICIPIO), used by the
// employee and entity registers and the pension reports to show the name and
// state beside the code.

#include "data/FuncaoGeralSql.h"

#include <QString>

class TDmAux;

namespace app {

// Runs the lookup on the auxiliary module's municipality list (TblMunicipio,
// which keeps the looked-up row afterwards) through SelectSQL: `nome` and `uf`
// become NOME_MUNICIPIO and COD_UF of the municipality with that COD_IBGE,
// both empty when the code is empty (nothing runs then) or no municipality
// has it. The code is bound as a parameter, as given; a code longer than the
// column finds nothing. A failing query raises through SelectSQL (the
// statement saved and the failure shown first), leaving `nome` and `uf`
// untouched.
void ACHA_MUNICIPIO(TDmAux& dmAux, const FuncaoGeral::SqlEnv& env, const QString& codigoIbge, QString& nome,
                    QString& uf);

} // namespace app
