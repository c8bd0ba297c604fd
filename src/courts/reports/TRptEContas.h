#pragma once
// "RELATÓRIO CONSOLIDADO DA GERAÇÃO DO ECONTAS": the readable lines of the records an e-Contas
// generation wrote, in their order, grouped by runs of one record type under the type's heading.
// The lines stream through a cursor, so a generation of any size prints in flat memory.
//
//   const report::Document doc = TRptEContas::documento(ctx, leitor);

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

#include <functional>

namespace courts::econtas::reports {

// One readable line of a record: its type ("010" ... "043") and its text (lines joined by CR).
struct LinhaResumo
{
    QString tipoReg;
    QString linha;
};
// Gives the next line; false after the last.
using LeitorResumo = std::function<bool(LinhaResumo&)>;

class TRptEContas
{
public:
    // The heading of a group by its record type read as a whole number; a type without a heading
    // of its own keeps the heading before it. 42 (per diems) is headed "Diárias".
    static QString titulo(const QString& tipoReg, const QString& anterior);

    static report::Report definicao(const report::EntityInfo& entidade);
    // The lines as the layout reads them (TIPOREG, LINHA, TITULO), a CR becoming a line break.
    static report::DataSource dados(LeitorResumo leitor, int esperadas = 0);
    static report::Document documento(const FuncaoGeral::DbCtx& c, LeitorResumo leitor, int esperadas = 0);
};

} // namespace courts::econtas::reports
