#pragma once
// The calculation of the bonds of a new normal month when the competence is
// opened: the bonds of the opening's list, in its order, by the engine the
// configuration names, in one run inside the opening's transaction.

#include "calculation/CalculoFolha.h"
#include "calculation/CalculoLote.h"
#include "calculation/NovoMesNormal.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace calculation {

struct CalculoAbertura
{
    FuncaoGeral::DbCtx db;             // the opening's transaction (and data modules, when any)
    Motores motores;
    QString ano;                       // the opened competence
    QString mes;
    QString usuario;
    QDate hoje;
    data::MessageSink& mensagens;
};

// Computes the normal payroll of every bond of `vinculos` by the configured
// engine in one run (calcularVinculosLote), asking `progresso(n, total)` before each bond;
// a false answer raises data::Abort. Nothing is committed: the caller commits
// once or rolls back. A failing bond raises an error whose text names its
// registration; the engines' messages are gathered over the run and shown
// once each, with their number of bonds, when every bond is computed.
void calcularVinculosAbertura(const CalculoAbertura& abertura, const std::vector<VinculoACalcular>& vinculos,
                              const std::function<bool(int, int)>& progresso);

// The bonds of an opening as the list of a run over them (CalculoLote).
std::vector<VinculoLote> vinculosDoLote(const std::vector<VinculoACalcular>& vinculos);

} // namespace calculation
