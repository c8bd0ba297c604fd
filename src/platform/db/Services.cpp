#include "Services.h"

#include "DbImpl.h"

using namespace Firebird;

namespace db {

namespace db_services_impl {

// Builds a service parameter block of the given kind through fill(builder, status).
template <class Fill> std::vector<unsigned char> buildSpb(unsigned kind, Fill fill)
{
    fb::Status st;
    IXpbBuilder* b = fb::util()->getXpbBuilder(st.get(), kind, nullptr, 0);
    st.check();
    std::vector<unsigned char> out;
    try {
        fill(b, st);
        st.check();
        const unsigned len = b->getBufferLength(st.get());
        const unsigned char* buf = b->getBuffer(st.get());
        st.check();
        out.assign(buf, buf + len);
    } catch (...) {
        b->dispose();
        throw;
    }
    b->dispose();
    return out;
}

// Attaches the service manager that serves the database's location.
IService* attachManager(const Services::Location& where, const ConnectParams& p)
{
    const std::vector<unsigned char> spb = buildSpb(IXpbBuilder::SPB_ATTACH, [&](IXpbBuilder* b, fb::Status& st) {
        if (!p.user.isEmpty())
            b->insertString(st.get(), isc_spb_user_name, p.user.toUtf8().constData());
        if (!p.password.isEmpty())
            b->insertString(st.get(), isc_spb_password, p.password.toUtf8().constData());
    });
    const QByteArray name = where.server.isEmpty() ? QByteArray("service_mgr")
                                                   : (where.server + QStringLiteral(":service_mgr")).toUtf8();
    IProvider* prov = fb::master()->getDispatcher();
    fb::Status st;
    IService* svc = prov->attachServiceManager(st.get(), name.constData(), unsigned(spb.size()), spb.data());
    prov->release();
    st.check();
    return svc;
}

// Starts the prepared request and passes every output line on until the service ends.
void runService(IService* svc, const std::vector<unsigned char>& start, const Services::LineCallback& onLine)
{
    fb::Status st;
    svc->start(st.get(), unsigned(start.size()), start.data());
    st.check();
    // Asking for the service's input requests too: a restore of a cut backup
    // stops to ask for the next volume, which we never have.
    const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
    std::vector<unsigned char> buf(16384);
    for (bool running = true; running;) {
        svc->query(st.get(), 0, nullptr, sizeof items, items, unsigned(buf.size()), buf.data());
        st.check();
        const unsigned char* p = buf.data();
        const unsigned char* const end = p + buf.size();
        bool gotLine = false;
        while (p < end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == isc_info_svc_line && p + 2 <= end) {
                const unsigned len = unsigned(p[0]) | (unsigned(p[1]) << 8);
                p += 2;
                if (p + len > end)
                    break;
                if (len > 0) {
                    gotLine = true;
                    if (onLine)
                        onLine(QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(len)));
                }
                p += len;
            } else if (tag == isc_info_svc_stdin && p + 4 <= end) {
                const unsigned wanted = unsigned(p[0]) | (unsigned(p[1]) << 8) | (unsigned(p[2]) << 16)
                                        | (unsigned(p[3]) << 24);
                p += 4;
                if (wanted > 0)
                    throw Error(QStringLiteral("O serviço do banco de dados parou à espera de mais dados: "
                                               "o arquivo de backup está incompleto ou danificado."),
                                {}, 0, QString());
            } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                gotLine = true; // more to come
                break;
            } else {
                break;
            }
        }
        // An empty line means the service has nothing more to say.
        running = gotLine;
    }
}

void runOnManager(const Services::Location& where, const ConnectParams& p, const std::vector<unsigned char>& start,
                  const Services::LineCallback& onLine)
{
    IService* svc = attachManager(where, p);
    try {
        runService(svc, start, onLine);
    } catch (...) {
        fb::Status st;
        svc->detach(st.get());
        if (st.failed())
            svc->release();
        throw;
    }
    fb::Status st;
    svc->detach(st.get());
    if (st.failed())
        svc->release();
}

} // namespace db_services_impl

