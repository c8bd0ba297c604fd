#pragma once
// The band reports of the demonstratives N14 (TRptDemonstrativo14), N15
// (TrptDemonstrativoN15) and N25 (TrptDemonstrativo25): landscape letter, the
// fixed parts of the demonstratives' frame, one line per row of
// pension::linhasN14 / linhasN15 / linhasN25.

#include "pension/reports/DemonstrativoFrame.h"

#include "platform/report/Report.h"

namespace pension::reports {

// The frame of these three: the entity and competence of the first row, the
// date and hour always, the filter captions with nothing under them.
CabecalhoDemonstrativo cabecalhoDosDados(const report::DataSource& linhas, const QString& numero,
                                         const QByteArray& logo, const QString& usuario);

struct TRptDemonstrativo14
{
    static report::Report definicao(const CabecalhoDemonstrativo& c);
};
struct TrptDemonstrativoN15
{
    static report::Report definicao(const CabecalhoDemonstrativo& c);
};
struct TrptDemonstrativo25
{
    // `foraDaPatronal`, when not empty, is printed after the lines (the own scheme's bonds left out of the
    // employer share).
    static report::Report definicao(const CabecalhoDemonstrativo& c, const QString& foraDaPatronal = {});
};

} // namespace pension::reports
