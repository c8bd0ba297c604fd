#pragma once
// Statement routines of the whole program: the temporary query on the main
// transaction, opening a statement with the failed-statement file, running a
// statement without rows, the wait window's contract and the text of a
// foreign-key violation.
//
// Every value from outside reaches a statement as a bound parameter: the
// routines take the statement text with ":NAME" parameters and the values to
// bind, never a text with values pasted in. The failed-statement file holds
// the statement text and the names of its parameters, never their values.

#include "data/MessageSink.h"
#include "platform/dataset/Field.h"
#include "platform/db/Db.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ds {
class Dataset;
}

namespace FuncaoGeral {

// Values bound to a statement, by parameter name (without the colon).
using SqlParams = std::vector<std::pair<QString, db::Value>>;

// ------------------------------------------------------------- wait window

// The small window shown while a long statement runs (MostrarGerandoConsulta).
// The ui folder builds the widget; these routines only open and close it.
class GerandoConsulta
{
public:
    virtual ~GerandoConsulta() = default;
    // FecharGerandoConsulta: closes the window; called once.
    virtual void fechar() = 0;
};

class MostrarGerandoConsulta
{
public:
    virtual ~MostrarGerandoConsulta() = default;
    // Creates and shows the window of the given kind ('C' query, 'A' update,
    // 'R' report, anything else an action) and lets it paint before returning.
    virtual std::unique_ptr<GerandoConsulta> mostrar(QChar tipo) = 0;
};

// The label of the wait window for a kind ("\r" is a line break).
QString TextoGerandoConsulta(QChar tipo);
// Frames of the window's animation for a kind: 4 for 'C', 8 otherwise.
int QuadrosGerandoConsulta(QChar tipo);

// ------------------------------------------------------------- environment

// What the statement routines need from the running program: the installation
// root (where the failed-statement file goes), the message window and,
// optionally, the wait window and a clock (tests fix the date). An empty root
// means the installation root of sys::installationRoot().
struct SqlEnv
{
    QString root;
    data::MessageSink* mensagens = nullptr;
    MostrarGerandoConsulta* espera = nullptr;
    std::function<QDate()> hoje = {};

    QDate dataDeHoje() const { return hoje ? hoje() : QDate::currentDate(); }
};

// ------------------------------------------------------------- failed statements

// "Consulta" + DDMM + "AA00.tbq": one file a day, no year ("Consulta0703AA00.tbq").
QString NomeArquivoConsulta(const QDate& dia);

// The three-line message that names the file ("\r" between the lines).
QString MensagemFalhaConsulta(const QDate& dia);

// Writes the failed statement to `caminho` (replacing it): the statement's
// lines ended by CR LF, then, when it has parameters, a comment line naming
// them. Throws std::runtime_error (Portuguese message) when it cannot write.
void GravarConsultaFalha(const QString& caminho, const QString& sql, const QStringList& parametros);

// ------------------------------------------------------------- temporary query

// A query on the main transaction that holds no statement until one is opened
// or run on it (CriaQryTemp). The prepared statement is released when the
// query closes or is destroyed, also when opening fails.
class QryTemp
{
public:
    explicit QryTemp(db::Transaction& tx);
    ~QryTemp();
    QryTemp(const QryTemp&) = delete;
    QryTemp& operator=(const QryTemp&) = delete;

    db::Transaction& transaction() const { return *m_tx; }
    // The last statement given (kept after a failure, as the query keeps its text).
    const QString& sql() const { return m_sql; }
    QStringList parameterNames() const { return m_paramNames; }
    bool isOpen() const { return m_open; }

