#pragma once
// What the vacation and leave registers share: the bond edit whose name
// follows the text typed, and a register's dataset reopened on some rows.

#include "platform/db/Db.h"

#include <QString>

namespace ds {
class Dataset;
}

namespace registers::forms {
class TfrmCadastro;
}

namespace leave::forms {

// The name beside the bond edit of `field` follows every change of its text:
// the person of the registration padded with zeros to seven characters.
void nomeVinculoAoDigitar(registers::forms::TfrmCadastro* form, const QString& field);

// Reopens the dataset on the rows of `sql`, whose one parameter `param` takes `valor`.
void reabrir(ds::Dataset& d, const QString& sql, const QString& param, const db::Value& valor);

} // namespace leave::forms
