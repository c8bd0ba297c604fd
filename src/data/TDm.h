#pragma once
// The main data module: the connection to the main database with its one long
// transaction, the audit, attached and Anexo 27 databases, the shared datasets
// over the registers' tables and the in-memory client datasets. Created
// disconnected at start-up; the login connects it. It commits nothing itself:
// every caller that posts or runs a change commits retaining right after.

#include "data/MessageSink.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/Dataset.h"
#include "platform/db/Db.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace data {
class AuditMoveWorker;
enum class DatabaseRole;
}

class TDm : public QObject
{
    Q_OBJECT

public:
    // Which connection a shared dataset runs on.
    enum class Target { Main, Audit, Anexo27 };

    // How a dataset's key is filled.
    enum class KeyFill { Generator, GeneratorOnRequest, Caller };

    struct DatasetDef
    {
        const char* name;           // TblFonte
        const char* table;          // FONTE (the table written)
        const char* keys;           // "CODIGO" or "ANO,MATRICULA,MES,TIPO_FOL"
        const char* generator;      // GEN_FONTE_ID or nullptr
        KeyFill keyFill;
        const char* sql;            // nullptr: "select * from <table>"
        bool readOnly;
        Target target;
    };

    explicit TDm(MessageSink* messages = nullptr, QObject* parent = nullptr);
    ~TDm() override;

    // ------------------------------------------------------------ connections
    // DOZAridad with its transaction VADIravid (read committed, record version, nowait).
    db::Attachment DOZAridad;
    db::Transaction VADIravid;
    // IBDAuditoria with IBTAuditoria (read committed, record version, wait).
    db::Attachment IBDAuditoria;
    db::Transaction IBTAuditoria;
    // A database the operator attaches (IBDBaseAnexar / IBTBaseAnexar, nowait).
    db::Attachment IBDBaseAnexar;
    db::Transaction IBTBaseAnexar;
    // The Anexo 27 database of RN (IBDAnexo27 / IBTAnexo27, nowait).
    db::Attachment IBDAnexo27;
    db::Transaction IBTAnexo27;

    static db::TransactionOptions mainTransactionOptions();
    static db::TransactionOptions auditTransactionOptions();

    // Each connects its database and starts its transaction; the datasets on
    // it are closed first.
    //
    // connectMain is the one way into the main database (login, schema
    // upgrade, backup form, restore): after connecting it prepares the new
    // session (applySessionContext), so that every change made through it is
    // audited with the operator's name.
    //
    // Both first wait for the audit worker to move what the previous
    // connection committed. connectAudit, with the main database connected,
    // makes both ready for the moves before anything is staged
    // (data::prepareAuditMove) and asks the worker to move what earlier
    // programs left staged.
    void connectMain(const db::ConnectParams& params);
    void connectAudit(const db::ConnectParams& params);
    // How both open their file, and F3's "Testar" with them: a look first,
    // without the file's database triggers and read-only (embedded, as the
    // engine's administrator whatever user `params` names; on a server, as
    // that user), which refuses a file not ours (data::RefusedDatabase); then
    // the attachment with `params` as given. Nothing of the file runs before
    // the look has passed it.
    static db::Attachment attachOwn(const db::ConnectParams& params, data::DatabaseRole role);
    void connectBaseAnexar(const db::ConnectParams& params);
    void connectAnexo27(const db::ConnectParams& params);
    // Closes the datasets and every connection without committing (logoff),
    // once the audit worker has moved what was committed; forgets the operator.
    void disconnectAll();
    bool isMainConnected() const { return DOZAridad.isConnected(); }

    // Commit and rollback that keep the main transaction open. A commit also
    // asks the audit worker to move the audit records it staged to the audit
    // database, when connected, and returns without waiting for it (a failure
    // of that move is logged and the records wait for the next).
    void commitRetaining();
    void rollbackRetaining();

