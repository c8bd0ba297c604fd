#pragma once
// A bank branch or account as the banks print it, with its check character after a hyphen
// ("1234-5", "12345-6"), and as the files and CONTAS_ENTIDADE hold it (filled with zeros on the
// left to 5 and 12 characters). The payment forms and the account picker show them alike.

#include <QString>

namespace data {

// A branch or account typed as the bank prints it ("1234-5", "12.345-6", "123456"): hyphens,
// dots and blanks dropped, filled with zeros on the left to `tamanho` (5 for a branch, 12 for an
// account). Empty when what remains is empty, is longer than `tamanho`, or is not digits with a
// last character that is a digit or "X" (the bank's check character).
QString agenciaOuConta(const QString& texto, int tamanho);

// A branch or account as the bank shows it, its check character after a hyphen: the branch
// "12345" gives "1234-5", the account "000000123456" gives "12345-6" (an account's zeros on the
// left dropped, a branch's four digits kept). A text that is no branch or account of that size
// (agenciaOuConta) is returned as it is, so nothing is ever shown as another number.
QString agenciaComDigito(const QString& agencia);
QString contaComDigito(const QString& conta);

} // namespace data
