#include "access/Backup.h"

#include "access/ConnectionList.h"
#include "access/Login.h"
#include "access/RestoreSwap.h"
#include "data/ExceptionLog.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralArquivos.h"
#include "data/OwnDatabase.h"
#include "data/TDm.h"
#include "platform/db/Services.h"
#include "platform/system/Folders.h"
#include "platform/system/PrivateFile.h"
#include "platform/system/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

#include <sys/stat.h>

namespace acesso {

namespace backup_impl {

using MI = MessageSink::Icon;

// A pack's main database without the column the restore writes its number into.
class PackWithoutVersion : public std::runtime_error
{
public:
    PackWithoutVersion() : std::runtime_error("PARAMS_SYSTEM.VERSAO_BANCO missing") {}
};

// The text of an exception for the progress lines.
QString errorText(const std::exception& e)
{
    if (const auto* dbError = dynamic_cast<const db::Error*>(&e))
        return dbError->serverText();
    if (const auto* pack = dynamic_cast<const FuncaoGeral::PackError*>(&e))
        return pack->message();
    if (const auto* refused = dynamic_cast<const data::RefusedDatabase*>(&e))
        return refused->message();
    if (dynamic_cast<const PackWithoutVersion*>(&e))
        return QStringLiteral("O banco de dados principal do backup não tem a coluna PARAMS_SYSTEM.VERSAO_BANCO.");
    return QString::fromUtf8(e.what());
}

// The message box's reason for a pack whose backup `file` restored into another system's database.
QString foreignPackText(const QString& file, const data::ForeignDatabase& foreign)
{
    const QStringList& missing = foreign.missing();
    QString lacks = missing.mid(0, 3).join(QStringLiteral(", "));
    if (missing.size() > 3)
        lacks += QStringLiteral(" e mais %1").arg(missing.size() - 3);
    return kMsgRestauraOutroSistema
        .arg(file,
             data::databaseRoleText(foreign.role()), lacks);
}

// The file name of a database name, without server or folder.
QString databaseFileName(const QString& database)
{
    const QString path = db::Services::split(database).path;
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

// A database of this machine (no server in its name).
bool isLocal(const QString& database)
{
    return db::Services::split(database).server.isEmpty();
}

// The current row of the connection list names `path`; the list is written
// whole beside the old one and then renamed over it.
void setCurrentPath(ds::ClientDataset& lista, const QString& file, const QString& path)
{
    if (!ConnectionList::current(lista))
        throw std::runtime_error(QStringLiteral("A lista de conexões %1 não tem conexão atual.").arg(file).toStdString());
    lista.edit();
    lista.fieldByName(QStringLiteral("CAMINHO")).setAsString(path);
    lista.post();
    ConnectionList::save(lista, file);
}

// Whether the database file can be seen from here: a local file that exists.
// A database on a server cannot be checked from here and is taken as present.
bool databasePresent(const QString& database)
{
    const db::Services::Location where = db::Services::split(database);
    return !where.server.isEmpty() || QFileInfo::exists(where.path);
}

// Passes the service's lines on and notes the ones that report an error: the
// service does not always end with an error status when its work failed (a
// restore from a truncated backup ends with "ERROR: Backup incomplete").
class ServiceLines
{
public:
    explicit ServiceLines(const std::function<void(const QString&)>& onLine) : m_onLine(onLine) {}
    std::function<void(const QString&)> callback()
    {
        return [this](const QString& l) {
            const QString t = l.trimmed();
            if (t.startsWith(QLatin1String("ERROR:"), Qt::CaseInsensitive)
                || t.contains(QLatin1String("gbak: ERROR"), Qt::CaseInsensitive))
                m_errors << t;
            if (m_onLine)
                m_onLine(l);
        };
    }
    // Raises the first error line, if any.
    void check() const
    {
        if (!m_errors.isEmpty())
            throw std::runtime_error(m_errors.join(QStringLiteral(" ")).toStdString());
    }

private:
    const std::function<void(const QString&)>& m_onLine;
    QStringList m_errors;
};

// A restored database must open: a restore that stopped half way leaves it shut down.
// It must be ours too, its code included: the restore writes the main one's role
// and puts them all in use (data::RefusedDatabase otherwise); and the main one must
// have the column its number goes into (PackWithoutVersion).
void checkOpens(db::ConnectParams params, std::optional<data::DatabaseRole> role)
{
    params.noDbTriggers = true;   // a pack comes from outside: none of its code runs here
    db::Attachment att = db::Attachment::attach(params);
    if (role)
        data::requireOwnDatabase(att, *role, params.database);
    if (role == data::DatabaseRole::Main) {
        db::TransactionOptions options;
        options.readOnly = true;
        db::Transaction tx(att, options);
        const bool versao = !db::scalar(tx, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME "
                                                           "= 'PARAMS_SYSTEM' AND RDB$FIELD_NAME = 'VERSAO_BANCO'"))
                                 .isNull();
        tx.commit();
        if (!versao)
            throw PackWithoutVersion();
    }
    std::int64_t mode = 0;
    {
        db::Transaction tx(att);
        mode = db::scalar(tx, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")).toInt();
        tx.commit();
    }
    att.detach();
    if (mode != 0)
        throw std::runtime_error("A restauração não foi concluída: o banco de dados restaurado está fechado.");
}

// One database replaced by a restore; the database in use is never written
// over. A local file is restored beside the live one ("<file>.restaurando")
// and swapped in under the journal of RestoreSwap. A database on a server,
// out of reach of the file system here, is restored beside it on the server
// under a new name (ConnectionList::restoredName) that the connection list is
// pointed at once every database restored; the previous file stays there.
class Replacement
{
public:
    Replacement(QString database, QString target, const AccessSettings& settings,
                std::optional<data::DatabaseRole> role)
        : m_database(std::move(database)), m_target(std::move(target)), m_settings(settings), m_role(role)
    {
        m_local = db::Services::split(m_database).server.isEmpty();
    }

    // Restores the backup file into the target and checks that it opens;
    // throws when anything failed.
    void restore(const QString& backupFile, const std::function<void(const QString&)>& onLine)
    {
        db::RestoreOptions options;
        if (m_local)
            QFile::remove(m_target);   // a file of ours, left by an earlier attempt
        else
            options.replace = false;   // a new name on the server: never over anything there
        m_started = true;
        ServiceLines lines(onLine);
        db::Services::restore(backupFile, m_settings.connectParams(m_target), options, lines.callback());
        lines.check();
        // The engine makes its files 0660 whatever the umask (dados/ keeps others out meanwhile):
        // the owner's only before the file takes the live name.
        if (m_local && !sys::makePrivate(m_target))
            throw std::runtime_error(
                QStringLiteral("Não foi possível restringir o acesso ao arquivo %1.").arg(m_target).toStdString());
        checkOpens(m_settings.connectParams(m_target), m_role);
    }

    bool isLocal() const { return m_local; }
    const QString& database() const { return m_database; }
    // Where the backup is restored: beside the live file (local) or the new name (server).
    const QString& target() const { return m_target; }
    // The restored file's place in the swap of local files (RestoreSwap).
    SwapEntry swapEntry() const { return {m_database, m_target, m_database + kKeptSuffix}; }
    // The restored database is in use now: nothing to discard.
    void keep() { m_started = false; }

    // Something failed: what this part restored goes (the database in use was
    // never touched). A database on a server that cannot be dropped stays
    // under its new name, which nothing points at.
    void discard()
    {
        if (!m_started)
            return;
        m_started = false;
        if (m_local) {
            QFile::remove(m_target);
            return;
        }
        try {
            db::ConnectParams params = m_settings.connectParams(m_target);
            params.noDbTriggers = true;
            db::Attachment att = db::Attachment::attach(params);
            att.dropDatabase();
        } catch (const std::exception&) {
            data::ExceptionLog::global().record(std::current_exception());
        }
    }

private:
    QString m_database;
    QString m_target;
    AccessSettings m_settings;
    std::optional<data::DatabaseRole> m_role;   // main or audit: checked as ours
    bool m_local = true;
    bool m_started = false;   // the target may hold something of this restore
};

// Files the backup and the restore write (work files, packs) are the owner's
// only: the process's file mode mask is narrowed while they run.
class OwnerOnlyFiles
{
public:
    OwnerOnlyFiles() : m_previous(::umask(077)) {}
    ~OwnerOnlyFiles() { ::umask(m_previous); }
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
    mode_t m_previous;
};

// Empties the work folder when the scope ends, whatever happened: full
// database backups never stay behind in temp/. The folder's lock is dropped
// only after that.
struct EmptyOnExit
{
    QString folder;
    WorkFolderLock lock;
    ~EmptyOnExit()
    {
        if (!folder.isEmpty())
            FuncaoGeral::DeletaDir(folder);
    }
};

// Creates the work folder, owner only, takes its lock for the scope of
// `emptyWork` (a login clears no backup of a backup or a restore at work, and
// no two of them empty each other's files) and empties it.
void prepareWorkFolder(const QString& work, EmptyOnExit& emptyWork)
{
    if (!sys::createPrivateFolder(work))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta de trabalho %1.").arg(work).toStdString());
    emptyWork.lock = WorkFolderLock(work);
    if (!emptyWork.lock.held()) {
        if (emptyWork.lock.busy())
            throw std::runtime_error(
                QStringLiteral("Outro backup ou restauração está em andamento na pasta de trabalho %1.").arg(work).toStdString());
        throw std::runtime_error(QStringLiteral("Não foi possível abrir a pasta de trabalho %1: %2.")
                                     .arg(work, qt_error_string(emptyWork.lock.error()))
                                     .toStdString());
    }
    const QStringList left = FuncaoGeral::DeletaDir(work);
    if (!left.isEmpty())
        throw std::runtime_error(QStringLiteral("Não foi possível esvaziar a pasta de trabalho %1 (%2).")
                                     .arg(work, left.join(QStringLiteral(", ")))
                                     .toStdString());
}

// Removes a file when the scope ends, whatever happened.
struct RemoveOnExit
{
    QString path;
    ~RemoveOnExit() { QFile::remove(path); }
};

} // namespace backup_impl

using backup_impl::MI;

Backup::Backup(TDm& dm, BackupContext context) : m_dm(dm), m_ctx(std::move(context))
{
    if (!m_ctx.installationRoot.isEmpty() && !m_ctx.installationRoot.endsWith(u'/'))
        m_ctx.installationRoot += u'/';
}

QString Backup::workFolder() const
{
    return m_ctx.installationRoot + QStringLiteral("temp/");
}

bool Backup::namedByIpAddress(const QString& database)
{
    static const QRegularExpression ip(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}[:/]"));
    return ip.match(database.trimmed()).hasMatch();
}

QString Backup::defaultPackPath(TipoBackup tipo) const
{
    const QString suffix = tipo == TipoBackup::Principal ? QStringLiteral("P.BKP") : QStringLiteral("R.BKP");
    QString name = backup_impl::databaseFileName(m_dm.DOZAridad.databaseName()).toUpper();
    if (name.contains(QLatin1String(".FDB")))
        name.replace(QLatin1String(".FDB"), suffix);
    else
        name += suffix; // a database named without the usual extension still gets a pack of its kind
    return m_ctx.installationRoot + QStringLiteral("BKP/") + name;
}

QString Backup::switchPackType(const QString& path, TipoBackup tipo)
{
    QString p = path;
    if (tipo == TipoBackup::Principal)
        p.replace(QLatin1String("R.BKP"), QLatin1String("P.BKP"));
    else
        p.replace(QLatin1String("P.BKP"), QLatin1String("R.BKP"));
    return p;
}

void Backup::restoreStep(const QString& name) const
{
    if (m_ctx.onRestoreStep)
        m_ctx.onRestoreStep(name);
}

void Backup::line(const QString& text) const
{
    if (m_ctx.onLine)
        m_ctx.onLine(text);
}

void Backup::show(const QString& text, MessageSink::Icon icon) const
{
    if (m_ctx.messages)
        m_ctx.messages->show(icon == MI::None ? data::kAppTitle : data::kAttentionTitle, text, icon);
}

Backup::Config Backup::readConfig()
{
    Config c;
    db::Transaction& tx = m_dm.VADIravid;
    {
        db::Query q(tx, QStringLiteral("select INST_PRINCIPAL, VERSAO_BANCO from PARAMS_SYSTEM"));
        q.execute();
        if (q.next()) {
            c.principal = q.value(0).toString().trimmed() != QLatin1String("N");
            if (!q.value(1).isNull())
                c.versao = int(q.value(1).toInt());
        }
    }
    {
        db::Query q(tx, QStringLiteral("select INSCRICAO from ENTIDADE where ENT_PADRAO = 'S' order by CODIGO"));
        q.execute();
        if (q.next()) {
            c.entidade = true;
            c.cnpj = q.value(0).toString().trimmed();
        }
    }
    return c;
}

void Backup::setVersao(std::optional<int> versao)
{
    db::Query q(m_dm.VADIravid, QStringLiteral("update PARAMS_SYSTEM set VERSAO_BANCO = :VERSAO"));
    if (versao)
        q.bind(QStringLiteral("VERSAO"), *versao);
    else
        q.bindNull(QStringLiteral("VERSAO"));
    q.executeUpdate();
    m_dm.commitRetaining();
}

void Backup::setInstPrincipal(bool principal)
{
    db::Query q(m_dm.VADIravid, QStringLiteral("update PARAMS_SYSTEM set INST_PRINCIPAL = :INST"));
    q.bind(QStringLiteral("INST"), principal ? QStringLiteral("S") : QStringLiteral("N"));
    q.executeUpdate();
    m_dm.commitRetaining();
}

bool Backup::saveDatabase(const QString& database, const QString& file)
{
    try {
        backup_impl::ServiceLines lines(m_ctx.onLine);
        db::Services::backup(m_ctx.settings.connectParams(database), workFolder() + file, db::BackupOptions{},
                             lines.callback());
        lines.check();
        // The file is written where the server runs; here it must be found to go into the pack.
        if (QFileInfo(workFolder() + file).size() <= 0)
            throw std::runtime_error(
                QStringLiteral("O arquivo %1 não foi gerado na pasta %2.").arg(file, workFolder()).toStdString());
        return true;
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        line(backup_impl::errorText(e));
        show(kMsgBackupErroServico, MI::Error);
        return false;
    }
}

BackupResult Backup::backup(const QString& packPathIn, TipoBackup tipo)
{
    BackupResult result;
    // A copy of the whole payroll, and a change of the installation's role: the change right.
    if (!podeAlterar())
        return result;
    const bool principal = tipo == TipoBackup::Principal;
    const QString mainDb = m_dm.DOZAridad.databaseName();
    const QString auditDb = m_dm.IBDAuditoria.databaseName();
    const QString simDb = m_ctx.simDatabase ? m_ctx.simDatabase() : QString();

    const backup_impl::OwnerOnlyFiles ownerOnly;
    backup_impl::EmptyOnExit emptyWork;
    try {
        // 1-2. The entity and the role.
        const Config cfg = readConfig();
        if (!cfg.entidade) {
            show(kMsgBackupSemEntidade);
            return result;
        }
        if (!cfg.principal && principal) {
            show(kMsgBackupPrincipalEmReserva);
            return result;
        }
        QString pack = packPathIn.trimmed();
        if (pack.isEmpty()) {
            show(kMsgRestauraSemCaminho);
            return result;
        }
        if (!pack.toUpper().contains(QLatin1String(".BKP")))
            pack += QStringLiteral(".bkp");

        // 3. An empty work folder: the pack holds everything in it. It is
        // emptied again when the backup ends, whatever the outcome.
        const QString work = workFolder();
        backup_impl::prepareWorkFolder(work, emptyWork);
        emptyWork.folder = work;
        // 4. The service writes the backup files where the server runs.
        if (namedByIpAddress(mainDb))
            show(kMsgBackupNoServidor, MI::Warning);

        // 6. The sequence number of the pack. It is stored in the
        // configuration only once the pack is written (a backup that fails
        // or is killed leaves it as it was); the restore writes the pack's
        // number into the restored database.
        const int numero = principal ? (cfg.versao ? *cfg.versao + 1 : 1) : cfg.versao.value_or(0);

        // 5. The description of the pack.
        sys::IniFile ini(work + kBkpIni);
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("DODUDI"), mainDb);
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("AUDITORIA"), auditDb);
        if (!simDb.isEmpty())
            ini.setValue(QStringLiteral("BANCO"), QStringLiteral("SIM"), simDb);
        ini.setValue(QStringLiteral("CLIENTE"), QStringLiteral("CNPJ"), cfg.cnpj);
        ini.setValue(QStringLiteral("BKP"), QStringLiteral("TIPO"),
                     principal ? QStringLiteral("PRINCIPAL") : QStringLiteral("RESERVA"));
        ini.setValue(QStringLiteral("VERSAO_BANCO"), QStringLiteral("NUMERO"), QString::number(numero));
        ini.save();

