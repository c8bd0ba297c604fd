#pragma once
// The per-form rights of operators, read from USUARIO_TABELA: one row per
// operator and permission code, the code and the four right flags enciphered
// (CHARACTER SET OCTETS) with the string cipher's keys of their columns. A
// flag deciphers to its right's granted or refused code word; anything else
// grants nothing.
//
// The operator and the enciphered code reach SQL only as bound parameters, and
// only rows of the operator asked about are read. Database errors are thrown,
// never turned into a refusal.

#include <QString>

namespace db {
class Transaction;
}

namespace acesso {

// The rights a permission code can be asked for.
inline const QString kRightLer = QStringLiteral("LER");
inline const QString kRightInserir = QStringLiteral("INSERIR");
inline const QString kRightEditar = QStringLiteral("EDITAR");
inline const QString kRightExcluir = QStringLiteral("EXCLUIR");

// Widths of the columns that hold an operator's name (USUARIONEW,
// USUARIO_TABELA) and a permission code: a longer text names no row.
inline constexpr int kOperatorNameWidth = 8;
inline constexpr int kFormCodeWidth = 15;

class UsuarioTabelaRights
{
public:
    enum class Flag {
        NoRow,       // the operator has no row for that code
        Granted,     // the flag holds the right's granted word
        Refused,     // the flag holds the right's refused word
        Unreadable,  // anything else (or a right other than the four)
    };

    // Reads on `tx` (the main transaction); the transaction must outlive this object.
    explicit UsuarioTabelaRights(db::Transaction& tx) : m_tx(tx) {}

    // What the operator's row for the code says about one right
    // ("LER", "INSERIR", "EDITAR", "EXCLUIR").
    Flag flag(const QString& user, const QString& code, const QString& right);

    // True when the operator holds that right on that code.
    bool holds(const QString& user, const QString& code, const QString& right)
    {
        return flag(user, code, right) == Flag::Granted;
    }

    // The operator's profile (USUARIONEW.PERFIL_USUARIO, such as "ADMIN");
    // empty when the operator has no account row or no profile.
    QString profile(const QString& user);

private:
    db::Transaction& m_tx;
};

} // namespace acesso
