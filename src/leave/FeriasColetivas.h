#pragma once
// The collective vacations of a vacation-advance payroll: the two lists of
// bonds the operator moves between (left out of the payroll / chosen for it),
// their searches, the vacation records written for the chosen bonds and the
// chosen bonds read back for the payroll. No widgets: the dialog drives it.

#include "leave/InsereFerias.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace leave {

// One bond of the lists.
struct CandidatoColetivo
{
    QString matricula;
    QString nome;
    int index = 0;             // position in the candidates' order (1, 2, ...)
    QString fe;                // "1": admitted in the competence's month, else "0"
    std::int64_t cdFunciona = 0;
};

// The two lists and their searches. Both lists keep their rows in the order
// of `index`; a move appends the row to the other list and takes it from its own.
class ListasFeriasColetivas
{
public:
    ListasFeriasColetivas() = default;
    // Every candidate starts in the origin list, numbered 1, 2, ... in this order.
    explicit ListasFeriasColetivas(std::vector<CandidatoColetivo> candidatos);

    const std::vector<CandidatoColetivo>& origem() const { return m_origem; }
    const std::vector<CandidatoColetivo>& destino() const { return m_destino; }

    // Searches: a case-insensitive part of the registration or of the name;
    // the origin may also keep only the bonds with FE "1". An empty text (and,
    // for the origin, the box not ticked) shows every row.
    void setBuscaOrigem(const QString& texto, bool somentePeriodo);
    void setBuscaDestino(const QString& texto);
    void limparBuscaDestino() { m_buscaDestino.clear(); }

    // The rows that pass each list's search, as positions in the list.
    std::vector<int> visiveisOrigem() const;
    std::vector<int> visiveisDestino() const;

    // Moves the rows at these positions (of the full list) to the other list.
    void moverParaDestino(std::vector<int> posicoes);
    void moverParaOrigem(std::vector<int> posicoes);
    // Moves every row that passes its list's search.
    void moverTodosParaDestino() { moverParaDestino(visiveisOrigem()); }
    void moverTodosParaOrigem() { moverParaOrigem(visiveisDestino()); }

    static bool passa(const CandidatoColetivo& c, const QString& texto, bool somentePeriodo);

private:
    static void mover(std::vector<CandidatoColetivo>& de, std::vector<CandidatoColetivo>& para,
                      std::vector<int> posicoes);

    std::vector<CandidatoColetivo> m_origem;
    std::vector<CandidatoColetivo> m_destino;
    QString m_buscaOrigem;
    bool m_somentePeriodo = false;
    QString m_buscaDestino;
};

// Writes the vacation record of every chosen bond whose FE is "0": the
// bond's records of this competence's ANO_REF and MES_REF are updated when
// there are some, else one is added; TIPOFOLHA 'F', the same periods (entered
// once) for all. The competence's records are read once. Runs on `tx` without
// committing: the caller commits the whole run as one unit, or rolls it back.
// Returns how many bonds got a record.
int gravarFeriasColetivas(db::Transaction& tx, const QString& ano, const QString& mes,
                          const std::vector<CandidatoColetivo>& escolhidos, const PeriodosFerias& periodos);

// A chosen bond as the payroll run reads it.
struct VinculoEscolhido
{
    QString matricula;
    std::int64_t cargo = 0;
    std::int64_t cdFunciona = 0;
};

// The chosen bonds' MATRICULA, CARGO and CD_FUNCIONA, in the order of the
// registrations given, each bond once (a registration given twice, or one that
// names no bond, adds nothing more). The bonds are read in one statement.
std::vector<VinculoEscolhido> lerVinculosEscolhidos(db::Transaction& tx, const QStringList& matriculas);

} // namespace leave
