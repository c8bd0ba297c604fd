#pragma once
// Backup and restore through the database engine's services.
//
// The database is named as in ConnectParams::database. A bare path ("/dados/
// folha.fdb") is served by the embedded engine inside this process; "host:path"
// (or "host/port:path") by the Firebird server on that host, and then the
// backup file's path is a path on that server. User and password come from the
// installation's settings and are never logged. Every output line of the
// service (verbose mode) goes to the callback as it arrives; a failing service
// raises db::Error with the service's own message.

#include "Db.h"

#include <functional>

namespace db {

struct BackupOptions
{
    bool ignoreLimbo = true;        // transactions in limbo are ignored
    bool nonTransportable = true;   // the engine's own format, not the transportable one
    bool verbose = true;
};

struct RestoreOptions
{
    bool replace = true;            // over an existing database (it must have no connections)
    bool useAllSpace = true;        // fill data pages completely
    bool verbose = true;
    int pageSize = 0;               // 0: the page size of the backup
};

class Services
{
public:
    using LineCallback = std::function<void(const QString&)>;

    // Where a database name points: server "" means this machine (embedded).
    struct Location
    {
        QString server;   // "host" or "host/port"
        QString path;
    };
    static Location split(const QString& database);

    static void backup(const ConnectParams& database, const QString& backupFile, const BackupOptions& options = {},
                       const LineCallback& onLine = {});
    static void restore(const QString& backupFile, const ConnectParams& database, const RestoreOptions& options = {},
                        const LineCallback& onLine = {});
};

} // namespace db