    // Waits until the audit worker has moved every audit record committed so
    // far (of every connection) from the main database to the audit database
    // (both must be connected); returns how many row operations its last pass
    // moved. Throws on failure, except a lock conflict (another program moving
    // them at the same time), which moves nothing. The audit report runs it
    // before it reads; disconnecting and destroying the data module wait the
    // same way.
    std::int64_t moveAuditRecords();
    // The audit worker (its options: tests).
    data::AuditMoveWorker& auditWorker() { return *m_auditWorker; }

    // ------------------------------------------------------------ datasets
    // A shared dataset by its name (TblFonte, tblManProv ...); DatasetError when unknown.
    ds::Dataset& dataset(const QString& name) const;
    bool hasDataset(const QString& name) const;
    static const std::vector<DatasetDef>& datasetDefs();

    ds::Dataset& tblCOnfig() const { return dataset(QStringLiteral("tblCOnfig")); }
    ds::Dataset& tblEntidade() const { return dataset(QStringLiteral("tblEntidade")); }
    ds::Dataset& tblManProv() const { return dataset(QStringLiteral("tblManProv")); }
    ds::Dataset& TblFuncionario() const { return dataset(QStringLiteral("TblFuncionario")); }
    ds::Dataset& tblVincFunc() const { return dataset(QStringLiteral("tblVincFunc")); }
    ds::Dataset& TblUsuario() const { return dataset(QStringLiteral("TblUsuario")); }
    ds::Dataset& TblUsuarioTab() const { return dataset(QStringLiteral("TblUsuarioTab")); }

    // In-memory lists: the connection list, the employee import's errors and the field-change list.
    ds::ClientDataset cdsConexao;
    ds::ClientDataset cdsErros;
    ds::ClientDataset cdsLog;

    // ------------------------------------------------------------ configuration and entity
    // Opens the one configuration row (PARAMS_SYSTEM); false when the table has no row.
    bool openConfig();
    // Opens the entity rows positioned on the entity in use (ENT_PADRAO = 'S');
    // false when no entity is marked.
    bool openEntity();

    // ------------------------------------------------------------ context and checks
    // Records the program's operator in the connection context (SET_CONTEXT_USER),
    // read back by GET_CONTEXT_USER; the audit triggers log it with every change.
    // The operator is kept: every later connectMain records it again.
    void setContextUser(const QString& user);
    QString contextUser();
    // The operator recorded by setContextUser (empty before the login).
    const QString& operatorName() const { return m_operator; }
    // Forgets the operator (a new login begins); the connection keeps its context.
    void clearOperator() { m_operator.clear(); }

    // Date entry of the date fields: the typed text in the short date format,
    // or "Data inválida !" and a null field.
    void ValidarCamposData(ds::Field& field, const QString& text);
    static bool validarcpf(const QString& text);

    MessageSink* messages() const { return m_messages; }
    void setMessages(MessageSink* sink) { m_messages = sink; }

private:
    void createDatasets();
    void setupCalculatedFields();
    void closeDatasets(Target target);
    void attachDateEntry(ds::Dataset& dataset, const QStringList& fields);
    db::Transaction& transactionOf(Target target);
    // Session settings of a new main connection: the operator's name in the
    // connection context. Raises when it cannot be recorded.
    void applySessionContext();

    // Asks the audit worker to move the audit records when both databases are
    // connected; never throws.
    void requestAuditMove();

    MessageSink* m_messages;
    QString m_operator;
    // Whether the main database stages audit records (asked once per connection).
    std::optional<bool> m_stagesAudit;
    // Where the main and the audit database were connected from (the audit
    // worker attaches alike).
    std::optional<db::ConnectParams> m_mainParams, m_auditParams;
    QHash<QString, ds::Dataset*> m_datasets;
    QHash<QString, Target> m_targets;
    // Declared last: destroyed first, it waits for the records of every
    // commit before the connections go.
    std::unique_ptr<data::AuditMoveWorker> m_auditWorker;
};
