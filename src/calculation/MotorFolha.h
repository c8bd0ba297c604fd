#pragma once
// The shape both per-bond engines share (the newer UCalculadorFolha and the
// older UCalculosFolha):
//
//  - A run's registers and settings (RegistrosMotor), the competence's facts
//    (DadosCompetencia), the pay rows loaded (FolhasItens) and a bond's view of
//    them (ContextoMotor). The whole-competence path fills them once for
//    every bond (CargaItens, CargaImpostos, carregarVinculosMotor); one bond's
//    calculation fills them for that bond only (CargaVinculo, MotorFolhaCarga.h).
//  - The bond's payroll in memory (FolhaMemoria): the rows of the payroll as
//    the database would hold them. A row is edited as a copy (four places),
//    then posted: from then on every sum sees it at its columns' scales,
//    exactly as a row read back. Added rows come after the existing ones in
//    the order added; they carry provisional codes above every real one.
//  - The compute step of an engine is pure: context and memory in, the
//    change set (AlteracoesFolha) out; no statement, no widget.
//  - gravarAlteracoes writes a change set in one unit under a savepoint: all
//    of it, or (on failure) nothing, never committing; the caller commits.
//
// Rows are posted through FOLHA's triggers as the dataset did: every row an
// engine computed (posted in edit) is written by an UPDATE even when nothing
// changed, so that TRG_FOLHA_EDITAR creates or refreshes its grant; a row
// only added is written by one INSERT (TRG_FOLHA_INSERIR keeps its history).

#include "calculation/CalculoFolha.h"
#include "calculation/Emprestimos.h"
#include "calculation/Licencas.h"
#include "calculation/Rescisao.h"
#include "calculation/TabelasImpostos.h"
#include "data/PayRowStore.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace calculation {

// ---------------------------------------------------------------- bond and registers

// A bond as the engines read it (VINCULOS_FUNCIONARIO with its bond type and post).
struct VinculoMotor
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    std::int64_t orgao = 0, unidOrc = 0, setor = 0, lotacao = 0, fonte = 0, departamento = 0, cargo = 0;
    std::int64_t vinculo = 0;                // VINCULO (bond type); 0 when empty
    bool semVinculo = false;                 // VINCULO null
    std::optional<std::int64_t> cdNivsal;    // CD_NIVSAL
    QString nivel;                           // NIVEL ('S': no family allowance)
    QString pinss;                           // PINSS ('N': not exempt from INSS)
    QString pirrf;                           // PIRRF ('N': not exempt from income tax)
    QString optPm;                           // OPT_PM ('S': opted into the own scheme)
    QDate datAdmiss;                         // DAT_ADMISS
    QDate dataDeslig;                        // DATA_DESLIG
    // of the bond type (VINCULOS)
    QString regPrev;                         // REG_PREV '1', '2', '3'
    QString tipoAts;                         // TIPO_ATS, as text
    std::int64_t carenciaAts = 0;            // CARENCIA_ATS
    // of the post (CARGOS)
    QString tipoAtsCargo;                    // TIPO_ATS

    // What a row an engine adds copies of the bond.
    BondOfRow linha() const;
};

// The registers and settings of a run, the same for every bond, and the bonds loaded.
struct RegistrosMotor
{
    ConfiguracaoCalculo configuracao;        // the engines' settings
    TabelasItens itens;                      // the item routines' registers (and the bonds loaded)
    DadosImpostos impostos;                  // the tax routines' tables (and the bonds loaded)
    QHash<QString, VinculoMotor> vinculos;   // the bonds loaded, by MATRICULA

    // The event of a category for a row an engine adds: the lowest CODIGO of
    // the events with that CPROV; none without one.
    std::optional<std::int64_t> eventoDaCategoria(const QString& cprov) const;
    const EventoItem* evento(std::int64_t codigo) const { return itens.evento(codigo); }
    const VinculoMotor* vinculo(const QString& matricula) const;
    // Builds the index of events by category (after the events change).
    void indexar();

private:
    QHash<QString, std::int64_t> m_porCategoria;
};

