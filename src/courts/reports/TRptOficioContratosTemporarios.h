#pragma once
// The letters on temporary hirings: one letter per managing unit on a page of its own, with
// the letter's text, the list of contracts, the declaration, the place and date and the
// officer's signature line. The monthly letter (RLGMensal) lists the contracts of the month,
// the four-month letter (RLGQuad) their terms and the employer's charges too.

#include "courts/OficioTemporarios.h"
#include "platform/report/Report.h"

namespace courts::oficio::reports {

class TRptOficioContratosTemporarios
{
public:
    // The rows as the report prints them: per managing unit its letter text (TEXTO) and number
    // (NUMERO_OFICIO), and the running number of the list (ORDEM) restarting at 1; the counter
    // advances once per unit.
    static report::DataSource dados(const FuncaoGeral::DbCtx& c, const OpcoesOficio& o,
                                    const std::vector<LinhaOficio>& linhas);
    static report::Report definicao(TipoOficio tipo, const QString& localEData);
    static report::Document documento(const FuncaoGeral::DbCtx& c, const OpcoesOficio& o,
                                      const std::vector<LinhaOficio>& linhas, const QDate& hoje);
};

} // namespace courts::oficio::reports
