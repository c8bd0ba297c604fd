#pragma once
// The consistency rules a payroll must pass before it is closed, and the
// snapshot of its items kept with the closing.
//
// The competence is read in a few set-based statements (the bonds with their
// person, type, organ, sector and post; the leaves covering the competence
// with their type; the payroll's vacations; the payroll's pay rows with their
// events; the persons with items in the payroll) and every bond is judged in
// memory, in the closing's order. Each failed rule gives one inconsistency;
// one bond may get several. The same walk over a bond's items of the payroll
// being closed gives its snapshot rows.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace payroll {

// A bond the closing goes through, with the data its rules read. The rules'
// row is an inner join of the bond with its person, bond type, organ, sector
// and post: when one of these is missing, `temDados` is false and the rules
// see empty values.
struct VinculoFechamento
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    QString nome;                 // the person's name
    QString processa;             // PROCESSA, for the recomputation
    db::Value cdNivSal;           // CD_NIVSAL (may be null)
    std::int64_t cargo = 0;       // CARGO

    bool temDados = false;
    QString cpf;
    QString ativo;
    QDate dataDeslig;
    QDate datAdmiss;
    QString regPrev;              // of the bond type
    QString optPm;
    std::int64_t orgao = 0, setor = 0, departamento = 0, lotacao = 0;
    QString nomeOrgao, nomeSetor, nomeCargo;
};

// A leave covering the competence.
struct AfastamentoFechamento
{
    std::int64_t codigo = 0;
    QString codAfast;             // two digits
    QDate inicio, fim;            // DATA_INICIAL, DATA_FINAL
    QString compIni, compFim;     // ANO_INI||MES_INI, ANO_FIM||MES_FIM
    QString pagInst;
    std::optional<int> tipo;      // TIPO_AFAST.TIPO; none when the type has no row
    bool temTipo = false;         // a TIPO_AFAST row exists for the code
};

// A pay row of the payroll being closed, with its event.
struct ItemFechamento
{
    std::int64_t cdProvento = 0;
    QString nomeEvento;
    QString cprov;
    QString tipoprov;             // 'P' earning, 'D' deduction
    sys::Currency quantidade;
    std::optional<sys::Currency> valorPro, valorDsp;
    std::int64_t orgao = 0, setor = 0, fonte = 0, depto = 0, lota = 0, cargo = 0, vinculo = 0;
    QString permiteRepeticao;
    std::int64_t codigo = 0;      // the pay row's key
    // REF of an FI row (read for those only), which names the period of the vacation due a
    // rescission pays (leave::linhaFeriasVencidas), one row per period.
    std::optional<QString> ref;
};

// A bond with items in the payroll, with its person (for the same-CPF rule).
struct PessoaNaFolha
{
    QString matricula;
    QString cpf;
    QString nome;
};

struct TipoVinculoFechamento
{
    QString nome;
    QString notSb;
};

// What the rules read of one payroll (year, month, type).
struct CompetenciaFechamento
{
    QString ano, mes, tipo;
    QHash<QString, std::vector<AfastamentoFechamento>> afastamentos;   // by registration, lowest CODIGO first
    QSet<QString> comFerias;                                          // registrations with FERIAS of the payroll
    // The payroll's items by registration, each bond's in CODIGO order; the
    // reader keeps them in the blocks of `todosItens`, every bond's together.
    QHash<QString, std::span<const ItemFechamento>> itens;
    std::vector<std::vector<ItemFechamento>> todosItens;
    // Bonds with items in the payroll by CPF, kept for the CPFs that more than
    // one bond of the entity has (no other bond can share the rest).
    QHash<QString, std::vector<PessoaNaFolha>> pessoasPorCpf;
    void addPessoa(const PessoaNaFolha& p) { pessoasPorCpf[p.cpf].push_back(p); }
    QHash<std::int64_t, TipoVinculoFechamento> tiposVinculo;          // VINCULOS by CODIGO
    std::size_t totalItens() const;                                   // items of every bond

    CompetenciaFechamento() = default;
    CompetenciaFechamento(CompetenciaFechamento&&) noexcept = default;
    CompetenciaFechamento& operator=(CompetenciaFechamento&&) noexcept = default;
    // A copy's `itens` would point into the original's items.
    CompetenciaFechamento(const CompetenciaFechamento&) = delete;
    CompetenciaFechamento& operator=(const CompetenciaFechamento&) = delete;
};

