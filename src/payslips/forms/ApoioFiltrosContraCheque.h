#pragma once
// What the payslip filters that are not report-filter forms share: the month
// items, the payroll-type and bond-type lists, the F2 search and the messages.

#include "data/FuncaoGeralLookups.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/PainelFiltros.h"

#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QListWidget;
class QWidget;

namespace payslips::forms {

// "01 - Janeiro" to "12 - Dezembro".
QStringList itensMesContraCheque();

// The payroll types as carregaCBBTipofolha gives them (an empty first item).
void preencherTiposFolha(QComboBox* combo, const FuncaoGeral::DbCtx& c);

// One checkable item per bond type in code order (its code in Qt::UserRole), all ticked.
void preencherVinculos(QListWidget* lista, db::Transaction& tx);
using ui::vinculosMarcados;

// The search of a list (TDmPesquisa) from F2, with the list's private parameters:
// the chosen row's `chave`, or nothing.
std::optional<QString> pesquisarContraCheque(const registers::forms::RegisterEnv& env, QWidget* dono,
                                             const QString& lista, const QString& chave,
                                             const FuncaoGeral::SqlParams& privados = {});

// Where the filters show their messages.
data::MessageSink& mensagensContraCheque(const registers::forms::RegisterEnv& env);

} // namespace payslips::forms
