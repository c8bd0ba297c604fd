#include "DbImpl.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace db_error_impl {

// Codes that only announce that a more precise one follows.
bool isWrapper(std::intptr_t code)
{
    switch (code) {
    case isc_dsql_error:
    case isc_sqlerr:
    case isc_deadlock:
    case isc_no_meta_update:
    case isc_dsql_command_err:
        return true;
    default:
        return false;
    }
}

std::vector<std::intptr_t> codesOf(const intptr_t* v)
{
    std::vector<std::intptr_t> codes;
    if (!v)
        return codes;
    std::size_t i = 0;
    while (v[i] != isc_arg_end) {
        const intptr_t arg = v[i];
        if (arg == isc_arg_gds) {
            if (v[i + 1] != 0)
                codes.push_back(v[i + 1]);
            i += 2;
        } else if (arg == isc_arg_cstring) {
            i += 3;
        } else {
            i += 2;
        }
    }
    return codes;
}

} // namespace db_error_impl

Error::Error(QString message, std::vector<std::intptr_t> iscCodes, int sqlCode, QString sqlState,
             QString statement)
    : std::runtime_error(message.toStdString())
    , m_message(std::move(message))
    , m_codes(std::move(iscCodes))
    , m_sqlCode(sqlCode)
    , m_sqlState(std::move(sqlState))
    , m_statement(std::move(statement))
{
}

std::intptr_t Error::iscCode() const
{
    for (std::size_t i = 0; i < m_codes.size(); ++i)
        if (!db_error_impl::isWrapper(m_codes[i]) || i + 1 == m_codes.size())
            return m_codes[i];
    return 0;
}

bool Error::hasIscCode(std::intptr_t code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool Error::isLockConflict() const
{
    return hasIscCode(isc_deadlock) || hasIscCode(isc_lock_conflict) || hasIscCode(isc_update_conflict);
}

bool Error::isUniqueViolation() const
{
    return hasIscCode(isc_unique_key_violation) || hasIscCode(isc_no_dup);
}

bool Error::isForeignKeyViolation() const
{
    return hasIscCode(isc_foreign_key);
}

bool Error::isNotNullViolation() const
{
    return hasIscCode(isc_not_valid);
}

namespace fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* const m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* const u = master()->getUtilInterface();
    return u;
}

Status::Status()
    : m_raw(master()->getStatus())
    , m_wrapper(m_raw)
{
}

Status::~Status()
{
    m_raw->dispose();
}

Error Status::error(const QString& statement)
{
    const intptr_t* v = m_wrapper.getErrors();
    char text[4096];
    const unsigned len = util()->formatStatus(text, sizeof text, &m_wrapper);
    QString message = QString::fromUtf8(text, std::min<qsizetype>(len, qsizetype(strnlen(text, sizeof text))));
    while (message.endsWith(u'\n'))
        message.chop(1);
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, v);
    return Error(message, db_error_impl::codesOf(v), int(isc_sqlcode(v)), QString::fromLatin1(state), statement);
}

void Status::check(const QString& statement)
{
    if (failed())
        throw error(statement);
}

Error notConnected()
{
    return Error(QStringLiteral("Database is not connected (invalid database handle)"),
                 {isc_bad_db_handle}, -901, QStringLiteral("08003"));
}

Error noTransaction()
{
    return Error(QStringLiteral("No transaction is active for the request"), {isc_req_no_trans}, -901,
                 QStringLiteral("HY000"));
}

} // namespace fb
} // namespace db
