#include "DbImpl.h"

#include <stdexcept>

using namespace Firebird;

namespace db {

namespace db_attachment_impl {

// Builds the database parameter block. The password goes only into the block.
std::vector<unsigned char> buildDpb(const ConnectParams& p, bool forCreate, int pageSize)
{
    fb::Status st;
    IXpbBuilder* b = fb::util()->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
    st.check();
    std::vector<unsigned char> out;
    try {
        if (!p.user.isEmpty()) {
            b->insertString(st.get(), isc_dpb_user_name, p.user.toUtf8().constData());
            st.check();
        }
        if (!p.password.isEmpty()) {
            b->insertString(st.get(), isc_dpb_password, p.password.toUtf8().constData());
            st.check();
        }
        if (!p.role.isEmpty()) {
            b->insertString(st.get(), isc_dpb_sql_role_name, p.role.toUtf8().constData());
            st.check();
        }
        const QString charset = p.charset.isEmpty() ? QStringLiteral("UTF8") : p.charset;
        b->insertString(st.get(), isc_dpb_lc_ctype, charset.toUtf8().constData());
        st.check();
        if (p.noDbTriggers && !forCreate) {
            b->insertInt(st.get(), isc_dpb_no_db_triggers, 1);
            st.check();
        }
        // Strings in the block are UTF-8 (file names, user, role).
        b->insertTag(st.get(), isc_dpb_utf8_filename);
        st.check();
        if (forCreate) {
            b->insertInt(st.get(), isc_dpb_page_size, pageSize);
            st.check();
            b->insertInt(st.get(), isc_dpb_sql_dialect, 3);
            st.check();
            b->insertString(st.get(), isc_dpb_set_db_charset, "UTF8");
            st.check();
        }
        const unsigned len = b->getBufferLength(st.get());
        st.check();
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

void fillColumns(IMessageMetadata* meta, std::vector<Column>& cols, std::vector<unsigned>* offsets,
                 std::vector<unsigned>* nullOffsets)
{
    fb::Status st;
    const unsigned n = meta->getCount(st.get());
    st.check();
    cols.resize(n);
    if (offsets) {
        offsets->resize(n);
        nullOffsets->resize(n);
    }
    for (unsigned i = 0; i < n; ++i) {
        Column& c = cols[i];
        const char* alias = meta->getAlias(st.get(), i);
        const char* field = meta->getField(st.get(), i);
        const char* relation = meta->getRelation(st.get(), i);
        st.check();
        c.name = QString::fromUtf8(alias && *alias ? alias : (field ? field : ""));
        c.relation = QString::fromUtf8(relation ? relation : "");
        c.type = int(meta->getType(st.get(), i) & ~1u);
        c.subType = meta->getSubType(st.get(), i);
        c.scale = meta->getScale(st.get(), i);
        c.length = int(meta->getLength(st.get(), i));
        c.charSet = int(meta->getCharSet(st.get(), i));
        c.nullable = meta->isNullable(st.get(), i);
        if (offsets) {
            (*offsets)[i] = meta->getOffset(st.get(), i);
            (*nullOffsets)[i] = meta->getNullOffset(st.get(), i);
        }
        st.check();
    }
}

} // namespace db_attachment_impl

using namespace db_attachment_impl;

// ---------------------------------------------------------------- prepared statements

namespace fb {

Prepared::~Prepared()
{
    if (ourInMeta)
        ourInMeta->release();
    if (inMeta)
        inMeta->release();
    if (outMeta)
        outMeta->release();
    if (stmt) {
        Status st;
        stmt->free(st.get());
        if (st.failed())
            stmt->release();
    }
}

QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id)
{
    Status st;
    IBlob* blob = att->openBlob(st.get(), tra, &id, 0, nullptr);
    st.check();
    QByteArray out;
    char buf[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(st.get(), sizeof buf, buf, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            out.append(buf, got);
            continue;
        }
        if (rc == IStatus::RESULT_NO_DATA)
            break;
        Error e = st.error();
        blob->release();
        throw e;
    }
    st.reset();
    blob->close(st.get());
    if (st.failed()) {
        Error e = st.error();
        blob->release();
        throw e;
    }
    return out;
}

ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const QByteArray& bytes)
{
    Status st;
    ISC_QUAD id{};
    IBlob* blob = att->createBlob(st.get(), tra, &id, 0, nullptr);
    st.check();
    constexpr qsizetype chunk = 32768;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        const qsizetype len = std::min(chunk, bytes.size() - at);
        blob->putSegment(st.get(), unsigned(len), bytes.constData() + at);
        if (st.failed()) {
            Error e = st.error();
            st.reset();
            blob->cancel(st.get());
            if (st.failed())
                blob->release();
            throw e;
        }
    }
    blob->close(st.get());
    if (st.failed()) {
        Error e = st.error();
        blob->release();
        throw e;
    }
    return id;
}

} // namespace fb