    // Closes, prepares the statement, binds the values and runs it; rows are
    // then read with next(). On failure the query stays closed and the error
    // (db::Error, or std::invalid_argument for a name the statement lacks) is raised.
    void open(const QString& sql, const SqlParams& params = {});
    // The same opening for a long read worked on row by row: the rows are read ahead on a
    // connection of their own while the caller works (db::Query::executeAhead), or, where that
    // would not read what open() reads, by open() itself. A failure of the read after the opening
    // comes out of next() after the rows read before it.
    void openAhead(const QString& sql, const SqlParams& params = {});
    // Whether the rows of the open statement come from a read ahead.
    bool readsAhead() const { return m_open && m_query && m_query->readsAhead(); }
    // Closes and runs a statement that returns no rows; rows affected.
    std::int64_t execute(const QString& sql, const SqlParams& params = {});
    void close();

    bool next();
    // The open statement; throws std::logic_error when the query is closed.
    db::Query& query();
    db::Value value(const QString& column) const;
    db::Value value(int index) const;
    bool isNull(const QString& column) const;

private:
    void prepare(const QString& sql, const SqlParams& params);

    db::Transaction* m_tx;
    QString m_sql;
    QStringList m_paramNames;
    std::optional<db::Query> m_query;
    bool m_open = false;
};

// A temporary query on the main transaction; the caller owns it.
std::unique_ptr<QryTemp> CriaQryTemp(db::Transaction& tx);

// Opens the query with the statement. On success returns true. On failure
// saves the statement to the failed-statement file in the root, closes the
// wait window, shows the failure message (application title) and raises
// data::MessageShownError carrying that message; the server's text is not
// shown. When the file cannot be written its error is raised instead and the
// message is not shown. Without a message window the failure is raised as a
// std::runtime_error carrying the message, so it is never lost.
bool SelectSQL(QryTemp& q, const QString& sql, const SqlParams& params, bool mostrarEspera,
               const SqlEnv& env);

// SelectSQL for a long read: the query opened with QryTemp::openAhead, a failure of the opening
// saved, shown and raised as SelectSQL does.
bool SelectSQLAdiante(QryTemp& q, const QString& sql, const SqlParams& params, bool mostrarEspera,
                      const SqlEnv& env);

// The same opening; a failure is saved and shown but not raised: returns
// false with the query closed.
bool SelectSQL2(QryTemp& q, const QString& sql, const SqlParams& params, bool mostrarEspera,
                const SqlEnv& env);

// The same two routines over a dataset of a data module or form: the dataset
// closes, takes the statement and the values of its parameters, and opens.
bool SelectSQL(ds::Dataset& dataset, const QString& sql, const SqlParams& params, bool mostrarEspera,
               const SqlEnv& env);
bool SelectSQL2(ds::Dataset& dataset, const QString& sql, const SqlParams& params, bool mostrarEspera,
                const SqlEnv& env);

// The opening discipline for any kind of query (a dataset of a data module):
// `abrir` opens it; the statement text and parameter names go to the file on
// failure. `lancar` chooses SelectSQL (true) or SelectSQL2 (false) behaviour.
bool SelectSQLCom(const QString& sql, const QStringList& parametros, bool mostrarEspera,
                  const SqlEnv& env, const std::function<void()>& abrir, bool lancar);

// Closes the query, gives it the statement and runs it. Neither commits nor
// catches: a failure reaches the caller unchanged and the query stays closed.
std::int64_t UpdateSQL(QryTemp& q, const QString& sql, const SqlParams& params = {});

// The Portuguese text of a foreign-key constraint, from the system tables and
// the display names in TABLES_FIELDS_DISPLAY: "Violação de relacionamento entre
// os campos "X" da tabela "T" e "Y" da tabela "U"". Empty when the constraint
// is unknown or a name lacks a display label. Database errors are raised.
QString FKMessages(db::Transaction& tx, const QString& constraintName);

// Adds a data field to a dataset at run time (criacampoTemporario), after its
// other fields: the given kind, name, display label, size and read-only flag.
// The field is always visible: the visible flag is overridden, as it always was.
ds::Field& criacampoTemporario(ds::Dataset& dataset, ds::FieldKind tipo, const QString& nome,
                               const QString& rotulo, int tamanho, bool somenteLeitura, bool visivel);

} // namespace FuncaoGeral
