#pragma once
// The payment remittance run every bank's remittance form shares: the selection of one row
// of net pay per bond (or per person), the check of the payrolls the selection touches, one
// pass over the rows writing the bank's records as they come, and the files put in place
// together with the history row.
//
// A bank plugs in its file format (FormatoRemessa: headers, one payment, trailers) and the
// options its form collects (OpcoesPagamentoBB, OpcoesPagamentoCaixa ...); the run streams the rows from the database into the files' temporary
// copies, so memory stays flat in the number of bonds:
//
//   bank::ExecucaoRemessa e;
//   e.selecao = ...;                          // the operator's choices
//   e.arquivo = "/home/folha/PAGBB.REM";
//   e.formato = [&] { return bank::formatoBB(opcoes, entidade); };
//   e.historico = [&](db::Transaction& tx) { ...preencheHistoricoRegistros(..., Confirmacao::Nenhuma); };
//   e.confirmar = [&] { dm.commitRetaining(); };
//   const bank::ResultadoRemessa r = bank::executarRemessa(ctx, e);
//
// Every value reaches the statements as a bound parameter.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Writer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace bank {

// One file per value of a column (" Gerar por "): organ, source, sector, posting, post.
enum class Agrupamento { Nenhum, Orgao, Fonte, Setor, Lotacao, Cargo };

// The operator's choices of a remittance.
struct SelecaoRemessa
{
    data::FiltroBaseEscolhas filtro; // competence, bond types, basic or advanced codes
    QString banco;                   // the bonds' bank ("001")
    QString nivel;                   // "S" superior, "N" medium, empty: every level
    bool unificarMatriculas = false; // one row per person
    bool agruparOrgaoSetor = false;  // ordered by organ and sector, the report grouped
    bool contaZerada = false;        // only bonds whose account is "000000000000"
    bool comConta = false;           // only bonds whose account is not
    Agrupamento grupo = Agrupamento::Nenhum;
    // Order only (one file): by the column chosen, then the name; sectors by organ and sector
    // numbers when `setorNumerado`. Ignored when `grupo` or unified rows decide the order.
    Agrupamento ordem = Agrupamento::Nenhum;
    bool setorNumerado = false;
    // Ordered by the registration (the bond's, or the person's number when unified) when nothing
    // else orders the rows, so that a second set-based reading can walk beside the selection.
    bool ordemMatricula = false;
};

// A row of the selection, as values.
struct LinhaRemessa
{
    sys::Currency valorLiquido;
    QString nome, rua, nrua, complemento, bairro, cep, codIbge;
    QString tipoConta, banco, agencia, conta, cpf;
    // The branch's check character as the register took it (DV_AGENCIA); empty when the branch
    // was saved without it (data::recusaAgenciaGravada) or the statement does not read it.
    QString dvAgencia;
    QString matricula;
    qint64 cdOrgao = 0, cdFonte = 0, cdCargo = 0, lotacao = 0, setor = 0;
    QString nsetor, numOrgao, numSetor, nlotacao;

    // The value of the grouping column, as a file name carries it.
    QString valorGrupo(Agrupamento a) const;
};

// A municipality's name and state.
struct Municipio
{
    QString nome;
    QString uf;
};

// The municipalities by IBGE code, read once for a run.
class Municipios
{
public:
    explicit Municipios(db::Transaction& tx);
    // Empty texts for a code without a municipality.
    Municipio de(const QString& codIbge) const { return m_porCodigo.value(codIbge.trimmed()); }

private:
    QHash<QString, Municipio> m_porCodigo;
};

// The selection's statement: one row per bond (per person when unified) with its net pay, the
// columns of LinhaRemessa and TOTAL_LINHAS (the number of rows); ordered by the grouping
// column when one is chosen, then by organ and sector when grouped so. Raises
// data::FiltroBaseErro for choices that cannot make a statement.
data::CondicaoFiltro consultaRemessa(const SelecaoRemessa& s);

// The payrolls the selection touches (COMP, CD_ORGAO, TIPOFOLHA), as its open-payroll check reads them.
data::CondicaoFiltro consultaFolhasRemessa(const SelecaoRemessa& s);

// What the forms say when haFolhasAbertas refuses a run: what to do about it, and where.
inline const QString kFolhasAbertas = QStringLiteral(
    "Os critérios selecionados retornaram funcionários que compõem folhas abertas, não foi possível gerar a "
    "remessa. Feche a folha primeiro em Movimentação > Fechamento de Folha e gere a remessa novamente.");

// True when a payroll the selection touches is not closed: the payroll of the competence and
// type closed as a whole answers at once; otherwise each organ of the selection is asked.
bool haFolhasAbertas(const FuncaoGeral::DbCtx& c, const SelecaoRemessa& s);

// The report's grouping field: with "Agrupar por Órgão/Setor", "NUM_ORGAO;NUM_SETOR" when the
// entity numbers its organs and sectors, else "SETOR"; empty otherwise.
QString campoAgrupamento(const SelecaoRemessa& s, bool numerado);

