#pragma once
// Carrying a salary level's new salary into the latest normal payroll: the
// base-salary row (SB) of every bond on the level gets the level's salary and
// the bond is computed again by the older engine. Asks and shows only through
// what the caller supplies (no widgets here).

#include "calculation/CalculoFolha.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>

namespace registers {

inline const QString kMsgReajustarSalarios = QStringLiteral("Deseja reajustar os salários na Folha atual ?");
inline const QString kTituloConfirmacao = QStringLiteral("Confirmação");
inline const QString kMsgExecutandoAlteracoes = QStringLiteral("Executando Alterações");
// The latest normal competence is closed: nothing is written (arg: "MM/YYYY").
inline const QString kMsgFolhaFechadaSalarioNivel = QStringLiteral(
    "A folha normal da competência %1 está fechada. Os salários da folha não foram reajustados.");

struct AmbienteSalarioNivel
{
    FuncaoGeral::DbCtx db;                  // the main transaction
    calculation::FabricaCalculo antigo;     // the older engine (always this one)
    QString usuario;                        // the operator (USUARIO of rows the engine adds)
    QDate hoje;                             // DAT_GERAR of rows the engine adds
    data::MessageSink& mensagens;
    // The Yes/No question titled "Confirmação"; true for Yes.
    std::function<bool(const QString& texto)> perguntar;
    // The status window: opened with the number of rows, advanced to row n of
    // total, closed at the end (also after a failure). Each may be empty.
    std::function<void(int total)> abrirStatus;
    std::function<void(int n, int total)> avancarStatus;
    std::function<void()> fecharStatus;
};

enum class ResultadoSalarioNivel {
    NaoSeAplica,   // the base salary is not taken from the salary level (SALBASE not "03")
    Recusado,      // the operator answered No
    FolhaFechada,  // the latest normal competence is closed: reported, nothing written
    Feito          // every selected row updated and its bond computed, committed once
};

// The run for level `nivel` (NIVEL_SALARIO.CODIGO). A failure rolls the main
// transaction back to its last commit (nothing of the run stays) and raises.
ResultadoSalarioNivel CarregarSalarioNivel(AmbienteSalarioNivel& ambiente, std::int64_t nivel);

} // namespace registers
