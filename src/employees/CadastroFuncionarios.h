#pragma once
// Rules of the second employee register form (organs, budget units, sources
// and sectors in one hierarchy): the bond's checks before its save, the
// save's own checks and completions, the sector number, the copy of the
// previous bond, the operations history of admissions, activations and
// deactivations, and the activity count. The form gathers input and shows
// what these answer; every value reaches its statement bound.

#include "employees/CadastroFuncionario.h"

#include <QDateTime>

namespace employees {

// ------------------------------------------------------------ messages of the bond checks

inline const QString kMsgInformeSetor = QStringLiteral("Informe o campo SETOR.");
inline const QString kMsgSetorInativo = QStringLiteral("O setor informado está inativo.");
inline const QString kMsgDesligamentoAfastamentos = QStringLiteral(
    "Este funcionário não pode ser desligado pois existem afastamentos associados para o mesmo.");
inline const QString kMsgLotacaoOrgaoSetor =
    QStringLiteral("A lotação informada não pertence ao órgão do setor informado.");
inline const QString kMsgDesligamentoAtivo =
    QStringLiteral(" Só preencha a data de desligamento se o funcionário estiver desativado.");
inline const QString kMsgCodigoSemDataDeslig = QStringLiteral(
    " Só preencha o código de desligamento quando a data de desligamento estiver preenchida.");
inline const QString kMsgDataSemCodigoDeslig = QStringLiteral(
    "É necessário preencher o código de desligamento quando a data de desligamento estiver preenchida.");
inline const QString kMsgSiopeSetorFonte =
    QStringLiteral("É necessário selecionar um Setor com Fonte para Órgãos associados ao SIOPE.");

// ------------------------------------------------------------ messages of the save

inline const QString kMsgDesativarSemDesligamento =
    QStringLiteral("É necessário preencher os campos data e código do desligamento ao desmarcar ATIVO.");
inline const QString kTituloAlerta = QStringLiteral("Alerta");
inline const QString kMsgTetoUnico = QStringLiteral("Só é possível ter 1 servidor como Base para Teto Remuneratório!");
inline const QString kMsgTetoInativo =
    QStringLiteral("A opção Base para Teto Remuneratório, só pode ser utilizada para Servidores Ativos!");
inline const QString kMsgInssTodosVinculosRpps = QStringLiteral(
    "Não é permitido que os valores de contribuição à RPPS sejam descontados somente em um único vínculo.");

// ------------------------------------------------------------ saving a person

inline const QString kMsgTresCaracteresFuncionarios =
    QStringLiteral("Não é permitido três caracteres iguais consecutivos.");
inline const QString kMsgMenor16Funcionarios =
    QStringLiteral("Se Funcionário for menor de 16 nos, deve possuir um alvará para trabalhar");

struct PassosPessoaFuncionarios
{
    std::function<void()> contar;              // the activity count (kind of the operation, "CADFUNC")
    std::function<bool()> validarFormulario;   // the form's required-field check
};

// Saves the person being edited or inserted in `pessoa`: a foreigner's empty
// birthplace "0000000"; names cleaned; the three checks (three equal
// characters in the names, under 16 without a work permit, the driving
// licence) all run, each with its message, and any failure stops the save
// after the third; the count; the required-field check; post and commit. A
// new person becomes current by its key.
ResultadoSalvar SalvarPessoaFuncionarios(db::Transaction& tx, ds::Dataset& pessoa, const QDate& hoje,
                                         data::MessageSink& mensagens, const PassosPessoaFuncionarios& passos);

// ------------------------------------------------------------ the bond's checks

// The checks of a bond before it is saved, in their order; each refusal is
// shown through `mensagens` and returned (the save stops with the bond in
// edit). The shared bank account only warns (shown, not returned). The bond
// is the current record of `vinculo` for the person `pessoa`; an empty
// LOTACAO is set to null first.
std::optional<Recusa> ValidaVinculoFuncionario(const FuncaoGeral::DbCtx& ctx, ds::Dataset& vinculo,
                                               std::int64_t pessoa, data::MessageSink& mensagens);

// ------------------------------------------------------------ the save's own checks (steps 2 to 8)

struct PreparoVinculo
{
    std::optional<Recusa> recusa;   // shown already
    bool desativacao = false;       // ATIVO 'N': counted as a deactivation
};

struct PassosPreparo
{
    // The form's required-field check over the bond (shows its own message).
    std::function<bool()> validarFormulario;
    // The bank chosen in the list is "000 - Sem conta".
    bool bancoSemConta = false;
    QString usuario;                // the operator, for the deactivation count
    QDate hoje;
};

// A situation category 0 becomes null; an inactive bond without dismissal
// date and code is refused, otherwise counted as a deactivation
// ("DESATIVACAO", "DSTVFUNC"); the form's required-field check; for "PI" and
// "PA" the remuneration-ceiling base (one active bond only, never an inactive
// one, whose flag becomes 'N'); the other-bond contribution flag refused for
// an own-scheme bond type (regime "2" or "3"); a new bond gets the person and,
// when empty, the next registration number; CONTRA_CHEQUE from branch,
// account and bank. Nothing is posted.
PreparoVinculo PrepararVinculoFuncionarios(const FuncaoGeral::DbCtx& ctx, ds::Dataset& vinculo, std::int64_t pessoa,
                                           const QString& uf, data::MessageSink& mensagens,
                                           const PassosPreparo& passos);

// ------------------------------------------------------------ sector number

// The sector a number (organ's, budget unit's and sector's numbers joined)
// stands for, with its structure codes and names; a sector without source or
// department matches no number.
struct SetorDoNumero
{
    std::int64_t setor = 0, orgao = 0, unidOrc = 0, fonte = 0, departamento = 0;
    QString nomeOrgao, nomeUo, nomeFonte, nomeSetor, nomeDepto;
};
std::optional<SetorDoNumero> SetorPorNumero(db::Transaction& tx, const QString& numero);
// The number of a sector's code ("" when it has none).
QString NumeroDoSetor(db::Transaction& tx, const QString& setor);
// While the bond is edited: SETOR, FONTE, CD_UNID_ORC, ORGAO and DEPARTAMENTO
// from the number's sector, all null when none matches (or the number is empty).
std::optional<SetorDoNumero> PreencherSetorPorNumero(db::Transaction& tx, ds::Dataset& vinculo, const QString& numero);

// ------------------------------------------------------------ copy of the previous bond

// The columns a new bond does not copy from the previous one.
const QStringList& ColunasNaoCopiadasFuncionarios();
// The person's bond with the largest registration, copied into the new bond
// in `vinculo` (every column it has but the six above); false when the person
// has no bond.
bool CopiarVinculoAnteriorFuncionarios(db::Transaction& tx, ds::Dataset& vinculo, std::int64_t pessoa);
// Whether the person has a previous bond to offer.
bool TemVinculoAnterior(db::Transaction& tx, std::int64_t pessoa);

// ------------------------------------------------------------ court record (CE)

inline const QString kMsgVinculoSemTcmSalvar = QStringLiteral(
    "O vínculo informado não possui dados do tcm cadastrados, selecione outro vínculo ou corrija o mesmo, e tente "
    "novamente.");
inline const QString kMsgVinculoSemTcm = QStringLiteral(
    "O vínculo informado não possui dados do tcm cadastrados, selecione outro vínculo ou corrija o mesmo.");
inline const QString kMsgPreencherTcm = QStringLiteral(
    " É necessário preencher todos campos obrigatórios \r  dos Dados do TCM para que os mesmos possam ser "
    "salvos.\r              Deseja retornar e preenchê-los ?");

// The court record's part of a bond's save: CD_FUNCIONA the bond's person,
// DATA_POSSE its admission and, when the bond has a type, the classification
// of that type (VINCULOS_TCMCE: F_INGRESSO, TR_SERV_PUBLICO, SIT_FUNC,
// REG_FUNC, REG_PREV) with the post kind "90". False when the type's
// classification has no form of entry (the save stops with
// kMsgVinculoSemTcmSalvar).
bool CopiarClassificacaoTcm(db::Transaction& tx, ds::Dataset& tcm, const ds::Dataset& vinculo);
// Choosing a bond type: its classification is of the own regime without a
// functional situation (the warning kMsgVinculoSemTcm).
bool TipoSemDadosTcm(db::Transaction& tx, const QString& tipo);

// ------------------------------------------------------------ operations history

enum class OperacaoVinculo { Admissao, Ativacao, Desativacao };

// The row a save writes: an admission for a new bond; for an edited one an
// activation or deactivation only when ATIVO differs from its value when
// "&Editar" was pressed; none otherwise.
std::optional<OperacaoVinculo> OperacaoDoSalvar(bool novo, const QString& ativoAoEditar, const QString& ativo);

// "0000123   " + "3         " + "1         ".
QString MetadadosVinculo(const QString& matricula, const QString& orgao, const QString& setor);
// "Admissão do funcionário: 0000123 Data: 15/03/2024 Hora: 10:11:12" and the like.
QString DescricaoOperacao(OperacaoVinculo op, const QString& matricula, const QDateTime& momento);
// Appends the history row (USUARIO, METADADOS, CAMPO_CHAVE the registration,
// DESCRICAO_CAMPO the person's name, DESC_OPERACAO, TIPO empty, HORA, DATA).
void GravarHistoricoVinculo(db::Transaction& tx, OperacaoVinculo op, const QString& usuario, const QString& matricula,
                            const QString& orgao, const QString& setor, const QString& nomePessoa,
                            const QDateTime& momento);

} // namespace employees
