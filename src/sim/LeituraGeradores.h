#pragma once
// What the generators of the register files (agents, dismissals, re-entries, items,
// concessions) share: reading a selection by column name, the bond-type condition, the court
// item code, the competence's days, the imported dates, the progress display and the writing of
// a file that must not stay behind when it has no line, and the set of the keys a run wrote.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/system/ChavesEscritas.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Writer.h"
#include "sim/GeracaoSIM.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace sim::geradores {

// The rows of one statement, read by column name; a null reads as empty (a null date as an
// invalid one, which the lines write as the zero date).
class Selecao
{
public:
    Selecao(const ContextoGeracao& ctx, const QString& sql, const FuncaoGeral::SqlParams& params);
    Selecao(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& sql,
            const FuncaoGeral::SqlParams& params);
    bool next();
    QString s(const QString& coluna) const;
    QDate d(const QString& coluna) const;
    qint64 i(const QString& coluna) const;
    bool nulo(const QString& coluna) const;

private:
    db::Value valor(const QString& coluna) const;

    std::unique_ptr<FuncaoGeral::QryTemp> m_q;
    mutable QHash<QString, int> m_indices; // column positions, found once per name
};

// "coluna IN (:VINC0,...)" with the codes bound into `params`.
QString condicaoVinculos(const QString& coluna, const QList<qint64>& vinculos, FuncaoGeral::SqlParams& params);

// The court's four-character item code: "1" municipality or "2" chamber, then the court code
// zero-padded to three, or the event code when the court code is "000".
QString codigoItem(bool prefeitura, const QString& cdTcm, qint64 cdProvento);

// The first and last days of the competence; std::invalid_argument when it is none.
QDate inicioMes(const ParametrosGeracao& p);
QDate fimMes(const ParametrosGeracao& p);

// A date of an imported row, "YYYYMMDD". Anything else shows `onde` and the value and stops the
// run (data::MessageShownError).
QDate dataImportada(const ContextoGeracao& ctx, const QString& texto, const QString& onde);

// The file's lines at `caminho`, or, when there is none, no file there (a file a previous run
// left is removed, so the analysis never takes it for this competence's).
void gravarOuRemover(const QStringList& linhas, const QString& caminho);

// A SIM file written line by line as the rows come (CR LF, Windows-1252): nothing is made until
// the first line, the file takes its place whole at concluir(), and a run with no line leaves no
// file there (a file a previous run left is removed). Dropped without concluir(), what was at
// the path stays as it was.
class ArquivoSIM
{
public:
    explicit ArquivoSIM(QString caminho);
    ~ArquivoSIM();
    void escrever(const QString& linha);
    int linhas() const { return m_linhas; }
    void concluir();

private:
    QString m_caminho;
    std::unique_ptr<textfile::Output> m_saida;
    textfile::Writer* m_writer = nullptr;
    int m_linhas = 0;
};

// The set of the keys a run wrote (held compactly).
using ChavesEscritas = sys::ChavesEscritas;

// A selection with its number of rows given on each of its rows as TOTAL_LINHAS (the gauge's
// maximum, without a second run of it); the rows keep the selection's own order.
QString comTotal(const QString& selecao);

// The number of rows of a selection (for the gauge), run only when a progress display is there.
int contarLinhas(const ContextoGeracao& ctx, const QString& de, const FuncaoGeral::SqlParams& params);

// The gauge and the status label of the generation form.
void progresso(ProgressoSIM* progresso, int posicao, int maximo, const QString& status);
inline void progresso(const ContextoGeracao& ctx, int posicao, int maximo, const QString& status)
{
    progresso(ctx.progresso, posicao, maximo, status);
}

} // namespace sim::geradores

namespace sim {

// The payroll generators' reader: one statement opened through SelectSQL (a failure is saved,
// shown and raised), its values trimmed. A long read is opened `Adiante`: its rows are read on a
// connection of their own while the generator works on those already read (SelectSQLAdiante),
// where that reads what the plain opening would.
class LeitorGerador
{
public:
    enum class Abertura { Agora, Adiante };
    LeitorGerador(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& sql,
                  const FuncaoGeral::SqlParams& params, Abertura abertura = Abertura::Agora)
        : m_q(FuncaoGeral::CriaQryTemp(tx))
    {
        if (abertura == Abertura::Adiante)
            FuncaoGeral::SelectSQLAdiante(*m_q, sql, params, false, env);
        else
            FuncaoGeral::SelectSQL(*m_q, sql, params, false, env);
    }
    // Whether the rows come from a read ahead.
    bool adiante() const { return m_q->readsAhead(); }
    bool next() { return m_q->next(); }
    db::Value v(const QString& c) const { return m_q->value(c); }
    QString s(const QString& c) const { return m_q->value(c).toString().trimmed(); }
    qint64 i(const QString& c) const { return m_q->value(c).toInt(); }
    sys::Currency m(const QString& c) const { return m_q->value(c).toCurrency(); }
    // The columns' names in order, and a value by its position.
    QStringList colunas() const
    {
        QStringList r;
        for (const db::Column& c : m_q->query().columns())
            r << c.name;
        return r;
    }
    db::Value v(int indice) const { return m_q->value(indice); }
    // A text column's bytes in place (db::Query::textBytes): none for a null.
    std::optional<QByteArrayView> bytes(int indice) const { return m_q->query().textBytes(indice); }

private:
    std::unique_ptr<FuncaoGeral::QryTemp> m_q;
};

// The bond-type condition of the payroll generators is the register generators' own.
using geradores::condicaoVinculos;

} // namespace sim