// What the competence holds for every bond, as the calculation reads it.
struct DadosCompetencia
{
    bool temAdiantamento = false;            // some bond has a row of payroll type 'A'
    QSet<QString> comFerias;                 // bonds with a vacation record paid in the competence
    QSet<QString> feriasPorFolha;            // chaveFeriasFolha of each vacation record paid in it
    DadosLicencas licencas;                  // the vacation and leave items' inputs
    DadosRescisao rescisao;                  // the rescission items' inputs
};

// The eight arguments of Calcula, as values.
struct ArgumentosCalculo
{
    QString ano;                             // "2024"
    QString mes;                             // "01".."13"
    std::int64_t cdFunciona = 0;             // written into CD_FUNCIONA of rows added
    QString matricula;
    std::optional<std::int64_t> nivsal;      // the bond's salary level, none when empty
    std::int64_t cdCargo = 0;                // the bond's post; 0 when empty (the bond's own is kept)
    QChar tipoFolha = QChar(kFolhaNormal);
    TTipoDecimo tipoDecimo = tdNone;

    // From Calcula's text arguments; a code that is not a whole number
    // throws std::invalid_argument with a message for the operator.
    static ArgumentosCalculo de(const QString& ano, const QString& mes, const QString& cd_funciona,
                                const QString& matricula, const QString& NIVSAL, const QString& cd_cargo,
                                const QString& sTipoFolha, TTipoDecimo TipoDecimo);
    PayrollKey chave() const { return PayrollKey{matricula, ano, mes, tipoFolha}; }
};

// One bond's calculation: everything the compute step reads.
struct ContextoMotor
{
    const RegistrosMotor& registros;
    const DadosCompetencia& competencia;
    const VinculoMotor& vinculo;
    ArgumentosCalculo argumentos;
    QString usuario;                         // USUARIO of rows added
    QDate hoje;                              // DAT_GERAR of rows added

    const ConfiguracaoCalculo& configuracao() const { return registros.configuracao; }
    // The item routines' bond: the bond loaded, with the level and post of the arguments.
    VinculoItem vinculoItem() const;
};

// ---------------------------------------------------------------- change set

// A vacation record an engine creates (FERIAS).
struct RegistroFerias
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    QDate iniAquis;                          // INIAQUIS
    QDate fimAquisi;                         // FIMAQUISI
    QDate gozoIni;                           // GOZOINI
    QDate gozoFim;                           // GOZOFIM
    QString ano;                             // ANO_REF
    QString mes;                             // MES_REF
    QChar tipoFolha;                         // TIPOFOLHA
};

// What one bond's calculation changes, written by gravarAlteracoes.
struct AlteracoesFolha
{
    struct Inserida
    {
        PayRow linha;                        // final values; codigo provisional
        bool calculada = false;              // posted again in edit after being added
    };
    PayrollKey chave;
    std::vector<PayRow> calculadas;          // existing rows posted in edit (final values), in first-post order
    std::vector<Inserida> inseridas;         // rows added, in the order added
    std::vector<std::int64_t> removidas;     // existing rows deleted
    std::vector<PayRow> outrasAtualizadas;   // rows of other bonds rewritten (by CODIGO)
    std::vector<PayRow> outrasInseridas;     // rows of other bonds added
    std::vector<RegistroFerias> ferias;      // vacation records created
    std::vector<BaseIrrf13> bases;           // BASES rows (thirteenth income-tax base) to edit or add
    std::vector<ParcelaEmprestimo> emprestimos; // loan instalments with the loans' progress (older engine)
    QStringList mensagens;                   // each distinct message once, in the order met
    QHash<std::int64_t, std::int64_t> codigosGravados; // provisional code -> CODIGO written (gravarAlteracoes)

    void mensagem(const QString& texto)
    {
        if (!mensagens.contains(texto))
            mensagens << texto;
    }
};

// ---------------------------------------------------------------- the payroll in memory

class FolhaMemoria
{
public:
    // The payroll `chave` among the rows of `folhas` (every row the run
    // loaded), which the memory keeps up to date as rows are posted, added
    // and deleted, so that the routines' sums see them.
    FolhaMemoria(FolhasItens& folhas, PayrollKey chave);