        // 7. The databases; the first failure ends the backup.
        bool saved = saveDatabase(mainDb, kFbkPrincipal) && saveDatabase(auditDb, kFbkAuditoria);
        if (saved && !simDb.isEmpty() && backup_impl::databasePresent(simDb))
            saved = saveDatabase(simDb, kFbkSim);
        if (!saved)
            return result;

        // 8. The pack, the owner's only from its first byte (FuncaoGeral::Comprimir).
        line(kLinhaComprimindo);
        QStringList files;
        const QStringList names = QDir(work).entryList(QDir::Files, QDir::Name);
        for (const QString& n : names)
            files << work + n;
        FuncaoGeral::Comprimir(pack, files);

        // 10. The pack is written: a principal pack raises the sequence and
        // makes this installation a reserve.
        if (principal) {
            setVersao(numero);
            setInstPrincipal(false);
        }

        // 9. Done.
        line(kMsgBackupSucesso);
        show(kMsgBackupSucesso, MI::Information);
        result.ok = true;
        result.packPath = pack;
        result.numero = numero;
        return result;
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        const QString text = backup_impl::errorText(e);
        line(text);
        show(QStringLiteral("Erro ao realizar o backup: ") + text, MI::Error);
        return result;
    }
}

void Backup::writeRole(const QString& database, int numero, bool principal)
{
    db::ConnectParams params = m_ctx.settings.connectParams(database);
    params.noDbTriggers = true;
    db::Attachment att = db::Attachment::attach(params);
    {
        db::Transaction tx(att);
        tx.execute(QStringLiteral("update PARAMS_SYSTEM set VERSAO_BANCO = :VERSAO, INST_PRINCIPAL = :INST"),
                   {{QStringLiteral("VERSAO"), numero},
                    {QStringLiteral("INST"), principal ? QStringLiteral("S") : QStringLiteral("N")}});
        tx.commit();
    }
    att.detach();
}

