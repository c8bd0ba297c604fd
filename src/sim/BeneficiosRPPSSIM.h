#pragma once
// The own pension scheme's benefit files of a SIM competence: BS (record 973), the retirees and
// the active agents on a health, maternity or imprisonment leave, and PN (record 974), the
// pensioners. A benefit the history database already holds is not sent again; a file left
// without lines is not kept.
//
//   const QStringList bs = sim::linhasBS(fonte, analisador, p, false);
//
// Each file reads its bonds in one grouped statement (BS: one for the retirees, one for the
// leaves); the integration flow's organ and unit codes come from one read of INTEGRAFOL220.

#include "sim/FolhasPagamentoSIM.h"

namespace sim {

// The cessation reason of a leave by its SEFIP return code (Z1 to Z6; empty for any other).
QString motivoCessacaoSIM(const QString& codigoRetorno);

// The files' selections: BS the retirees' and the leaves', PN the pensioners'.
std::vector<LeituraSIM> leiturasBS(const ParametrosGeracao& p);
std::vector<LeituraSIM> leiturasPN(const ParametrosGeracao& p);

// The lines of the BS and PN files. With `integracao` the organ and unit are the accounting
// integration's (INTEGRAFOL220 of the year by the organ's and the sector's numbers, zero-filled
// to 3); otherwise the court codes of the bond's organ and budget unit.
QStringList linhasBS(const FonteGerador& f, AnalisadorSIM& analisador, const ParametrosGeracao& p, bool integracao);
QStringList linhasPN(const FonteGerador& f, AnalisadorSIM& analisador, const ParametrosGeracao& p, bool integracao);

// Write the file at `caminho`; with no line a file there is removed.
void processaBS(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);
void processaPN(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);

} // namespace sim
