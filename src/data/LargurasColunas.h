#pragma once
// The widths of text columns, so that a value too long for its column is
// refused where it enters (a typed text, a line of a file) with a message that
// names the field, before anything is written, rather than by the server's
// "string right truncation" half way through.

#include <QHash>
#include <QString>

namespace db {
class Transaction;
}

namespace data {

class LargurasColunas
{
public:
    // Reads the catalogue of the database of `tx` (once per table).
    explicit LargurasColunas(db::Transaction& tx) : m_tx(tx) {}

    // The width in characters of a CHAR or VARCHAR column; 0 for any other
    // column or an unknown one (no limit known).
    int largura(const QString& tabela, const QString& coluna);

    // The refusal for a value too long for its column ("o campo CPF aceita no
    // máximo 11 caracteres (o valor tem 14)."), or an empty text when it fits.
    // `campo` names the field for the operator; empty: the column's name.
    QString excesso(const QString& tabela, const QString& coluna, const QString& valor, const QString& campo = {});

private:
    db::Transaction& m_tx;
    QHash<QString, QHash<QString, int>> m_tabelas;
};

} // namespace data
