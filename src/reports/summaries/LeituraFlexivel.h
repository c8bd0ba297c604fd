#pragma once
// The two-column summary's figures of every group that come from the pay rows
// (the group list, the general totals, bank and payslip, the credit and debit
// events, the accounting totals) from one pass over the selection's pay rows:
// the rows alone by the competence's index, nothing joined, grouped or sorted by
// the database. The events, bonds, postings, bond types and the groups' tables
// are read once into arrays, and every rule of the statements the summary used
// to run is kept here: an inner join drops a row whose event, bond, posting,
// bond type or group table row is missing (each block as its statement joined);
// texts compare as the database compares them; each block takes a group's first
// payroll in the order its statement sorted. The guides' figures come from the
// contribution amounts of each bond's payroll, worked out from the same pass
// (SomasContribuicao), matched to the groups here.

#include "reports/summaries/ResumoFlexivel.h"

namespace summaries {

// A group's key: its levels' codes.
QString chaveFlexivel(const QStringList& codigos);

// A selection with its parameters renamed (the prefix added), to be bound beside another's.
data::CondicaoFiltro renomearParametros(const data::CondicaoFiltro& filtro, const QString& prefixo);

struct LeituraFlexivel
{
    // The pay-row columns of the kind's levels ({} for "Geral").
    QStringList campos;
    // The kind's group list, in its order, as gruposFlexivel gives it ({{}} for "Geral").
    std::vector<std::vector<NivelFlexivel>> grupos;
    // Each group's figures (by chaveFlexivel of its codes).
    QHash<QString, ResumoFlexivel::Figuras> figuras;
};

// The payroll the selections read (year, month, payroll type).
struct FolhaFlexivel
{
    QString ano, mes, tipo;
};

// Reads the kind's groups over the pay-row selection `filtro1` (conditions over F and
// VF only), the budgetary total less the group's DT debits with `abaterDt`; the guides
// over the base selection `comum`, the own scheme's from its 13th view with `vistaDecimo`.
// Both selections hold rows of the payroll `folha` only. A fixed few statements whatever
// the number of bonds or groups, counted in `comandos`.
LeituraFlexivel lerFlexivel(db::Transaction& tx, TipoResumoGeral tipo, const FolhaFlexivel& folha,
                            const data::CondicaoFiltro& filtro1, const data::CondicaoFiltro& comum, bool abaterDt,
                            bool vistaDecimo, int* comandos = nullptr);

} // namespace summaries
