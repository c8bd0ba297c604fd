#pragma once
// "RELATÓRIO COMPARATIVO ENTRE ARQUIVO DE CONSIGNAÇÕES DO BB E FOLHA DE PAGAMENTO": per person
// (CPF) the amount a consignment file holds (VALOR) against the amount of the payroll
// (VALOR2), only where the two differ, with totals per person and overall, on letter paper.
// The return-file reader keeps the rows in cdsArquivo (NOME, CPF, VALOR, VALOR2).

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace bank::reports {

class TRptRetorno
{
public:
    // An empty cdsArquivo: NOME text 60, CPF text 11, VALOR and VALOR2 currency.
    static report::DataSource cdsArquivo();
    // The rows the report lists: VALOR <> VALOR2, ordered by NOME, CPF and VALOR.
    static report::DataSource visiveis(const report::DataSource& cds);

    static report::Report definicao(const report::EntityInfo& entidade);
    // Reads the entity in use (its name and address line) and lays the report out.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const report::DataSource& cds,
                                      report::PageStorage armazenamento = report::PageStorage::Memory);
};

} // namespace bank::reports
