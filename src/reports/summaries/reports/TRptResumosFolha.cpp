#include "reports/summaries/reports/TRptResumosFolha.h"

#include "calculation/ImpostosMotor.h"
#include "data/TextosFolha.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "reports/summaries/ResumoFolhaLinhas.h"

namespace summaries::reports {

QStringList linhasVinculosEscolhidos(db::Transaction& tx, const QList<std::int64_t>& vinculos, int* comandos)
{
    QString texto = QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS");
    data::CondicaoFiltro c;
    if (!vinculos.isEmpty()) {
        data::FiltroLista l;
        for (std::int64_t x : vinculos)
            l.codigos << QString::number(x);
        l.excluir = false;
        c = data::condicaoLista(QStringLiteral("CODIGO"), l, QStringLiteral("TV"), false);
        texto += QStringLiteral(" WHERE 1 = 1") + c.sql;
    }
    db::Query q(tx, texto + QStringLiteral(" ORDER BY CODIGO"));
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
    QList<std::pair<std::int64_t, QString>> tipos;
    while (q.next())
        tipos.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return data::linhasVinculos(tipos);
}

ExecucaoResumo::ExecucaoResumo(db::Transaction& tx, Variante v, ParametrosResumo p)
{
    m_conteudo.variante = v;
    m_conteudo.parametros = std::move(p);
    const ParametrosResumo& par = m_conteudo.parametros;
    const data::CondicaoFiltro sql = sqlResumo(v, par);

    {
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
        m_conteudo.tipoFolha = data::tituloTipoFolha(par.tipoFolha, par.ano, inscricao, par.cnpjTituloDecimo,
                                                     descricao(v).quarentaPorCento);
    }
    m_motor = std::make_unique<calculation::MotorImpostos>(tx);
    // The event lines from the figures' pass when the selection lets it read their rows.
    std::unique_ptr<LinhasResumo> linhas;
    if (LinhasResumo::somavel(par.filtro1))
        linhas = std::make_unique<LinhasResumo>(tx, v, &m_comandos);
    m_figuras = std::make_unique<FigurasResumo>(tx, v, par, *m_motor, &m_comandos, linhas.get());
    if (v == Variante::Setor && par.resumoGeral) {
        m_figurasOrgao = std::make_unique<FigurasOrgao>(tx, par, *m_motor, &m_comandos);
        m_eventosOrgao = lerEventosOrgao(tx, par, &m_comandos);
    }

    if (linhas) {
        m_linhas = linhas->linhas();
        return;
    }
    m_linhas = data::cursorRelatorio(executarContando(tx, QString(), sql, &m_comandos));
}

ExecucaoResumo::~ExecucaoResumo() = default;

report::Report ExecucaoResumo::definicao(const report::EntityInfo& entidade) const
{
    report::Report r = definicaoResumo(m_conteudo, *m_figuras, entidade);
    // The organ's general summary after its last sector, on a page of its own.
    if (m_figurasOrgao)
        r.children << resumoGeralOrgao(&m_eventosOrgao, *m_figurasOrgao, 0, r.width(),
                                       m_conteudo.parametros.dataEmissao);
    return r;
}

report::Document ExecucaoResumo::documento(const report::EntityInfo& entidade, const report::Progress* progress,
                                           report::PageStorage storage)
{
    return report::layout(definicao(entidade), m_linhas, progress, storage);
}

} // namespace summaries::reports
