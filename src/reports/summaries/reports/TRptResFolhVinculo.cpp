#include "reports/summaries/reports/TRptResFolhVinculo.h"

#include "calculation/ImpostosMotor.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "reports/summaries/ResumoFolhaLinhas.h"
#include "reports/summaries/ResumoVinculoSiopeLinhas.h"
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
    // The event lines (and the organs' general summaries) from the figures' pass when the
    // selection lets it read their rows; else their statements.
    const bool somavel = LinhasResumo::somavel(par.filtro1);
    const bool resumoGeral = por == ResumoPor::ModSiope && par.resumoGeral;
    std::unique_ptr<LinhasPorTipo> linhas;
    if (somavel)
        linhas = std::make_unique<LinhasPorTipo>(tx, por, resumoGeral, par.ano + par.mes, &m_comandos);
    m_figuras = std::make_unique<FigurasPorTipo>(tx, por, par, *m_motor, &m_comandos, [&](data::LeituraFiguras& leitura) {
        if (linhas)
            linhas->ouvir(leitura);
        if (resumoGeral && somavel)
            m_figurasOrgao = std::make_unique<FigurasOrgao>(tx, par, leitura, &m_comandos);
    });
    if (resumoGeral) {
        if (m_figurasOrgao) {
            m_figurasOrgao->concluir();
            m_eventosOrgao = linhas->linhasOrgao();
        } else {
            m_figurasOrgao = std::make_unique<FigurasOrgao>(tx, par, *m_motor, &m_comandos);
            m_eventosOrgao = lerEventosOrgao(tx, par, &m_comandos);
        }
    }
    if (linhas) {
        m_linhas = linhas->linhas();
        return;
    }
    db::Query q = executarContando(tx, QString(), sql, &m_comandos);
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