// One line of the inconsistency report.
struct Inconsistencia
{
    QString matricula;
    QString nome;
    std::int64_t cdOrgao = 0, cdSetor = 0, cdDepto = 0, cdLota = 0;
    QString orgao, setor, cargo;
    QString inconsistencia;
    bool operator==(const Inconsistencia&) const = default;
};

// One row of the closing snapshot.
struct LinhaSnapshot
{
    QString matricula;
    std::int64_t cdProvento = 0;
    std::int64_t orgao = 0, setor = 0, fonte = 0, depto = 0, lota = 0, cargo = 0, vinculo = 0;
    std::optional<std::int64_t> valor;   // whole, halves to even; none when null or of neither kind
};

// The bonds a closing goes through, ordered by organ, sector, person's name
// and registration: for a normal payroll the active bonds (of the organ, when
// one is given) and the bonds with items in the payroll (of the organ); for
// other types only the latter.
// `pessoas`, when given, receives every bond of the entity with its person,
// for lerCompetenciaFechamento.
std::vector<VinculoFechamento> lerVinculosFechamento(db::Transaction& tx, const QString& ano, const QString& mes,
                                                     const QString& tipo, std::optional<std::int64_t> orgao,
                                                     std::vector<PessoaNaFolha>* pessoas = nullptr);

// The rest of the payroll the rules read (leaves, vacations, pay rows, persons, bond types).
// `pessoas`: every bond with its person as lerVinculosFechamento gave them
// (null: read here).
CompetenciaFechamento lerCompetenciaFechamento(db::Transaction& tx, const QString& ano, const QString& mes,
                                               const QString& tipo, const std::vector<PessoaNaFolha>* pessoas = nullptr);

// Judges one bond; appends its inconsistencies and its snapshot rows (one per
// item: reserve the snapshot for totalItens() of the competence).
void validarVinculo(const CompetenciaFechamento& c, const VinculoFechamento& v, std::vector<Inconsistencia>& saida,
                    std::vector<LinhaSnapshot>& snapshot);

// Orders inconsistencies as the report shows them: organ, sector, name,
// registration; a bond's lines keep their rule order.
void ordenarInconsistencias(std::vector<Inconsistencia>& lista);

// The amount of a snapshot row: whole, ties to the even neighbour.
std::int64_t inteiroMeioPar(sys::Currency valor);

// The messages of the rules (texts the operator reads, typos included).
namespace msg {
inline const QString kMesmoCpf = QStringLiteral("Funcionários com o mesmo cpf e nomes divergentes: ");
inline const QString kDesligado =
    QStringLiteral("Funcionário ativo com desligamento anterior à folha de pagamento - Data do desligamento :");
inline const QString kTercoSemFerias = QStringLiteral(
    "Funcionário possui o evento 1/3 de férias em folha e não possui férias cadastradas para esta folha.");
inline const QString kSemProcessamento =
    QStringLiteral("Funcionário ativo, sem processamento em folha e sem afastamento cadastrado.");
inline const QString kRetornando =
    QStringLiteral("Funcionário retornando de afastamento e não possui valores em folha.");
inline const QString kEntrando = QStringLiteral(
    "Funcionário entrando em afastamento depois do primeiro dia desta competência e maior que a data de admissão e "
    "não possui valores em folha.");
inline const QString kSemRemuneracaoComEventos =
    QStringLiteral("Funcionário possui afastamento sem remuneração e possui evento(s) em folha.");
inline const QString kProcessadoAfastado =
    QStringLiteral("Funcionário ativo, com processamento em folha e com afastamento cadastrado.");
inline const QString kRemuneradoUltimoDia =
    QStringLiteral("Funcionário com afastamento Remunerado cadastrado mas não possui valores em folha.");
inline const QString kRemuneradoRetorno =
    QStringLiteral("Funcionário retornando de afastamento Remunerado e não possui valores em folha.");
inline const QString kNaoRemuneradoUltimoDia =
    QStringLiteral("Funcionário com afastamento Não Remunerado cadastrado mas possui valores em folha.");
inline const QString kNaoRemuneradoRetorno =
    QStringLiteral("Funcionário retornando de afastamento Não Remunerado e possui valores em folha.");
inline const QString kLiquidoNegativo = QStringLiteral("Funcionário com salário líquido negativo.");
inline const QString kForaDeFolha =
    QStringLiteral("Funcionário com cadastro ativo e processando em folha, porém fora de folha.");
} // namespace msg

} // namespace payroll