    const PayrollKey& chave() const { return m_chave; }
    const FolhasItens& folhas() const { return m_folhas; }

    // The payroll's rows as posted, in CODIGO order (the rows added after the
    // existing ones, in the order added).
    std::vector<const PayRow*> linhas() const;
    const PayRow* linha(std::int64_t codigo) const;

    // The codes of the payroll's rows passing `filtro`, in the events' order
    // of calculation (ORDEM as text); ties and rows without an event in
    // CODIGO order.
    std::vector<std::int64_t> porOrdem(const TabelasItens& tabelas,
                                       const std::function<bool(const PayRow&)>& filtro) const;
    // The same in CODIGO order.
    std::vector<std::int64_t> codigos(const std::function<bool(const PayRow&)>& filtro) const;

    // Whether the payroll has a row whose EVENT's category (the register's
    // CPROV, as a join with PROVENTOS reads it) is `cprov`.
    bool temPorEvento(const TabelasItens& tabelas, const QString& cprov) const;
    // Whether it has a row whose own CPROV copy is `cprov`.
    bool temPorCopia(const QString& cprov) const;

    // Posts a row being edited (a copy taken from linha()): its quantities
    // and bases go to three places, its amounts to two, and it is marked
    // computed. The row must still exist.
    void postar(const PayRow& editada);
    // Posts a new row: columns as in postar, a provisional code; returns the code.
    std::int64_t inserir(PayRow nova);
    // Deletes one row; deletes the rows of the payroll whose own CPROV copy
    // is `cprov` and that pass `filtro` (the number deleted).
    void remover(std::int64_t codigo);
    int removerCategoria(const QString& cprov, const std::function<bool(const PayRow&)>& filtro = {});

    // A row of another bond rewritten or added by a routine (an alimony
    // pensioner's credit): kept in the loaded rows and in the change set.
    void outraAtualizada(const PayRow& linha);
    void outraInserida(PayRow linha);

    // The rows' part of the change set.
    AlteracoesFolha alteracoes() const;

    // Provisional codes begin here; codes at or above it were never written.
    static constexpr std::int64_t kPrimeiroProvisorio = std::int64_t(1) << 48;
    static bool provisorio(std::int64_t codigo) { return codigo >= kPrimeiroProvisorio; }
    // A row's quantities and amounts at their columns' scales, as read back.
    static void escalas(PayRow& r);

private:
    std::vector<PayRow>& linhasDoVinculo(const QString& matricula);
    std::int64_t proximoCodigo();
    bool daFolha(const PayRow& r) const;

    FolhasItens& m_folhas;
    PayrollKey m_chave;
    QHash<std::int64_t, PayRow> m_calculadas;     // existing rows computed: values at their last post
    std::vector<std::int64_t> m_ordemCalculadas;
    std::vector<std::int64_t> m_inseridas;        // provisional codes, in order
    QSet<std::int64_t> m_inseridasCalculadas;
    std::vector<std::int64_t> m_removidas;        // existing rows deleted
    std::vector<PayRow> m_outrasAtualizadas;
    std::vector<PayRow> m_outrasInseridas;
};

// What an item routine returns besides its amount: the row's new base,
// quantity and REF into `linha` (the row being edited), its messages into
// `alteracoes`, the rows of other bonds it changes into `memoria`.
void aplicarResultado(PayRow& linha, const ResultadoItem& r, FolhaMemoria& memoria, AlteracoesFolha& alteracoes);

// ---------------------------------------------------------------- writing

// Writes one bond's change set inside the caller's transaction, in one unit:
// under a savepoint, rows computed (UPDATE, even when unchanged), rows added
// (INSERT, then UPDATE when they were computed after being added), rows
// deleted, other bonds' rows, vacation records, BASES rows and the loan
// instalments with their loans' progress; the payroll's copy of the event
// flags (PROVENTOS_HISTORICOS) gets the events of the bond it had no row for
// (data/HistoricoEventos.h). On failure the
// savepoint is rolled back (the database is as before the call) and the
// error goes on to the caller. Nothing is committed. The provisional codes of
// `alteracoes` are replaced by the real ones.
void gravarAlteracoes(db::Transaction& tx, PayRowStore& folha, AlteracoesFolha& alteracoes);

