#pragma once
// Closing a payroll (year, month, type; the whole body or one organ) and
// reopening it.
//
// The closing runs in the main transaction after a commit: the optional
// recomputation of the bonds, the consistency rules over the whole payroll,
// the appropriation of every bond, and, when no rule failed, the payroll's
// copy of the event flags completed (it is frozen from then on), the FP_GERADA
// row and the LOG_FECHAMENTOS row with the packed snapshot; then one commit. With
// inconsistencies the recomputations and appropriations are committed and no
// closing is written. An error or a cancel rolls everything back to how it was
// before the run.

#include "payroll/RecalculoLote.h"
#include "payroll/RegrasFechamento.h"

#include "data/FuncaoGeralLookups.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace payroll {

struct ParametrosFechamento
{
    QString ano;                          // four digits
    QString mes;                          // two digits
    QString tipo;                         // payroll-type letter
    std::optional<std::int64_t> orgao;    // none: the whole body
    bool operadorReservado = false;       // the appropriation acts only for the reserved operator
    QString pastaTemp;                    // where the snapshot files are written (the installation's temp/)
};

inline const QString kMsgNaoAberta = QStringLiteral("Está folha ainda não foi aberta.");
inline const QString kMsgJaFechada = QStringLiteral("Esta folha já está fechada");
inline const QString kMsgFechada = QStringLiteral("Folha fechada com sucesso.");
inline const QString kMsgInconsistencias = QStringLiteral(
    "Foram encontradas algumas inconsistências que impediram que a folha fosse fechada, clique em OK para ver o "
    "relatório.");
inline const QString kMsgReaberta = QStringLiteral("Folha aberta com sucesso.");
inline const QString kMsgNaoHaFechadas = QStringLiteral("Não há folhas fechadas com os critérios selecionados.");

// The snapshot's file names inside the temp folder (owner-only); a closing
// removes them once it has stored the packed bytes, or when it fails.
inline const QString kArquivoSnapshot = QStringLiteral("fp_file.xml");
inline const QString kArquivoPacote = QStringLiteral("temp.fp");

struct ResultadoFechamento
{
    bool fechada = false;
    int vinculos = 0;
    std::vector<Inconsistencia> inconsistencias;   // report order
};

// The bond the closing is at: asked once per bond while recomputing (when it
// recomputes) and once per bond while checking and appropriating.
using ProgressoFechamento = std::function<bool(int posicao, int total, const VinculoFechamento& vinculo)>;

class Fechamento
{
public:
    // `calcular` recomputes bonds when CALC_FOL_FECHAMENTO is 'S' (empty: the
    // closing refuses to recompute and raises).
    Fechamento(FuncaoGeral::DbCtx db, ParametrosFechamento p, CalcularLote calcular);

    // The refusal before the run: the payroll has no items, or it is already
    // closed (for the organ, or for the whole body); none when it may be closed.
    std::optional<QString> recusa() const;

    // Whether the closing recomputes (PARAMS_SYSTEM.CALC_FOL_FECHAMENTO 'S').
    bool recalcula() const;

    // The run. `progresso` is asked before each bond of each phase; a false
    // answer cancels (everything rolled back, data::Abort raised).
    ResultadoFechamento executar(const ProgressoFechamento& progresso);

    // The snapshot rows of the last run (those packed when it closed).
    const std::vector<LinhaSnapshot>& snapshot() const { return m_snapshot; }

private:
    void gravarSnapshot();
    void gravarFechamento();

    FuncaoGeral::DbCtx m_db;
    ParametrosFechamento m_p;
    CalcularLote m_calcular;
    std::vector<LinhaSnapshot> m_snapshot;
};

// Reopening: without an organ, when the whole-body row exists, every
// FP_GERADA row of the payroll is deleted; with an organ, when the organ's row
// exists, it and the whole-body row are deleted. One commit. False (nothing
// done) when there is no such closing.
bool reabrirFolha(db::Transaction& tx, const QString& ano, const QString& mes, const QString& tipo,
                  std::optional<std::int64_t> orgao);

// Writes the snapshot rows as the client-dataset XML packet into `arquivoXml`.
void escreverXmlSnapshot(const std::vector<LinhaSnapshot>& linhas, const QString& arquivoXml);
// The XML packet, then that file alone packed into `arquivoPacote`. Raises on failure.
void escreverSnapshot(const std::vector<LinhaSnapshot>& linhas, const QString& arquivoXml,
                      const QString& arquivoPacote);

} // namespace payroll
