#pragma once
// The filter panel the run forms share: a table of code fields (caption,
// edit, the name of what the code names beside it, F2 search over a list of
// the search module) and the list of bond types to tick with its
// "Marcar todos" / "Desmarcar Todos" box. The panel makes the widgets; each
// form places them where its layout wants them.

#include "data/FuncaoGeralLookups.h"
#include "ui/ExceptionHook.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;
class TDm;
class TDmPesquisa;

namespace data {
class MessageSink;
}

namespace ui {

class IQuestion;

// The F2 search of a code field: list and column to write; the chosen key, or nothing.
using PesquisaCodigo = std::function<std::optional<QString>(const QString& lista, const QString& coluna)>;

// What a run form with the panel is given (each form adds its own).
struct ContextoFiltros
{
    TDm* dm = nullptr;                          // required
    TDmPesquisa* pesquisas = nullptr;           // F2 searches
    data::MessageSink* mensagens = nullptr;     // required
    IQuestion* pergunta = nullptr;              // empty: a message box
    QString* nomeform = nullptr;
    FuncaoGeral::SqlEnv sqlEnv;
    PesquisaCodigo pesquisar;                   // replaces the search dialog (tests)
    ExceptionHandler errorHandler;              // empty: the application's
};

// The search a form offers: `substituta` when set (tests), else the search
// dialog over the list of `pesquisas` (none: nothing is found).
PesquisaCodigo pesquisaPadrao(PesquisaCodigo substituta, TDmPesquisa* pesquisas, QWidget* dono,
                              const FuncaoGeral::SqlEnv& env);

// The name beside a code (the code typed, trimmed, never empty).
using NomeDoCodigo = std::function<QString(const QString& codigo)>;

// The name by a statement with one parameter :C. `chave` turns the code into
// the bound value (default: a whole number); a null value gives no name.
NomeDoCodigo nomePorSql(const FuncaoGeral::DbCtx& ctx, const QString& sql,
                        std::function<db::Value(const QString&)> chave = {});

// Code fields with the name beside them and an F2 search.
class CamposCodigo : public QObject
{
public:
    CamposCodigo(QWidget* dono, PesquisaCodigo pesquisar, ExceptionHandler erros);

    // A code field: F2 opens `lista` (empty: no search) and writes its
    // `coluna`; a change shows `nomeDe(code)` in `nome`; emptied, the name is
    // cleared unless `manterNome`.
    void adicionar(QLineEdit* edit, QLabel* nome, const QString& lista, const QString& coluna, NomeDoCodigo nomeDe,
                   bool manterNome = false);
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
    };
    PesquisaCodigo m_pesquisar;
    ExceptionHandler m_erros;
    std::vector<Campo> m_campos;
};

// The text of a bond type's line.
using TextoVinculo = std::function<QString(std::int64_t codigo, const QString& nome)>;

// Fills the list with one ticked line per bond type in code order (the code in Qt::UserRole).
void carregarVinculos(db::Transaction& tx, QListWidget* lista, const TextoVinculo& texto = {});
// The box's two lines and its ties to the list: "Marcar todos" ticks all,
// "Desmarcar Todos" clears all; after a tick the box shows which holds.
void ligarMarcarTodos(QListWidget* lista, QComboBox* marcar);
// The codes of the ticked lines.
QList<std::int64_t> vinculosMarcados(const QListWidget* lista);

// One line of the field table.
struct CampoFiltro
{
    QLineEdit** edit;          // where the form keeps the edit
    const char* nome;          // the edit's object name; its name label is "L" + nome
    const char* titulo;        // the caption in front
    const char* lista;         // F2 list; "" for none
    const char* coluna;        // the list's column F2 writes
    NomeDoCodigo nomeDe;       // empty: the form fills the name itself
    bool manterNome = false;   // emptied, the last name stays

    CampoFiltro titulado(const char* t) const { CampoFiltro c = *this; c.titulo = t; return c; }
    CampoFiltro nomePor(NomeDoCodigo n) const { CampoFiltro c = *this; c.nomeDe = std::move(n); return c; }
};

// The registers the filters name by code.
enum class Cadastro
{
    Vinculo,        // "Funcionário": the bond's registration, the person's name
    Orgao,
    Lotacao,
    Depto,
    Setor,
    Cargo,
    Fonte,
    Evento,
    NivelSalarial,  // "Nív. Sal.": reference and salary
};

// A register's field as the filters offer it: its caption, its F2 list and
// column, its name read by code.
CampoFiltro campoCadastro(Cadastro cadastro, QLineEdit** edit, const char* nome, const FuncaoGeral::DbCtx& ctx);

enum class DisposicaoCampos
{
    TresColunas,   // caption | edit | name
    NomeAoLado,    // caption | edit and name side by side
};

class PainelFiltros : public QObject
{
public:
    PainelFiltros(QWidget* dono, PesquisaCodigo pesquisar, ExceptionHandler erros);

    // Lays the fields out from row `linha` of `grade`; returns the next free row.
    int colocarCampos(const std::vector<CampoFiltro>& campos, QGridLayout* grade, int linha, QWidget* pai,
                      DisposicaoCampos disposicao = DisposicaoCampos::TresColunas);
    // The name label beside a field, and its text.
    QLabel* nome(const QLineEdit* edit) const;
    QString nomeDe(const QLineEdit* edit) const;
    // Shows or hides a field with its caption and name.
    void mostrarCampo(const QLineEdit* edit, bool visivel);

    // The bond-type group: the box (`nomeMarcar`) over the list ("CLBVinculo").
    QGroupBox* criarVinculos(const QString& titulo, const QString& nomeMarcar, QWidget* pai);
    void carregarVinculos(db::Transaction& tx, const TextoVinculo& texto = {});
    QListWidget* vinculos() const { return m_vinculos; }
    QComboBox* marcar() const { return m_marcar; }
    QList<std::int64_t> vinculosMarcados() const;

    CamposCodigo& campos() { return *m_codigos; }

private:
    struct Linha
    {
        QLineEdit* edit;
        QLabel* rotulo;
        QLabel* nome;
    };
    const Linha* linha(const QLineEdit* edit) const;

    CamposCodigo* m_codigos;
    std::vector<Linha> m_linhas;
    QListWidget* m_vinculos = nullptr;
    QComboBox* m_marcar = nullptr;
};

} // namespace ui