// The writing of gravarAlteracoes with its statements prepared once: a run
// over many bonds keeps one for the run.
class GravacaoAlteracoes
{
public:
    GravacaoAlteracoes(db::Transaction& tx, PayRowStore& folha);
    ~GravacaoAlteracoes();
    GravacaoAlteracoes(const GravacaoAlteracoes&) = delete;
    GravacaoAlteracoes& operator=(const GravacaoAlteracoes&) = delete;

    // One change set in one unit, as gravarAlteracoes.
    void gravar(AlteracoesFolha& alteracoes);
    // One change set without a unit of its own: the caller's savepoint
    // undoes it on failure (a run that undoes itself whole); the run keeps
    // the payroll's copy of the event flags itself, once. A computed row
    // for which `inalterada` answers true (the caller knows it is exactly as
    // stored) is not rewritten: only what its update would do to the bond's
    // grant of its event (TRG_FOLHA_EDITAR) is done, at its place in the
    // order; so the grants are as after the update, and no pay-row audit
    // record is written for a row that did not change.
    void escrever(AlteracoesFolha& alteracoes, const std::function<bool(const PayRow&)>& inalterada = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
// Gives the loaded rows written by gravarAlteracoes their real codes (a run
// over many bonds goes on with the same loaded rows).
void aplicarCodigos(FolhasItens& folhas, const AlteracoesFolha& alteracoes);

// The key of a bond's vacation paid in a payroll type of the competence.
inline QString chaveFeriasFolha(const QString& matricula, QChar tipoFolha)
{
    return matricula.trimmed() + QLatin1Char('|') + tipoFolha;
}

// ---------------------------------------------------------------- messages over many bonds

// The messages of a run over many bonds: each distinct message once, with the
// number of bonds that met it, shown at the end instead of a box per bond.
class ResumoMensagens
{
public:
    void registrar(const QString& matricula, const QStringList& mensagens);
    // A bond whose net pay came out below zero, named at the end of the run.
    void registrarLiquidoNegativo(const QString& matricula, sys::Currency liquido);
    // A bond with a vacation paid in the payroll and no third's row, named at the end of the run.
    void registrarSemTercoFerias(const QString& matricula);
    bool vazio() const { return m_ordem.isEmpty() && m_negativos.empty() && m_semTerco.isEmpty(); }
    // Each distinct message with its bonds: the message alone for one bond,
    // followed by the count for several.
    QStringList textos() const;
    // Shows textos(), one box each, and empties the summary.
    void mostrar(data::MessageSink& sink);
    int vinculos(const QString& mensagem) const { return m_vinculos.value(mensagem).size(); }

private:
    QStringList m_ordem;
    QHash<QString, QSet<QString>> m_vinculos;
    std::vector<std::pair<QString, sys::Currency>> m_negativos;
    QStringList m_semTerco;
};

// ---------------------------------------------------------------- negative net pay

// The bond's net pay in the payroll of `memoria` as it stands: earnings minus
// deductions of the rows whose event counts for the net (ACUM_LIQUIDO 'S'),
// as the maintenance form totals them.
sys::Currency liquidoDaFolha(const RegistrosMotor& registros, const FolhaMemoria& memoria);
// The message naming the bonds (registration, net) whose net pay came out
// negative; empty when none. Lists the first ones of a long list and their count.
QString mensagemLiquidoNegativo(const std::vector<std::pair<QString, sys::Currency>>& negativos);

// ---------------------------------------------------------------- vacation without its third

// Whether the bond computed in `memoria` has a vacation paid in this normal or
// complementary payroll and no row of a vacation-third event (UT) in it.
bool semTercoFerias(const DadosCompetencia& competencia, const ArgumentosCalculo& argumentos,
                    const FolhaMemoria& memoria);

} // namespace calculation
