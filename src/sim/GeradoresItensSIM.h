#pragma once
// The SIM files of the remuneration items and of their grants to the agents:
//   IR, the items the court does not know yet (record 954);
//   ER, the items extinguished in the competence (record 955);
//   CR, the grant of each item paid to an agent in the competence, with the imported grants
//       (record 956);
//   SR, the grants suspended in the competence (record 957).
// Each writes the file at `caminho`; a file with no line is not left there.

#include "sim/GeracaoSIM.h"

namespace sim {

void processaIREM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);
void processaER(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);
void processaCR(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);
void processaSR(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);

} // namespace sim
