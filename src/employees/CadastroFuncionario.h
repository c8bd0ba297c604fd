#pragma once
// The rules of the employee register: saving a person (FUNCIONARIO) and a bond
// (VINCULOS_FUNCIONARIO), the registration number of a new bond, and the checks
// the register runs while typing. Both employee forms call these; the forms
// only gather input and show what the rules answer.
//
// The saves work on the shared datasets as the forms hold them (the record in
// edit or insert state): they clean and complete the record's fields, refuse
// in the register's order with the register's own texts, post and commit
// retaining. A refusal is shown through the message sink given, returned in
// the result, and leaves the record in its editing state, nothing posted.
// Database errors on post are not caught here: they reach the caller's error
// handler (which shows the message and rolls back to the last commit).

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ds {
class Dataset;
}

namespace employees {

// ------------------------------------------------------------ messages

// Saving a person.
inline const QString kMsgTresCaracteres = QStringLiteral("Não é permitido três caracteres iguais consecutivos");
inline const QString kMsgMenor16 = QStringLiteral(
    "Erro no Cadastro de Funcionário\r\rSe Funcionário for menor de 16 anos, deve possuir um alvará para trabalhar");
inline const QString kMsgTipoPis = QStringLiteral("Preencha o tipo de pis/pasep");
inline const QString kMsgCnhInvalida = QStringLiteral("Número da Carteira Nacional de Habilitação inválido!");

// Saving a bond.
inline const QString kMsgContaCompartilhada =
    QStringLiteral("Agência e Conta já cadastrada para outro servidor.\rMatrícula(s): ");
inline const QString kMsgAfastamentosAbertos = QStringLiteral(
    "Este funcionário não pode ser desligado pois existem\rafastamentos em aberto associados para o mesmo.");
inline const QString kMsgLotacaoOrgao = QStringLiteral("A lotação informada não pertence ao órgão informado.");
inline const QString kMsgLotacaoFonte = QStringLiteral("A lotação informada não pertence à fonte informada.");
inline const QString kMsgLotacaoSetor = QStringLiteral("A lotação informada não pertence ao setor informado.");
inline const QString kMsgSetorFonte = QStringLiteral("O setor informado não pertence à fonte informada.");
inline const QString kMsgSetorDepto = QStringLiteral("O setor informado não pertence ao departamento informado.");
inline const QString kMsgMotivoAfastamento = QStringLiteral("Se funcionário não processa em folha digite o motivo");
inline const QString kMsgCargaHoraria = QStringLiteral(
    " A carga horária do funcionário não pode ultrapassar a carga horária do nível salarial. ");
inline const QString kMsgSiopeLotacao =
    QStringLiteral("É necessário preencher a Lotação para Órgãos associados ao SIOPE.");
inline const QString kMsgSiopeFonte = QStringLiteral("É necessário preencher a Fonte para Órgãos associados ao SIOPE.");

// Checks while typing (they warn; they do not block the save).
inline const QString kMsgCpfInvalido = QStringLiteral("CPF Inválido !");
inline const QString kMsgPisInvalido = QStringLiteral("PIS/PASEP Inválido !");
inline const QString kMsgTituloEstrangeiro =
    QStringLiteral("O Título de Eleitor para estrangeiros deverá ser 999999999999999.");
// A save refuses a voter title that fails the check, naming the field and what it holds.
inline const QString kMsgTituloEleitorInvalido = QStringLiteral(
    "O campo \"Título de Eleitor\" não tem um título válido. Confira o número no título do servidor: são 12 "
    "dígitos (13 em alguns títulos de SP e MG), os dois antes dos dois últimos são o estado (01 a 28) e os dois "
    "últimos são os dígitos verificadores. Sem o título, deixe o campo vazio.");
inline const QString kMsgTituloEleitorEstrangeiro = QStringLiteral(
    "O campo \"Título de Eleitor\" de quem não é brasileiro deve ser 999999999999999, ou ficar vazio.");
// The refusal says how the check character is found and how the account is typed: a clerk who
// typed it as printed ("12345-5") or without its check character is told what to type. Its
// example is an account that passes the check.
inline const QString kMsgContaBB = QStringLiteral(
    "Conta Inválida para Banco do Brasil\r\r"
    "O último caractere da conta é o seu dígito verificador (0 a 9, ou X), que o programa calcula pelos "
    "dígitos anteriores (módulo 11) e confere com o digitado. Digite a conta inteira, com o dígito "
    "verificador no fim e sem o hífen: a conta 12345-5 se digita 123455 (os zeros à esquerda são postos ao "
    "sair do campo). Confira a conta no cartão ou no extrato do servidor.");
inline const QString kMsgSetorOrgao = QStringLiteral("Esse setor não pertence ao órgão informado");

// ------------------------------------------------------------ results

// Why a save stopped: the text and title it was shown with, and the column
// whose field the form puts the cursor in (empty when none).
struct Recusa
{
    QString titulo;
    QString mensagem;
    QString campo;
    bool operator==(const Recusa&) const = default;
};

struct ResultadoSalvar
{
    bool salvo = false;
    // Set when a rule refused (already shown). Unset with salvo false: a check
    // the caller supplied refused and showed its own message.
    std::optional<Recusa> recusa;
    // The saved record's key: FUNCIONARIO.MATRICULA of a person,
    // VINCULOS_FUNCIONARIO.CODIGO of a bond.
    std::int64_t chave = 0;
    // A bond's registration number as saved (a new number when it was given).
    QString matricula;
};

// ------------------------------------------------------------ voter title

// The refusal of a person's voter title (T_ELEITOR) on save: none for an empty title or one that passes
// FuncaoGeral::ValidaTituloEleitor against the nationality (NACIONALIDADE, its first character);
// kMsgTituloEleitorEstrangeiro for a foreigner's, kMsgTituloEleitorInvalido for any other (non-digits too).
std::optional<QString> RecusaTituloEleitor(const QString& titulo, const QString& nacionalidade);

// ------------------------------------------------------------ what SEFIP asks of a person

// The person's columns SEFIP's worker record asks for, by SEFIP worker category: the PIS/PASEP of
// every worker, the work card and its series of categories 01, 03, 04, 06, 07 and 26, the birth date
// of categories 01 to 07, 12, 19 to 21 and 26. A worker without them is left out of the file.
struct ExigenciaSefip
{
    QString coluna;      // PIS_PASEP, CTPS, SERIE_CTPS, DATANASC
    QString nome;        // as the refusal names it: "PIS/PASEP", "CTPS", "Série da CTPS", "Data de Nascimento"
    bool exigido = false;
};

// The categories a person's fields are asked for: those of the person's bonds (a bond's own category,
// else its type's) when `pessoa` has any; for a new person (none given) or one without a bond, those
// of the bond types reported to SEFIP (VINCULOS.INFSEFIP 'S'), a field being asked for only when
// every such type asks for it: whichever type the first bond takes, the worker needs it.
std::vector<ExigenciaSefip> ExigenciasSefip(db::Transaction& tx, std::optional<std::int64_t> pessoa);

// The refusal of a person whose fields SEFIP asks for are empty, naming each in one message (the
// cursor goes to the first); none when every one is filled.
std::optional<Recusa> RecusaExigidosSefip(db::Transaction& tx, const ds::Dataset& pessoa);

// Said once a person is saved on a database without any bond type, when the rule above has no
// category to judge by: the person in `pessoa` lacks the PIS/PASEP, the CTPS or its series, which
// SEFIP asks of every worker (the PIS/PASEP) or of most categories (the CTPS); a warning, not a
// refusal: the person may never be reported to SEFIP, and the bond's save says what its category
// asks. None when a category is known (the refusal judges), bond types exist, or nothing lacks.
std::optional<QString> AvisoSemTiposDeVinculo(db::Transaction& tx, const ds::Dataset& pessoa);

// Said once a bond of the person `pessoa` is saved: the person's stored fields SEFIP asks for the
// categories of their bonds (this one included, by the rule above) that are empty, named in one
// message; none when nothing lacks. The bond is saved all the same: the fields belong to the
// person's record, which the clerk fills and saves next; refusing the bond would lose it.
std::optional<QString> AvisoExigidosSefipDoVinculo(db::Transaction& tx, std::int64_t pessoa);

// ------------------------------------------------------------ ages

// A person's age in whole calendar years on `hoje` (FuncaoGeral::AnosCompletos).
int Idade(const QDate& nascimento, const QDate& hoje);

// ------------------------------------------------------------ saving a person

// What the form holds outside the record: the chosen items of the two lists
// that are not bound to their columns.
struct TelaPessoa
{
    QString estadoCivil;      // the chosen civil-state item ("Casado(a)"); ESTADO_CIVIL takes its first letter
    QString grauInstrucao;    // the chosen schooling item ("07 - Ensino Médio"); GRAU_INSTRUCAO takes two characters
};

struct PassosPessoa
{
    // The form's required-field check over the person's fields (the form
    // passes ui::ValidarFormulario on TDm.TblFuncionario); it shows its own
    // message and answers false to stop. Not set: no such check.
    std::function<bool()> validarFormulario;
};

// Saves the person being edited or inserted in `pessoa` (TDm.TblFuncionario):
// the cleaning of names, the three-equal-characters check, the civil state,
// the age against the work permit on `hoje`, the residence code, schooling,
// birthplace of a foreigner, the PIS type warning, the driving licence, the
// required-field check; then posts, commits retaining, and for a new person
// re-reads the dataset on that person by its key, so it is the current one.
ResultadoSalvar SalvarPessoa(db::Transaction& tx, ds::Dataset& pessoa, const TelaPessoa& tela, const QDate& hoje,
                             data::MessageSink& mensagens, const PassosPessoa& passos = {});

// ------------------------------------------------------------ saving a bond

// The bond's check boxes (not bound to their columns) and its coded fields,
// as the form shows them. Each flag is written 'S' when true, 'N' otherwise.
struct TelaVinculo
{
    bool aposentado = false;          // APOSENTADO  "Aposentado"
    bool naoDescontaInss = false;     // PINSS       "Não Desconta PM/INSS"
    bool naoDescontaIrrf = false;     // PIRRF       "Não Desconta IRRF"
    bool semConta = false;            // CONTRA_CHEQUE "Sem Conta"
    bool ativo = true;                // ATIVO       "Ativo ?"
    bool inssTodosVinculos = false;   // INSS_BRUTO_2VINCULOS
    bool irrfTodosVinculos = false;   // IRRF_BRUTO_2VINCULOS
    bool deduzirIrOutroVinculo = false; // DEDUZIR_IR_OUTROVINC
    bool naoCalculaSF = false;        // NIVEL       "Não calcula SF ?"
    bool fixarBasePm = false;         // FIXAR_BASE_PM
    bool salarioProporcional = false; // SAL_PROP_CH
    bool optPm = false;               // OPT_PM
    bool naoInformarGfip = false;     // INFSEFIP
    QString agenteNocivo;             // the chosen exposure item ("00 - ..."); AGENT_NOCIV takes two characters
    QString codAdm;                   // COD_ADM
    QString codDeslig;                // COD_DESLIG
};

// Fills the check boxes from a bond's columns when a bond is shown
// (the reverse of what the save writes).
TelaVinculo TelaDoVinculo(const ds::Dataset& vinculo);

struct PassosVinculo
{
    // Just before the post (after every rule and the numbering): a state's own
    // check, e.g. the required-field check of the court path; false stops
    // without posting (it shows its own message).
    std::function<bool()> antesDoPost;
    // Just after the post, before the commit: a state's own record that takes
    // the bond's registration number (SAGRES-PA) is posted here.
    std::function<void()> depoisDoPost;
};

// Saves the bond being edited or inserted in `vinculo` (TDm.tblVincFunc) for
// the person `pessoa`: the shared-account check, the dismissal against open
// leaves, the structure checks, the reason for not processing, the workload
// against the salary level (by the stored SAL_PROP_CH), the SIOPE organ
// checks; then writes the person, the check boxes and 0 into empty daily
// hours (HORAS_DIA, which the register does not ask), gives a new bond with
// an empty registration its number, posts, commits retaining and, for a new
// bond, re-reads the person's bonds ordered by CODIGO and makes the new one
// current. A registration that cannot be numbered raises data::ConversionError
// (the program's conversion message) before anything is posted; a
// registration already in use fails on post with the unique constraint.
ResultadoSalvar SalvarVinculo(const FuncaoGeral::DbCtx& ctx, ds::Dataset& vinculo, std::int64_t pessoa,
                              const TelaVinculo& tela, data::MessageSink& mensagens, const PassosVinculo& passos = {});

// The registrations (each followed by ";", at most three, by CODIGO) of other
// persons' bonds with the same branch and account; empty when none, or when
// the branch is "00000", the account "000000000000" or either is empty.
QString ContasCompartilhadas(db::Transaction& tx, const QString& agencia, const QString& conta, std::int64_t pessoa);
// The bond's workload (HORAS_TRAB) above its salary level's, with
// "Salário base prop. à carga horária" (SAL_PROP_CH 'S').
bool CargaHorariaAcimaDoNivel(db::Transaction& tx, const ds::Dataset& vinculo);

// The refusal of the bond's rules 1 to 6 for the bond's current fields, or
// none (SalvarVinculo runs this first; nothing is written).
std::optional<Recusa> VerificarVinculo(const FuncaoGeral::DbCtx& ctx, const ds::Dataset& vinculo, std::int64_t pessoa);

// ------------------------------------------------------------ registration numbers

// The registration number of a new bond, from the largest stored one (text
// order; "0" on an empty table) and the numbering mode PARAMS_SYSTEM.GER_MATRICULA:
// "01" with check digit (FuncaoGeral::GMatricula), any other value the next
// integer left-padded with '0' to 7. A largest number that is no integer
// raises data::ConversionError.
QString ProximaMatricula(db::Transaction& tx);
// The same from a given largest number and mode.
QString ProximaMatricula(const QString& maior, const QString& modo);

// A registration typed for a look-up, left-padded with '0' to 7 ("123" -> "0000123").
QString MatriculaPesquisa(const QString& digitada);

// ------------------------------------------------------------ checks while typing

// Each gives the warning to show, or none.
// CPF of the person, spouse or former servant: empty passes; any non-digit or
// a wrong check digit gives "CPF Inválido !" (never a conversion error).
std::optional<QString> VerificarCpf(const QString& cpf);
// PIS/PASEP as stored: trimmed and left-padded with '0' to 11.
QString PisGravado(const QString& digitado);
// PIS/PASEP (as PisGravado gives it): empty passes; a non-digit or a wrong
// check digit gives "PIS/PASEP Inválido !".
std::optional<QString> VerificarPis(const QString& pis);
// Bank 001: the account must pass the Banco do Brasil check (non-digits fail).
std::optional<QString> VerificarContaBB(const QString& banco, const QString& conta);
// Bank and account as stored when their fields are left: left-padded with '0'
// to 3 and 12 (empty stays empty). The branch is kept as typed, in capitals:
// its four digits and, where the bank has one, its check character ("15849");
// one to three digits are the branch's without its zeros and are filled to four;
// zeros alone are the "00000" of a bond without account.
// A branch is never filled to five: "1234" so filled reads as 0123-4.
QString BancoGravado(const QString& digitado);
QString AgenciaGravada(const QString& digitado);
QString ContaGravada(const QString& digitado);
// The bond's branch against its bank (data::recusaAgencia), naming the field
// "Agência": BB and Caixa need the branch's check character, BB's is checked.
std::optional<QString> VerificarAgencia(const QString& banco, const QString& agencia);
// DV_AGENCIA, the branch's check character as the register took it (the fifth
// character of AGENCIA, null for a branch of four): set when the clerk typed
// the branch (`digitada`), on a new bond, when AGENCIA changed, or when it was
// set already; a branch saved before the register asked for its character and
// left as it was keeps it null, so a payment file that needs it names the bond.
void GravarDigitoAgencia(ds::Dataset& vinculo, bool digitada);
// The sector against the bond's organ: the sector's CD_ORGAO filled and different.
std::optional<QString> VerificarSetorOrgao(const FuncaoGeral::DbCtx& ctx, const QString& setor, const QString& orgao);

// ------------------------------------------------------------ other rules of the register

// Whether the person has any bond (a person with bonds is not deleted).
bool PessoaTemVinculos(db::Transaction& tx, std::int64_t pessoa);
inline const QString kMsgPessoaComVinculos = QStringLiteral(
    "Este funcionário possui vínculos cadastrados e não pode ser excluído.\rExclua os vínculos antes.");

// The person's bond with the largest registration (text order), the one a new
// bond may copy; its CODIGO, or none.
std::optional<std::int64_t> VinculoAnterior(db::Transaction& tx, std::int64_t pessoa);
// The bond columns a new bond copies from the previous one.
const QStringList& ColunasCopiadasVinculo();
inline const QString kMsgCopiarVinculo = QStringLiteral(
    "Esse funcionário já possui um vínculo anterior, gostaria de copiar as principais informações dele para o novo vínculo ?");

// A photo file chosen by the operator: extension .BMP, .JPG or .JPEG in any
// case, then fewer than 50,000 bytes.
enum class FotoAceita { Sim, Formato, Tamanho };
inline constexpr qint64 kFotoLimite = 50000;
FotoAceita VerificarFoto(const QString& caminho, qint64 tamanho);
inline const QString kMsgFotoFormato =
    QStringLiteral("Formato de imagem não suportado! Formato suportado: Jpeg ou Bitmap");
inline const QString kMsgFotoTamanho = QStringLiteral("Diminua o tamanho da imagem!\rLimite: 50Kb");

} // namespace employees
