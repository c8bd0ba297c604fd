#pragma once
// A bank branch or account as the banks print it, with its check character after a hyphen
// ("1234-5", "12345-6"), and as the files and the registers hold it (a branch as its four digits
// and check character, an account filled with zeros on the left to 12 characters). The payment
// forms and the account picker show them alike; the registers check the branch's character.

#include <QChar>
#include <QString>

#include <optional>

namespace data {

// A branch or account typed as the bank prints it ("1234-5", "12.345-6", "123456"): hyphens,
// dots and blanks dropped; an account filled with zeros on the left to `tamanho` (12); a branch
// (`tamanho` 5) kept as its four digits and check character, or its four digits alone when typed
// so (one to three digits are filled to four), never filled to five. Empty when what remains is
// empty, is longer than `tamanho`, or is not digits with a last character that is a digit or "X"
// (the bank's check character, a branch's only after its four digits).
inline constexpr int kTamanhoAgenciaComDigito = 5;
QString agenciaOuConta(const QString& texto, int tamanho);

// A branch or account as the bank shows it, its check character after a hyphen: the branch
// "12345" gives "1234-5", the account "000000123456" gives "12345-6" (an account's zeros on the
// left dropped, a branch's four digits kept). A text that is no branch or account of that size
// (agenciaOuConta) is returned as it is, so nothing is ever shown as another number.
QString agenciaComDigito(const QString& agencia);
QString contaComDigito(const QString& conta);

// ------------------------------------------------------------ the branch's check character
//
// A branch is registered as its bank prints it: four digits and, where the bank has one, the
// check character after them ("1584-9" is kept as "15849"), never filled to five characters
// (a "1234" so filled would be read as branch 0123 with check digit 4). The banks whose payment
// files carry the branch's check character, Banco do Brasil (001) and Caixa (104), need it typed;
// only Banco do Brasil publishes its rule (agenciaDigitoBB), so only its character is checked.

inline const QString kBancoBrasil = QStringLiteral("001");
inline const QString kBancoCaixa = QStringLiteral("104");

// How the branch field is typed, as its tip says it.
inline const QString kDicaAgencia = QStringLiteral(
    "Agência com o dígito (1584-9 se digita 15849). Banco do Brasil e Caixa pedem o dígito da agência, "
    "que está no cartão ou no extrato da conta; o do Banco do Brasil é conferido (módulo 11).");

// The bank's code as the registers keep it: three digits ("1" gives "001").
QString bancoTresDigitos(const QString& banco);

// True for the banks whose payment file carries the branch's check character: BB and Caixa.
bool agenciaPedeDigito(const QString& banco);

// Banco do Brasil's check character of a branch of four digits: modulo 11 with weights 5, 4, 3, 2
// from the left; 11 less the remainder, "X" for 10 and "0" for 11 ("1584" gives '9'). A null
// QChar when `quatro` is not four digits.
QChar agenciaDigitoBB(const QString& quatro);

// A branch as typed ("1584-9", "15849", " 1584 "): hyphens, dots and blanks dropped, in capitals;
// nothing filled in. Empty when it is empty.
QString agenciaDigitada(const QString& texto);

// Why the branch `agencia` (typed or stored) cannot be the branch of an account of `banco`, said
// naming the field `campo` ("Agência"); none when it can. A BB or Caixa branch needs its four
// digits and its check character ("1234" alone is refused as without it); a BB branch's check
// character must be agenciaDigitoBB's. Other banks: up to four digits and a check character.
// The placeholder of an account-less bond ("00000") and an empty branch pass.
std::optional<QString> recusaAgencia(const QString& banco, const QString& agencia, const QString& campo);

// Why a bond's stored branch cannot go into a payment file, said naming the field "Agência" of
// the employee register; none when it can. `digito` is the branch's check character as the
// register took it (VINCULOS_FUNCIONARIO.DV_AGENCIA; empty when null). A branch of five
// characters that begins with a zero and has no such character was saved when the register
// filled branches with zeros: "01234" may be 0123-4 or 1234 without its character, so it is
// refused for every bank. A BB or Caixa branch without its check character is refused too.
std::optional<QString> recusaAgenciaGravada(const QString& banco, const QString& agencia, const QString& digito);

} // namespace data
