#pragma once
// The paying branch and account of a remittance form, typed as the bank prints them: "1234-5",
// "12345-6", fewer digits. Once left (and again when the form runs) an edit shows its value
// filled with zeros on the left to its column's size, as the file and the history take it.

#include <QString>

class QLineEdit;
class QWidget;

namespace bank {
struct ContaConvenio;
}

namespace bank::forms {

inline constexpr int kTamanhoAgencia = 5;
inline constexpr int kTamanhoConta = 12;

// Room for the hyphen the bank prints; the value is filled on the left when the edit is left.
void aceitarComoOBancoImprime(QLineEdit* edit, int tamanho);

// The edit's text filled on the left (bank::agenciaOuConta) written back: true when it is a
// branch or account; otherwise the text stays as typed and the answer is false.
bool preencherAgenciaConta(QLineEdit* edit, int tamanho);

// Fills `form`'s controls from a registered account as the account list `varvore` of the form
// named `nomeform` does when the clerk picks that account.
void preencherComConta(QWidget* form, const QString& varvore, const QString& nomeform, const ContaConvenio& conta);

} // namespace bank::forms
