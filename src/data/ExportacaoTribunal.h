#pragma once
// The run every audit-court export shares, and the list of findings its checks fill.
//
// An export plugs in its gate, its output folder, its checks and its writers:
//
//   data::ExportacaoTribunal e;
//   e.portao = [&] { return competenciaFechada(); };          // shows its own message when false
//   e.pasta = raiz + "/SagrePI/" + unidade;                     // made with its parents
//   e.verificacoes = {checaFontes, checaSetores, ...};          // every one runs, always
//   e.escritores = {{"lotacao.txt", escreveLotacoes}, ...};     // in this order
//   e.mostrarErros = [&](const data::ErrosExportacao& erros) { preview the error report };
//   e.sucesso = "Operação Completada com Sucesso.....";
//   data::executarExportacao(tx, e, andamento, mensagens);
//
// The files of a run go through one textfile::Output: each writer streams its lines into
// temporary files, and only when every writer has finished are the run's database effects
// (history rows, counters, a row per file) committed retaining and then the files put in place
// together (data::gravarComHistorico).
// A failure or the operator's "Cancelar" removes the temporary files, rolls the
// transaction back retaining, keeps the previous run's files and says what failed.

#include "data/MessageSink.h"
#include "platform/db/Db.h"
#include "platform/textfile/Writer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace data {

// One finding of a check. The texts are cut to their sizes when added.
struct ErroExportacao
{
    QString tipo;      // "ERRO_FONTE" ... (20)
    QString chave;     // the register row's code or the bond (20)
    QString descChave; // its name, sometimes with a detail (60)
    QString mensagem;  // (200)
    QString tipoDesc;  // heading of the kind: "Erros nos Setores :" (60)
};

// The findings of a run, in the order the checks append them. The error report groups
// consecutive rows of one kind and one key and does not sort: a check appends the rows of
// one kind, and of one key, one after the other.
class ErrosExportacao
{
public:
    static constexpr int kTipo = 20;
    static constexpr int kChave = 20;
    static constexpr int kDescChave = 60;
    static constexpr int kMensagem = 200;
    static constexpr int kTipoDesc = 60;

    void adicionar(const QString& tipo, const QString& tipoDesc, const QString& chave, const QString& descChave,
                   const QString& mensagem);
    void limpar() { m_linhas.clear(); }
    bool vazio() const { return m_linhas.empty(); }
    std::size_t tamanho() const { return m_linhas.size(); }
    const std::vector<ErroExportacao>& linhas() const { return m_linhas; }

private:
    std::vector<ErroExportacao> m_linhas;
};

// The operator's view of a run under way: the status text followed by n, " de " and m, the
// window's events let through, and the "Cancelar" asked for.
class AndamentoExportacao
{
public:
    virtual ~AndamentoExportacao() = default;
    // Shows `texto` + n + " de " + m and lets pending events through.
    virtual void passo(const QString& texto, qint64 n, qint64 m) = 0;
    // Only sizes the gauge (a writer that shows no status).
    virtual void maximo(qint64 m) { (void)m; }
    // True once the operator pressed "Cancelar".
    virtual bool cancelado() const { return false; }
};

// The text shown for one step: "Gerando as lotacoes 3 de 10".
QString textoPasso(const QString& texto, qint64 n, qint64 m);

// Raised by a writer (or by the run) when the operator cancelled.
class ExportacaoCancelada : public textfile::Error
{
public:
    ExportacaoCancelada() : textfile::Error(QStringLiteral("Geração cancelada pelo operador.")) {}
};

// Reports the step and raises ExportacaoCancelada when the operator cancelled.
void avancar(AndamentoExportacao& a, const QString& texto, qint64 n, qint64 m);

// A folder or file name taken from configuration or registers (a unit code, a municipality,
// an acronym) must be one path component: not empty, no "/" or "\", not "." or "..", no
// control character. Raises textfile::Error naming `oQue` and the value otherwise.
void exigirComponente(const QString& valor, const QString& oQue);
bool componenteValido(const QString& valor);

struct EscritorExportacao
{
    QString nome; // the file's own name, as the failure message names it
    std::function<void(textfile::Output& saida, AndamentoExportacao& andamento)> escrever;
};

struct ExportacaoTribunal
{
    // The export's gate; false when the run must not go on (it has shown its message).
    std::function<bool()> portao;
    // The output folder, made with any missing parents.
    QString pasta;
    // Raised by the export before anything is made (a name that is not one path component):
    // the message is shown and the run stops.
    std::function<void()> preparar;
    // Every check runs, whatever the earlier ones found.
    std::vector<std::function<void(ErrosExportacao&, AndamentoExportacao&)>> verificacoes;
    // Shows the findings (the error report's preview under the export's title).
    std::function<void(const ErrosExportacao&)> mostrarErros;
    // The writers, in their fixed order.
    std::vector<EscritorExportacao> escritores;
    // Shown when every file is in place and the database effects are committed.
    QString sucesso;
    // Title of the failure and cancel messages.
    QString tituloMensagem = kAttentionTitle;
    // Tests put a failing rename in place of the file system's.
    textfile::Output::Rename renomear;
};

enum class ResultadoExportacao {
    Recusada,       // the gate refused
    PastaNaoCriada, // "Erro ao tentar criar o diretório, tente novamente"
    ComErros,       // the checks found something: nothing written or recorded
    Gerada,         // every file in place, database effects committed
    Cancelada,      // "Cancelar": nothing written, database effects rolled back
    Falhou,         // a writer failed: nothing written, database effects rolled back
};

struct SaidaExportacao
{
    ResultadoExportacao resultado = ResultadoExportacao::Recusada;
    ErrosExportacao erros;
    QStringList arquivos; // the files put in place
    QString falha;        // what failed and why (Falhou, Cancelada)
    QStringList avisos;   // what an interrupted earlier run left under these names (shown)
};

// The message of a failure in the writer of `arquivo` (empty: outside any writer).
QString falhaEm(const QString& arquivo, const QString& motivo);

// The run, in order: gate, folder, every check, then (with no finding) every writer and the
// group commit. `tx` is the transaction the writers' database effects go through.
SaidaExportacao executarExportacao(db::Transaction& tx, const ExportacaoTribunal& e, AndamentoExportacao& andamento,
                                   MessageSink* mensagens);

} // namespace data
