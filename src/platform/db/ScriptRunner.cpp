#include "ScriptRunner.h"

#include "DbImpl.h"

#include <QRegularExpression>

using namespace Firebird;

namespace db {

namespace db_script_impl {

// The statement without comments, blanks folded, upper case: for telling kinds.
QString plainText(const QString& s)
{
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype skip = sqlSkippedLength(s, i);
        if (skip > 0) {
            const QChar c = s[i];
            if (c == u'-' || c == u'/')
                out += u' ';
            else
                out += s.mid(i, skip);
            i += skip;
            continue;
        }
        out += s[i];
        ++i;
    }
    return out.simplified();
}

struct Classified
{
    ScriptStatement::Kind kind = ScriptStatement::Kind::Sql;
    QString newTerminator;
};

Classified classify(const QString& plain)
{
    using Kind = ScriptStatement::Kind;
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM(INATOR)?\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dialect3(QStringLiteral("^SET\\s+SQL\\s+DIALECT\\s+3$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression skipped(
        QStringLiteral("^SET\\s+(AUTODDL|AUTO|NAMES|ECHO|BAIL|LIST|HEADING|WARNINGS|WNG|PLAN|PLANONLY|STATS|"
                       "COUNT|BLOBDISPLAY|BLOB|TIME|WIDTH|ROWCOUNT|EXPLAIN|MAXROWS|KEEP_TRAN_PARAMS|"
                       "KEEP_TRAN|PER_TABLE_STATS|PER_TAB|EXEC_PATH_DISPLAY)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refused(
        QStringLiteral("^(SET\\s+SQL\\s+DIALECT|CREATE\\s+DATABASE|CREATE\\s+SCHEMA|CONNECT|INPUT|OUTPUT|SHELL|EDIT|"
                       "SHOW|HELP|BLOBDUMP|BLOBVIEW|COPY|ADD)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression exitRe(QStringLiteral("^EXIT$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quitRe(QStringLiteral("^QUIT$"), QRegularExpression::CaseInsensitiveOption);

    Classified c;
    if (auto m = setTerm.match(plain); m.hasMatch()) {
        c.kind = Kind::SetTerm;
        c.newTerminator = m.captured(2);
    } else if (commit.match(plain).hasMatch()) {
        c.kind = Kind::Commit;
    } else if (rollback.match(plain).hasMatch()) {
        c.kind = Kind::Rollback;
    } else if (dialect3.match(plain).hasMatch() || skipped.match(plain).hasMatch()) {
        c.kind = Kind::Skipped;
    } else if (exitRe.match(plain).hasMatch()) {
        c.kind = Kind::Exit;
    } else if (quitRe.match(plain).hasMatch()) {
        c.kind = Kind::Quit;
    } else if (refused.match(plain).hasMatch()) {
        c.kind = Kind::Refused;
    }
    return c;
}

} // namespace db_script_impl

using namespace db_script_impl;

ScriptError::ScriptError(const Error& cause, const ScriptStatement& statement)
    : Error(cause.serverText(), cause.iscCodes(), cause.sqlCode(), cause.sqlState(), statement.text)
    , m_failed(statement)
{
}

ScriptError::ScriptError(const QString& message, const ScriptStatement& statement)
    : Error(message, {}, 0, QString(), statement.text)
    , m_failed(statement)
{
}

ScriptRunner::ScriptRunner(Attachment& att)
    : m_att(att)
{
}

void ScriptRunner::setTerminator(const QString& terminator)
{
    if (terminator.trimmed().isEmpty() || terminator.trimmed() != terminator)
        throw std::invalid_argument("a script terminator must be non-blank text");
    m_terminator = terminator;
}

std::vector<ScriptStatement> ScriptRunner::split(const QString& s, const QString& initialTerminator)
{
    if (initialTerminator.trimmed().isEmpty())
        throw std::invalid_argument("a script terminator must be non-blank text");
    std::vector<ScriptStatement> out;
    QString term = initialTerminator;
    const qsizetype n = s.size();
    qsizetype start = 0;
    qsizetype i = 0;
    int line = 1;       // line at position i
    int startLine = 1;  // line where the current statement's text begins

    auto flush = [&](qsizetype end) {
        const QString raw = s.mid(start, end - start);
        const QString plain = plainText(raw);
        if (plain.isEmpty())
            return;
        // The statement's own first line: skip the blank lines before it.
        int first = startLine;
        for (qsizetype k = start; k < end && s[k].isSpace(); ++k)
            if (s[k] == u'\n')
                ++first;
        ScriptStatement st;
        const Classified c = classify(plain);
        st.kind = c.kind;
        st.text = raw.trimmed();
        st.line = first;
        st.index = int(out.size());
        out.push_back(st);
        if (c.kind == ScriptStatement::Kind::SetTerm)
            term = c.newTerminator;
    };

    while (i < n) {
        const qsizetype skip = sqlSkippedLength(s, i);
        if (skip > 0) {
            line += int(QStringView(s).mid(i, skip).count(u'\n'));
            i += skip;
            continue;
        }
        if (QStringView(s).mid(i).startsWith(term, Qt::CaseInsensitive)) {
            flush(i);
            i += term.size();
            start = i;
            startLine = line;
            continue;
        }
        if (s[i] == u'\n')
            ++line;
        ++i;
    }
    flush(n);
    return out;
}

void ScriptRunner::runSql(const ScriptStatement& s, Transaction& work)
{
    Attachment::Impl* a = m_att.impl();
    if (!a)
        throw fb::notConnected();
    const QByteArray text = s.text.toUtf8();
    fb::Status st;
    IStatement* stmt = a->handle()->prepare(st.get(), work.impl()->handle(), unsigned(text.size()),
                                            text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    st.check(s.text);
    fb::Prepared holder; // frees the statement on every way out
    holder.stmt = stmt;
    const unsigned type = stmt->getType(st.get());
    const bool cursor = (stmt->getFlags(st.get()) & IStatement::FLAG_HAS_CURSOR) != 0;
    IMessageMetadata* out = stmt->getOutputMetadata(st.get());
    st.check(s.text);
    holder.outMeta = out;
    const unsigned outLength = out->getMessageLength(st.get());
    const unsigned outCount = out->getCount(st.get());
    st.check(s.text);
    std::vector<unsigned char> buffer(outLength + 8, 0);

    if (type == isc_info_sql_stmt_ddl || type == isc_info_sql_stmt_set_generator) {
        Transaction ddl(m_att, m_options);
        stmt->execute(st.get(), ddl.impl()->handle(), nullptr, nullptr, nullptr, nullptr);
        st.check(s.text);
        ddl.commit();
        return;
    }
    if (type == isc_info_sql_stmt_start_trans || type == isc_info_sql_stmt_commit
        || type == isc_info_sql_stmt_rollback)
        throw ScriptError(QStringLiteral("Comando de transação não aceito no script: %1").arg(s.text), s);
    if (cursor) {
        IResultSet* rs = stmt->openCursor(st.get(), work.impl()->handle(), nullptr, nullptr, out, 0);
        st.check(s.text);
        while (rs->fetchNext(st.get(), buffer.data()) == IStatus::RESULT_OK) {
        }
        if (st.failed()) {
            Error e = st.error(s.text);
            rs->release();
            throw e;
        }
        rs->close(st.get());
        if (st.failed()) {
            rs->release();
            st.check(s.text);
        }
        return;
    }
    stmt->execute(st.get(), work.impl()->handle(), nullptr, nullptr, outCount ? out : nullptr,
                  outCount ? buffer.data() : nullptr);
    st.check(s.text);
}

int ScriptRunner::run(const QString& script)
{
    using Kind = ScriptStatement::Kind;
    const std::vector<ScriptStatement> statements = split(script, m_terminator);
    const int total = int(statements.size());
    for (const ScriptStatement& s : statements)
        if (s.kind == Kind::Refused)
            throw ScriptError(QStringLiteral("Comando não aceito em script: %1").arg(s.text), s);
    // Cached statements may hold the objects the script is about to change.
    m_att.clearStatementCache();

    Transaction work(m_att, m_options);
    int ran = 0;
    for (const ScriptStatement& s : statements) {
        if (m_callback)
            m_callback(s, total);
        try {
            switch (s.kind) {
            case Kind::SetTerm:
            case Kind::Skipped:
                break;
            case Kind::Commit:
                work.commit();
                work.start(m_att, m_options);
                break;
            case Kind::Rollback:
                work.rollback();
                work.start(m_att, m_options);
                break;
            case Kind::Exit:
                work.commit();
                return ran;
            case Kind::Quit:
                work.rollback();
                return ran;
            case Kind::Refused:
                throw ScriptError(QStringLiteral("Comando não aceito em script: %1").arg(s.text), s);
            case Kind::Sql:
                runSql(s, work);
                ++ran;
                break;
            }
        } catch (const ScriptError&) {
            throw; // the work transaction rolls back as it goes out of scope
        } catch (const Error& e) {
            throw ScriptError(e, s);
        }
    }
    work.commit();
    return ran;
}

} // namespace db
