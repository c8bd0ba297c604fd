#pragma once
// The payroll listing with a grouping the operator chooses (organ, sector and posting;
// organ and sector; one group; organ and SIOPE teaching modality): what its opener hands
// over, its main statement, the lines each employee prints as (credits and debits side by
// side, the employee's data down the left, the totals at the end of the block), and what
// every group closes with (employees on leave, dismissed employees, the event summary,
// the contribution bases and employer charges), each read once for the whole listing.

#include "data/FigurasFolha.h"
#include "data/FiltroFolha.h"
#include "platform/db/Db.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"
#include "reports/listings/FolhaSetor.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace listings {

class FigurasListagem;

// " Agrupar por ", in the order of its items.
enum class AgrupamentoFlexivel { OrgaoSetorLotacao, OrgaoSetor, Geral, ModalidadeSiope };

// The columns of the listing's lines a group breaks on ("CD_ORGAO", "CD_SETOR", ...);
// none for "Geral".
QStringList camposAgrupamento(AgrupamentoFlexivel a);

struct OpcoesFolhaAgrupamento
{
    // The selection: competence, bond types, basic codes or advanced lists, and the
    // filter's own options (admission, level, account, bank, event, zero lines).
    data::FiltroBaseEscolhas escolhas;
    data::OpcoesFiltroFolha filtro;
    AgrupamentoFlexivel agrupamento = AgrupamentoFlexivel::OrgaoSetor;

    QString tipoFolha;   // "Tipo:", the payroll type's item as shown
    QString emissao;     // "Emissão:"
    QString informacoes; // "INFORMAÇÕES:"
    QString usuario;     // "Usuario:"
    bool funcSemProc = false; // "Func. Afastados": the leave and dismissed lists

    // Kept as the form hands them over; the listing prints every employee's data and
    // its group summary whatever they say.
    bool assinaturaFunc = false, assinaturaGestor = false, admissao = false, cargasHorarias = false,
         contas = false, vinculos = false, negrito = false, quebra = false, mostrarLotacao = false,
         dataHora = false;
};

// The listing's conditions over the pay rows (F with VF and P; only events that enter
// the net pay) and over the bonds (VF). Raise data::FiltroBaseErro with the operator's
// message for choices that cannot make a statement.
data::CondicaoFiltro filtroPagamentosAgrupamento(const OpcoesFolhaAgrupamento& o);
data::CondicaoFiltro filtroVinculosAgrupamento(const OpcoesFolhaAgrupamento& o);

// The main statement: one row per pay line, in the grouping's order (its groups, then
// name, registration, department, source, credits before debits, the events' order).
// With "Modalidade Siope" only pay rows with a modality.
Consulta consultaFolhaAgrupamento(const OpcoesFolhaAgrupamento& o);

// ---------------------------------------------------------------- an employee's lines

// What an employee's block prints down its left side, from its first pay row.
struct FuncionarioAgrupamento
{
    QString matricula;
    QString nome;
    QString cargo;      // line 1
    QString horas;      // line 1, "CH:"
    QDate admissao;     // line 2
    QString tipoVinculo; // line 2
    int dependentesIr = 0; // line 3, "Dep.:"
    int dependentesSf = 0; // line 3, "Fil:"
    QString nivel;         // line 3, "Nív.:"
    QString agencia;       // line 4, "AG.:"
    QString conta;         // line 4, "C\C:"
};

// One pay row of the employee.
struct EventoAgrupamento
{
    bool credito = true;
    std::int64_t codigo = 0;
    QString nome;
    sys::Currency valor; // the credit, or the debit
    QString referencia;  // as the reference rules give it (cut to seven characters here)
};

// One printed line of an employee's block.
struct LinhaAgrupamento
{
    int indice = 0;
    QString inf1, inf2, inf3; // on the totals line `inf3` is the total of the credits
    QString inf4, inf5;       // the totals line only: total debits, net
    std::optional<std::int64_t> provCodigo;
    QString provNome, provRef;
    std::optional<sys::Currency> provValor;
    std::optional<std::int64_t> descCodigo;
    QString descNome, descRef;
    std::optional<sys::Currency> descValor;

    bool totais() const { return !inf4.isEmpty(); }
};

// The block of an employee: credits on lines 0, 1, ... in their order; each debit on the
// first line without a debit, or a new line; at least five lines, lines 0 to 4 carrying the
// employee's data; the totals on line 4, or, after a block of five lines or more, on a line
// of their own numbered one past the next free number.
std::vector<LinhaAgrupamento> linhasFuncionario(const FuncionarioAgrupamento& f,
                                                const std::vector<EventoAgrupamento>& eventos);

// The columns of the listing's lines: the line (MATRICULA, NOME, INF1 to INF5, PROV_COD,
// PROV_NOME, PROV_REF, PROV_VALOR, DESC_COD, DESC_NOME, DESC_REF, DESC_VALOR, INDICE), the
// employee's group (CD_ORGAO, CD_SETOR, CD_LOTA, CD_UNID_ORC, CODIGO_MOD_SIOPE) and what the
// group's heading shows (ONOME, SNOME, LNOME, MOD_SIOPE, NUM_ORGAO, NUM_UO, NUM_SETOR, COMP), and the
// employee's own data on every line (CARGO, SALARIO_BASE of the post, DAT_ADMISS, DEP_SF, DEP_IRRF).
const QStringList& colunasLinhasAgrupamento();

// The main statement read forward, an employee's rows at a time, and turned into its lines
// as the report asks for them. `figuras` (references, dependants, salary levels) must
// outlive the cursor.
report::DataSource cursorLinhasAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o,
                                           FigurasListagem& figuras, int* comandos = nullptr);

// ---------------------------------------------------------------- what each group closes with

// Bonds in activity on leave in the competence and bonds dismissed in its month, with
// their ORGAO, SETOR, LOTACAO and CODIGO_MOD_SIOPE, by name.
report::DataSource afastadosAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o, int* comandos = nullptr);
report::DataSource desligadosAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o, int* comandos = nullptr);
// The columns of the lists that answer the group's fields.
QStringList camposVinculoAgrupamento(AgrupamentoFlexivel a);

// Per group (its fields as the lines name them), one line per event (the vacation due
// apart, nomeEventoResumo): CD_PROVENTO, NOME, QTDE_FUNC (pay lines), TOTAL_PRO,
// TOTAL_DSP; credits before debits, then the events' order.
report::DataSource resumoEventosAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o,
                                            int* comandos = nullptr);

// The contribution bases and employer charges of every group, read at once.
class EncargosFolhaAgrupamento
{
public:
    // Throws data::TaxasAusentes when a group has an INSS base above zero and the
    // competence has no employer rates.
    EncargosFolhaAgrupamento(db::Transaction& tx, const OpcoesFolhaAgrupamento& o, FuncaoGeral::MotorBases& motor,
                             int* comandos = nullptr);

    // A group's figures by its fields' values, as texts.
    const data::ValoresGrupo& grupo(const QStringList& chave) const { return m_figuras->grupo(chave); }
    const data::TaxasPatronais& taxas() const { return m_taxas; }
    // The summary lines after the event lines, "Total de Proventos" first.
    std::vector<data::LinhaFechamento> linhas() const;

private:
    data::TaxasPatronais m_taxas;
    std::optional<data::FigurasFolha> m_figuras;
};

// base × rate % × factor, held to four places (rounded half away from zero).
sys::Currency percentualFatorQuatroCasas(sys::Currency base, sys::Currency percentual, sys::Currency fator);

} // namespace listings
