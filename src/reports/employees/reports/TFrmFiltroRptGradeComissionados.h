#pragma once
// "Grade de Comissionados Analítica": per organ, post by post, the quota of
// commissioned posts and the active bonds of the commissioned bond class that
// occupy them, with the occupied count against the quota per salary level
// and per organ.

#include "data/SelecaoFuncionarios.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace reports_employees {

// QTDE, CD_ORGAO, NOME_ORGAO, NOME_FUNC, MATRICULA, VINCULO_NOME, CD_CARGO,
// CARGO_NOME, REF, CD_NIVSAL, by organ, post and level.
data::ConsultaSelecao consultaGradeComissionados(const data::FiltroBaseEscolhas& e);
// The rows with QTDE_ORGAO, the organ's quota total (each post's quota once).
report::DataSource linhasGradeComissionados(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e);
report::Report definicaoGradeComissionados(const report::EntityInfo& entidade, const QString& operador);
report::Document documentoGradeComissionados(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e,
                                             const QString& operador);

class TFrmFiltroRptGradeComissionadosAnalitico : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptGradeComissionadosAnalitico(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QString operador;
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    // No base checks: the statement is built and previewed.
    void BTNOKClick() override;
};

} // namespace reports_employees
