#pragma once
// Pieces the movement filter and the collective dismissal share: code fields
// with the name of what they name beside them and an F2 search, and the
// check list of bond types with its "Marcar todos" / "Desmarcar Todos" box.

#include "data/FuncaoGeralLookups.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/ExceptionHook.h"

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

// The F2 search of a code field: the chosen key, or nothing.
using PesquisaCodigo = std::function<std::optional<QString>(const QString& lista, const QString& coluna)>;

// The search of the environment: its test replacement, else the search
// dialog over the list of the search data module.
PesquisaCodigo pesquisaDoAmbiente(const registers::forms::RegisterEnv& env, QWidget* dono);

class CamposCodigo : public QObject
{
public:
    CamposCodigo(QWidget* dono, PesquisaCodigo pesquisar, ui::ExceptionHandler erros);

    // A code field: F2 opens `lista` (empty: no search) and writes its
    // `coluna`; a change shows `nomeDe(code)` in `nome` (cleared when empty).
    void adicionar(QLineEdit* edit, QLabel* nome, const QString& lista, const QString& coluna,
                   std::function<QString(const QString&)> nomeDe);
    // Runs a field's search as F2 does (false when it has none).
    bool pesquisar(QLineEdit* edit);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Campo
    {
        QLineEdit* edit;
        QLabel* nome;
        QString lista, coluna;
        std::function<QString(const QString&)> nomeDe;
    };
    PesquisaCodigo m_pesquisar;
    ui::ExceptionHandler m_erros;
    std::vector<Campo> m_campos;
};

// Organ and sector typed by their numbers: each number fills its code field
// (empty when nothing has that number).
void ligarNumeros(const FuncaoGeral::DbCtx& ctx, QLineEdit* numeroOrgao, QLineEdit* orgao, QLineEdit* numeroSetor,
                  QLineEdit* setor, const ui::ExceptionHandler& erros);

// The name of a code by a statement with one parameter :C (the code bound as a whole number).
std::function<QString(const QString&)> nomePorSql(const FuncaoGeral::DbCtx& ctx, const char* sql);

// The environment's message window, or a message box owned by `dono` (kept in `padrao`).
data::MessageSink& mensagensDe(const registers::forms::RegisterEnv& env, std::unique_ptr<ui::MessageBoxSink>& padrao,
                               QWidget* dono);

// Fills the list with one ticked line per bond type (" 1-NAME", the code
// kept as data) and ties the box to it: "Marcar todos" ticks all,
// "Desmarcar Todos" clears all; after a click the box shows which holds.
void ligarListaVinculos(db::Transaction& tx, QListWidget* lista, QComboBox* marcar);
// The codes of the ticked lines.
QList<std::int64_t> vinculosMarcados(const QListWidget* lista);

} // namespace payroll::forms
