#pragma once
// The calling contract of the two per-bond calculation engines (the newer
// UCalculadorFolha and the older UCalculosFolha), the settings they read once
// per run, and the routine that chooses between them.
//
// A caller inserts the rows it wants computed first (ACAO 'C'); the engine
// computes the rows it finds, adds and removes the rows of its own
// categories, and commits retaining before it returns. On return the shared
// pay-row dataset (TDm.tblManProv) is open on the bond's rows of the payroll
// and TDm.tblVincFunc on the bond. An event category it must add but that has
// no event is reported through the message sink and the run goes on; a
// failing statement raises and ends the run (what was committed stays).

#include "calculation/TipoDecimo.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/PayRowStore.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace calculation {

class ResumoMensagens;

// The configuration the engines read (PARAMS_SYSTEM and the entity in use),
// read once per run by lerConfiguracaoCalculo.
struct ConfiguracaoCalculo
{
    QString CALCULOS_NOVOS;         // 'S': the newer engine
    QString INS_EVE_LIC_MED;
    QString CAD_FERIAS_AUTOMATICO;
    QString ABAT_IRRF;
    QString DIG_PM_INSS_IR;
    QString BASE_PMSS13;
    QString SALARIO_FAMILIA;
    QString TABINSS_SFPM;           // ENTIDADE of the entity in use
};
// Reads the configuration row and the entity in use (ENT_PADRAO 'S'); columns
// of a missing row stay empty.
ConfiguracaoCalculo lerConfiguracaoCalculo(db::Transaction& tx);

// What an engine works with during one run.
struct ContextoCalculo
{
    FuncaoGeral::DbCtx db;             // main transaction, statement environment, data modules
    PayRowStore& folha;                // the pay rows
    const ConfiguracaoCalculo& configuracao;
    QString usuario;                   // the operator (USUARIO of rows the engine adds)
    QDate hoje;                        // DAT_GERAR of rows the engine adds
    data::MessageSink& mensagens;      // the messages of categories without an event
    // When set, a run over many bonds: the messages are gathered here, to be
    // shown once each with their number of bonds at the end, instead of shown
    // at once through `mensagens`.
    ResumoMensagens* resumo = nullptr;
};

// One engine. Calcula takes, in this order: the competence year (four
// digits), month (two digits), the person's code, the bond's registration,
// the bond's salary level (empty when none), the bond's post, the payroll
// type letter and the thirteenth-salary code.
class CalculoFolha
{
public:
    virtual ~CalculoFolha() = default;
    virtual void Calcula(const QString& ano, const QString& mes, const QString& cd_funciona, const QString& matricula,
                         const QString& NIVSAL, const QString& cd_cargo, const QString& sTipoFolha,
                         TTipoDecimo TipoDecimo) = 0;
};

enum class Motor { Novo, Antigo };

// The engine the configuration asks for: the newer when CALCULOS_NOVOS is 'S'.
Motor motorConfigurado(const ConfiguracaoCalculo& configuracao);

// The engines as their units build them, for a run's context.
using FabricaCalculo = std::function<std::unique_ptr<CalculoFolha>(ContextoCalculo&)>;
struct Motores
{
    FabricaCalculo novo;     // UCalculadorFolha
    FabricaCalculo antigo;   // UCalculosFolha
};

// The engines the program has built in, for the callers that compute a bond
// (an engine not yet part of the program stays empty: choosing it raises).
Motores motoresDoPrograma();

// The engine a caller uses: the configured one, or the one its own rule
// always uses. Throws std::logic_error when that engine is not available.
std::unique_ptr<CalculoFolha> EscolherCalculo(const Motores& motores, ContextoCalculo& contexto);
std::unique_ptr<CalculoFolha> EscolherCalculo(const Motores& motores, ContextoCalculo& contexto, Motor sempre);

} // namespace calculation
