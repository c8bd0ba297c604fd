#pragma once
// "Relatórios de Erros do SIAI": the findings of the SIAI-RN checks in the shared error
// report of the court exports, under its own header: the system's name after "CLIENTE:" and
// "SISTEMA:", and "RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA" after "RELATÓRIO:".

#include "data/ExportacaoTribunal.h"
#include "platform/report/Report.h"

namespace courts::reports {

class TrptErroSiai
{
public:
    static report::Report definicao();
    static report::Document documento(const data::ErrosExportacao& erros);
};

} // namespace courts::reports
