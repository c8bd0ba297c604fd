#pragma once
// The person's fields SEFIP's worker record asks for, by the SEFIP categories
// of the person's bonds (the bond's own category, else its bond type's): both
// employee registers mark them as they mark their required fields ("*" after
// the label), with a tip saying why.

namespace db {
class Transaction;
}
namespace registers::forms {
class TfrmCadastro;
}

namespace employees::forms {

// Marks or unmarks PIS/PASEP, CTPS, its series and the birth date of the person shown on the
// form's person source, as employees::ExigenciasSefip asks them and the person's save checks them:
// by the categories of the person's bonds, or for a new person (and one without a bond) by the bond
// types reported to SEFIP. Only marks this routine made are taken away again.
void marcarExigidosSefip(registers::forms::TfrmCadastro& form, db::Transaction& tx, int fontePessoa);

} // namespace employees::forms
