#include "data/OwnCode.h"

#include "platform/db/Identifier.h"

#include <QCryptographicHash>
#include <QSet>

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

// A name of the catalogue without the engine's padding: only trailing spaces
// go, so a name that begins or ends with a line break keeps it.
QString trimmed(const db::Value& v)
{
    return catalogueName(v);
}

CodeObject object(CodeKind kind, const QString& name, const QByteArray& digest)
{
    CodeObject o;
    o.kind = kind;
    o.name = name;
    o.digest = digest;
    return o;
}

// TABLE.COLUMN, PACKAGE.NAME: each part as a message shows it.
QString dotted(const QString& owner, const QString& name)
{
    return shownName(owner) + QLatin1Char('.') + shownName(name);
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
    case CodeKind::BlobFilter: return QStringLiteral("filtro de blob");
    case CodeKind::ExternalTable: return QStringLiteral("tabela externa");
    case CodeKind::ExpressionIndex: return QStringLiteral("índice por expressão");
    case CodeKind::Table: return QStringLiteral("tabela");
    case CodeKind::Column: return QStringLiteral("coluna");
    case CodeKind::Index: return QStringLiteral("índice");
    case CodeKind::Generator: return QStringLiteral("gerador");
    case CodeKind::Exception: return QStringLiteral("exceção");
    case CodeKind::Role: return QStringLiteral("papel");
    }
    return QString();
}

QString codeObjectText(const CodeObject& object)
{
    return codeKindName(object.kind) + QLatin1Char(' ') + object.name;
}

