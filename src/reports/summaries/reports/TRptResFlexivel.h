#pragma once
// The two-column payroll summary (TRptResFlexivel, "Modelo 2" of the summary
// filter): the lines of every group of the chosen kind, built in memory group by
// group in the list's order, printed as one report.

#include "platform/report/Report.h"
#include "reports/summaries/ResumoFlexivel.h"

namespace summaries::reports {

class ExecucaoResumoFlexivel
{
public:
    // `p` the filter's parameters (its pay-row selection in filtro1); `comum` the base
    // selection of kind "1" with the competence. Raises data::FiltroBaseErro.
    ExecucaoResumoFlexivel(db::Transaction& tx, TipoResumoGeral tipo, const ParametrosResumo& p,
                           data::CondicaoFiltro comum);

    // No group had a credit event ("Essa consulta não retornou nenhum registro.").
    bool vazia() const { return !m_algumCredito; }
    const ResumoFlexivel& resumo() const { return m_resumo; }
    QString titulo() const { return m_titulo; }
    report::Report definicao(const report::EntityInfo& entidade) const;
    report::Document documento(const report::EntityInfo& entidade, const report::Progress* progress = nullptr,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    int comandos() const { return m_comandos; }

private:
    int m_comandos = 0;
    ParametrosResumo m_parametros;
    QString m_titulo;
    ResumoFlexivel m_resumo;
    bool m_algumCredito = false;
    report::DataSource m_dados;
};

} // namespace summaries::reports
