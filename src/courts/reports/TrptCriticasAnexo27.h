#pragma once
// "RELATÓRIO DE INCONSISTÊNCIAS DO ANEXO 27": the findings of the Anexo 27 checks in the
// court exports' shared error report, under the name of the first entity of the register.

#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace courts::reports {

class TrptCriticasAnexo27
{
public:
    static report::Report definicao(const QString& razaoSocial);
    // RAZAO_SOCIAL of the first ENTIDADE row.
    static QString entidade(const FuncaoGeral::DbCtx& c);
    static report::Document documento(const FuncaoGeral::DbCtx& c, const data::ErrosExportacao& erros);
};

} // namespace courts::reports