// The payment report's own selection (no file): every bond with pay rows in the payroll chosen,
// of the bank typed (`banco`; the advanced bank list instead when the advanced page is in use),
// ordered by the group chosen and the name; `campo` receives the report's grouping field
// ("NUM_ORGAO;NUM_SETOR" for sectors when the entity numbers them). The rows carry the columns
// of LinhaRemessa but TOTAL_LINHAS.
data::CondicaoFiltro consultaRelatorioPagamento(const data::FiltroBaseEscolhas& e, const QString& banco,
                                               Agrupamento grupo, bool numerado, QString* campo);

// The ORDER BY columns of a group (then the name is appended by the callers) and the report's
// grouping field: "CD_ORGAO", "CD_FONTE", "SETOR" or "NUM_ORGAO;NUM_SETOR", "LOTACAO", "CD_CARGO";
// both empty for Nenhum.
QString ordemGrupo(Agrupamento grupo, bool numerado, QString* campo);

// Reads the rows of the selection once, in order, handing each over with the selection's row
// count; returns the rows read. What `linha` raises ends the reading. With `env`, a statement
// the database refuses goes through SelectSQL's failed-statement file and message.
qint64 lerRemessa(db::Transaction& tx, const data::CondicaoFiltro& consulta,
                  const std::function<void(const LinhaRemessa&, qint64 total)>& linha,
                  const FuncaoGeral::SqlEnv* env = nullptr);

// ------------------------------------------------------------------ the run

// A bank's file format over one file of a run.
class FormatoRemessa
{
public:
    virtual ~FormatoRemessa() = default;
    virtual textfile::WriterOptions opcoes() const = 0;
    // Opens the further files of the format in the run's output, before the headers (they go in
    // place with the first file, or none does).
    virtual void adicionais(textfile::Output&) {}
    // The headers.
    virtual void iniciar(textfile::Writer& w) = 0;
    // The records of one payment (net pay above zero).
    virtual void pagamento(textfile::Writer& w, const LinhaRemessa& linha, const Municipio& municipio) = 0;
    // The trailers, checked against the lines written.
    virtual void terminar(textfile::Writer& w) = 0;
};

// A refusal of the run with the operator's message (a value that does not fit its field,
// naming the bond and the field); no file is written.
class RecusaRemessa : public std::runtime_error
{
public:
    explicit RecusaRemessa(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

struct ExecucaoRemessa
{
    SelecaoRemessa selecao;
    QString arquivo;   // the first (or only) file
    // A new file's format (one per file when the run is split by group).
    std::function<std::unique_ptr<FormatoRemessa>()> formato;
    // The name of each file after the first when the run is split, by the group's value.
    std::function<QString(const QString& valorGrupo)> nomeArquivoGrupo;
    // Appends the history row, uncommitted; empty: none.
    std::function<void(db::Transaction& tx)> historico;
    // What the files declare, recorded with them (data::registrarArquivosGerados): a later run of
    // the same payroll finds them by it. Empty: nothing.
    QString origem;
    // Commits the history row (and the files' rows) before the files take their names; empty: the
    // transaction's commitRetaining.
    std::function<void()> confirmar;
    // (rows read, rows of the selection) after each row; false stops the run.
    std::function<bool(qint64 feito, qint64 total)> progresso;
    // Rows of zero net pay get their records too (amount zero); by default they are counted and skipped.
    bool incluirZerados = false;
    // Replaces the file system's rename (tests).
    textfile::Output::Rename renomear;
};

struct ResultadoRemessa
{
    enum class Situacao {
        Gerado,       // the files are in place and the history row committed
        SemRegistros, // the selection is empty: no file
        Negativo,     // a bond has negative net pay: no file
        Cancelado,    // stopped by the operator: no file
    };
    Situacao situacao = Situacao::SemRegistros;
    QStringList arquivos;
    qint64 linhas = 0;      // rows selected, zero net pay included
    qint64 pagamentos = 0;  // rows that got records
    qint64 zerados = 0;     // rows of zero net pay
    sys::Currency total;    // net pay written, every file
    QString matriculaNegativa; // the bond found with negative net pay
    // What an earlier run of the same names left (data::conferirArquivosGerados): shown to the operator.
    QStringList avisos;
};

// Runs the remittance: reads the selection once and writes each row with positive net pay
// through the format (a row of zero net pay is counted and skipped); a row whose branch cannot
// go into a file (data::recusaAgenciaGravada: saved without telling its check character, or a
// BB or Caixa branch without it) is a RecusaRemessa naming the bond; splits into one file per
// group value when a group is chosen (the rows come ordered by it, so each value gets one whole
// file); stops without any file at a negative net pay, at an empty selection, when the progress
// asks, or with a RecusaRemessa for a value that does not fit. When every row is written it
// appends the history row and puts the files in place, all or none, then commits. Any other
// failure (the database, the disk) is raised and leaves no file and no history row.
ResultadoRemessa executarRemessa(const FuncaoGeral::DbCtx& c, const ExecucaoRemessa& e);

} // namespace bank
