#pragma once
// Demonstrative N10: every servant paid in one competence and payroll type,
// with post, admission date, CPF, PIS/PASEP, name, salary level and credited
// pay. One statement, read forward as the pages are laid out (the salary
// level joined in, not looked up per line), so memory stays flat in the
// number of servants.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"

#include <QDate>

#include <optional>

namespace pension {

struct ParametrosN10
{
    data::FiltroBaseEscolhas escolhas; // the month is required: an empty one selects nothing
    QString banco;                     // the basic bank box (VF.BANCO)
    QDate admissaoInicio, admissaoFim; // both, or the range is not applied
};

// The columns: CARGO ("code-name"), DAT_ADMISS, CPF and PIS_PASEP (as the
// masks print them), NOME, NIVEL ("code-REF", empty without a level),
// TOTAL_PROVENTOS, MES_REF, ANO_REF; rows in the order of name, post,
// admission, CPF, PIS/PASEP, level.
// Only the pay rows whose post, organ, sector, posting, source, department
// and bond type exist are counted. nullopt when no row matches. Raises
// data::FiltroBaseErro before any statement for choices that cannot make one.
std::optional<report::DataSource> linhasN10(db::Transaction& tx, const ParametrosN10& p);

} // namespace pension
