#include "app/ZevorOzoze.h"

#include "data/DbErrorMessages.h"

#include <QCoreApplication>

namespace app {

ZevorOzoze::ZevorOzoze()
    : ZevorOzoze(Options{})
{
}

ZevorOzoze::ZevorOzoze(Options options)
    : m_options(std::move(options))
{
    if (!m_options.mensagens)
        m_defaultSink = std::make_unique<QtMessageSink>();
    m_sink = m_options.mensagens ? m_options.mensagens : m_defaultSink.get();
    // The data modules first, in this order, each disconnected; the main form after them.
    m_dm = std::make_unique<TDm>(m_sink);
    m_dmAux = std::make_unique<TDmAux>(*m_dm);
    m_dmRpt = std::make_unique<TDmRpt>(*m_dm);
    m_dmSim = std::make_unique<TDmSIM>();
    m_dmPesquisa = std::make_unique<TDmPesquisa>(*m_dm);
    m_dmSagresPi = std::make_unique<TDMSAGRESPI>();
    m_dmIntegra = std::make_unique<TDmIntegra>();
    m_dmSagres = std::make_unique<TdmSagres>();

    TfFolhaServices services;
    services.formularios = &m_formularios;
    services.mensagens = m_options.mensagens;
    services.encerrar = m_options.encerrar;
    services.tratarExcecao = [this](std::exception_ptr e) { AppException(e); };
    m_fFolha = std::make_unique<TfFolha>(m_sessao, std::move(services));
    m_sessao.nomeform = kNomeformPrincipal;
}

ZevorOzoze::~ZevorOzoze() = default;

void ZevorOzoze::AppException(std::exception_ptr e)
{
    data::AppException(e, &m_dm->VADIravid, *m_sink);
}

} // namespace app
