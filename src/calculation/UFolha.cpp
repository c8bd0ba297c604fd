#include "calculation/UFolha.h"

#include "data/FuncaoGeralLookupsDb.h"
#include "platform/dataset/Dataset.h"

namespace calculation {

void TFolha::setconfiguracoes(const FuncaoGeral::DbCtx& c, ds::Dataset& query)
{
    using FuncaoGeral::fgdb::TextoCampo;
    if (!FuncaoGeral::fgdb::Reabrir(c, query, QStringLiteral("SELECT * FROM PARAMS_SYSTEM"), {}))
        return;
    conf_FE = TextoCampo(query, QStringLiteral("FERIASCHAR"));
    conf_AN = TextoCampo(query, QStringLiteral("ADCIONAL_NOTURNO"));
    conf_FA = TextoCampo(query, QStringLiteral("FALTA"));
    conf_SB = TextoCampo(query, QStringLiteral("SALBASE"));
    conf_UT = TextoCampo(query, QStringLiteral("TERCOFERIAS"));
}

} // namespace calculation
