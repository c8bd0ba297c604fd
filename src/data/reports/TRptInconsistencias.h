#pragma once
// "Relatório de inconsistências": prints findings another screen gathered.
// Two layouts:
//  - payroll (the default): organ (each on a new page), sector, and per bond a
//    line with MATRICULA, NOME and CARGO followed by each INCONSISTENCIA;
//  - CPF (tipo "2"): per CPF a line with NOME (bold) and CPF followed by each ERRO.
// Groups break where their fields change from one row to the next: the caller
// gives the rows in print order. The page header names the entity in use.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace data::reports {

class TRptInconsistencias
{
public:
    // tipo "2": the CPF layout; any other value: the payroll layout.
    static report::Report definicao(const report::EntityInfo& entidade, const QString& tipo);
    static report::Document documento(const FuncaoGeral::DbCtx& c, const QString& tipo, const report::DataSource& rows);
};

} // namespace data::reports
