#include "reports/summaries/reports/TRptResFolhVinculo.h"

#include "calculation/ImpostosMotor.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "reports/summaries/reports/TRptResumosFolha.h"

namespace summaries::reports {

ExecucaoResumoPor::ExecucaoResumoPor(db::Transaction& tx, ResumoPor por, ParametrosResumo p)
{
    m_conteudo.por = por;
    m_conteudo.parametros = std::move(p);
    const ParametrosResumo& par = m_conteudo.parametros;
    const data::CondicaoFiltro sql = por == ResumoPor::Vinculo ? sqlResumoVinculo(par) : sqlResumoModSiope(par);

    if (por == ResumoPor::ModSiope) {
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM"));
        q.execute();
        ++m_comandos;
        m_conteudo.numerado = q.next() && q.value(0).toInt() == 1;
    }
    m_conteudo.linhasVinculos = linhasVinculosEscolhidos(tx, par.vinculos, &m_comandos);
    {
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 INSCRICAO FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        q.execute();
        ++m_comandos;
        const QString inscricao = q.next() ? q.value(0).toString() : QString();
        m_conteudo.tipoFolha = data::tituloTipoFolha(par.tipoFolha, par.ano, inscricao, par.cnpjTituloDecimo, true);
    }
    m_motor = std::make_unique<calculation::MotorImpostos>(tx);
    m_figuras = std::make_unique<FigurasPorTipo>(tx, por, par, *m_motor, &m_comandos);
    if (por == ResumoPor::ModSiope && par.resumoGeral) {
        m_figurasOrgao = std::make_unique<FigurasOrgao>(tx, par, *m_motor, &m_comandos);
        const data::CondicaoFiltro eventos = sqlEventosOrgao(par);
        db::Query q(tx, eventos.sql);
        for (const auto& [nome, valor] : eventos.params)
            q.bind(nome, valor);
        q.execute();
        ++m_comandos;
        const data::ColunasRelatorio colunas(q, {});
        m_eventosOrgao.setColumns(colunas.nomes);
        while (q.next())
            m_eventosOrgao.appendRow(colunas.linha(q));
    }

    db::Query q(tx, sql.sql);
    for (const auto& [nome, valor] : sql.params)
        q.bind(nome, valor);
    q.execute();
    ++m_comandos;
    m_linhas = data::cursorRelatorio(std::move(q));
}

ExecucaoResumoPor::~ExecucaoResumoPor() = default;

report::Report ExecucaoResumoPor::definicao(const report::EntityInfo& entidade) const
{
    report::Report r = definicaoResumoPor(m_conteudo, *m_figuras, entidade);
    // The organ's general summary after its last modality.
    if (m_figurasOrgao)
        r.children << resumoGeralOrgao(&m_eventosOrgao, *m_figurasOrgao, 0, r.width(),
                                       m_conteudo.parametros.dataEmissao);
    return r;
}

report::Document ExecucaoResumoPor::documento(const report::EntityInfo& entidade, const report::Progress* progress,
                                              report::PageStorage storage)
{
    return report::layout(definicao(entidade), m_linhas, progress, storage);
}

} // namespace summaries::reports
