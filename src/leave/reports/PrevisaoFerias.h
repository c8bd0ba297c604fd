#pragma once
// The vacation forecast's rows: the active bonds with each vacation record
// (or, without one, the acquisition period of the chosen year formed from the
// admission), and for the analytic model the due periods and the leaves
// without vacation rights of every bond.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

#include <QDate>

namespace leave::reports {

struct EscolhaPrevisao
{
    int ano = 0;              // required
    QString mes;              // "01".."12" or empty
    bool analitico = false;   // "Analítico", else "Sintético"
    bool porAquisitivo = false; // "Filtrar por período Aquisitivo", else by enjoyment
};

// The forecast rows (NOME, MATRICULA, INIAQUIS, FIMAQUISI, LNOME, CD_LOTA,
// NSETOR, CD_SETOR, NDEPTO, NFONTE, CNOME, ONOME, CD_ORGAO, VNOME, CD_FUNCIONA,
// CODIGO, GOZOINI, GOZOFIM, ANO_REF, MES_REF, TIPOFOLHA, and the bond's
// admission DAT_ADMISS) in the model's order.
// `selecao`: the bond types, selections and bank over VINCULOS_FUNCIONARIO VF.
report::DataSource linhasPrevisao(const FuncaoGeral::DbCtx& c, const EscolhaPrevisao& e,
                                  const data::CondicaoFiltro& selecao);

// Adds A_GOZAR (one text line per due period of the bond on `hoje`) and
// AFASTAMENTOS (one line per leave without vacation rights) to every row of
// linhasPrevisao(c, e, ...). The bonds' admissions come from the rows, and so
// do their vacation records when the choice keeps all of a bond's records in
// its rows (by acquisition period, or the analytic model by enjoyment with a
// month); one read of every bond's leaves (and, for the other choices, of
// every bond's vacation starts) adds the rest.
void preencherAGozar(const FuncaoGeral::DbCtx& c, report::DataSource& rows, const EscolhaPrevisao& e,
                     const QDate& hoje);

} // namespace leave::reports
