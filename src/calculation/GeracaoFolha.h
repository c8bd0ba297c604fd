#pragma once
// The payrolls the competence opening generates: the thirteenth salary
// (advance 'D'/'A' or final 'D'/'F'), the salary advance 'A' and the vacation
// advance 'F'. Which bonds get one (the run filter's answers plus each
// payroll's own rule), the item row each bond gets, and the calculation of
// those bonds. Nothing here commits: the opening commits the whole run once,
// or rolls it back.

#include "calculation/CalculoLote.h"
#include "calculation/FiltroFolha.h"

#include "platform/db/Db.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace calculation {

struct ParametrosGeracao
{
    QString ano;                     // the competence
    QString mes;                     // two digits
    QChar tipoFolha;                 // 'D', 'A' or 'F'
    QChar tipoDecimo;                // TIPODECIMO of the rows: 'A' or 'F' for 'D', 'N' otherwise
    QString usuario;                 // USUARIO of the rows
    QDate hoje;                      // DAT_GERAR of the rows
};

// One bond of a generated payroll's list.
struct VinculoGerado
{
    QString matricula;
    QString nome;                    // the person's name (the vacation advance's list shows it)
    std::int64_t cdFunciona = 0;
    std::int64_t cdCargo = 0;
    db::Value cdNivSal;              // may be null
    QString fe;                      // vacation advance: "1" when admitted in the competence's month, else "0"
};

// The bonds of the payroll, read at once:
// - thirteenth advance: the filter's bond types and codes; in December the
//   bonds with any row in the year, in other months the active processed
//   bonds with rows in the latest normal competence; never a bond with a
//   thirteenth row of another month of the year;
// - final thirteenth and salary advance: the filter's bond types and codes;
//   with "Incluir Inativos" the bonds with any row in the year, else the
//   active processed bonds with rows in the latest competence present;
// - vacation advance: the filter's bond types and codes, active and
//   processed unless "Incluir Inativos", with their person's name and FE.
// Never a bond dismissed on or before the competence's last day, nor one
// with a rescission paid in the competence (RESCISAO.ANO_REF/MES_REF, or its
// dismissal date when those are empty): its rescission pays what it is owed.
// Those of the filter's bonds that would otherwise have been listed go to
// `deixados` when asked. In registration order; one statement.
std::vector<VinculoGerado> vinculosDaGeracao(db::Transaction& tx, const ParametrosGeracao& p,
                                             const RespostasFiltroFolha& respostas,
                                             std::vector<VinculoGerado>* deixados = nullptr);

// The end message of a generation that left bonds out (`deixados`, registration and name); empty when none.
QString mensagemVinculosDeixados(const std::vector<VinculoGerado>& deixados);

// The events each bond gets: the filter's event for 'D' and 'A'; every event
// of category FE or UT for 'F' (in code order).
std::vector<std::int64_t> eventosDaGeracao(db::Transaction& tx, const ParametrosGeracao& p,
                                           const RespostasFiltroFolha& respostas);

// Inserts, for each bond of `vinculos` in order, one item row per event
// (quantity 1, base 0, amounts null, ACAO 'C', TIPO_CALCULO '1', the event's
// OPERACAO, FIXO, CPROV and sign, the bond's current structure codes, post
// and budget unit), through one prepared insert reused. Asks
// `progresso(n, total)` before each bond; false raises data::Abort. A failing
// bond raises an error that names its registration. Returns the bonds that
// got rows, in the list's order, as the batch calculation takes them (with
// the thirteenth code of their rows).
std::vector<VinculoLote> gerarItens(db::Transaction& tx, const ParametrosGeracao& p,
                                    const std::vector<std::int64_t>& eventos, const std::vector<VinculoGerado>& vinculos,
                                    const std::function<bool(int, int)>& progresso);

} // namespace calculation