QString shownName(const QString& name)
{
    if (db::isPlainIdentifier(name))
        return name;
    QString out = QStringLiteral("\"");
    for (const char32_t c : name.toUcs4()) {
        switch (c) {
        case U'"': out += QStringLiteral("\"\""); continue;
        case U'\\': out += QStringLiteral("\\\\"); continue;
        case U'\n': out += QStringLiteral("\\n"); continue;
        case U'\r': out += QStringLiteral("\\r"); continue;
        case U'\t': out += QStringLiteral("\\t"); continue;
        default: break;
        }
        // Controls, formats (a right-to-left override), separators, unassigned
        // and private characters, and every blank but the space.
        const bool visible = c == U' ' || (QChar::isPrint(c) && !QChar::isSpace(c)
                                            && QChar::category(c) != QChar::Other_PrivateUse);
        if (visible)
            out += QString::fromUcs4(&c, 1);
        else
            out += QStringLiteral("\\u{%1}").arg(QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0'));
    }
    return out + QLatin1Char('"');
}

QString catalogueName(const db::Value& value)
{
    if (value.isNull())
        return QString();
    QString name = value.toString();
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == u' ')
        --end;
    name.truncate(end);
    return name;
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
    // the engine, so that name is no part of its digest. Whether a trigger is
    // switched off is no part of it either: the look names one of ours that is.
    each("SELECT T.RDB$TRIGGER_NAME, T.RDB$RELATION_NAME, T.RDB$TRIGGER_TYPE, T.RDB$SYSTEM_FLAG, T.RDB$ENGINE_NAME, "
         "T.RDB$ENTRYPOINT, T.RDB$TRIGGER_SOURCE, T.RDB$TRIGGER_BLR, (SELECT FIRST 1 C.RDB$CONSTRAINT_NAME FROM "
         "RDB$CHECK_CONSTRAINTS C WHERE C.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME), T.RDB$TRIGGER_INACTIVE "
         "FROM RDB$TRIGGERS T ORDER BY T.RDB$TRIGGER_NAME",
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
             QString name = shownName(trimmed(q.value(0)));
             if (check && !q.value(8).isNull())
                 name = shownName(trimmed(q.value(8)));
             CodeObject o = object(check ? CodeKind::Constraint : CodeKind::Trigger, name, h.hex());
             o.inactive = !q.value(9).isNull() && q.value(9).toInt() != 0;
             objects.push_back(std::move(o));
         });
    // A packaged routine is part of its package: a refusal names the package.
    auto packaged = [](CodeObject& o, const db::Value& package) {
        if (package.isNull())
            return;
        o.partOfKind = CodeKind::Package;
        o.partOf = shownName(trimmed(package));
    };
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
             QString name = shownName(trimmed(q.value(0)));
             if (!q.value(1).isNull())
                 name = dotted(trimmed(q.value(1)), trimmed(q.value(0)));
             CodeObject o = object(CodeKind::Procedure, name, h.hex());
             packaged(o, q.value(1));
             objects.push_back(std::move(o));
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
             QString name = shownName(trimmed(q.value(0)));
             if (!q.value(1).isNull())
                 name = dotted(trimmed(q.value(1)), trimmed(q.value(0)));
             CodeObject o = object(external ? CodeKind::ExternalFunction : CodeKind::Function, name, h.hex());
             packaged(o, q.value(1));
             objects.push_back(std::move(o));
         });
    each("SELECT RDB$PACKAGE_NAME, RDB$PACKAGE_HEADER_SOURCE, RDB$PACKAGE_BODY_SOURCE FROM RDB$PACKAGES "
         "ORDER BY RDB$PACKAGE_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("package"));
             h.addText(trimmed(q.value(0)));
             h.addSource(q.value(1));
             h.addSource(q.value(2));
             objects.push_back(object(CodeKind::Package, shownName(trimmed(q.value(0))), h.hex()));
         });
    // Views, and tables kept in a file of the server (read and written there by the engine).
    QSet<QString> views;
    each("SELECT RDB$RELATION_NAME, RDB$VIEW_SOURCE, RDB$VIEW_BLR, RDB$EXTERNAL_FILE FROM RDB$RELATIONS "
         "WHERE RDB$VIEW_BLR IS NOT NULL OR RDB$EXTERNAL_FILE IS NOT NULL ORDER BY RDB$RELATION_NAME",
         [&](db::Query& q) {
             Hasher h;
             const bool external = !q.value(3).isNull();
             h.addText(external ? QStringLiteral("external table") : QStringLiteral("view"));
             h.addText(trimmed(q.value(0)));
             h.addSource(q.value(1));
             h.add(q.value(2));
             if (external)
                 h.add(q.value(3));
             else
                 views.insert(trimmed(q.value(0)));
             objects.push_back(object(external ? CodeKind::ExternalTable : CodeKind::View,
                                      shownName(trimmed(q.value(0))), h.hex()));
         });
    // Computed columns, of tables and of views alike; a view's is part of the view.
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
             CodeObject o = object(CodeKind::ComputedColumn, dotted(trimmed(q.value(0)), trimmed(q.value(1))), h.hex());
             if (views.contains(trimmed(q.value(0))))
                 o.partOf = shownName(trimmed(q.value(0)));
             objects.push_back(std::move(o));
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
             objects.push_back(object(CodeKind::Domain, shownName(trimmed(q.value(0))), h.hex()));
         });
    // Blob filters: a library of the server the engine loads and calls.
    each("SELECT RDB$FUNCTION_NAME, RDB$MODULE_NAME, RDB$ENTRYPOINT, RDB$INPUT_SUB_TYPE, RDB$OUTPUT_SUB_TYPE "
         "FROM RDB$FILTERS ORDER BY RDB$FUNCTION_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("blob filter"));
             h.addText(trimmed(q.value(0)));
             h.add(q.value(1));
             h.add(q.value(2));
             h.add(q.value(3));
             h.add(q.value(4));
             objects.push_back(object(CodeKind::BlobFilter, shownName(trimmed(q.value(0))), h.hex()));
         });
    // Indexes on an expression: the engine evaluates it for every row written.
    each("SELECT RDB$INDEX_NAME, RDB$RELATION_NAME, RDB$UNIQUE_FLAG, RDB$INDEX_TYPE, RDB$EXPRESSION_SOURCE, "
         "RDB$EXPRESSION_BLR FROM RDB$INDICES WHERE RDB$EXPRESSION_BLR IS NOT NULL ORDER BY RDB$INDEX_NAME",
         [&](db::Query& q) {
             Hasher h;
             h.addText(QStringLiteral("expression index"));
             h.addText(trimmed(q.value(0)));
             h.addText(trimmed(q.value(1)));
             h.add(q.value(2));
             h.add(q.value(3));
             h.addSource(q.value(4));
             h.add(q.value(5));
             objects.push_back(object(CodeKind::ExpressionIndex, shownName(trimmed(q.value(0))), h.hex()));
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
    QSet<QString> named;
    for (CodeObject& o : readCodeObjects(att)) {
        o.ours = isOwnCode(o.digest);
        if (o.ours && !o.inactive)
            continue;
        if (!o.partOf.isEmpty()) {
            o.kind = o.partOfKind;
            o.name = o.partOf;
            o.partOf.clear();
        }
        // Once each: a check's two triggers, a view and its computed columns.
        const QString key = codeObjectText(o) + (o.ours ? QStringLiteral("\n1") : QString());
        if (named.contains(key))
            continue;
        named.insert(key);
        foreign.push_back(std::move(o));
    }
    return foreign;
}

std::vector<CodeObject> foreignNames(db::Attachment& att)
{
    using namespace own_code_impl;
    std::vector<CodeObject> found;
    db::TransactionOptions options;
    options.readOnly = true;
    db::Transaction tx(att, options);
    // Kind, owner (the relation of a column), name: every object of every
    // catalogue table that names one, the engine's own included (their names
    // are plain; a system flag is no proof, since a crafted backup could set
    // one). The names the engine gives ours (INTEG_n, RDB$n, RDB$PRIMARYn) are
    // plain too. The engine leaves out the plain names itself (the catalogue
    // holds some thousands), with the rule spelled letter by letter so that no
    // collation's range could widen it; what it returns is judged again here.
    const QString notPlain = QStringLiteral(
        "NOT (TRIM(TRAILING FROM COALESCE(%1, '')) SIMILAR TO "
        "'[ABCDEFGHIJKLMNOPQRSTUVWXYZ][ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$]*')");
    db::Query q(tx, QStringLiteral(
        "SELECT IIF(RDB$VIEW_BLR IS NULL, 1, 2), CAST(NULL AS VARCHAR(63) CHARACTER SET UNICODE_FSS), "
        "RDB$RELATION_NAME, 0 FROM RDB$RELATIONS WHERE %1 "
        "UNION ALL SELECT 3, RDB$RELATION_NAME, RDB$FIELD_NAME, RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS WHERE %2 "
        "UNION ALL SELECT 4, NULL, RDB$INDEX_NAME, 0 FROM RDB$INDICES WHERE %3 "
        "UNION ALL SELECT 5, NULL, RDB$CONSTRAINT_NAME, 0 FROM RDB$RELATION_CONSTRAINTS WHERE %4 "
        "UNION ALL SELECT 6, NULL, RDB$GENERATOR_NAME, 0 FROM RDB$GENERATORS WHERE %5 "
        "UNION ALL SELECT 7, NULL, RDB$EXCEPTION_NAME, 0 FROM RDB$EXCEPTIONS WHERE %6 "
        "UNION ALL SELECT 8, NULL, RDB$ROLE_NAME, 0 FROM RDB$ROLES WHERE %7 "
        "ORDER BY 1, 2, 4, 3")
                         .arg(notPlain.arg(QLatin1String("RDB$RELATION_NAME")),
                              notPlain.arg(QLatin1String("RDB$FIELD_NAME")),
                              notPlain.arg(QLatin1String("RDB$INDEX_NAME")),
                              notPlain.arg(QLatin1String("RDB$CONSTRAINT_NAME")),
                              notPlain.arg(QLatin1String("RDB$GENERATOR_NAME")),
                              notPlain.arg(QLatin1String("RDB$EXCEPTION_NAME")),
                              notPlain.arg(QLatin1String("RDB$ROLE_NAME"))));
    q.execute();
    static const CodeKind kinds[] = {CodeKind::Table, CodeKind::View, CodeKind::Column, CodeKind::Index,
                                     CodeKind::Constraint, CodeKind::Generator, CodeKind::Exception, CodeKind::Role};
    while (q.next()) {
        const QString name = catalogueName(q.value(2));
        const QString owner = catalogueName(q.value(1));
        if (db::isPlainIdentifier(name) && (owner.isEmpty() || db::isPlainIdentifier(owner)))
            continue;
        const qint64 kind = q.value(0).toInt();
        if (kind < 1 || kind > 8)
            continue;
        // A column of a table whose own name is not plain: the table is named, the column only when it too is not.
        if (kind == 3 && db::isPlainIdentifier(name))
            continue;
        found.push_back(object(kinds[kind - 1], kind == 3 ? dotted(owner, name) : shownName(name), QByteArray()));
    }
    q.close();
    tx.commit();
    return found;
}

} // namespace data
