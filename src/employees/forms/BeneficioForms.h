#pragma once
// The benefit row of a retired or pensioner bond on the employee registers'
// pages: which of its groups show, and the row following the bond while the
// bond is inserted or edited.

#include "employees/BeneficioRpps.h"

class QWidget;

namespace employees::forms {

// Shows the groups of kGruposBeneficio inside `aba` for the group a bond type
// asks for; true when one shows.
bool MostrarGruposBeneficio(QWidget* aba, GrupoBeneficio grupo);

// While the bond is inserted or edited: for no group the benefit row being
// edited is cancelled; otherwise, unless it is already edited, the bond's
// row is read (none for a new bond) and edited, or one is appended.
void AcompanharBeneficio(const ds::Dataset& vinculo, ds::Dataset& beneficio, GrupoBeneficio grupo);

} // namespace employees::forms
