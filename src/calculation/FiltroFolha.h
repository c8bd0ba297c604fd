#pragma once
// The payroll run filter's answers and its OK checks: which bonds a
// thirteenth-salary, salary-advance or vacation-advance payroll is generated
// for, and which event each bond gets. The answers are kept for the whole run
// of the program: an opening that does not ask again still sees them (in
// particular "Incluir Manualmente").

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"

#include <QChar>
#include <QList>
#include <QString>

#include <cstdint>

namespace calculation {

struct RespostasFiltroFolha
{
    QList<std::int64_t> vinculos;   // the checked bond types, whole codes
    QString evento;                 // empty for the vacation advance
    QString orgao, lota, setor, depto, fonte, cargo;   // one code each, empty for all
    bool incInativo = false;        // "Incluir Inativos"
    bool incManu = false;           // "Incluir Manualmente": the operator enters the rows
};

// The program run's answers (all empty and false at start).
RespostasFiltroFolha& respostasFiltroFolha();

inline const QString kMsgSemEvento = QStringLiteral("Selecione o evento a ser Utilizado na Folha");
inline const QString kMsgEventoDS = QStringLiteral("Selecione um evento com categoria DS - 13º Salário");
inline const QString kMsgEventoAS = QStringLiteral("Selecione um evento com categoria AS - Adiantamento de Salário");

// The OK's checks in order, over the answers the form would write: with the
// event asked for, an empty event, then a thirteenth payroll ('D') whose event
// is not of category DS, a salary advance ('A') whose event is not AS; then
// (for every payroll) no bond type checked or a code that is no whole number.
// Returns the message for the operator, empty when the answers are accepted.
QString validarFiltroFolha(const FuncaoGeral::DbCtx& c, QChar tipoFolha, bool pedeEvento,
                           const RespostasFiltroFolha& r);

// The answers as the shared filter choices over the bonds (bond types and the
// basic codes), from which data::filtroBase builds the bound conditions.
data::FiltroBaseEscolhas escolhasDoFiltro(const RespostasFiltroFolha& r);

// " AND VF.VINCULO IN (...)" and one equality per non-empty code, every value
// bound. Raises data::FiltroBaseErro for answers validarFiltroFolha refuses.
data::CondicaoFiltro condicaoVinculos(const RespostasFiltroFolha& r);

} // namespace calculation