bool Backup::podeAlterar() const
{
    return m_ctx.checarpermissoes && m_ctx.checarpermissoes(kCodigoBackup, QStringLiteral("EDITAR"));
}

std::vector<OutraConexao> Backup::outrasConexoes()
{
    std::vector<OutraConexao> list;
    // The engine's own helpers (garbage collector, cache writer) are no users.
    db::Query q(m_dm.VADIravid,
                QStringLiteral("select MON$REMOTE_ADDRESS, MON$REMOTE_PROCESS from MON$ATTACHMENTS "
                               "where MON$ATTACHMENT_ID <> CURRENT_CONNECTION and coalesce(MON$SYSTEM_FLAG, 0) = 0"));
    q.execute();
    while (q.next())
        list.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return list;
}

void Backup::disconnectMain()
{
    for (const TDm::DatasetDef& d : TDm::datasetDefs())
        if (d.target == TDm::Target::Main && m_dm.hasDataset(QString::fromLatin1(d.name)))
            m_dm.dataset(QString::fromLatin1(d.name)).close();
    if (m_dm.VADIravid.isActive())
        m_dm.VADIravid.rollback();
    if (m_dm.DOZAridad.isConnected())
        m_dm.DOZAridad.detach();
}

void Backup::disconnectAudit()
{
    for (const TDm::DatasetDef& d : TDm::datasetDefs())
        if (d.target == TDm::Target::Audit && m_dm.hasDataset(QString::fromLatin1(d.name)))
            m_dm.dataset(QString::fromLatin1(d.name)).close();
    if (m_dm.IBTAuditoria.isActive())
        m_dm.IBTAuditoria.rollback();
    if (m_dm.IBDAuditoria.isConnected())
        m_dm.IBDAuditoria.detach();
}