// ---------------------------------------------------------------- Attachment::Impl

Attachment::Impl::~Impl()
{
    try {
        close(false);
    } catch (...) {
        // Closing on the way out: nothing left to tell the error to.
    }
}

IAttachment* Attachment::Impl::handle() const
{
    if (!att)
        throw fb::notConnected();
    return att;
}

int Attachment::Impl::activeTransactions() const
{
    int n = 0;
    for (const Transaction::Impl* t : transactions)
        if (t->tra)
            ++n;
    return n;
}

void Attachment::Impl::close(bool drop)
{
    if (!att)
        return;
    // The server refuses too, but shuts the connection down on the way: refuse
    // here and leave everything usable.
    if (const int open = activeTransactions())
        throw Error(QStringLiteral("cannot disconnect database with open transactions (%1 active)").arg(open),
                    {isc_open_trans}, -901, QStringLiteral("25000"));
    clearCache();
    fb::Status st;
    if (drop)
        att->dropDatabase(st.get());
    else
        att->detach(st.get());
    if (st.failed()) {
        Error e = st.error();
        // A detach that fails because the connection is already lost still
        // leaves nothing usable behind; anything else keeps the attachment.
        if (!drop && (e.hasIscCode(isc_network_error) || e.hasIscCode(isc_net_read_err)
                      || e.hasIscCode(isc_net_write_err) || e.hasIscCode(isc_att_shutdown))) {
            att->release();
            att = nullptr;
        }
        throw e;
    }
    att = nullptr; // released by a successful detach or drop
}

void Attachment::Impl::clearCache()
{
    cache.clear();
    lru.clear();
    idleCount = 0;
}

void Attachment::Impl::trimCache()
{
    // Drop the least recently used statements one at a time.
    while (idleCount > cacheLimit && !lru.empty()) {
        auto it = cache.find(lru.back());
        if (it == cache.end() || it->second.idle.empty()) {
            if (it != cache.end())
                cache.erase(it);
            lru.pop_back();
            continue;
        }
        it->second.idle.pop_back();
        --idleCount;
        if (it->second.idle.empty()) {
            cache.erase(it);
            lru.pop_back();
        }
    }
}

std::unique_ptr<fb::Prepared> Attachment::Impl::acquire(ITransaction* tra, const QString& sql)
{
    auto it = cache.find(sql);
    if (it != cache.end() && !it->second.idle.empty()) {
        std::unique_ptr<fb::Prepared> p = std::move(it->second.idle.back());
        it->second.idle.pop_back();
        --idleCount;
        lru.splice(lru.begin(), lru, it->second.pos);
        return p;
    }

    auto p = std::make_unique<fb::Prepared>();
    p->key = sql;
    p->parsed = parseNamedParameters(sql);
    const QByteArray text = p->parsed.sql.toUtf8();
    fb::Status st;
    p->stmt = handle()->prepare(st.get(), tra, unsigned(text.size()), text.constData(), 3,
                                IStatement::PREPARE_PREFETCH_METADATA);
    st.check(sql);
    ++prepares;
    p->type = p->stmt->getType(st.get());
    p->hasCursor = (p->stmt->getFlags(st.get()) & IStatement::FLAG_HAS_CURSOR) != 0;
    p->inMeta = p->stmt->getInputMetadata(st.get());
    st.check(sql);
    p->outMeta = p->stmt->getOutputMetadata(st.get());
    st.check(sql);
    p->outLength = p->outMeta->getMessageLength(st.get());
    st.check(sql);
    // Idle statements may hold the objects a schema statement is about to change.
    if (p->type == isc_info_sql_stmt_ddl)
        clearCache();
    fillColumns(p->outMeta, p->columns, &p->outOffsets, &p->outNullOffsets);
    // Each spelling leads where a scan ignoring case would: to the first column of that name.
    for (std::size_t i = 0; i < p->columns.size(); ++i) {
        const QString& nome = p->columns[i].name;
        if (p->columnByName.contains(nome))
            continue;
        std::size_t primeira = 0;
        while (p->columns[primeira].name.compare(nome, Qt::CaseInsensitive) != 0)
            ++primeira;
        p->columnByName.insert(nome, int(primeira));
    }
    fillColumns(p->inMeta, p->params, nullptr, nullptr);
    if (p->params.size() != p->parsed.placeholders.size()) {
        // "?" written in the text itself: this layer binds by name only.
        throw std::invalid_argument(
            "statement has " + std::to_string(p->params.size()) + " parameters but "
            + std::to_string(p->parsed.placeholders.size()) + " named ones: " + sql.toStdString());
    }
    return p;
}

