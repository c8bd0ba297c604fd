#pragma once
// The employee export: the selected bonds with their persons appended to the
// employee list, and the values list of the own pension scheme's monthly
// figures (base, the bond's contribution and the employer's), both in the
// layouts of TrocaFuncionarios.h. Every code typed by the operator is bound.

#include "platform/db/Db.h"

#include <QList>
#include <QString>

namespace ds {
class ClientDataset;
}

namespace integration {

struct FiltroExportacao
{
    QString matricula;   // a bond's registration
    QString orgao;
    QString fonte;
    QString setor;
    QString departamento;
    QString lotacao;
    QList<int> vinculos;   // ticked bond types; none: every type
};

// Appends to `lista` (the employee layout) one row per bond the filter
// selects, with its person; field MATRICULA only when `enviarMatricula`.
// The list is not emptied first. Returns the rows appended.
int listarFuncionarios(db::Transaction& tx, const FiltroExportacao& filtro, bool enviarMatricula,
                       ds::ClientDataset& lista);

// Rebuilds `valores` (the values layout) from empty: per bond and month of
// the latest year that has pay rows, the base of the own pension scheme, the
// bond's contribution and the employer's. Sums come from one grouped read.
// Returns the rows built.
int montarValores(db::Transaction& tx, const FiltroExportacao& filtro, ds::ClientDataset& valores);

} // namespace integration
