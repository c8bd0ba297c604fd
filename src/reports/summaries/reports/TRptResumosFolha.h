#pragma once
// The payroll summaries by organ and sector (TRptResFolhSetor), by organ and
// funding source (TRptResFolhaFonte), by organ and posting (TRptResFolhaLotacao)
// and by organ alone (TRptResFolhaOrgao): one run each, on the summaries' shared
// design.
//
// A run reads the figures of every group first (a few grouped statements), then
// opens the event lines as a forward cursor; pages go to a page store as they close.

#include "platform/report/Report.h"
#include "reports/summaries/EsqueletoResumo.h"
#include "reports/summaries/ResumoGeralOrgao.h"

#include <memory>

namespace FuncaoGeral {
class MotorBases;
}

namespace summaries::reports {

class ExecucaoResumo
{
public:
    // Raises data::FiltroBaseErro for choices that cannot make a statement.
    ExecucaoResumo(db::Transaction& tx, Variante v, ParametrosResumo p);
    ~ExecucaoResumo();

    // Whether the statement found no line ("Essa consulta não retornou nenhum registro.").
    bool vazia() const { return m_linhas.isEmpty(); }
    report::Report definicao(const report::EntityInfo& entidade) const;
    report::Document documento(const report::EntityInfo& entidade, const report::Progress* progress = nullptr,
                               report::PageStorage storage = report::PageStorage::TemporaryFile);
    const FigurasResumo& figuras() const { return *m_figuras; }
    const ConteudoResumo& conteudo() const { return m_conteudo; }
    // The event lines the layout prints.
    const report::DataSource& linhas() const { return m_linhas; }
    int comandos() const { return m_comandos; }

private:
    ConteudoResumo m_conteudo;
    int m_comandos = 0;
    std::unique_ptr<FuncaoGeral::MotorBases> m_motor;
    std::unique_ptr<FigurasResumo> m_figuras;
    report::DataSource m_linhas;
    // "Resumo Geral" by sector: every organ's figures and event lines.
    std::unique_ptr<FigurasOrgao> m_figurasOrgao;
    report::DataSource m_eventosOrgao;
};

// The "VÍNCULOS:" lines of the chosen bond types (every type when none is chosen).
QStringList linhasVinculosEscolhidos(db::Transaction& tx, const QList<std::int64_t>& vinculos, int* comandos = nullptr);

// The four summaries by name.
struct TRptResFolhSetor
{
    static constexpr Variante variante = Variante::Setor;
};
struct TRptResFolhaFonte
{
    static constexpr Variante variante = Variante::Fonte;
};
struct TRptResFolhaLotacao
{
    static constexpr Variante variante = Variante::Lotacao;
    static QString caption() { return QStringLiteral("Resumo da Folha por Lotação"); }
};
struct TRptResFolhaOrgao
{
    static constexpr Variante variante = Variante::Orgao;
    static QString caption() { return QStringLiteral("Resumo da folha de pagamento por Órgão"); }
};

} // namespace summaries::reports
