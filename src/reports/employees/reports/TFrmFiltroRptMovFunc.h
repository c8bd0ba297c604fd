#pragma once
// "Relatório de movimentações de funcionários": from the pay rows of every
// competence, each bond's first placement (position, bond type, source,
// sector, organ, posting, department) and every competence in which any of
// them changed. The grouped rows are read forward and only the movements kept.

#include "data/SelecaoFuncionarios.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace reports_employees {

// One row per bond, competence, payroll type and placement, ordered by person
// name, bond and competence: MATRICULA, NOME, CD_VINCULO, VINCULO, CD_DEPTO,
// DEPARTAMENTO, CD_SETOR, SETOR, CD_ORGAO, ORGAO, CD_LOTA, LOTACAO, CD_FONTE,
// FONTE, CD_CARGO, CARGOS, MES_REF, ANO_REF, TIPOFOLHA. The advanced bank list
// reaches the pay rows through their bond.
data::ConsultaSelecao consultaMovFunc(const data::FiltroBaseEscolhas& e);
// The movements of those rows, read forward as the layout prints them.
report::DataSource movimentosMovFunc(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e);
report::Report definicaoMovFunc(const report::EntityInfo& entidade, const QString& operador);
report::Document documentoMovFunc(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e,
                                  const QString& operador, report::PageStorage storage = report::PageStorage::Memory);

class TFrmFiltroRptMovFunc : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptMovFunc(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QString operador;
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    // No base checks; previewed even when nothing was found.
    void BTNOKClick() override;
};

} // namespace reports_employees