void Backup::reconnectMain()
{
    const QString mainDb = m_dm.DOZAridad.databaseName();
    disconnectMain();
    m_dm.connectMain(m_ctx.settings.connectParams(mainDb));
}

RestoreResult Backup::restore(const QString& packPathIn)
{
    RestoreResult result;
    // Replacing every database of the installation: the change right.
    if (!podeAlterar())
        return result;
    const QString mainDb = m_dm.DOZAridad.databaseName();
    const QString auditDb = m_dm.IBDAuditoria.databaseName();
    const QString simDb = m_ctx.simDatabase ? m_ctx.simDatabase() : QString();
    const QString work = workFolder();

    const backup_impl::OwnerOnlyFiles ownerOnly;
    backup_impl::EmptyOnExit emptyWork;
    try {
        // 1-3. Nobody else on the main database, an entity in use.
        reconnectMain();
        const Config cfg = readConfig();
        if (!outrasConexoes().empty()) {
            show(kMsgRestauraEmUso);
            return result;
        }
        if (!cfg.entidade) {
            show(kMsgRestauraSemEntidade);
            return result;
        }
        // 4. The pack.
        const QString pack = packPathIn.trimmed();
        if (pack.isEmpty()) {
            show(kMsgRestauraSemCaminho);
            return result;
        }
        // Only a name that leads nowhere is told missing: a FIFO, a device or a folder reaches the
        // unpacking, which opens the pack once and says what it is instead.
        if (!QFileInfo::exists(pack)) {
            show(kMsgRestauraArquivoInexistente);
            return result;
        }

        // 5. Unpacked into an empty work folder, so that only the pack's own
        // files can be restored.
        line(kLinhaDescomprimindo);
        backup_impl::prepareWorkFolder(work, emptyWork);
        // The unpacked backups go when the restore ends, whatever the outcome.
        emptyWork.folder = work;
        const QStringList unpacked = FuncaoGeral::Descomprimir(pack, work, FuncaoGeral::kMaxBytesPacoteBackup);
        QString tipo;
        int numero = 0;
        {
            // 9. bkp.ini goes whatever the checks decide.
            backup_impl::RemoveOnExit removeIni{work + kBkpIni};
            sys::IniFile ini(work + kBkpIni);
            bool numeroOk = false;
            if (unpacked.contains(kBkpIni) && ini.load()) {
                tipo = ini.value(QStringLiteral("BKP"), QStringLiteral("TIPO"), QString()).trimmed().toUpper();
                numero = ini.value(QStringLiteral("VERSAO_BANCO"), QStringLiteral("NUMERO"), QString())
                             .trimmed()
                             .toInt(&numeroOk);
            }
            if (!numeroOk || !unpacked.contains(kFbkPrincipal) || !unpacked.contains(kFbkAuditoria)) {
                show(QStringLiteral("O arquivo informado não é um backup válido."), MI::Warning);
                return result;
            }
            // 6-8. Only onto a reserve, of the same entity, not older.
            if (cfg.principal) {
                show(kMsgRestauraEmPrincipal);
                return result;
            }
            if (ini.value(QStringLiteral("CLIENTE"), QStringLiteral("CNPJ"), QString()).trimmed() != cfg.cnpj) {
                show(kMsgRestauraOutraEntidade);
                return result;
            }
            const int atual = cfg.versao.value_or(0);
            const bool reserva = tipo == QLatin1String("RESERVA");
            if (reserva ? numero < atual : numero <= atual) {
                show(kMsgRestauraVersao);
                return result;
            }
        }
        result.tipo = tipo;
        result.numero = numero;

        // The databases to replace, confirmed by the operator. The SIM history
        // database is connected only from a file here, so only such a one is restored.
        struct Part
        {
            QString database;
            QString file;
        };
        std::vector<Part> parts{{mainDb, kFbkPrincipal}, {auditDb, kFbkAuditoria}};
        const bool simAqui = !simDb.isEmpty() && backup_impl::databasePresent(simDb) && backup_impl::isLocal(simDb);
        if (simAqui && unpacked.contains(kFbkSim))
            parts.push_back({simDb, kFbkSim});
        else if (unpacked.contains(kFbkSim))
            line(QStringLiteral("O banco de dados SIM do backup não será restaurado: esta instalação não tem banco SIM."));

        // A main database on a server is put in use through the connection
        // list, whose current row must name it.
        const bool mainLocal = backup_impl::isLocal(mainDb);
        const QString listFile = ConnectionList::filePath(m_ctx.programFolder);
        ds::ClientDataset lista;
        if (!mainLocal) {
            std::optional<Connection> atual;
            if (!m_ctx.programFolder.isEmpty() && QFileInfo::exists(listFile)) {
                ConnectionList::load(lista, listFile);
                atual = ConnectionList::current(lista);
            }
            if (!atual || atual->caminho.trimmed() != mainDb) {
                show(kMsgRestauraSemConexao.arg(mainDb, listFile), MI::Warning);
                return result;
            }
        }

        QString question = QStringLiteral("A restauração substituirá os bancos de dados abaixo pelos do backup:");
        for (const Part& p : parts)
            question += QStringLiteral("\r") + p.database;
        question += QStringLiteral("\rDeseja continuar?");
        if (!m_ctx.confirm || !m_ctx.confirm(question))
            return result;

        // Local files: this restore holds their folders' lock until the swap
        // ended, so that no other start clears its restored files meanwhile.
        std::vector<RestoreSwap::Lock> locks;
        QStringList lockedFolders;
        for (const Part& p : parts) {
            const QString folder = QFileInfo(p.database).absolutePath();
            if (!backup_impl::isLocal(p.database) || lockedFolders.contains(folder))
                continue;
            locks.emplace_back(p.database);
            if (!locks.back().held()) {
                show(kMsgRestauraEmAndamento.arg(folder), MI::Warning);
                return result;
            }
            lockedFolders << folder;
        }

        // 10-11. Every database restored beside the one in use, and checked;
        // nothing in use is touched until all of them are.
        disconnectMain();
        disconnectAudit();
        const bool simParte = parts.size() > 2;
        if (simParte && m_ctx.disconnectSim)
            m_ctx.disconnectSim();

        const QString newMain = mainLocal ? mainDb
                                          : ConnectionList::restoredName(
                                                mainDb, QDateTime::currentDateTime().toString(
                                                            QStringLiteral("yyyyMMdd-HHmmss-zzz")));
        const QString newAudit = mainLocal ? auditDb : ConnectionList::companionDatabase(newMain, kAuditDatabaseName);
        std::vector<backup_impl::Replacement> replaced;
        replaced.reserve(parts.size());
        QString failure;
        QString foreignPart;   // the message box's reason when the pack holds another system's database
        for (const Part& p : parts) {
            QString target = p.database + kStagedSuffix;
            if (!backup_impl::isLocal(p.database))
                target = p.database == mainDb ? newMain : newAudit;
            std::optional<data::DatabaseRole> role;
            if (p.file == kFbkPrincipal)
                role = data::DatabaseRole::Main;
            else if (p.file == kFbkAuditoria)
                role = data::DatabaseRole::Audit;
            else if (p.file == kFbkSim)
                role = data::DatabaseRole::Sim;
            replaced.emplace_back(p.database, target, m_ctx.settings, role);
            try {
                replaced.back().restore(work + p.file, m_ctx.onLine);
                restoreStep(QStringLiteral("restaurado ") + p.file);
            } catch (const std::exception& e) {
                data::ExceptionLog::global().record(std::current_exception());
                line(backup_impl::errorText(e));
                if (const auto* foreign = dynamic_cast<const data::ForeignDatabase*>(&e))
                    foreignPart = backup_impl::foreignPackText(p.file, *foreign);
                else if (const auto* code = dynamic_cast<const data::ForeignCodeDatabase*>(&e))
                    foreignPart = kMsgRestauraCodigoEstranho.arg(p.file, data::databaseRoleText(code->role()),
                                                                 code->reason());
                else if (dynamic_cast<const backup_impl::PackWithoutVersion*>(&e))
                    foreignPart = kMsgRestauraSemVersao.arg(p.file);
                failure = p.database;
                break;
            }
        }
        // The pack's number and role go into the restored main database before
        // it is put in use, so that nothing more is needed after a crash.
        if (failure.isEmpty()) {
            try {
                writeRole(replaced.front().target(), numero, tipo != QLatin1String("RESERVA"));
                restoreStep(QStringLiteral("papel"));
            } catch (const std::exception& e) {
                data::ExceptionLog::global().record(std::current_exception());
                line(backup_impl::errorText(e));
                failure = mainDb;
            }
        }
        // Put in use. A main database on a server: the connection list names
        // the new file, written whole and then renamed over the old list; a
        // kill before that leaves the previous database in use, after it the
        // restored one, and the previous file stays on the server either way.
        QString mainEmUso = mainDb;
        QString auditEmUso = auditDb;
        if (failure.isEmpty() && !mainLocal) {
            try {
                backup_impl::setCurrentPath(lista, listFile, newMain);
                mainEmUso = newMain;
                auditEmUso = newAudit;
                restoreStep(QStringLiteral("lista"));
            } catch (const std::exception& e) {
                data::ExceptionLog::global().record(std::current_exception());
                line(backup_impl::errorText(e));
                failure = mainDb;
            }
        }
        // Local files: swapped under a journal that the next start finishes.
        if (failure.isEmpty()) {
            std::vector<SwapEntry> swaps;
            for (const backup_impl::Replacement& r : replaced)
                if (r.isLocal())
                    swaps.push_back(r.swapEntry());
            if (!swaps.empty()) {
                if (const auto error = RestoreSwap::run(RestoreSwap::journalFor(swaps.front().live), swaps)) {
                    line(*error);
                    failure = swaps.front().live;
                }
            }
        }

        bool listaDeVolta = true;
        if (failure.isEmpty()) {
            for (backup_impl::Replacement& r : replaced)
                r.keep();
            for (const Part& p : parts)
                QFile::remove(work + p.file);
            // The workstations that share the list through the server get it at their next login.
            if (!mainLocal)
                SincronizaArquivosServidor(QStringLiteral("/bin"), listFile, m_ctx.programFolder);
        } else {
            // The list names the previous database again (a local swap failed after it).
            if (mainEmUso != mainDb) {
                try {
                    backup_impl::setCurrentPath(lista, listFile, mainDb);
                    mainEmUso = mainDb;
                    auditEmUso = auditDb;
                } catch (const std::exception& e) {
                    data::ExceptionLog::global().record(std::current_exception());
                    listaDeVolta = false;
                }
            }
            for (auto it = replaced.rbegin(); it != replaced.rend(); ++it)
                if (listaDeVolta || it->isLocal())
                    it->discard();   // the restored databases the list still names stay
        }

        // Connections again, whatever happened.
        m_dm.connectMain(m_ctx.settings.connectParams(mainEmUso));
        m_dm.connectAudit(m_ctx.settings.connectParams(auditEmUso));
        if (simParte && m_ctx.connectSim)
            m_ctx.connectSim(m_ctx.settings.connectParams(simDb));
        result.mainDatabase = mainEmUso;

        if (!failure.isEmpty()) {
            // Another system's database in the pack is said as such: the machine is not the cause.
            QString text = (foreignPart.isEmpty() ? kMsgRestauraErroServico : foreignPart)
                           + QStringLiteral("\rFalhou a restauração de: ") + failure;
            if (listaDeVolta)
                text += QStringLiteral("\rNenhum banco de dados foi alterado.");
            else
                text += QStringLiteral("\rA lista de conexões %1 continua com o banco restaurado %2.")
                            .arg(listFile, mainEmUso);
            show(text, MI::Error);
            return result;
        }
        result.restored = true;
        if (!mainLocal)
            line(QStringLiteral("O banco de dados restaurado é %1; o anterior foi mantido em %2.").arg(newMain, mainDb));
        line(kMsgRestauraSucesso);
        show(kMsgRestauraSucesso, MI::Information);
        result.ok = true;
        return result;
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        const QString text = backup_impl::errorText(e);
        line(text);
        show(QStringLiteral("Erro ao realizar a restauração: ") + text, MI::Error);
        return result;
    }
}

QString AtualizaFrmPrincipal(TDm& dm)
{
    if (!dm.isMainConnected())
        return QString();
    dm.openConfig();
    const bool entidade = dm.openEntity();
    const ds::Dataset& config = dm.tblCOnfig();
    QString title = QStringLiteral("Dodid - Folha de Pagamento - Entidade: ");
    if (entidade)
        title += dm.tblEntidade().fieldByName(QStringLiteral("RAZAO_SOCIAL")).value().toString();
    const bool principal =
        !config.isEmpty() && config.fieldByName(QStringLiteral("INST_PRINCIPAL")).value().toString().trimmed()
                                 == QLatin1String("S");
    title += principal ? QStringLiteral(" - Instalação: PRINCIPAL - Sequencial Banco: ")
                       : QStringLiteral(" - Instalação: RESERVA - Sequencial Banco: ");
    const std::int64_t versao =
        config.isEmpty() ? 0 : config.fieldByName(QStringLiteral("VERSAO_BANCO")).value().toInt();
    title += FuncaoGeral::StrZero(versao, 4);
    return title;
}

} // namespace acesso
