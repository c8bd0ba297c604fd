#pragma once
// Pieces the movement filter and the collective dismissal share: code fields
// with the name of what they name beside them and an F2 search, and the
// check list of bond types with its "Marcar todos" / "Desmarcar Todos" box.

#include "registers/forms/TfrmCadastro.h"
#include "ui/ExceptionHook.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

// Fills the list with one ticked line per bond type (" 1-NAME", the code
// kept as data) and ties the box to it: "Marcar todos" ticks all,
// "Desmarcar Todos" clears all; after a click the box shows which holds.
void ligarListaVinculos(db::Transaction& tx, QListWidget* lista, QComboBox* marcar);
// The codes of the ticked lines.
QList<std::int64_t> vinculosMarcados(const QListWidget* lista);

} // namespace payroll::forms
