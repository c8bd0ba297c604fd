#pragma once
// The form check run before a register saves: the record's fields in field
// order, stopping at the first fault, whose message it shows itself.

#include "data/MessageSink.h"

#include <QStringList>

namespace ds {
class Dataset;
}

namespace ui {

// A date (or date and time) set on or before 01/01/1910 shows
// "Campo "<label>" com data inválida"; a required field that is null or
// empty shows "Preencha o campo "<label>"". Both are "Atenção" warnings and
// answer false; otherwise true. Calculated and read-only fields are not
// checked, nor the fields in `filledOnPost` (a key that the dataset takes
// from its generator when the record is posted) while they are still empty.
bool ValidarFormulario(const ds::Dataset& dataset, data::MessageSink& mensagens,
                       const QStringList& filledOnPost = {});

} // namespace ui
