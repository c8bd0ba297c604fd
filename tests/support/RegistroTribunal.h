#pragma once
// A court record (FUNCIONARIO_TCMCE) for a bond of the fixture, with an act number or none,
// its other columns filled with fixed values.

#include "platform/db/Db.h"

#include <QString>

namespace testsupport {

inline void registroTribunal(db::Transaction& tx, const QString& matricula, const QString& numExped)
{
    tx.execute("INSERT INTO FUNCIONARIO_TCMCE (MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
               "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, "
               "DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) SELECT MATRICULA, CD_FUNCIONA, '2020-01-01', '01', "
               "'C', 'A', 'E', 'E', 'P', :N, '2020-01-01', 'A', '1', '2020-01-01', '2020-01-01', 'L' "
               "FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M",
               {{"N", numExped}, {"M", matricula}});
}

} // namespace testsupport