void Attachment::Impl::release(std::unique_ptr<fb::Prepared> p)
{
    if (!p || !att || cacheLimit <= 0 || p->type == isc_info_sql_stmt_ddl)
        return; // freed here
    auto it = cache.find(p->key);
    if (it == cache.end()) {
        lru.push_front(p->key);
        Slot slot;
        slot.pos = lru.begin();
        it = cache.emplace(p->key, std::move(slot)).first;
    } else {
        lru.splice(lru.begin(), lru, it->second.pos);
    }
    it->second.idle.push_back(std::move(p));
    ++idleCount;
    trimCache();
}

// ---------------------------------------------------------------- Attachment

Attachment::Attachment() = default;

Attachment::~Attachment()
{
    if (d && d->owner == this)
        d->owner = nullptr;
}

Attachment::Attachment(Attachment&& o) noexcept
    : d(std::move(o.d))
{
    if (d)
        d->owner = this;
}

Attachment& Attachment::operator=(Attachment&& o) noexcept
{
    if (this != &o) {
        if (d && d->owner == this)
            d->owner = nullptr;
        d = std::move(o.d);
        if (d)
            d->owner = this;
    }
    return *this;
}

Attachment Attachment::create(const ConnectParams& p, int pageSize)
{
    const std::vector<unsigned char> dpb = buildDpb(p, true, pageSize);
    IProvider* prov = fb::master()->getDispatcher();
    fb::Status st;
    IAttachment* a = prov->createDatabase(st.get(), p.database.toUtf8().constData(), unsigned(dpb.size()),
                                          dpb.data());
    prov->release();
    st.check();
    Attachment out;
    out.d = std::make_shared<Impl>();
    out.d->att = a;
    out.d->name = p.database;
    out.d->params = p;
    out.d->owner = &out;
    return out;
}

Attachment Attachment::attach(const ConnectParams& p)
{
    const std::vector<unsigned char> dpb = buildDpb(p, false, 0);
    IProvider* prov = fb::master()->getDispatcher();
    fb::Status st;
    IAttachment* a = prov->attachDatabase(st.get(), p.database.toUtf8().constData(), unsigned(dpb.size()),
                                          dpb.data());
    prov->release();
    st.check();
    Attachment out;
    out.d = std::make_shared<Impl>();
    out.d->att = a;
    out.d->name = p.database;
    out.d->params = p;
    out.d->owner = &out;
    return out;
}

bool Attachment::isConnected() const
{
    return d && d->att;
}

void Attachment::detach()
{
    if (d)
        d->close(false);
}

void Attachment::dropDatabase()
{
    if (!d)
        throw fb::notConnected();
    d->handle();
    d->close(true);
}

const QString& Attachment::databaseName() const
{
    static const QString none;
    return d ? d->name : none;
}

std::int64_t Attachment::nextValue(Transaction& tx, const QString& generator, std::int64_t step)
{
    if (!isUnquotedIdentifier(generator))
        throw std::invalid_argument("invalid generator name: " + generator.toStdString());
    Query q(tx, QStringLiteral("select gen_id(%1, cast(:STEP as bigint)) from rdb$database").arg(generator.toUpper()));
    q.bind(QStringLiteral("STEP"), step);
    q.execute();
    if (!q.next())
        throw std::logic_error("generator query returned no row");
    const std::int64_t v = q.value(0).toInt();
    q.close();
    return v;
}

std::uint64_t Attachment::prepareCount() const
{
    return d ? d->prepares : 0;
}

int Attachment::cachedStatementCount() const
{
    return d ? d->idleCount : 0;
}

void Attachment::clearStatementCache()
{
    if (d)
        d->clearCache();
}

int Attachment::statementCacheLimit() const
{
    return d ? d->cacheLimit : 0;
}

void Attachment::setStatementCacheLimit(int limit)
{
    if (!d)
        throw fb::notConnected();
    d->cacheLimit = std::max(0, limit);
    d->trimCache();
}

} // namespace db
