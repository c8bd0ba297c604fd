#pragma once
// The checks both employee registers run on leaving a person's document
// field: the CPF (and the spouse's), the PIS/PASEP (stored trimmed and
// left-padded with zeros to 11 first) and the voter card against the
// nationality. They warn; the CPF and PIS never block the save, and a voter
// card that fails is refused again by the save (employees::RecusaTituloEleitor).

#include <QString>

namespace data {
class MessageSink;
}
namespace ds {
class Dataset;
}

namespace employees::forms {

// Whether `field` is one of the checked document fields.
bool DocumentoVerificado(const QString& field);

// Runs the check of `field` on the person being edited; false when it showed
// a warning (the caller puts the cursor back in the field).
bool VerificarDocumentoAoSair(ds::Dataset& pessoa, const QString& field, data::MessageSink& mensagens);

} // namespace employees::forms
