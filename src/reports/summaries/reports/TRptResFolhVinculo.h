#pragma once
// The payroll summaries by bond type (TRptResFolhVinculo, "Por Vínculo") and by
// organ and SIOPE teaching modality (TRptResFolhModSiope, "Por Órgão/Mod. Siope"),
// the latter with each organ's general summary after its last modality when
// "Resumo Geral" is chosen. A run reads the figures of every group, and the event
// lines and organs' general summaries when the selection names the pay row alone, in
// one pass over the selection's pay rows (else the lines' statements, the event lines
// opened as a forward cursor); pages go to a page store as they close.

#include "platform/report/Report.h"
#include "reports/summaries/EsqueletoPorTipo.h"
#include "reports/summaries/ResumoGeralOrgao.h"

#include <memory>

namespace FuncaoGeral {
class MotorBases;
}

namespace summaries::reports {

class ExecucaoResumoPor
{
public:
    // Raises data::FiltroBaseErro for choices that cannot make a statement.
    ExecucaoResumoPor(db::Transaction& tx, ResumoPor por, ParametrosResumo p);
    ~ExecucaoResumoPor();

    // Whether the statement found no line ("Essa consulta não retornou nenhum registro.").
    bool vazia() const { return m_linhas.isEmpty(); }
    report::Report definicao(const report::EntityInfo& entidade) const;
    report::Document documento(const report::EntityInfo& entidade, const report::Progress* progress = nullptr,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    const FigurasPorTipo& figuras() const { return *m_figuras; }
    const ConteudoResumoPor& conteudo() const { return m_conteudo; }
    int comandos() const { return m_comandos; }
    // The event lines, and the organs' general summaries' lines ("Resumo Geral" by modality).
    const report::DataSource& linhas() const { return m_linhas; }
    const report::DataSource& eventosOrgao() const { return m_eventosOrgao; }

private:
    ConteudoResumoPor m_conteudo;
    int m_comandos = 0;
    std::unique_ptr<FuncaoGeral::MotorBases> m_motor;
    std::unique_ptr<FigurasPorTipo> m_figuras;
    report::DataSource m_linhas;
    // "Resumo Geral" by modality: every organ's figures and event lines.
    std::unique_ptr<FigurasOrgao> m_figurasOrgao;
    report::DataSource m_eventosOrgao;
};

// The two summaries by name.
struct TRptResFolhVinculo
{
    static constexpr ResumoPor por = ResumoPor::Vinculo;
};
struct TRptResFolhModSiope
{
    static constexpr ResumoPor por = ResumoPor::ModSiope;
};

} // namespace summaries::reports
