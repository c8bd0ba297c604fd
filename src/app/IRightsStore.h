#pragma once

#include <QString>

namespace app {

// What the rights table says about one right of one operator on one permission code.
enum class RightFlag {
    NoRow,      // the operator has no row for that code
    Granted,    // the flag holds the right's granted word
    Refused,    // the flag holds the right's refused word
    Unreadable, // the flag holds anything else
};

// Source of the per-form rights of operators (one row per operator and permission code with the
// four flags "LER", "INSERIR", "EDITAR" and "EXCLUIR"). The database implementation reads the
// rights table of the main database; implementations must pass the operator and the code to
// SQL as bound parameters and only ever match rows of the operator asked about.
// Errors reading the source are thrown, never turned into a refusal.
class IRightsStore {
public:
    virtual ~IRightsStore() = default;

    // `direito` is one of "LER", "INSERIR", "EDITAR", "EXCLUIR".
    virtual RightFlag flag(const QString& operador, const QString& codigo, const QString& direito) = 0;

    // The operator's profile (such as "ADMIN"); empty when the operator has no account row.
    virtual QString perfilOperador(const QString& operador) = 0;
};

} // namespace app
