#pragma once
// The one-page yearly tables of the own pension scheme: TRptDemonstrativoN11
// (employer's contributions) and TRptDemonstrativoN12 (contributions withheld
// from the pay). Thirteen lines of payroll total, contribution due and
// contribution paid, and a blank column for the receipts written by hand.
// The paid column repeats the due one (automatico) or shows the texts the
// operator typed, as typed; nothing of it is stored.

#include "pension/Demonstrativos.h"
#include "pension/reports/DemonstrativoFrame.h"

#include "platform/report/Report.h"

#include <array>

namespace pension::reports {

struct DadosTabelaContribuicoes
{
    TabelaContribuicoes tabela;
    bool automatico = true;
    std::array<QString, kLinhas> recolhidas; // the typed texts when not automatico
};

// "R$ ###,###,##0.00" of an amount.
QString textoReais(sys::Currency v);

// The table's rows: MES, TOTAL, DEVIDA, RECOLHIDA (texts as printed).
report::DataSource linhasTabela(const DadosTabelaContribuicoes& d);

enum class Demonstrativo { N11, N12 };

// The report; the frame's regime caption follows the table's regime.
// `foraDaPatronal`, when not empty, is printed after the table (the own scheme's bonds left out of the employer share).
report::Report definicaoTabela(Demonstrativo qual, CabecalhoDemonstrativo cabecalho, Regime regime,
                               const QString& foraDaPatronal = {});

struct TRptDemonstrativoN11
{
    static report::Report definicao(const CabecalhoDemonstrativo& c, Regime r) { return definicaoTabela(Demonstrativo::N11, c, r); }
};
struct TRptDemonstrativoN12
{
    static report::Report definicao(const CabecalhoDemonstrativo& c, Regime r) { return definicaoTabela(Demonstrativo::N12, c, r); }
};

} // namespace pension::reports
