#pragma once
// The form check run before a register saves: the record's required fields,
// all of them named at once by the labels the form shows, then its dates.

#include "data/MessageSink.h"

#include <QStringList>

#include <functional>

namespace ds {
class Dataset;
class Field;
}

namespace ui {

// The label a field has on the form; empty: the field's display label.
using RotuloDoCampo = std::function<QString(const ds::Field&)>;

// Required fields that are null or empty show one "Atenção" warning naming
// every one of them ("Preencha o campo "<label>"", or "Preencha os campos
// "<a>", "<b>" e "<c>""); otherwise a date (or date and time) set on or
// before 01/01/1910 shows "Campo "<label>" com data inválida". Both answer
// false and give the first field at fault in `campoEmFalta` (for the
// cursor); otherwise true. Calculated and read-only fields are not checked,
// nor the fields in `filledOnPost` (a key that the dataset takes from its
// generator when the record is posted) while they are still empty.
bool ValidarFormulario(const ds::Dataset& dataset, data::MessageSink& mensagens,
                       const QStringList& filledOnPost = {}, const RotuloDoCampo& rotulo = {},
                       QString* campoEmFalta = nullptr);

// "Preencha o campo "<a>"" for one label, "Preencha os campos "<a>", "<b>" e "<c>"" for several.
QString MensagemCamposObrigatorios(const QStringList& rotulos);

} // namespace ui
