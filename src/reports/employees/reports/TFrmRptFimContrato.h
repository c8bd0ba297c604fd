#pragma once
// "FUNCIONÁRIOS EM FIM DE CONTRATO": the bonds whose temporary contract ends
// in a competence, with the person's name and the contract's start and end,
// and their count. Shown by the opening of a new normal month when the month
// has such bonds; no menu entry opens it.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"
#include "ui/NamedForms.h"

#include <functional>

class QWidget;

namespace reports_employees {

class TFrmRptFimContrato
{
public:
    // The bonds (MATRICULA, NOME, DTA_INI_CONTR_TEMP, DTA_FIM_CONTR_TEMP) whose
    // contract ends in the month `ano`/`mes`, by registration.
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes);
    static report::Report definicao(const report::EntityInfo& entidade);
    static report::Document documento(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes);
    // Previews the report when the month has at least one such bond; false
    // (nothing shown) when it has none.
    static bool mostrar(const FuncaoGeral::DbCtx& c, const QString& ano, const QString& mes, QWidget* parent);
    // Registers the report as "TFrmRptFimContrato" for forms of lower folders:
    // it gets "ano" and "mes" and answers nothing; `contexto` gives each
    // opening its data modules.
    static void registrarPorNome(ui::NamedForms& formas, std::function<FuncaoGeral::DbCtx()> contexto);
};

} // namespace reports_employees
