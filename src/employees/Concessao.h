#pragma once
// The remuneration items granted to a bond: CONCESSAO_ITENS (one row per event
// and bond, which the payroll reads) and its history CONCESSAO_ITENS_HISTORICO
// (which the employee registers list and edit). The pay-row triggers of the
// schema keep both in step with the pay rows; an operator's edit of the
// history does not reach CONCESSAO_ITENS. No widgets.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace employees {

inline const QString kMsgExcluirConcessao = QStringLiteral("Deseja realmente excluir esse registro ?");
inline const QString kTituloExcluirConcessao = QStringLiteral("Zevor Ozoze - FUNCIONÁRIO");

// The base type of a percentage event granted to a bond (CONCESSAO_ITENS.TIPO_BASE,
// trimmed); empty when the event is not granted or names no base.
QString TipoBaseConcessao(db::Transaction& tx, std::int64_t evento, const QString& matricula);

// The event's own fixed flag (PROVENTOS.FIXO); nothing when the event does not exist.
std::optional<QString> FixoDoEvento(db::Transaction& tx, std::int64_t evento);

// The combo items of the base type ("<<NENHUM>>" stores empty, the others their two digits).
QStringList ItensTipoBaseConcessao();
// The stored value of a base-type item, and the item of a stored value (-1: none matches).
QString TipoBaseDoItem(const QString& item);
int ItemDoTipoBase(const QString& tipoBase);

// The kinds of act ("A - Ato" ...; the first letter is stored).
QStringList ItensTipoExpediente();

// The history rows of a bond in calculation order, with the event's name and format.
QString SqlHistoricoDoVinculo();

// The grant generator: for every bond with a court public-agent row and pay rows
// in the competence (year, month), each event of those rows with a credit or a
// debit above zero that has a court item record and is not yet granted to the
// bond is granted with the bond's court decree data and FIXO 'N'. Progress is
// told per bond (done, total); returns the number of grants written. Committed
// retaining per bond; a failure rolls back the bond in hand and is thrown.
int GerarConcessoes(db::Transaction& tx, const QString& ano, const QString& mes,
                    const std::function<void(int, int)>& progresso = {});

} // namespace employees
