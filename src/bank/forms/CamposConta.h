#pragma once
// The paying branch and account of a remittance form, typed as the bank prints them: "1234-5",
// "12345-6", fewer digits. Once left, filled by the account picker, and again when the form runs,
// an edit shows its value with the check digit after a hyphen ("1234-5", "12345-6"); the file and
// the history take the value filled with zeros on the left to its column's size (valorAgenciaConta).

#include <QString>

class QLineEdit;
class QWidget;

namespace bank {
struct ContaConvenio;
}

namespace bank::forms {

inline constexpr int kTamanhoAgencia = 5;
inline constexpr int kTamanhoConta = 12;

// Room for the hyphen the bank prints; the value is shown with its check digit when the edit is
// left or filled by the program.
void aceitarComoOBancoImprime(QLineEdit* edit, int tamanho);

// The edit's value shown with its check digit (bank::agenciaComDigito, contaComDigito): true when
// it is a branch or account; otherwise the text stays as typed and the answer is false.
bool preencherAgenciaConta(QLineEdit* edit, int tamanho);

// The edit's branch or account as the file and the history take it: filled with zeros on the left
// to `tamanho` ("1234-5" gives "12345"); the text as typed when it is none.
QString valorAgenciaConta(const QLineEdit* edit, int tamanho);
inline QString agenciaDe(const QLineEdit* edit) { return valorAgenciaConta(edit, kTamanhoAgencia); }
inline QString contaDe(const QLineEdit* edit) { return valorAgenciaConta(edit, kTamanhoConta); }

// Why the file named `arquivo` cannot be written where it is named, said in a sentence, before
// a run starts: its folder does not exist, or the name is a folder's. Empty when it can (and
// for an empty name, which the form's own check refuses).
QString recusaPastaArquivo(const QString& arquivo);
// The same for a form that names the folder of its files.
QString recusaPasta(const QString& pasta);

// The account button of the payment forms, as its caption, its tips and the refusals name it.
inline const QString kBotaoContas = QStringLiteral("Contas");

// Tip of a field the account button fills and the clerk does not type.
QString dicaCampoDaConta();
// Tip of a field the account button fills that the clerk may also type.
QString dicaCampoDaContaOuDigitado();

// The sentence a refusal adds when it names fields the account button fills: without an account
// chosen, that they come from the button (or are typed, when `digitaveis`); with one, that its
// register lacks the value.
QString notaCamposDaConta(bool contaEscolhida, bool digitaveis);

// Fills `form`'s controls from a registered account as the account list `varvore` of the form
// named `nomeform` does when the clerk picks that account.
void preencherComConta(QWidget* form, const QString& varvore, const QString& nomeform, const ContaConvenio& conta);

} // namespace bank::forms
