#pragma once
// The accounting integration run of a competence: its choice, the checks, the
// payroll's records, the accounting's files checked and imported, and the
// competence moved on to ENQUADRADA and CONTABILIZADA. The form gives the
// typed competence, shows the messages and previews the error list.

#include "UIntegracao.h"

#include "platform/dataset/ClientDataset.h"

#include <QString>

namespace integration {

struct ResultadoIntegracao
{
    bool executada = false;     // got past the checks of state and court data
    QString ano, mes;           // the competence run (empty when none was found)
    bool contabilizada = false; // "Folha Contabilizada." was shown
};

// The competence the run takes when none is typed: the latest one closed for
// the whole entity that is FECHADA or ENQUADRADA, else the latest of the pay
// rows; empty when there are no pay rows. "YYYYMM".
QString competenciaPadrao(const FuncaoGeral::DbCtx& c);

// Runs the exchange. `ano` and `mes` as typed (empty: the default competence);
// `raiz` is the installation root that a relative exchange folder hangs from.
// Fills `erros` (created by the run). Errors of the configuration or of a
// received file's columns are shown and end the run.
ResultadoIntegracao executarIntegracao(const ContextoIntegracao& c, const QString& raiz, const QString& ano,
                                       const QString& mes, ds::ClientDataset& erros);

// The imports alone for a typed competence (no folder created, no state
// tested): 100, 190, 200, 220, the check of 240 and, when it passes, 240.
void reimportarIntegracao(const ContextoIntegracao& c, const QString& raiz, const QString& ano, const QString& mes,
                          ds::ClientDataset& erros);

} // namespace integration
