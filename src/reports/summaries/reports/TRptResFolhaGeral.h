#pragma once
// The general payroll summary (TRptResFolhaGeral): every event of the selection
// with its bonds and totals, one group per competence closed by the payroll's
// totals and its contribution and payment figures, and in interval mode the
// interval's "RESUMO TOTAL" after the last group.
//
// A run opens the event lines as a forward cursor, reads the figures of every
// competence at once (a few statements), and lays the pages out as they close.

#include "platform/report/Report.h"
#include "reports/summaries/ResumoGeral.h"

#include <memory>

namespace FuncaoGeral {
class MotorBases;
}

namespace summaries::reports {

class ExecucaoResumoGeral
{
public:
    // Raises data::FiltroBaseErro for choices that cannot make a statement.
    ExecucaoResumoGeral(db::Transaction& tx, ParametrosResumo p);
    ~ExecucaoResumoGeral();

    // Whether the statement found no line ("Essa consulta não retornou nenhum registro.").
    bool vazia() const { return m_linhas.isEmpty(); }
    report::Report definicao(const report::EntityInfo& entidade) const;
    report::Document documento(const report::EntityInfo& entidade, const report::Progress* progress = nullptr,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    const FigurasGeral& figuras() const { return *m_figuras; }
    // The payroll-type caption of the competence title.
    const QString& tipoFolha() const { return m_tipoFolha; }
    int comandos() const { return m_comandos; }

    // Counts the emission in the operator's activity (kind "EMISSAO", target "RESGERAL");
    // the opener calls it when the report is previewed.
    static void registrarEmissao(db::Transaction& tx, const QString& usuario);

private:
    ParametrosResumo m_parametros;
    QString m_tipoFolha;
    QStringList m_linhasVinculos;
    int m_comandos = 0;
    std::unique_ptr<FuncaoGeral::MotorBases> m_motor;
    std::unique_ptr<FigurasGeral> m_figuras;
    report::DataSource m_linhas;
};

// The count of a closing line (elements `id`Taxa and `id`Qtde): in its column (left edge
// `xQtde`, right-aligned), or moved to 5 points right of the rate text when its left edge
// would come closer than that (Courier New, 8 points).
void afastarQtdeDaTaxa(report::Band& b, const QString& id, double xQtde, double larguraQtde);

struct TRptResFolhaGeral
{
    static QString caption() { return QStringLiteral("RESUMO GERAL DA FOLHA DE PAGAMENTO"); }
};

} // namespace summaries::reports
