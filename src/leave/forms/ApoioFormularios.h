#pragma once
// What the vacation and leave registers share: the bond edit whose name
// follows the text typed, and a register's dataset reopened on some rows.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <functional>

class QGroupBox;

namespace ds {
class Dataset;
}

namespace registers::forms {
class TfrmCadastro;
}

namespace ui {
class DBGrid;
}

namespace leave::forms {

// The name beside the bond edit of `field` follows every change of its text:
// the person of the registration padded with zeros to seven characters.
void nomeVinculoAoDigitar(registers::forms::TfrmCadastro* form, const QString& field);

// A read-only history below a register's data: its own dataset over `sql` on
// the main transaction, shown in a group box by a grid of `campos` under
// `titulos`; `escolhido` runs when a row is clicked or Enter is pressed on it.
struct Historico
{
    ds::Dataset* dataset = nullptr;
    QGroupBox* grupo = nullptr;
    ui::DBGrid* grid = nullptr;
};
Historico criarHistorico(registers::forms::TfrmCadastro* form, const QString& titulo, const QString& sql,
                         const QStringList& campos, const QStringList& titulos, std::function<void()> escolhido);

// Reopens the dataset on the rows of `sql`, whose one parameter `param` takes `valor`.
void reabrir(ds::Dataset& d, const QString& sql, const QString& param, const db::Value& valor);

} // namespace leave::forms
