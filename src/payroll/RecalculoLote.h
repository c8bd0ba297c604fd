#pragma once
// Recomputing many bonds of one payroll in one run: the bonds the batch
// recalculation selects by its filters, and the one way the payroll
// operations hand a list of bonds to the calculation engine.
//
// The run never commits: the caller works in the main transaction after a
// commit and ends with one commit, or rolls everything back on a failure or a
// cancel (a false answer of the progress callback raises data::Abort).

#include "calculation/TipoDecimo.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"
#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace payroll {

// What the engine is given for one bond.
struct VinculoRecalculo
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    QString cdNivSal;     // empty when the bond has none
    QString cargo;
};

// The payroll a run recomputes.
struct FolhaRecalculo
{
    QString ano, mes, tipo;
    calculation::TTipoDecimo tipoDecimo = calculation::tdNone;
    // Told the registration of the bond whose failure ends the run.
    std::function<void(const QString& matricula)> aoFalhar = {};
};

using ProgressoLote = std::function<bool(int posicao, int total)>;

// Computes the bonds of the list in order through the engine the
// configuration names, in the caller's transaction. A failing bond raises an
// error whose text names its registration.
using CalcularLote =
    std::function<void(const FolhaRecalculo&, const std::vector<VinculoRecalculo>&, const ProgressoLote&)>;

// The program's batch calculation (the competence loaded once, the bonds
// computed in memory and written as they go) by the configured engine, in
// `tx`; `usuario` and `hoje` mark the rows it adds.
CalcularLote calculoLote(db::Transaction& tx, QString usuario, QDate hoje, data::MessageSink& mensagens);

// ------------------------------------------------------------------ the batch recalculation's selection

struct FiltroRecalculo
{
    QString tipo;                              // payroll-type letter
    data::FiltroBaseEscolhas escolhas;         // registration, organ, posting, post, department, sector, source;
                                               // the ticked bond types (of the items) in `vinculos`
    QString evento;                            // CD_PROVENTO, empty: any
    QString nivSal;                            // CD_NIVSAL, empty: any
};

struct SelecaoRecalculo
{
    QString ano, mes;                          // the latest competence of the type; empty when it has none
    QChar tipoDecimo;                          // TIPODECIMO of an item of it
    std::vector<VinculoRecalculo> vinculos;    // ordered as the taxes over two bonds require, then name, registration
};

// The latest competence of the type (greatest ANO_REF||MES_REF of its items,
// for every type) and the TIPODECIMO of one of its items.
SelecaoRecalculo competenciaRecalculo(db::Transaction& tx, const QString& tipo);

// The bonds the filters select: filtered by the bond's own codes, having an
// item of the latest competence of the type whose bond type is ticked (and
// whose event is the one given); each with its person, its salary level and
// the post of its first item. Raises data::FiltroBaseErro for a choice that
// cannot become a statement (no bond type ticked, a code that is no number).
SelecaoRecalculo selecionarRecalculo(db::Transaction& tx, const FiltroRecalculo& filtro);

// The run: after a commit, every bond of the list through `calcular`, then
// one commit; a failure or a cancel rolls everything back and goes on up.
void executarRecalculo(db::Transaction& tx, const FolhaRecalculo& folha, const std::vector<VinculoRecalculo>& vinculos,
                       const CalcularLote& calcular, const ProgressoLote& progresso);

// The 13th-salary parcel checks: the message that refuses the run, or none.
// `parcelaFinal` is the "Parcela Final ?" box of the thirteenth-salary entry.
std::optional<QString> verificarParcela(QChar tipoDecimoDaFolha, bool parcelaFinal);
inline const QString kMsgParcelaAdiantamento = QStringLiteral(
    "Já existe uma folha de décimo como parcela de adiantamento,desmarque a opção parcela final.");
inline const QString kMsgParcelaFinal =
    QStringLiteral("Já existe uma folha de décimo aberta como parcela final,marque a opção parcela final.");

// The engines' thirteenth code of a run: for 'D' final when the parcel box is
// ticked, else advance; for other types by the type letter ('A' advance, 'F'
// final, other none).
calculation::TTipoDecimo tipoDecimoRecalculo(const QString& tipo, bool parcelaFinal);

} // namespace payroll
