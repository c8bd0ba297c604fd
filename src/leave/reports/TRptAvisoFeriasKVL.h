#pragma once
// "AVISO DE FÉRIAS", model 2: per vacation starting in a month, one Letter
// page with three identical short notices whose body is the configuration's
// notice text.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Report.h"

namespace leave::reports {

class TRptAvisoFeriasKVL
{
public:
    // The vacation records whose enjoyment starts in the month "YYYYMM", of
    // bonds with pay rows that pass `filtro` (the base filter's conditions
    // over the pay rows F, without the competence), by person name: CODIGO,
    // GOZOINI, GOZOFIM, ANO, MATRICULA, NOME, LNOME, CNOME, TEXTOAVISOPREVIO.
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro,
                                     const QString& anoMes);
    static report::Report definicao(const data::EntidadeEmUso& entidade);
};

} // namespace leave::reports
