#include "SqlParameters.h"

namespace db {

namespace sql_params_impl {

bool isIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool isIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    return isIdentStart(c) || (u >= '0' && u <= '9') || u == '$';
}

// Length of a string literal, quoted identifier or comment starting at i, or 0
// when none starts there. Unterminated ones run to the end of the text (the
// server then reports the error).
qsizetype skippedLength(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) { // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return n - i;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        const qsizetype eol = s.indexOf(u'\n', i + 2);
        return (eol < 0 ? n : eol + 1) - i;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
        return (end < 0 ? n : end + 2) - i;
    }
    // q'{...}' literals: the delimiter pair decides where the literal ends.
    if ((c == u'q' || c == u'Q') && i + 2 < n && s[i + 1] == u'\'' && (i == 0 || !isIdentChar(s[i - 1]))) {
        const QChar open = s[i + 2];
        QChar close = open;
        if (open == u'(') close = u')';
        else if (open == u'[') close = u']';
        else if (open == u'{') close = u'}';
        else if (open == u'<') close = u'>';
        for (qsizetype j = i + 3; j + 1 < n; ++j)
            if (s[j] == close && s[j + 1] == u'\'')
                return j + 2 - i;
        return n - i;
    }
    return 0;
}

// The first word of the statement, upper case, skipping blanks and comments;
// with the position just after it.
QString firstWord(const QString& s, qsizetype& after)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i].isSpace()) {
            ++i;
            continue;
        }
        if ((s[i] == u'-' || s[i] == u'/') && skippedLength(s, i) > 0) {
            i += skippedLength(s, i);
            continue;
        }
        break;
    }
    const qsizetype start = i;
    while (i < n && isIdentChar(s[i]))
        ++i;
    after = i;
    return s.mid(start, i - start).toUpper();
}

} // namespace sql_params_impl

qsizetype sqlSkippedLength(const QString& sql, qsizetype i)
{
    return sql_params_impl::skippedLength(sql, i);
}

int ParsedSql::indexOf(const QString& name) const
{
    // Callers mostly spell a name as the statement does: try that first.
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isUnquotedIdentifier(const QString& name)
{
    if (name.isEmpty() || !sql_params_impl::isIdentStart(name[0]) || name[0] == u'_')
        return false;
    for (const QChar c : name)
        if (!sql_params_impl::isIdentChar(c))
            return false;
    return true;
}

bool isSchemaStatement(const QString& sql)
{
    static const QStringList schemaWords = {"CREATE", "ALTER", "RECREATE", "DROP", "DECLARE",
                                            "COMMENT", "GRANT", "REVOKE"};
    qsizetype after = 0;
    return schemaWords.contains(sql_params_impl::firstWord(sql, after));
}

ParsedSql parseNamedParameters(const QString& s)
{
    using namespace sql_params_impl;
    ParsedSql out;
    qsizetype afterFirst = 0;
    const QString first = firstWord(s, afterFirst);
    if (isSchemaStatement(s)) {
        out.sql = s;
        return out;
    }
    bool executeBlock = false;
    if (first == "EXECUTE") {
        qsizetype after2 = 0;
        const QString second = firstWord(s.mid(afterFirst), after2);
        executeBlock = (second == "BLOCK");
    }

    const qsizetype n = s.size();
    out.sql.reserve(n);
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skip = skippedLength(s, i);
        if (skip > 0) {
            out.sql += s.mid(i, skip);
            i += skip;
            continue;
        }
        const QChar c = s[i];
        if (c == u':' && i + 1 < n && isIdentStart(s[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(s[j]))
                ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            int idx = out.indexOf(name);
            if (idx < 0) {
                out.names.append(name);
                idx = int(out.names.size()) - 1;
            }
            out.placeholders.push_back(idx);
            out.sql += u'?';
            i = j;
            continue;
        }
        if (isIdentStart(c) && (i == 0 || !isIdentChar(s[i - 1]))) {
            qsizetype j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            // The body of an EXECUTE BLOCK starts at AS outside the parameter list;
            // from there on ":x" names the block's own variables.
            if (executeBlock && depth == 0 && j - i == 2 && s.mid(i, 2).compare("AS", Qt::CaseInsensitive) == 0) {
                out.sql += s.mid(i);
                return out;
            }
            out.sql += s.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'(')
            ++depth;
        else if (c == u')' && depth > 0)
            --depth;
        out.sql += c;
        ++i;
    }
    return out;
}

} // namespace db
