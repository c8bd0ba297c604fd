#pragma once
// Pieces the movement filter and the collective dismissal share besides the
// code fields and bond-type list of ui/PainelFiltros.h: the environment's
// search, organ and sector by number, the message window.

#include "data/FuncaoGeralLookups.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/ExceptionHook.h"
#include "ui/PainelFiltros.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class MessageBoxSink;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace payroll::forms {

using ui::CamposCodigo;
using ui::PesquisaCodigo;

// The search of the environment: its test replacement, else the search
// dialog over the list of the search data module.
PesquisaCodigo pesquisaDoAmbiente(const registers::forms::RegisterEnv& env, QWidget* dono);

// Organ and sector typed by their numbers: each number fills its code field
// (empty when nothing has that number).
void ligarNumeros(const FuncaoGeral::DbCtx& ctx, QLineEdit* numeroOrgao, QLineEdit* orgao, QLineEdit* numeroSetor,
                  QLineEdit* setor, const ui::ExceptionHandler& erros);

using ui::nomePorSql;

// The environment's message window, or a message box owned by `dono` (kept in `padrao`).
data::MessageSink& mensagensDe(const registers::forms::RegisterEnv& env, std::unique_ptr<ui::MessageBoxSink>& padrao,
                               QWidget* dono);

// Fills the list with one ticked line per bond type (" 1-NAME", the code
// kept as data) and ties the box to it (ui::ligarMarcarTodos).
void ligarListaVinculos(db::Transaction& tx, QListWidget* lista, QComboBox* marcar);
using ui::vinculosMarcados;

} // namespace payroll::forms
