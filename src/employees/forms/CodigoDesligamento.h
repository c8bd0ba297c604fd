#pragma once
// The bond's dismissal code on the employee forms: F2 in its edit offers the
// list of dismissal codes (the code picker) and writes the chosen code into
// the field of the bond being edited, as the form's other codes are chosen
// with F2.

#include <QString>

namespace registers::forms {
class TfrmCadastro;
}

namespace employees::forms {

// The object name of the dismissal code's edit: the picker writes its choice there.
inline const QString kEditCodigoDesligamento = QStringLiteral("CBECod_Deslig");

// Wires F2 of the form's COD_DESLIG edit of data source `fonte`; nothing when the form has none.
void ligarListaDesligamento(registers::forms::TfrmCadastro& form, int fonte);

} // namespace employees::forms
