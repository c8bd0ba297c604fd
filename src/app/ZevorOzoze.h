#pragma once
// The program as a whole: the shared data modules, the program state and the
// main window, created in the start-up order and living until the process ends.
// No database is connected here; the main window's first activation opens the
// login.

#include "app/DbServices.h"
#include "app/FormRegistry.h"
#include "app/Session.h"
#include "app/TfFolha.h"

#include "data/TDMSAGRESPI.h"
#include "data/TDm.h"
#include "data/TDmAux.h"
#include "data/TDmPesquisa.h"
#include "data/TDmRpt.h"
#include "data/TdmSagres.h"
#include "integration/TDmIntegra.h"
#include "registers/forms/TfrmCadastro.h"
#include "sim/ServicoTCM.h"
#include "sim/TDmSIM.h"
#include "ui/AjusteTela.h"
#include "ui/IPermissionGate.h"
#include "ui/NamedForms.h"
#include "ui/RodaComFoco.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <memory>

namespace app {

// The register forms ask the main window's permission gate.
class MainWindowGate final : public ui::IPermissionGate
{
public:
    explicit MainWindowGate(TfFolha*& principal) : m_principal(principal) {}
    bool checarpermissoes(const QString& codigotab, const QString& tipoacao) override
    {
        return m_principal && m_principal->checarpermissoes(codigotab, tipoacao);
    }

private:
    TfFolha*& m_principal;
};

class ZevorOzoze
{
public:
    struct Options
    {
        // Ends the process after the main window closed; empty: quits the event loop.
        std::function<void()> encerrar;
        // Where messages go; null: message boxes over the main window.
        data::MessageSink* mensagens = nullptr;
    };

    // Creates the data modules (disconnected), then the main window.
    ZevorOzoze();
    explicit ZevorOzoze(Options options);
    ~ZevorOzoze();

    TDm& Dm() { return *m_dm; }
    TDmAux& DmAux() { return *m_dmAux; }
    TDmRpt& DmRpt() { return *m_dmRpt; }
    TDmSIM& DmSIM() { return *m_dmSim; }
    TDmPesquisa& DmPesquisa() { return *m_dmPesquisa; }
    TDMSAGRESPI& DMSAGRESPI() { return *m_dmSagresPi; }
    TDmIntegra& DmIntegra() { return *m_dmIntegra; }
    TdmSagres& dmSagres() { return *m_dmSagres; }
    TfFolha& fFolha() { return *m_fFolha; }
    Session& sessao() { return m_sessao; }
    FormRegistry& formularios() { return m_formularios; }
    // The forms of higher folders that forms of lower folders open by class name.
    const ui::NamedForms& formulariosPorNome() const { return m_porNome; }
    ui::IPermissionGate& gate() { return m_gate; }

    // The application's exception handler: the message of the error, and a
    // rollback retaining of the main transaction where the error asks for it.
    void AppException(std::exception_ptr e);

    // The login form at the main window's first activation and at logoff;
    // false when the program must end.
    bool login(TfFolha& principal);
    // Called with the login form before it is shown modally (tests drive it from here).
    std::function<void(QDialog&)> onLoginForm;

private:
    // Waits until the audit worker has moved every committed change (closing).
    void esperarAuditoria();

    Options m_options;
    std::unique_ptr<QtMessageSink> m_defaultSink;
    data::MessageSink* m_sink = nullptr;
    Session m_sessao;
    FormRegistry m_formularios;
    ui::NamedForms m_porNome;
    // Bounds every window by the screen when it first shows.
    ui::AjusteTela m_ajusteTela;
    ui::RodaComFoco m_rodaComFoco;
    std::unique_ptr<TDm> m_dm;
    std::unique_ptr<TDmAux> m_dmAux;
    std::unique_ptr<TDmRpt> m_dmRpt;
    std::unique_ptr<TDmSIM> m_dmSim;
    std::unique_ptr<TDmPesquisa> m_dmPesquisa;
    std::unique_ptr<TDMSAGRESPI> m_dmSagresPi;
    std::unique_ptr<TDmIntegra> m_dmIntegra;
    std::unique_ptr<TdmSagres> m_dmSagres;
    // The lists the court's web service gave (its loaders are reached by name only).
    std::unique_ptr<sim::ServicoTCM> m_servicoTCM;
    std::unique_ptr<DbRightsStore> m_direitos;
    std::unique_ptr<DbConfigSource> m_configuracao;
    std::unique_ptr<TfFolha> m_fFolha;
    TfFolha* m_principal = nullptr;
    MainWindowGate m_gate{m_principal};

    void registerForms();
    // What a register form of the menu gets: data modules, state, gate, keys and handlers.
    registers::forms::RegisterEnv ambienteCadastro(const FormRequest& r);
    // What the report filters built on the base filter form need.
    ui::FiltroBaseContext contextoFiltro(const FormRequest& r);
    // Registers each form of a table (class name and maker) under its class,
    // a register form with ambienteCadastro, a report filter with contextoFiltro.
    template <class Tabela>
    void registrarCadastros(const Tabela& tabela)
    {
        for (const auto& entry : tabela) {
            const auto make = entry.make;
            m_formularios.registrar(entry.formClass, [this, make](const FormRequest& r) -> QDialog* {
                return make(ambienteCadastro(r), &r.principal);
            });
        }
    }
    template <class Tabela>
    void registrarFiltros(const Tabela& tabela)
    {
        for (const auto& entry : tabela) {
            const auto make = entry.make;
            m_formularios.registrar(entry.formClass, [this, make](const FormRequest& r) -> QDialog* {
                return make(contextoFiltro(r), &r.principal);
            });
        }
    }
    // Opens a register form of the menu by its class (for forms that open registers of other subsystems).
    void abrirCadastro(TfFolha& principal, const QString& classe);
};

} // namespace app
