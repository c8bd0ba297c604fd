#pragma once
// Which rows of a payroll pay the thirteenth salary. A file or a report that
// splits the month's remuneration from the thirteenth's (SEFIP, RAIS, DIRF,
// MANAD, the guides, the listings' totals, the rescission documents) asks here,
// so that each of them splits as the payslip and the calculation do.

#include <QString>
#include <QStringView>

namespace data {

// The thirteenth's credits: the thirteenth itself (DS), and the proportional
// (DP) and indemnified (DI) thirteenth a rescission pays in a normal payroll.
bool creditoDecimoTerceiro(QStringView cprov);
// The same categories as a statement's list of texts: 'DS','DP','DI'.
QString categoriasCreditoDecimoTerceiro();

// The thirteenth's own contributions and tax: its INSS (ID), its own-scheme
// contribution (PS) and its income tax (RD).
bool descontoDecimoTerceiro(QStringView cprov);
// Those categories as a statement's list of texts: 'ID','PS','RD'.
QString categoriasDescontoDecimoTerceiro();

} // namespace data
