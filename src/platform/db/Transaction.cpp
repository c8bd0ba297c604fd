#include "DbImpl.h"

#include <stdexcept>

using namespace Firebird;

namespace db {

namespace db_transaction_impl {

std::vector<unsigned char> buildTpb(const TransactionOptions& o)
{
    fb::Status st;
    IXpbBuilder* b = fb::util()->getXpbBuilder(st.get(), IXpbBuilder::TPB, nullptr, 0);
    st.check();
    std::vector<unsigned char> out;
    try {
        b->insertTag(st.get(), o.readOnly ? isc_tpb_read : isc_tpb_write);
        switch (o.isolation) {
        case Isolation::ReadCommittedRecVersion:
            b->insertTag(st.get(), isc_tpb_read_committed);
            b->insertTag(st.get(), isc_tpb_rec_version);
            break;
        case Isolation::ReadCommittedNoRecVersion:
            b->insertTag(st.get(), isc_tpb_read_committed);
            b->insertTag(st.get(), isc_tpb_no_rec_version);
            break;
        case Isolation::Snapshot:
            b->insertTag(st.get(), isc_tpb_concurrency);
            break;
        case Isolation::TableStability:
            b->insertTag(st.get(), isc_tpb_consistency);
            break;
        }
        if (o.wait) {
            b->insertTag(st.get(), isc_tpb_wait);
            if (o.lockTimeout > 0)
                b->insertInt(st.get(), isc_tpb_lock_timeout, o.lockTimeout);
        } else {
            b->insertTag(st.get(), isc_tpb_nowait);
        }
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

} // namespace db_transaction_impl

Transaction::Impl::~Impl()
{
    if (att)
        att->transactions.erase(this);
    if (!tra)
        return;
    fb::Status st;
    tra->rollback(st.get());
    if (st.failed())
        tra->release();
    tra = nullptr;
}

ITransaction* Transaction::Impl::handle() const
{
    if (!tra)
        throw fb::noTransaction();
    return tra;
}

Transaction::Transaction() = default;

Transaction::Transaction(Attachment& att, const TransactionOptions& opt)
{
    start(att, opt);
}

// Rolling back an active transaction is left to Impl, which also runs when the
// last Query using the transaction goes away after this object.
Transaction::~Transaction() = default;
Transaction::Transaction(Transaction&&) noexcept = default;
Transaction& Transaction::operator=(Transaction&&) noexcept = default;

void Transaction::start(Attachment& att, const TransactionOptions& opt)
{
    if (isActive())
        throw std::logic_error("transaction already active");
    if (!att.impl())
        throw fb::notConnected();
    IAttachment* a = att.impl()->handle();
    const std::vector<unsigned char> tpb = db_transaction_impl::buildTpb(opt);
    fb::Status st;
    ITransaction* t = a->startTransaction(st.get(), unsigned(tpb.size()), tpb.data());
    st.check();
    auto impl = std::make_shared<Impl>();
    impl->tra = t;
    impl->isolation = opt.isolation;
    // Shared state, not the Attachment object: that one may be moved later.
    impl->att = att.impl()->shared_from_this();
    impl->att->transactions.insert(impl.get());
    d = std::move(impl);
}

bool Transaction::isActive() const
{
    return d && d->tra;
}

void Transaction::commit()
{
    ITransaction* t = d ? d->handle() : throw fb::noTransaction();
    fb::Status st;
    t->commit(st.get());
    st.check();
    d->tra = nullptr; // released by a successful commit
}

void Transaction::commitRetaining()
{
    ITransaction* t = d ? d->handle() : throw fb::noTransaction();
    fb::Status st;
    t->commitRetaining(st.get());
    st.check();
    d->changed = false; // what it changed is everyone's now
}

void Transaction::rollback()
{
    ITransaction* t = d ? d->handle() : throw fb::noTransaction();
    fb::Status st;
    t->rollback(st.get());
    st.check();
    d->tra = nullptr;
}

void Transaction::prepare()
{
    ITransaction* t = d ? d->handle() : throw fb::noTransaction();
    fb::Status st;
    t->prepare(st.get(), 0, nullptr);
    st.check();
}

void Transaction::rollbackRetaining()
{
    ITransaction* t = d ? d->handle() : throw fb::noTransaction();
    fb::Status st;
    t->rollbackRetaining(st.get());
    st.check();
    d->changed = false;
}

Attachment& Transaction::attachment() const
{
    if (!d || !d->att || !d->att->owner)
        throw std::logic_error("transaction has no attachment");
    return *d->att->owner;
}

std::int64_t Transaction::execute(const QString& sql)
{
    Query q(*this, sql);
    return q.executeUpdate();
}

std::int64_t Transaction::execute(const QString& sql, const std::vector<std::pair<QString, Value>>& params)
{
    Query q(*this, sql);
    for (const auto& [name, v] : params)
        q.bind(name, v);
    return q.executeUpdate();
}

void Transaction::executeImmediate(const QString& sql)
{
    ITransaction* t = d ? d->handle() : throw fb::noTransaction();
    IAttachment* a = d->att ? d->att->handle() : throw fb::notConnected();
    if (isSchemaStatement(sql))
        d->att->clearCache();
    const QByteArray text = sql.toUtf8();
    d->changed = true; // whatever the text is, it may change what this transaction sees
    fb::Status st;
    ITransaction* after =
        a->execute(st.get(), t, unsigned(text.size()), text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    st.check(sql);
    // A COMMIT or ROLLBACK given as text ends the transaction.
    if (after != t)
        d->tra = after;
}

Value scalar(Transaction& tx, const QString& sql, const std::vector<std::pair<QString, Value>>& params)
{
    Query q(tx, sql);
    for (const auto& [name, v] : params)
        q.bind(name, v);
    q.execute();
    if (!q.next())
        return {};
    Value v = q.value(0);
    q.close();
    return v;
}

} // namespace db
