#include "data/OwnCode.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace data {

namespace {
namespace own_code_impl {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// Characters that are a token by themselves and never join with a neighbour.
bool isTight(QChar c)
{
    return c == u'(' || c == u')' || c == u',' || c == u';';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The closing delimiter of a q'<open> ... <close>' literal.
QChar closingOf(QChar open)
{
    switch (open.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    default: return open;
    }
}

// Copies the literal or quoted name that starts at `i` (its quote `q`), doubled
// quotes included; returns the index after it.
qsizetype copyQuoted(const QString& s, qsizetype i, QChar q, QString& out)
{
    out += s[i++];
    while (i < s.size()) {
        const QChar c = s[i++];
        out += c;
        if (c == q) {
            if (i < s.size() && s[i] == q) {
                out += s[i++];
                continue;
            }
            break;
        }
    }
    return i;
}

struct Hasher
{
    QCryptographicHash h{QCryptographicHash::Sha256};
    // Each part with its length first, so that no two sequences of parts give one stream.
    void add(const QByteArray& bytes, bool null = false)
    {
        const qint64 n = null ? -1 : bytes.size();
        h.addData(QByteArrayView(reinterpret_cast<const char*>(&n), sizeof n));
        h.addData(bytes);
    }
    void add(const db::Value& v) { add(v.isNull() ? QByteArray() : v.toBytes(), v.isNull()); }
    void addText(const QString& t) { add(t.toUtf8()); }
    void addSource(const db::Value& v)
    {
        if (v.isNull())
            add(QByteArray(), true);
        else
            add(normalisedSource(v.toString()).toUtf8());
    }
    QByteArray hex() { return h.result().toHex(); }
};

QString trimmed(const db::Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The digests handed over by the program's start.
struct Table
{
    std::span<const char* const> digests;
    bool known = false;
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace own_code_impl
} // namespace

QString codeKindName(CodeKind kind)
{
    switch (kind) {
    case CodeKind::Trigger: return QStringLiteral("gatilho");
    case CodeKind::Procedure: return QStringLiteral("procedimento");
    case CodeKind::Function: return QStringLiteral("função");
    case CodeKind::Package: return QStringLiteral("pacote");
    case CodeKind::View: return QStringLiteral("visão");
    case CodeKind::ComputedColumn: return QStringLiteral("coluna calculada");
    case CodeKind::Constraint: return QStringLiteral("restrição");
    case CodeKind::Domain: return QStringLiteral("domínio");
    case CodeKind::ExternalFunction: return QStringLiteral("função externa");
    }
    return QString();
}

QString normalisedSource(const QString& s)
{
    using namespace own_code_impl;
    QString out;
    out.reserve(s.size());
    bool blank = false;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (isBlank(c)) {
            blank = true;
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r')
                ++i;
            blank = true;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && !isTight(out.back()) && !isTight(c))
            out += u' ';
        blank = false;
        if (c == u'\'' || c == u'"') {
            i = copyQuoted(s, i, c, out);
            continue;
        }
        // q'{ ... }': the text between the delimiters is kept as it is.
        if ((c == u'q' || c == u'Q') && i + 2 < n && s[i + 1] == u'\'' && (i == 0 || !isWordChar(s[i - 1]))) {
            const QChar close = closingOf(s[i + 2]);
            out += u'Q';
            out += s[i + 1];
            out += s[i + 2];
            qsizetype j = i + 3;
            while (j < n && !(s[j] == close && j + 1 < n && s[j + 1] == u'\''))
                out += s[j++];
            if (j < n) {
                out += s[j];
                out += s[j + 1];
                j += 2;
            }
            i = j;
            continue;
        }
        out += c.toUpper();
        ++i;
    }
    return out;
}

std::vector<CodeObject> readCodeObjects(db::Attachment& att)
{
    using namespace own_code_impl;
    std::vector<CodeObject> objects;
    db::TransactionOptions options;
    options.readOnly = true;
    db::Transaction tx(att, options);
    auto each = [&tx](const char* sql, const std::function<void(db::Query&)>& row) {
        db::Query q(tx, QString::fromLatin1(sql));
        q.execute();
        while (q.next())
            row(q);
        q.close();
    };

    // Triggers of every kind, the engine's own and those of check constraints
    // (system flag 3) included: a check's trigger and constraint are named by
    // the engine, so that name is no part of its digest.
    each("SELECT T.RDB$TRIGGER_NAME, T.RDB$RELATION_NAME, T.RDB$TRIGGER_TYPE, T.RDB$SYSTEM_FLAG, T.RDB$ENGINE_NAME, "
         "T.RDB$ENTRYPOINT, T.RDB$TRIGGER_SOURCE, T.RDB$TRIGGER_BLR, (SELECT FIRST 1 C.RDB$CONSTRAINT_NAME FROM "
         "RDB$CHECK_CONSTRAINTS C WHERE C.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME) FROM RDB$TRIGGERS T "
         "ORDER BY T.RDB$TRIGGER_NAME",
         [&](db::Query& q) {
             const bool check = !q.value(3).isNull() && q.value(3).toInt() == 3;
             Hasher h;
             h.addText(QStringLiteral("trigger"));
             h.addText(check ? QString() : trimmed(q.value(0)));
             h.addText(trimmed(q.value(1)));
             h.add(q.value(2));
             h.add(q.value(3));
             h.addText(trimmed(q.value(4)));
             h.add(q.value(5));
             h.addSource(q.value(6));
             h.add(q.value(7));
             QString name = trimmed(q.value(0));
             if (check && !q.value(8).isNull())
                 name = trimmed(q.value(8));
             objects.push_back({check ? CodeKind::Constraint : CodeKind::Trigger, name, h.hex()});
         });
    each("SELECT RDB$PROCEDURE_NAME, RDB$PACKAGE_NAME, RDB$ENGINE_NAME, RDB$ENTRYPOINT, RDB$PROCEDURE_SOURCE, "
         "RDB$PROCEDURE_BLR FROM RDB$PROCEDURES ORDER BY RDB$PACKAGE_NAME, RDB$PROCEDURE_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("procedure"));
             h.addText(trimmed(q.value(0)));
             h.addText(trimmed(q.value(1)));
             h.addText(trimmed(q.value(2)));
             h.add(q.value(3));
             h.addSource(q.value(4));
             h.add(q.value(5));
             QString name = trimmed(q.value(0));
             if (!q.value(1).isNull())
                 name = trimmed(q.value(1)) + QLatin1Char('.') + name;
             objects.push_back({CodeKind::Procedure, name, h.hex()});
         });
    each("SELECT RDB$FUNCTION_NAME, RDB$PACKAGE_NAME, RDB$ENGINE_NAME, RDB$ENTRYPOINT, RDB$MODULE_NAME, "
         "RDB$FUNCTION_SOURCE, RDB$FUNCTION_BLR, RDB$LEGACY_FLAG FROM RDB$FUNCTIONS "
         "ORDER BY RDB$PACKAGE_NAME, RDB$FUNCTION_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("function"));
             h.addText(trimmed(q.value(0)));
             h.addText(trimmed(q.value(1)));
             h.addText(trimmed(q.value(2)));
             h.add(q.value(3));
             h.add(q.value(4));
             h.addSource(q.value(5));
             h.add(q.value(6));
             h.add(q.value(7));
             const bool external = !q.value(2).isNull() || !q.value(4).isNull();
             QString name = trimmed(q.value(0));
             if (!q.value(1).isNull())
                 name = trimmed(q.value(1)) + QLatin1Char('.') + name;
             objects.push_back({external ? CodeKind::ExternalFunction : CodeKind::Function, name, h.hex()});
         });
    each("SELECT RDB$PACKAGE_NAME, RDB$PACKAGE_HEADER_SOURCE, RDB$PACKAGE_BODY_SOURCE FROM RDB$PACKAGES "
         "ORDER BY RDB$PACKAGE_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("package"));
             h.addText(trimmed(q.value(0)));
             h.addSource(q.value(1));
             h.addSource(q.value(2));
             objects.push_back({CodeKind::Package, trimmed(q.value(0)), h.hex()});
         });
    each("SELECT RDB$RELATION_NAME, RDB$VIEW_SOURCE, RDB$VIEW_BLR FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL "
         "ORDER BY RDB$RELATION_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("view"));
             h.addText(trimmed(q.value(0)));
             h.addSource(q.value(1));
             h.add(q.value(2));
             objects.push_back({CodeKind::View, trimmed(q.value(0)), h.hex()});
         });
    // Computed columns, of tables and of views alike.
    each("SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, F.RDB$COMPUTED_SOURCE, F.RDB$COMPUTED_BLR "
         "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
         "WHERE F.RDB$COMPUTED_BLR IS NOT NULL ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("computed"));
             h.addText(trimmed(q.value(0)));
             h.addText(trimmed(q.value(1)));
             h.addSource(q.value(2));
             h.add(q.value(3));
             objects.push_back(
                 {CodeKind::ComputedColumn, trimmed(q.value(0)) + QLatin1Char('.') + trimmed(q.value(1)), h.hex()});
         });
    each("SELECT RDB$FIELD_NAME, RDB$DEFAULT_SOURCE, RDB$DEFAULT_VALUE, RDB$VALIDATION_SOURCE, RDB$VALIDATION_BLR "
         "FROM RDB$FIELDS WHERE RDB$COMPUTED_BLR IS NULL AND (RDB$DEFAULT_VALUE IS NOT NULL OR "
         "RDB$VALIDATION_BLR IS NOT NULL) ORDER BY RDB$FIELD_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("domain"));
             h.addText(trimmed(q.value(0)));
             h.addSource(q.value(1));
             h.add(q.value(2));
             h.addSource(q.value(3));
             h.add(q.value(4));
             objects.push_back({CodeKind::Domain, trimmed(q.value(0)), h.hex()});
         });
    tx.commit();
    return objects;
}

void useOwnCode(std::span<const char* const> sortedDigests)
{
    own_code_impl::table().digests = sortedDigests;
    own_code_impl::table().known = true;
}

bool ownCodeKnown()
{
    return own_code_impl::table().known;
}

bool isOwnCode(const QByteArray& digest)
{
    const auto& t = own_code_impl::table();
    if (!t.known)
        throw std::logic_error("this build of the program has no table of its own code");
    return std::binary_search(t.digests.begin(), t.digests.end(), digest.constData(),
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

std::vector<CodeObject> foreignCode(db::Attachment& att)
{
    std::vector<CodeObject> foreign;
    for (CodeObject& o : readCodeObjects(att))
        if (!isOwnCode(o.digest))
            foreign.push_back(std::move(o));
    return foreign;
}

} // namespace data
