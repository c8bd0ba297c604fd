#pragma once
// The per-form permissions: the vocabulary of permission codes (the items the
// permission form offers, the caption each code is listed under, the full
// code list the profile "Cliente" grants) and the rows of USUARIO_TABELA, one
// per operator and code, with the code and the four right flags enciphered
// under their columns' key triples (DmCipher). UsuarioTabelaRights reads the
// same rows for the permission gate.
//
// The operator and the enciphered values reach SQL only as bound parameters.
// Every change is written in one go and committed retaining; a failure rolls
// the change back (retaining) and is thrown to the caller.

#include "access/UsuarioTabelaRights.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Transaction;
}

namespace acesso {

// Permission codes of the users form and of the permission form.
inline const QString kCodigoUsuarios = QStringLiteral("T2368101");
inline const QString kCodigoPermissoes = QStringLiteral("T2368201");

// One item of the permission form's list "Formulário".
struct ItemPermissao
{
    QString codigo;        // the code it stores; empty for the two items that store none
    QString legenda;       // the item's caption
    QString legendaLista;  // the caption its rows are listed under
};

// The 166 items, in the order the form offers them.
const std::vector<ItemPermissao>& itensPermissao();

// Every code an operator can hold, in order: the distinct codes of the items
// and the two codes no item stores (U000017S, U0000012); 164 codes.
const QStringList& codigosPermissao();

// The codes the profile "Cliente" receives: the full list without the users
// and permission forms (162 codes).
QStringList codigosPerfilCliente();

// The caption a row of that code is listed under; the code itself for a code
// outside the list (so that no row ever shows as a blank line by accident;
// U0000012 has an empty caption on purpose).
QString legendaListaDoCodigo(const QString& codigo);

// Index in itensPermissao() of the item that stands for the code, or -1 when
// no item stores it. Where two items store one code, the one named for it.
int itemDoCodigo(const QString& codigo);

// The four rights of one row.
struct DireitosPermissao
{
    bool ler = false;
    bool inserir = false;
    bool alterar = false;
    bool excluir = false;

    static DireitosPermissao todos() { return {true, true, true, true}; }
    bool operator==(const DireitosPermissao&) const = default;
};

// One row of an operator, as read back.
struct LinhaPermissao
{
    using Flag = UsuarioTabelaRights::Flag;
    QString codigo;                    // deciphered
    Flag ler = Flag::Unreadable;       // Granted, Refused or Unreadable
    Flag inserir = Flag::Unreadable;
    Flag alterar = Flag::Unreadable;
    Flag excluir = Flag::Unreadable;

    // What the row grants (a flag that is not the granted word grants nothing).
    DireitosPermissao direitos() const
    {
        return {ler == Flag::Granted, inserir == Flag::Granted, alterar == Flag::Granted, excluir == Flag::Granted};
    }
};

class Permissoes
{
public:
    // Works on `tx` (the main transaction), which must outlive this object.
    explicit Permissoes(db::Transaction& tx) : m_tx(tx) {}

    // The operator's rows in the order the database gives them.
    std::vector<LinhaPermissao> linhas(const QString& operador);
    // The operator's row of that code, if there is one.
    std::optional<LinhaPermissao> linha(const QString& operador, const QString& codigo);

    // Writes the operator's row of `codigo` with these rights and commits
    // retaining. `codigoAnterior` empty: a new row (a second row of the same
    // code is refused by the table's key and thrown); otherwise the row of
    // that code is rewritten, code included. Throws std::invalid_argument for
    // an empty or over-long operator or code, and when the row to rewrite is gone.
    void gravar(const QString& operador, const QString& codigoAnterior, const QString& codigo,
                const DireitosPermissao& direitos);

    // Deletes the operator's row of that code and commits retaining; false
    // when there was none.
    bool excluir(const QString& operador, const QString& codigo);

    // Rights of the profile "Cliente": every right on each of its codes, as
    // far as the creating operator holds them (the reserved operator holds
    // all; an empty creator passes on nothing). Runs inside the caller's
    // change (no commit): the account's creation commits.
    void concederPerfilCliente(const QString& operador, const QString& criador);
    // Deletes every row of the operator inside the caller's change (no commit);
    // returns how many went.
    int excluirTodas(const QString& operador);

private:
    void inserirLinha(const QString& operador, const QString& codigo, const DireitosPermissao& direitos);

    db::Transaction& m_tx;
};

} // namespace acesso