using namespace db_services_impl;

Services::Location Services::split(const QString& database)
{
    // "host:path": a colon past the second character (not a drive letter) whose
    // left side holds no path separator.
    const qsizetype colon = database.indexOf(u':');
    if (colon > 1) {
        const QString server = database.left(colon);
        if (!server.contains(u'\\') && !server.startsWith(u'.') && !server.contains(QStringLiteral("/."))
            && !server.startsWith(u'/'))
            return {server, database.mid(colon + 1)};
    }
    return {QString(), database};
}

void Services::backup(const ConnectParams& database, const QString& backupFile, const BackupOptions& options,
                      const LineCallback& onLine)
{
    const Location where = split(database.database);
    const std::vector<unsigned char> start = buildSpb(IXpbBuilder::SPB_START, [&](IXpbBuilder* b, fb::Status& st) {
        b->insertTag(st.get(), isc_action_svc_backup);
        b->insertString(st.get(), isc_spb_dbname, where.path.toUtf8().constData());
        b->insertString(st.get(), isc_spb_bkp_file, backupFile.toUtf8().constData());
        int flags = 0;
        if (options.ignoreLimbo)
            flags |= isc_spb_bkp_ignore_limbo;
        if (options.nonTransportable)
            flags |= isc_spb_bkp_non_transportable;
        // The service's own attachment runs none of the database's triggers.
        flags |= isc_spb_bkp_no_triggers;
        b->insertInt(st.get(), isc_spb_options, flags);
        if (options.verbose)
            b->insertTag(st.get(), isc_spb_verbose);
    });
    runOnManager(where, database, start, onLine);
}

void Services::restore(const QString& backupFile, const ConnectParams& database, const RestoreOptions& options,
                       const LineCallback& onLine)
{
    const Location where = split(database.database);
    const std::vector<unsigned char> start = buildSpb(IXpbBuilder::SPB_START, [&](IXpbBuilder* b, fb::Status& st) {
        b->insertTag(st.get(), isc_action_svc_restore);
        b->insertString(st.get(), isc_spb_bkp_file, backupFile.toUtf8().constData());
        b->insertString(st.get(), isc_spb_dbname, where.path.toUtf8().constData());
        int flags = options.replace ? isc_spb_res_replace : isc_spb_res_create;
        if (options.useAllSpace)
            flags |= isc_spb_res_use_all_space;
        b->insertInt(st.get(), isc_spb_options, flags);
        if (options.pageSize > 0)
            b->insertInt(st.get(), isc_spb_res_page_size, options.pageSize);
        if (options.verbose)
            b->insertTag(st.get(), isc_spb_verbose);
    });
    runOnManager(where, database, start, onLine);

    // The service can end without an error although the restore stopped (a
    // cut backup file): the database is then left shut down. Only a database
    // that opens on line counts as restored.
    const QString failed = QStringLiteral("A restauração do banco de dados %1 não foi concluída: "
                                          "o arquivo de backup está incompleto ou danificado.")
                               .arg(database.database);
    try {
        // The restored file comes from outside and is not yet known to be ours:
        // none of its database triggers run on this look (the restoring user
        // owns the new file, so the engine honours the request).
        ConnectParams look = database;
        look.noDbTriggers = true;
        Attachment restored = Attachment::attach(look);
        std::int64_t shutdownMode = 0;
        {
            Transaction tx(restored);
            shutdownMode = scalar(tx, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")).toInt();
            tx.commit();
        }
        restored.detach();
        if (shutdownMode != 0)
            throw Error(failed, {}, 0, QString());
    } catch (const Error& e) {
        if (e.serverText() == failed)
            throw;
        throw Error(failed + QStringLiteral("\n") + e.serverText(), e.iscCodes(), e.sqlCode(), e.sqlState());
    }
}

} // namespace db
