#include "courts/reports/TrptCriticasAnexo27.h"

#include "courts/GeracaoAnexo27.h"
#include "data/reports/TRptErrosSagresPI.h"

namespace courts::reports {

report::Report TrptCriticasAnexo27::definicao(const QString& razaoSocial)
{
    report::EntityInfo ent;
    ent.name = razaoSocial;
    return data::reports::TRptErrosSagresPI::definicao(ent, anexo27::kTituloCriticas);
}

QString TrptCriticasAnexo27::entidade(const FuncaoGeral::DbCtx& c)
{
    return anexo27::razaoSocial(c);
}

report::Document TrptCriticasAnexo27::documento(const FuncaoGeral::DbCtx& c, const data::ErrosExportacao& erros)
{
    return report::layout(definicao(entidade(c)), data::reports::TRptErrosSagresPI::dados(erros));
}

} // namespace courts::reports
