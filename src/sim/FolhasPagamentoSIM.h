#pragma once
// The payroll totals file FP of a SIM competence (record 958): one line per court organ, court
// budget unit and court payroll category (AN, AC, AD, IN, IC, ID, PN, PC, PD) whose budgetary
// credits are above zero, with its deductions, extra-budgetary credits, the municipal pension
// base and contributions, and the two contribution rates.
//
//   const QStringList linhas = sim::linhasFP(fonte, p, nomeArquivo);
//   sim::GeraArquivoSIM(linhas, caminho);   // or sim::processaFP(ctx, p, caminho)
//
// The pay rows are read in one grouped statement for the whole competence; the advance of the
// 13th salary, the maternity-leave twelfth and each pension view in one grouped statement each.

#include "sim/GeracaoSIM.h"
#include "sim/RegistrosSIM.h"

#include <QStringList>

#include <vector>

namespace sim {

// What a generator over the payroll tables reads from: the main database, the failed-statement
// environment (root and message window) and the progress display.
struct FonteGerador
{
    db::Transaction& tx;
    FuncaoGeral::SqlEnv env;
    ProgressoSIM* progresso = nullptr;
};

// A selection a generator reads, with its bound values: the benchmark reads the same rows raw.
struct LeituraSIM
{
    QString sql;
    FuncaoGeral::SqlParams params;
};

// The FP file's selections: the competence's pay rows grouped by court organ, unit and category,
// and the two municipal pension views.
std::vector<LeituraSIM> leiturasFP(const ParametrosGeracao& p);

// The court payroll category of a situation ("1", "2", "3": first character) and a court payroll
// type ("N", "C", "O", "D"); empty when either is outside them. "O" is written as "C".
QString categoriaFolhaSIM(const QString& situacao, const QString& tipoTcm);

// The emission date of a court payroll type: normal for "N", complementary for "C" and "O",
// 13th salary for "D"; invalid for any other.
QDate emissaoTipoSIM(const ParametrosGeracao& p, const QString& tipoTcm);

// The FP records of the competence, in organ, unit and category order. A pay row of the
// competence in a court posting whose organ or budget unit has no court code, or a category
// written for a court unit that no UNID_ORC row carries with both court codes, stops the run:
// the message naming them is shown and data::MessageShownError raised.
std::vector<RegistroFP> registrosFP(const FonteGerador& f, const ParametrosGeracao& p, const QString& nomeArquivo);

// Writes the FP file at `caminho` (an empty file when no category qualifies).
void processaFP(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);

} // namespace sim
