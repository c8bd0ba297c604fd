#pragma once
// "Relatório de Inconsistência" of the Bradesco Fidelize file: the posts without a Bradesco
// occupation, one kind per page under its heading, key and name above the messages, and
// "TOTAL DE ERROS :" with their count. The layout is the one of the export error reports.

#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace bank::reports {

class TFrmInconsistenciaFidelize
{
public:
    // The report's title label.
    static QString tituloRelatorio() { return QStringLiteral("Relatórios de Inconsistências."); }
    // The entity in use (its name in the header) and the inconsistencies laid out.
    static report::Document documento(const FuncaoGeral::DbCtx& c, const data::ErrosExportacao& erros);
};

} // namespace bank::reports
