/*
 * Keeps the list of database connections in a client dataset and works out the paths and messages
 * that go with it. A caller loads the dataset, picks or edits rows, and the changes reach the disk
 * when connect or save writes the whole list. Most list functions move the dataset's cursor as
 * they scan, so the row it stands on afterwards is part of their effect. The path functions work
 * on text, splitting a name into server prefix, folder and file, and building the restore names
 * from those pieces. Apart from the list, one function copies a file to or from a server folder,
 * whichever side is newer, and carries the time over.
 */
#include "access/ConnectionList.h"

#include "data/OwnDatabase.h"
#include "platform/dataset/DatasetError.h"
#include "platform/db/Db.h"
#include "platform/system/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

#include <ibase.h>

namespace acesso {

namespace {
namespace connlist_impl {

const QString kNome = QStringLiteral("NOME");
const QString kCaminho = QStringLiteral("CAMINHO");
const QString kAtual = QStringLiteral("ATUAL");
const QString kHost = QStringLiteral("HOST");

// Reads the row the dataset stands on, so the caller positions it first.
Connection rowValues(ds::ClientDataset& list)
{
    return {list.fieldByName(kNome).asString(), list.fieldByName(kCaminho).asString(),
            list.fieldByName(kAtual).asString(), list.fieldByName(kHost).asString()};
}

void setAtual(ds::ClientDataset& list, const QString& value)
{
    // A row that already holds the value is left alone, so it is neither edited nor posted. The
    // comparison is exact: a lower-case "s" is rewritten as "S".
    if (list.fieldByName(kAtual).asString() == value)
        return;
    list.edit();
    list.fieldByName(kAtual).setAsString(value);
    list.post();
}

// Copies `source` to `target` through a temporary file beside the target that
// replaces it only once complete; the copy keeps the source's last-write time.
bool copyKeepingTime(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    const QDateTime modified = QFileInfo(source).lastModified();
    in.close();

    QSaveFile out(target);
    // The flush pushes buffered bytes out before the time is set below; a later write would stamp
    // the file with the present time. A short write counts as a failure, and cancelling leaves the
    // target as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    out.setFileTime(modified, QFileDevice::FileModificationTime);
    if (!out.commit())
        return false;
    // Some file systems set the time again on rename: make sure it holds.
    if (QFileInfo(target).lastModified() != modified) {
        QFile f(target);
        if (f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            f.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return true;
}

QString slashes(QString path)
{
    path.replace(u'\\', u'/');
    return path;
}

} // namespace connlist_impl
} // namespace

namespace ConnectionList {

QString filePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(kConnectionFileName);
}

void load(ds::ClientDataset& list, const QString& file)
{
    // A missing file gives an empty list, not an error. Closing first drops the rows of an earlier
    // load.
    if (QFileInfo::exists(file)) {
        list.loadFromFile(file);
    } else {
        list.close();
        list.createDataset();
    }
}

void save(ds::ClientDataset& list, const QString& file)
{
    list.saveToFile(file);
}

std::optional<Connection> current(ds::ClientDataset& list)
{
    using namespace connlist_impl;
    if (!list.isActive())
        return std::nullopt;
    // Leaves the cursor on the row found, or on the last row when none is current.
    for (int row = 0; row < list.recordCount(); ++row) {
        list.moveTo(row);
        if (list.fieldByName(kAtual).asString().trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0)
            return rowValues(list);
    }
    return std::nullopt;
}

bool nameMatches(const QString& nome, const QString& text)
{
    // An empty text is contained in every name and so matches all rows.
    return nome.toUpper().contains(text.toUpper());
}

bool nameInUse(ds::ClientDataset& list, const QString& nome)
{
    for (int row = 0; row < list.recordCount(); ++row) {
        list.moveTo(row);
        // The new name is looked for inside the existing ones, not the other way round: "Folha" is
        // refused when "Folha Norte" exists, while "Folha Norte" is accepted beside "Folha". The
        // cursor stays on the matching row.
        if (nameMatches(list.fieldByName(connlist_impl::kNome).asString(), nome))
            return true;
    }
    return false;
}

QString connect(ds::ClientDataset& list, int row, const QString& file)
{
    using namespace connlist_impl;
    // A bad row throws before any flag has changed.
    if (!list.isActive() || !list.moveTo(row))
        throw std::out_of_range("connection list row");
    setAtual(list, QStringLiteral("S"));
    // Read now, because the loop below moves the cursor to other rows.
    const QString nome = list.fieldByName(kNome).asString();
    // Every other row stops being current, whatever its name.
    for (int other = 0; other < list.recordCount(); ++other) {
        if (other == row)
            continue;
        list.moveTo(other);
        setAtual(list, QStringLiteral("N"));
    }
    // Brings the cursor back to the connected row, which callers then find selected.
    list.moveTo(row);
    save(list, file);
    return nome;
}

SaveResult store(ds::ClientDataset& list, SaveMode mode, const Connection& values)
{
    using namespace connlist_impl;
    if (!list.isActive())
        list.createDataset();
    // The name check moves the cursor, so it runs only for an insert; an edit must stay on the row
    // the caller selected.
    if (mode == SaveMode::Insert) {
        if (nameInUse(list, values.nome))
            return SaveResult::NameInUse;
        if (values.nome.trimmed().isEmpty())
            return SaveResult::EmptyName;
    } else if (list.isEmpty()) {
        throw ds::DatasetError(QStringLiteral("Nenhuma conexão selecionada."));
    }
    if (values.caminho.trimmed().isEmpty())
        return SaveResult::EmptyPath;
    // The refusals come before this point, so a refused save leaves no half-open record.
    if (mode == SaveMode::Insert)
        list.append();
    else
        list.edit();
    try {
        list.fieldByName(kNome).setAsString(values.nome);
        list.fieldByName(kHost).setAsString(values.host);
        // Saving never makes a row current; even editing the current one clears its mark until
        // connect sets it again.
        list.fieldByName(kAtual).setAsString(QStringLiteral("N"));
        list.fieldByName(kCaminho).setAsString(values.caminho);
        list.post();
    } catch (...) {
        // Takes the dataset out of insert or edit state, so the failed row is dropped before the
        // error goes on to the caller.
        list.cancel();
        throw;
    }
    return SaveResult::Saved;
}

QString hostPart(const QString& databasePath)
{
    // Examples: "srv:/dados/folha.fdb" gives "srv:", "srv/3050:/dados/folha.fdb" gives
    // "srv/3050:", and "C:/dados/folha.fdb" gives an empty prefix because its colon is at index 1.
    // A path without a colon has index -1 and falls under the same test.
    const QString path = databasePath.trimmed();
    if (path.startsWith(u'/') || path.startsWith(u'\\'))
        return {};
    const qsizetype colon = path.indexOf(u':');
    // "C:..." is a drive letter, not a server.
    if (colon <= 1)
        return {};
    // "host:path" or "host/port:path"; anything with another separator before
    // the colon is no server name.
    const QString head = path.left(colon);
    if (head.contains(u'\\') || head.count(u'/') > 1)
        return {};
    return path.left(colon + 1);
}

QString databaseFolder(const QString& databasePath)
{
    const QString path = databasePath.trimmed();
    const QString host = hostPart(path);
    const QString rest = path.mid(host.size());
    // The prefix is cut off first, so the slash in "host/port:" is not taken for a folder.
    // "srv:/dados/folha.fdb" gives "srv:/dados/"; with no separator, as in "srv:folha", only
    // "srv:" remains.
    const qsizetype sep = std::max(rest.lastIndexOf(u'/'), rest.lastIndexOf(u'\\'));
    if (sep < 0)
        return host;
    return host + rest.left(sep + 1);
}

QString fileBesideDatabase(const QString& databasePath, const QString& name)
{
    const QString folder = databaseFolder(databasePath);
    const QString path = folder + name;
    // A path on a server cannot be looked up in the local file system, so it is returned as built,
    // without checking that the file exists.
    if (!hostPart(databasePath).isEmpty() || QFileInfo::exists(path) || folder.isEmpty())
        return path;
    // The program has written these names in capitals and in lower case over
    // the years; on a file system that tells case apart, take the one present.
    for (const QString& entry : QDir(folder).entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return path;
}

QString restoreTag(const QString& databasePath)
{
    // The tag must close the file name, with at most one extension after it:
    // "folha-restauracao-11111111-222222-333.fdb" yields "11111111-222222-333".
    static const QRegularExpression tagged(QStringLiteral("-restauracao-([0-9]{8}-[0-9]{6}-[0-9]{3})(\\.[^./\\\\]*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = tagged.match(databasePath.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString restoredName(const QString& databasePath, const QString& tag)
{
    const QString path = databasePath.trimmed();
    const QString folder = databaseFolder(path);
    QString file = path.mid(folder.size());
    // The extension stays as it is written; an earlier restore's tag goes.
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString extension = dot > 0 ? file.mid(dot) : QString();
    QString stem = dot > 0 ? file.left(dot) : file;
    const QString old = restoreTag(path);
    // Cuts the marker (13 characters) and the old tag (19), so
    // "folha-restauracao-11111111-222222-333" becomes "folha" again and repeated restores do not
    // pile up tags.
    if (!old.isEmpty())
        stem.chop(QStringLiteral("-restauracao-").size() + old.size());
    return folder + stem + QStringLiteral("-restauracao-") + tag + extension;
}

QString companionDatabase(const QString& mainDatabasePath, const QString& name)
{
    const QString tag = restoreTag(mainDatabasePath);
    if (tag.isEmpty())
        return fileBesideDatabase(mainDatabasePath, name);
    // The companion's name is derived from the main database's tag alone and not checked for
    // existence, so databases restored together must share one tag.
    return restoredName(databaseFolder(mainDatabasePath) + name, tag);
}

QString testFailureMessage(std::exception_ptr error, const QString& databasePath, const QString& user)
{
    // Rethrowing is how the stored exception's type is recovered; the pointer must not be null.
    // Errors that no branch recognises fall through to the general message at the end.
    try {
        std::rethrow_exception(error);
    } catch (const data::UncheckedDatabase& e) {
        // A server that does not let the settings' user leave the triggers
        // off, as the login's look asks (the embedded look goes as the
        // engine's administrator and is never refused that).
        return kMsgTesteSemDireitoGatilhos.arg(databasePath, e.user());
    } catch (const data::RefusedDatabase& e) {
        return e.message();
    } catch (const db::Error& e) {
        if (e.hasIscCode(isc_adm_task_denied))
            return kMsgTesteSemDireitoGatilhos.arg(databasePath, user);
        if (e.hasIscCode(isc_login))
            return kMsgTesteLoginRecusado.arg(databasePath, user);
        if (e.hasIscCode(isc_no_priv))
            return kMsgTesteSemPermissao.arg(databasePath, user);
    } catch (...) {
    }
    return kMsgErroConectarBanco;
}

} // namespace ConnectionList

SyncResult SincronizaArquivosServidor(const QString& serverSubFolder, const QString& localFile,
                                      const QString& programFolder)
{
    using namespace connlist_impl;
    const QString ini = QDir(programFolder).filePath(kServerIniFileName);
    if (!QFileInfo::exists(ini))
        return SyncResult::NotConfigured;
    QString server;
    try {
        server = sys::readIniValue(ini, QStringLiteral("dados"), QStringLiteral("servidor")).trimmed();
    } catch (const std::exception&) {
        return SyncResult::Failed;
    }
    // No server folder: nothing to keep in step with (never the file system's root).
    server = slashes(server);
    // Removes all trailing slashes, so the join below yields a single one: "//srv/folha/" with
    // "bin" becomes "//srv/folha/bin".
    while (server.endsWith(u'/'))
        server.chop(1);
    if (server.isEmpty())
        return SyncResult::NotConfigured;

    QString sub = slashes(serverSubFolder);
    if (!sub.isEmpty() && !sub.startsWith(u'/'))
        sub.prepend(u'/');
    const QString serverFolder = server + sub;
    const QFileInfo local(localFile);
    const QString serverFile = serverFolder + u'/' + local.fileName();
    const QFileInfo remote(serverFile);

    if (remote.exists()) {
        const bool localExists = local.exists();
        const qint64 remoteTime = remote.lastModified().toMSecsSinceEpoch();
        const qint64 localTime = localExists ? local.lastModified().toMSecsSinceEpoch() : 0;
        // With the server copy at 2000 and the local file at 1000, the server copy wins. The local
        // file then takes the time 2000, so the next call finds them equal and copies nothing. A
        // missing local file is fetched whatever the server's time.
        if (!localExists || remoteTime > localTime) {
            if (!QDir().mkpath(local.absolutePath()))
                return SyncResult::Failed;
            // A leftover backup of an older program version is of no use any more.
            const QString backup = local.absolutePath() + QStringLiteral("/OLD-") + local.fileName();
            if (QFileInfo::exists(backup))
                QFile::remove(backup);
            return copyKeepingTime(serverFile, localFile) ? SyncResult::LocalUpdated : SyncResult::Failed;
        }
        if (localTime > remoteTime)
            return copyKeepingTime(localFile, serverFile) ? SyncResult::ServerUpdated : SyncResult::Failed;
        return SyncResult::InStep;
    }
    // Neither side has the file, so there is nothing to copy.
    if (!local.exists())
        return SyncResult::InStep;
    // Creates the server subfolder on first use; a server that cannot be reached fails here when
    // there is a local file to send.
    if (!QDir().mkpath(serverFolder))
        return SyncResult::Failed;
    return copyKeepingTime(localFile, serverFile) ? SyncResult::ServerUpdated : SyncResult::Failed;
}

} // namespace acesso
