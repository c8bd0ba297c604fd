#pragma once
// "FUNCIONÁRIOS COM MÚLTIPLOS VÍNCULOS": per person, a line per bond (registration,
// name, post, sector, remuneration, INSS, income tax, net pay, own-scheme
// contribution) and the person's "Total". The rows are those of
// summaries::consultaMultiplosVinculos.

#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

namespace summaries::reports {

class TRptMultiplosVinculos
{
public:
    static report::Report definicao(const report::EntityInfo& entidade, const QString& operador);
    static report::Document documento(const report::EntityInfo& entidade, const QString& operador,
                                      const report::DataSource& linhas);
};

} // namespace summaries::reports
