/*
 * Holds the rows of a query in memory and lets callers read, walk, sort, edit and write them back
 * record by record. open() has doOpen() run the statement and setupFields() match its columns to
 * fields, then installRows() takes the rows over and sorts them. While a record is edited or
 * inserted its values live in m_edit, and post() sends them to the database before copying them
 * into m_rows. m_rows, m_calcValid and m_seq are parallel vectors and must change together.
 * Moving, sorting and refreshing first settle a pending edit through checkBrowseMode(), and
 * changes of rows are announced to views before and after they happen.
 */
#include "Dataset.h"

#include "DatasetError.h"
#include "platform/db/Identifier.h"

#include <ibase.h>

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace ds {

namespace dataset_impl {

// Restores an int on scope exit (rows addressed by field reads).
class RowOverride
{
public:
    // Overrides may nest: displayTextAt() can point m_readRow at row 5 and ensureCalculated() do
    // so again. Each destructor puts back the value its own constructor found, so the slot unwinds
    // correctly even when a hook throws.
    RowOverride(int& slot, int value) : m_slot(slot), m_saved(slot) { m_slot = value; }
    ~RowOverride() { m_slot = m_saved; }
    RowOverride(const RowOverride&) = delete;
    RowOverride& operator=(const RowOverride&) = delete;

private:
    int& m_slot;
    int m_saved;
};

int bytesPerChar(int charSet)
{
    // Only the low byte of a Firebird text subtype is the character set; the collation sits in the
    // byte above and must not disturb the match.
    switch (charSet & 0xFF) {
    case 3: return 3;   // UNICODE_FSS
    case 4: return 4;   // UTF8
    default: return 1;
    }
}

bool sameText(const QString& a, const QString& b, const LocateOptions& o)
{
    const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With partialKey the wanted text b is a prefix of the stored text a: "MAR" finds "MARIA", but
    // "MARIA" does not find "MAR". The order of the arguments matters.
    return o.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
}

} // namespace dataset_impl

using dataset_impl::RowOverride;

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::Dataset(db::Transaction& tx, QObject* parent) : QObject(parent), m_tx(&tx) {}

Dataset::~Dataset() = default;

// ---------------------------------------------------------------- statement

void Dataset::setTransaction(db::Transaction* tx)
{
    if (isActive())
        close();
    m_tx = tx;
}

void Dataset::setSql(const QString& sql)
{
    if (isActive())
        close();
    m_sql = sql;
    // The values belong to the old statement, and doOpen() refuses a value whose parameter the
    // query lacks. Parameters therefore have to be set after the statement, not before it.
    m_params.clear();
    m_generatedSql.reset();
}

void Dataset::setParam(const QString& name, const db::Value& value)
{
    // Names are kept in upper case without the colon, so ":codigo", "CODIGO" and " Codigo "
    // address one entry. param() must normalise in the same way.
    QString key = name.trimmed().toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    for (auto& p : m_params) {
        if (p.first == key) {
            p.second = value;
            return;
        }
    }
    m_params.emplace_back(key, value);
}

db::Value Dataset::param(const QString& name) const
{
    QString key = name.trimmed().toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    for (const auto& p : m_params)
        if (p.first == key)
            return p.second;
    // A parameter that was never set and one set to null both come back as a null value here;
    // doOpen() does tell them apart and rejects the first.
    return {};
}

QStringList Dataset::parameterNames()
{
    if (!m_tx || !m_tx->isActive())
        throw DatasetError(QStringLiteral("Tabela %1 sem transação ativa").arg(datasetLabel()));
    if (m_sql.trimmed().isEmpty())
        return {};
    // The names come from preparing the statement in the database, hence the need for an active
    // transaction; no rows are read.
    return db::Query(*m_tx, m_sql).parameterNames();
}

// ---------------------------------------------------------------- updates

void Dataset::setUpdateSql(const UpdateSql& statements)
{
    m_updateMode = statements.isEmpty() ? UpdateMode::None : UpdateMode::Explicit;
    m_explicitSql = statements;
    m_updateTable.clear();
    // With no key fields, refresh() cannot find the record again by key and returns to the same
    // row number instead.
    m_keyFields.clear();
    m_updateColumns.clear();
    m_generatedSql.reset();
}

void Dataset::setUpdateTable(const QString& table, const QStringList& keyFields, const QStringList& columns)
{
    // Table, key and column names become part of the text of the generated statements, where they
    // cannot be bound as parameters, so only plain identifiers pass. All checks come before the
    // first assignment: a refused call leaves the previous setup untouched.
    if (!isSqlIdentifier(table))
        throw std::invalid_argument("not a plain table name: " + table.toStdString());
    if (keyFields.isEmpty())
        throw std::invalid_argument("a table's update statements need its key fields");
    for (const QString& n : keyFields + columns)
        if (!isSqlIdentifier(n))
            throw std::invalid_argument("not a plain column name: " + n.toStdString());
    m_updateMode = UpdateMode::Table;
    m_explicitSql = {};
    // Upper case is what findField(), the field origins and the catalogue query are compared with;
    // a lower-case table name would match none of them.
    m_updateTable = table.toUpper();
    m_keyFields.clear();
    for (const QString& k : keyFields)
        m_keyFields << k.toUpper();
    m_updateColumns.clear();
    for (const QString& c : columns)
        m_updateColumns << c.toUpper();
    m_generatedSql.reset();
}

UpdateSql Dataset::updateSql() { return statements(); }

// Chooses the statements for the current update mode and, in Table mode, builds them once and
// keeps them in m_generatedSql. The result is a reference into the dataset, so it must not be held
// across a change of update setup or a new opening, both of which reset that cache.
const UpdateSql& Dataset::statements()
{
    static const UpdateSql none;
    switch (m_updateMode) {
    case UpdateMode::None:
        return none;
    case UpdateMode::Explicit:
        return m_explicitSql;
    case UpdateMode::Table:
        break;
    }
    if (m_generatedSql)
        return *m_generatedSql;

    QStringList columns;
    if (!m_updateColumns.isEmpty()) {
        columns = m_updateColumns;
    } else {
        // The table's own columns that this dataset holds: a narrower select
        // must not write nulls over the columns it did not read.
        for (const QString& c : tableColumns(m_updateTable)) {
            // A field with no origin is accepted by name alone. One whose origin is another table
            // is left out, so a joined table's column of the same name is not written into this
            // one.
            const Field* f = findField(c);
            if (f && !f->isCalculated() && (f->origin().isEmpty() || f->origin() == m_updateTable))
                columns << c;
        }
    }
    // Without its key among the columns, a generated statement could not single out the record it
    // is meant for, so this stops before any text is built.
    for (const QString& k : m_keyFields) {
        if (!columns.contains(k))
            throw DatasetError(QStringLiteral("O campo-chave %1 não está na consulta da tabela %2").arg(k, m_updateTable));
    }
    m_generatedSql = UpdateSql::forTable(m_updateTable, columns, m_keyFields);
    return *m_generatedSql;
}

QStringList Dataset::tableColumns(const QString& table)
{
    if (!m_tx || !m_tx->isActive())
        throw DatasetError(QStringLiteral("Tabela %1 sem transação ativa").arg(datasetLabel()));
    // The names as the catalogue keeps them (only the padding taken off): they
    // become the update statements' text, and fields are found by them ignoring
    // case, so a name that is not plain ("nome", " NOME", a quoted symbol) is
    // refused rather than written as another column or as code.
    db::Query q(*m_tx, QStringLiteral(
        "SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :TABELA AND F.RDB$COMPUTED_BLR IS NULL "
        "ORDER BY RF.RDB$FIELD_POSITION"));
    q.bind(QStringLiteral("TABELA"), db::Value(table));
    q.execute();
    QStringList out;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!db::isPlainIdentifier(name))
            throw DatasetError(QStringLiteral("A tabela %1 tem uma coluna de nome inválido (\"%2\"): o banco de dados "
                                              "não é deste sistema ou foi alterado fora dele.")
                                   .arg(table, name));
        out << name;
    }
    // A relation missing from the catalogue gives no rows rather than an SQL error, so the empty
    // list is what reveals it.
    if (out.isEmpty())
        throw DatasetError(QStringLiteral("A tabela %1 não existe no banco de dados").arg(table));
    return out;
}

void Dataset::setGenerator(const QString& fieldName, const QString& generator, GeneratorMode mode)
{
    if (!isSqlIdentifier(generator))
        throw std::invalid_argument("not a plain generator name: " + generator.toStdString());
    m_genField = fieldName.trimmed().toUpper();
    m_genName = generator.toUpper();
    m_genMode = mode;
}

// Fills the key field from the generator if it is still null and returns the key. A key already
// typed or set by a hook is kept and no number is drawn, so calling this early and again through
// post() yields the same key.
std::int64_t Dataset::applyGenerator()
{
    if (m_genField.isEmpty())
        throw DatasetError(QStringLiteral("A tabela %1 não tem gerador de chave").arg(datasetLabel()));
    checkActive();
    if (!isEditing())
        throw DatasetError(QStringLiteral("A tabela %1 não está em edição ou inclusão").arg(datasetLabel()));
    Field& f = fieldByName(m_genField);
    if (f.isNull())
        storeValue(f, f.coerce(db::Value(doNextValue(m_genName))));
    return f.asInt();
}

std::int64_t Dataset::doNextValue(const QString& generator)
{
    if (!m_tx || !m_tx->isActive())
        throw DatasetError(QStringLiteral("Tabela %1 sem transação ativa").arg(datasetLabel()));
    return m_tx->attachment().nextValue(*m_tx, generator);
}

// Says whether an operation has a way to reach the database. Explicit statements are judged one by
// one, so a dataset with only modifySql can be edited but neither inserted into nor deleted from.
bool Dataset::canWrite(Operation op) const
{
    if (m_readOnly)
        return false;
    switch (m_updateMode) {
    case UpdateMode::None:
        return false;
    case UpdateMode::Table:
        return true;
    case UpdateMode::Explicit:
        switch (op) {
        case Operation::Insert: return !m_explicitSql.insertSql.isEmpty();
        case Operation::Modify: return !m_explicitSql.modifySql.isEmpty();
        case Operation::Delete: return !m_explicitSql.deleteSql.isEmpty();
        }
    }
    return false;
}

void Dataset::requireWrite(Operation op) const
{
    if (!canWrite(op))
        throw DatasetError(QStringLiteral("A tabela %1 é somente leitura").arg(datasetLabel()));
}

// The name shown in messages: the object's name, else the update table, which may itself be empty
// for a plain query.
QString Dataset::datasetLabel() const
{
    if (!objectName().isEmpty())
        return objectName();
    return m_updateTable;
}

// ---------------------------------------------------------------- fields

Field& Dataset::addField(const FieldDef& def)
{
    if (isActive())
        throw DatasetError(QStringLiteral("Não é possível definir campos com a tabela %1 aberta").arg(datasetLabel()));
    const QString name = def.name.trimmed().toUpper();
    if (name.isEmpty())
        throw std::invalid_argument("a field needs a name");
    if (!def.calculated) {
        // Declaring a data field replaces the fields made from a statement.
        std::erase_if(m_fields, [](const std::unique_ptr<Field>& f) { return !f->m_declared; });
        // The index has to forget the erased fields before the duplicate check below, or declaring
        // a field the last query also had would be refused.
        rebuildIndex();
    }
    if (m_fieldIndex.contains(name))
        throw DatasetError(QStringLiteral("Campo %1 declarado duas vezes").arg(name));
    std::unique_ptr<Field> f(new Field(this, def));
    f->m_declared = true;
    f->m_emptyAsNull = m_emptyAsNullDefault;
    m_fields.push_back(std::move(f));
    rebuildIndex();
    // The returned reference survives later additions: growing the vector moves the unique_ptrs,
    // not the Field objects they own.
    return *m_fields.back();
}

Field& Dataset::addField(const QString& name, const QString& label, FieldKind kind, int size, bool required)
{
    FieldDef def;
    def.name = name;
    def.label = label;
    def.kind = kind;
    def.size = size;
    def.required = required;
    return addField(def);
}

void Dataset::removeDeclaredFields()
{
    if (isActive())
        throw DatasetError(QStringLiteral("Não é possível remover campos com a tabela %1 aberta").arg(datasetLabel()));
    // Calculated fields and those made from a statement go as well, so pointers and references to
    // any field of this dataset end here.
    m_fields.clear();
    rebuildIndex();
}

Field* Dataset::findField(const QString& name) const
{
    auto it = m_fieldIndex.constFind(name.trimmed().toUpper());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[std::size_t(*it)].get();
}

Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw DatasetError(QStringLiteral("Campo %1 não encontrado na tabela %2").arg(name, datasetLabel()));
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const auto& f : m_fields)
        out << f->name();
    return out;
}

std::vector<Field*> Dataset::dataFields() const
{
    std::vector<Field*> out;
    for (const auto& f : m_fields)
        if (!f->m_calculated)
            out.push_back(f.get());
    return out;
}

// Must follow every change to m_fields. m_index is both the position in m_fields and the slot of
// the value in each Record, so a stale index would read or write another field's value.
void Dataset::rebuildIndex()
{
    m_fieldIndex.clear();
    m_hasCalc = false;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        m_fieldIndex.insert(m_fields[i]->m_name, int(i));
        m_hasCalc = m_hasCalc || m_fields[i]->m_calculated;
    }
}

void Dataset::fieldLayoutChanged()
{
    notify([&] { emit fieldsChanged(); });
}

// Connects fields to the result's columns. Declared data fields are looked up by name and a
// missing one is an error; otherwise the fields are built from the columns. It can renumber the
// fields, so rows must be built after it and with its layout.
void Dataset::setupFields(const std::vector<ColumnInfo>& columns)
{
    QHash<QString, int> byName;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString n = columns[i].name.toUpper();
        // When two columns share a name, a declared field binds to the first of them.
        if (!byName.contains(n))
            byName.insert(n, int(i));
    }
    const bool declared = std::any_of(m_fields.begin(), m_fields.end(),
                                      [](const auto& f) { return f->m_declared && !f->m_calculated; });
    if (declared) {
        for (const auto& f : m_fields) {
            if (f->m_calculated) {
                // Calculated fields have no column; -1 marks that, and their slot in the record is
                // filled by ensureCalculated().
                f->m_column = -1;
                continue;
            }
            auto it = byName.constFind(f->m_name);
            if (it == byName.constEnd())
                throw DatasetError(QStringLiteral("Campo %1 não encontrado na consulta da tabela %2").arg(f->m_name, datasetLabel()));
            const ColumnInfo& c = columns[std::size_t(*it)];
            f->m_column = *it;
            // A kind given in the declaration wins over the column's; only a field that left it
            // open follows the query.
            if (f->m_kindFromColumn) {
                f->m_kind = c.kind;
                f->m_scale = c.scale;
            }
            // For an integer column the size is its bytes, for text its characters. A text field
            // declared over a 4-byte integer must not inherit 4 as a length limit, so the size is
            // taken from an integer column only if the field is an integer too.
            if (f->m_size == 0 && (c.kind != FieldKind::Integer || f->m_kind == FieldKind::Integer))
                f->m_size = c.size;
            f->m_octets = c.octets;
            f->m_memo = c.memo;
            f->m_origin = c.relation.toUpper();
        }
        rebuildIndex();
        return;
    }

    // Fields made from the columns; those of an earlier opening with the same
    // name are kept, so references to them stay valid.
    QHash<QString, Field*> previous;
    for (const auto& f : m_fields)
        if (!f->m_declared)
            previous.insert(f->m_name, f.get());
    std::vector<std::unique_ptr<Field>> fields;
    QSet<QString> used;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnInfo& c = columns[i];
        QString name = c.name.toUpper();
        // Repeated column names get a suffix so that each can be found: three columns NOME become
        // NOME, NOME_1 and NOME_2. The loop also steps over a suffix that an earlier column
        // already uses.
        for (int n = 1; used.contains(name); ++n)
            name = QStringLiteral("%1_%2").arg(c.name.toUpper()).arg(n);
        used.insert(name);
        std::unique_ptr<Field> f;
        for (auto& old : m_fields) {
            // Entries already moved into the new list are null here, hence the test of old before
            // it is read.
            if (old && !old->m_declared && old->m_name == name) {
                f = std::move(old);
                break;
            }
        }
        if (!f) {
            FieldDef def;
            def.name = name;
            f.reset(new Field(this, def));
            f->m_emptyAsNull = m_emptyAsNullDefault;
        }
        // Everything taken from the column is set again even on a reused field, as the new
        // statement may give the same name another type, size or origin.
        f->m_kind = c.kind;
        f->m_kindFromColumn = true;
        f->m_size = c.size;
        f->m_scale = c.scale;
        f->m_octets = c.octets;
        f->m_memo = c.memo;
        f->m_origin = c.relation.toUpper();
        f->m_readOnly = c.readOnly;
        // A NOT NULL column of the table written back is required; columns of
        // joined tables are not written and so not required.
        f->m_required = !c.nullable && (m_updateTable.isEmpty() || f->m_origin.isEmpty() || f->m_origin == m_updateTable);
        f->m_column = int(i);
        fields.push_back(std::move(f));
    }
    // Calculated fields the caller declared go after the columns' fields.
    for (auto& f : m_fields)
        if (f && f->m_declared && f->m_calculated) {
            f->m_column = -1;
            fields.push_back(std::move(f));
        }
    // Fields whose column is no longer in the statement are destroyed by this assignment; a
    // pointer to one of them must not be kept across an opening.
    m_fields = std::move(fields);
    rebuildIndex();
}

std::vector<Dataset::ColumnInfo> Dataset::columnsOf(const db::Query& q) const
{
    std::vector<ColumnInfo> out;
    for (const db::Column& c : q.columns()) {
        ColumnInfo ci;
        ci.name = c.name;
        ci.relation = c.relation.trimmed();
        ci.nullable = c.nullable;
        // The lowest bit of a Firebird type code only tells that the column accepts nulls, so it
        // is cleared before comparing with the SQL_ constants.
        switch (c.type & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (c.scale < 0) {
                ci.kind = FieldKind::Numeric;
                // Firebird gives decimals as a negative scale: -2 means two places. More than four
                // are cut to four, so a column of scale -6 is described with 4.
                ci.scale = std::min(-c.scale, 4);
            } else {
                ci.kind = FieldKind::Integer;
                ci.size = int(c.length);   // 2, 4 or 8 bytes
            }
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            ci.kind = FieldKind::Float;
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            ci.kind = FieldKind::Text;
            ci.octets = (c.charSet & 0xFF) == 1;
            // The column's length is in bytes while a field's size is in characters: a CHAR(30) in
            // UTF8 reports 120, and 120 / 4 gives 30.
            ci.size = c.length / dataset_impl::bytesPerChar(c.charSet);
            break;
        case SQL_TYPE_DATE:
            ci.kind = FieldKind::Date;
            break;
        case SQL_TYPE_TIME:
            ci.kind = FieldKind::Time;
            break;
        case SQL_TIMESTAMP:
            ci.kind = FieldKind::Timestamp;
            break;
        case SQL_BLOB:
            ci.kind = FieldKind::Blob;
            ci.memo = c.subType == 1;
            break;
        case SQL_BOOLEAN:
            ci.kind = FieldKind::Boolean;
            break;
        default:
            ci.kind = FieldKind::Text;
            break;
        }
        out.push_back(ci);
    }
    return out;
}

// ---------------------------------------------------------------- open/close

void Dataset::checkActive() const
{
    if (!isActive())
        throw ClosedDatasetError(datasetLabel());
}

// Runs the statement and fills rows, leaving m_rows alone: the callers install the result only
// after the whole read has succeeded, so a failure halfway through fetching does not leave half a
// list.
void Dataset::doOpen(std::vector<Record>& rows)
{
    if (!m_tx || !m_tx->isActive())
        throw DatasetError(QStringLiteral("Tabela %1 sem transação ativa").arg(datasetLabel()));
    if (m_sql.trimmed().isEmpty())
        throw DatasetError(QStringLiteral("Tabela %1 sem comando de consulta").arg(datasetLabel()));
    db::Query q(*m_tx, m_sql);
    // Parameters and values are checked in both directions, here for a parameter without a value
    // and below for a value without a parameter. A misspelt name is thus an error rather than a
    // query that quietly runs with the wrong filter.
    for (const QString& name : q.parameterNames()) {
        const QString key = name.toUpper();
        auto it = std::find_if(m_params.begin(), m_params.end(), [&](const auto& p) { return p.first == key; });
        if (it == m_params.end())
            throw DatasetError(QStringLiteral("Parâmetro %1 da consulta da tabela %2 sem valor").arg(name, datasetLabel()));
        if (it->second.isNull())
            q.bindNull(name);
        else
            q.bind(name, it->second);
    }
    for (const auto& p : m_params)
        if (!q.hasParameter(p.first))
            throw DatasetError(QStringLiteral("A consulta da tabela %1 não tem o parâmetro %2").arg(datasetLabel(), p.first));
    q.execute();
    setupFields(columnsOf(q));

    // The pairs are worked out once, since the field order need not be the column order. Records
    // are as wide as m_fields, so calculated fields own a slot too and it starts out null.
    std::vector<std::pair<int, int>> map;   // field index, column
    for (const auto& f : m_fields)
        if (!f->m_calculated)
            map.emplace_back(f->m_index, f->m_column);
    const std::size_t width = m_fields.size();
    while (q.next()) {
        Record r(width);
        for (const auto& [fi, col] : map)
            r[std::size_t(fi)] = q.value(col);
        rows.push_back(std::move(r));
    }
}

// Reopens if already open. When doOpen() throws, the dataset stays inactive, and the reset signal
// is still sent so that a view which heard aboutToReset is not left waiting.
void Dataset::open()
{
    if (isActive())
        close();
    if (hooks.beforeOpen)
        hooks.beforeOpen(*this);
    notify([&] { emit aboutToReset(); });
    std::vector<Record> rows;
    try {
        // Generated statements depend on which fields the query has, so they are rebuilt on demand
        // after each opening.
        m_generatedSql.reset();
        doOpen(rows);
    } catch (...) {
        notify([&] { emit reset(); });
        throw;
    }
    m_edit.clear();
    // The state must be Browse before the rows go in: sorting by a calculated field runs
    // onCalcFields, and fieldValue() returns null for every field while the dataset is inactive.
    m_state = DatasetState::Browse;
    installRows(std::move(rows));
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    notify([&] {
        emit reset();
        emit stateChanged(m_state);
        emit currentRowChanged(m_cur);
        emit dataChanged(nullptr);
    });
    if (hooks.afterOpen)
        hooks.afterOpen(*this);
    if (hooks.afterScroll)
        hooks.afterScroll(*this);
}

// Drops a pending edit without posting it; a caller that wants it kept must post first.
// beforeClose still sees the rows and the edit.
void Dataset::close()
{
    if (!isActive())
        return;
    if (hooks.beforeClose)
        hooks.beforeClose(*this);
    notify([&] { emit aboutToReset(); });
    m_rows.clear();
    m_calcValid.clear();
    m_seq.clear();
    m_edit.clear();
    m_cur = -1;
    m_state = DatasetState::Inactive;
    m_bof = m_eof = true;
    m_modified = false;
    notify([&] {
        emit reset();
        emit stateChanged(m_state);
        emit dataChanged(nullptr);
    });
    if (hooks.afterClose)
        hooks.afterClose(*this);
}

// Swaps in rows prepared elsewhere. Each record must have one slot per field in the order of
// m_fields, because values are read by field index without further checks. A pending edit is
// discarded, as the row it belongs to disappears.
void Dataset::replaceRows(std::vector<Record> rows)
{
    checkActive();
    if (isEditing()) {
        m_state = DatasetState::Browse;
        m_edit.clear();
        m_modified = false;
    }
    notify([&] { emit aboutToReset(); });
    installRows(std::move(rows));
    m_bof = true;
    m_eof = m_rows.empty();
    notify([&] {
        emit reset();
        emit stateChanged(m_state);
        emit currentRowChanged(m_cur);
        emit dataChanged(nullptr);
    });
    if (hooks.afterScroll)
        hooks.afterScroll(*this);
}

// Rereads the rows and tries to stay on the same record: first by the values of the key fields,
// then by row number. A modified pending edit is posted first, an untouched one cancelled.
void Dataset::refresh()
{
    checkActive();
    checkBrowseMode();
    std::vector<db::Value> keys;
    QStringList keyNames;
    if (m_cur >= 0) {
        for (const QString& k : m_keyFields) {
            if (Field* f = findField(k)) {
                keyNames << k;
                // The key values must be copied out now; after reload() the current row is another
                // one.
                keys.push_back(f->value());
            }
        }
    }
    const int position = m_cur;
    reload();
    if (m_rows.empty())
        return;
    // With an empty list of names locate() would accept the first row, so the row number must
    // decide when there are no keys.
    if (!keyNames.isEmpty() && locate(keyNames, keys))
        return;
    // If the list shrank, the old position is brought into range: row 9 of a list that now has 6
    // rows becomes row 5.
    moveTo(std::clamp(position, 0, int(m_rows.size()) - 1));
}

// The same steps as open() without its hooks or change of state. The new rows are read into a
// local vector, so the old ones are still there if doOpen() throws.
void Dataset::reload()
{
    notify([&] { emit aboutToReset(); });
    std::vector<Record> rows;
    try {
        m_generatedSql.reset();
        doOpen(rows);
    } catch (...) {
        notify([&] { emit reset(); });
        throw;
    }
    installRows(std::move(rows));
    m_bof = true;
    m_eof = m_rows.empty();
    notify([&] {
        emit reset();
        emit currentRowChanged(m_cur);
        emit dataChanged(nullptr);
    });
}

void Dataset::refreshRecord()
{
    checkActive();
    checkBrowseMode();
    if (m_cur < 0)
        return;
    if (statements().refreshSql.isEmpty())
        throw DatasetError(QStringLiteral("A tabela %1 não tem comando para reler o registro").arg(datasetLabel()));
    refreshInto(m_rows[std::size_t(m_cur)]);
    // The reread values may alter the result of calculated fields, so they are marked to be worked
    // out again on the next read.
    m_calcValid[std::size_t(m_cur)] = 0;
    notify([&] {
        emit rowChanged(m_cur);
        emit dataChanged(nullptr);
    });
}

// Takes over a complete set of rows and rebuilds the vectors that run parallel to it. The sequence
// numbers record the order of arrival, which applySort() uses to break ties and clearSort() to
// restore that order.
void Dataset::installRows(std::vector<Record> rows)
{
    m_rows = std::move(rows);
    m_calcValid.assign(m_rows.size(), 0);
    m_seq.resize(m_rows.size());
    for (auto& seq : m_seq)
        seq = m_nextSeq++;
    // applySort() may run onCalcFields, so m_cur must already be a valid row of the new set; it
    // then follows its row through the sort and has to be set again afterwards.
    m_cur = m_rows.empty() ? -1 : 0;
    applySort();
    m_cur = m_rows.empty() ? -1 : 0;   // on the first row of the order
}

// ---------------------------------------------------------------- order

namespace dataset_impl {

// Orders two values of a field, giving -1, 0 or 1. Nulls count as lower than anything else: they
// come first in ascending order and last in descending order.
int compareFieldValues(const Field& f, const db::Value& a, const db::Value& b)
{
    if (a.isNull() && b.isNull())
        return 0;
    if (a.isNull())
        return -1;
    if (b.isNull())
        return 1;
    auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (f.kind()) {
    case FieldKind::Integer: return cmp(a.toInt(), b.toInt());
    case FieldKind::Numeric: return cmp(a.toCurrency(), b.toCurrency());
    case FieldKind::Float: return cmp(a.toDouble(), b.toDouble());
    case FieldKind::Date: return cmp(a.toDate(), b.toDate());
    case FieldKind::Time: return cmp(a.toTime(), b.toTime());
    case FieldKind::Timestamp: return cmp(a.toDateTime(), b.toDateTime());
    case FieldKind::Boolean: return cmp(f.coerce(a).toInt(), f.coerce(b).toInt());
    case FieldKind::Blob:
        if (!f.isMemo())
            return cmp(a.toBytes(), b.toBytes());
        [[fallthrough]];
    case FieldKind::Text: {
        // Built once and reused, as creating a collator for each comparison would be slow. It
        // follows Portuguese order, so accented letters sort beside their plain forms, and digits
        // compare as text: "10" comes before "2".
        static const QCollator collator = [] {
            QCollator c{QLocale(QLocale::Portuguese, QLocale::Brazil)};
            c.setNumericMode(false);
            return c;
        }();
        const int r = collator.compare(f.format(a), f.format(b));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
    return 0;
}

} // namespace dataset_impl

// Sorts a list of positions rather than the rows, then moves the rows and their parallel vectors
// by it. It reads m_rows directly, so a pending edit has to be settled before calling it.
void Dataset::applySort()
{
    const std::size_t n = m_rows.size();
    if (n < 2)
        return;
    const Field* f = m_sortField.isEmpty() ? nullptr : findField(m_sortField);
    std::vector<std::size_t> perm(n);
    for (std::size_t i = 0; i < n; ++i)
        perm[i] = i;
    // The keys are collected before sorting because a calculated one may run a hook, which must
    // not happen inside the comparison.
    std::vector<db::Value> keys;
    if (f) {
        keys.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (f->isCalculated())
                ensureCalculated(int(i));
            keys.push_back(m_rows[i][std::size_t(f->index())]);
        }
    }
    std::stable_sort(perm.begin(), perm.end(), [&](std::size_t a, std::size_t b) {
        if (f) {
            const int c = dataset_impl::compareFieldValues(*f, keys[a], keys[b]);
            if (c != 0)
                return m_sortDescending ? c > 0 : c < 0;
        }
        // Equal keys, and all rows when no sort field is set, fall back to sequence order even if
        // the sort is descending. A row inserted in the middle has the newest number and so goes
        // after its equals.
        return m_seq[a] < m_seq[b];
    });
    std::vector<Record> rows(n);
    std::vector<char> calc(n);
    std::vector<std::uint64_t> seq(n);
    int cur = -1;
    for (std::size_t i = 0; i < n; ++i) {
        rows[i] = std::move(m_rows[perm[i]]);
        calc[i] = m_calcValid[perm[i]];
        seq[i] = m_seq[perm[i]];
        // Keeps the current record current at its new place. Rows C, A, B with m_cur 0 give perm
        // 1, 2, 0; C is found at i = 2, so m_cur becomes 2.
        if (int(perm[i]) == m_cur)
            cur = int(i);
    }
    m_rows = std::move(rows);
    m_calcValid = std::move(calc);
    m_seq = std::move(seq);
    m_cur = cur;
}

void Dataset::sortBy(const QString& fieldName, bool descending)
{
    const Field& f = fieldByName(fieldName);
    // The order is remembered on a closed dataset too and takes effect when installRows() next
    // runs.
    m_sortField = f.name();
    m_sortDescending = descending;
    if (!isActive())
        return;
    checkBrowseMode();
    notify([&] { emit aboutToReset(); });
    applySort();
    notify([&] {
        emit reset();
        emit currentRowChanged(m_cur);
    });
}

void Dataset::clearSort()
{
    if (m_sortField.isEmpty())
        return;
    m_sortField.clear();
    m_sortDescending = false;
    if (!isActive())
        return;
    checkBrowseMode();
    notify([&] { emit aboutToReset(); });
    // With no sort field left, applySort() compares the sequence numbers alone.
    applySort();
    notify([&] {
        emit reset();
        emit currentRowChanged(m_cur);
    });
}

// ---------------------------------------------------------------- writing

void Dataset::bindRecord(db::Query& q, const Record& record, const Record& old) const
{
    for (const QString& name : q.parameterNames()) {
        const QString key = name.toUpper();
        const db::Value* v = nullptr;
        if (key.startsWith(QLatin1String("OLD_"))) {
            auto it = m_fieldIndex.constFind(key.mid(4));
            if (it != m_fieldIndex.constEnd())
                v = &old[std::size_t(*it)];
        }
        if (!v) {
            auto it = m_fieldIndex.constFind(key);
            if (it != m_fieldIndex.constEnd())
                v = &record[std::size_t(*it)];
        }
        // An unmatched parameter stops the write; binding null instead could empty a column
        // without notice.
        if (!v)
            throw DatasetError(QStringLiteral("O parâmetro %1 do comando de gravação da tabela %2 não corresponde a nenhum campo")
                                   .arg(name, datasetLabel()));
        if (v->isNull())
            q.bindNull(name);
        else
            q.bind(name, *v);
    }
}

// Rereads one record by its current values and overwrites the fields the statement returns,
// leaving the others alone. If no row comes back the record stays as it was.
void Dataset::refreshInto(Record& record)
{
    const QString sql = statements().refreshSql;
    if (sql.isEmpty())
        return;
    db::Query q(*m_tx, sql);
    bindRecord(q, record, record);
    q.execute();
    if (q.next()) {
        const auto& cols = q.columns();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const Field* f = findField(cols[i].name);
            if (f && !f->m_calculated)
                record[std::size_t(f->m_index)] = q.value(int(i));
        }
    }
    q.close();
}

void Dataset::doInsert(Record& record)
{
    db::Query q(*m_tx, statements().insertSql);
    // A new record has no former values, so OLD_ parameters of an insert are bound from an empty
    // record.
    bindRecord(q, record, emptyRecord());
    q.executeUpdate();
    // An insert with RETURNING (a key a trigger fills) hands its values back to the record.
    if (!q.isSelect()) {
        for (int i = 0; i < int(q.columns().size()); ++i)
            if (Field* f = findField(q.columns()[std::size_t(i)].name); f && columnOf(*f) >= 0)
                record[std::size_t(columnOf(*f))] = q.value(i);
    }
    if (m_refreshAfterPost)
        refreshInto(record);
}

void Dataset::doModify(const Record& old, Record& record)
{
    db::Query q(*m_tx, statements().modifySql);
    bindRecord(q, record, old);
    // No row updated means the statement's condition no longer finds the record as it was read.
    // The exception leaves post() before the edit is closed, so the typed values are not lost.
    if (q.executeUpdate() == 0)
        throw RecordChangedError(QStringLiteral("O registro da tabela %1 foi alterado ou excluído por outro usuário e não foi gravado. "
                                                "Atualize a consulta e tente novamente").arg(datasetLabel()));
    if (m_refreshAfterPost)
        refreshInto(record);
}

void Dataset::doDelete(const Record& record)
{
    db::Query q(*m_tx, statements().deleteSql);
    bindRecord(q, record, record);
    if (q.executeUpdate() == 0)
        throw RecordChangedError(QStringLiteral("O registro da tabela %1 já foi alterado ou excluído por outro usuário. "
                                                "Atualize a consulta e tente novamente").arg(datasetLabel()));
}

// ---------------------------------------------------------------- state

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    // With no row to edit, editing starts a new record, and the insert hooks and permission apply
    // instead.
    if (m_rows.empty()) {
        insert();
        return;
    }
    requireWrite(Operation::Modify);
    if (hooks.beforeEdit)
        hooks.beforeEdit(*this);
    // Edits happen on a copy. m_rows keeps the former values for cancel(), for fieldOldValue() and
    // for the OLD_ parameters; the calculated values are copied along, so their validity flag goes
    // with them.
    m_edit = m_rows[std::size_t(m_cur)];
    m_editCalcValid = m_calcValid[std::size_t(m_cur)] != 0;
    m_state = DatasetState::Edit;
    m_modified = false;
    notify([&] { emit stateChanged(m_state); });
    if (hooks.afterEdit)
        hooks.afterEdit(*this);
}

void Dataset::insert() { insertRecord(false); }
void Dataset::append() { insertRecord(true); }

void Dataset::insertRecord(bool atEnd)
{
    checkActive();
    checkBrowseMode();
    requireWrite(Operation::Insert);
    if (hooks.beforeInsert)
        hooks.beforeInsert(*this);
    // insert() puts the new row at the current one and pushes that down; append() puts it last.
    // With 5 rows and m_cur 2 the new row is 2 or 5 respectively.
    const int pos = (atEnd || m_cur < 0) ? int(m_rows.size()) : m_cur;
    m_rowBeforeInsert = m_cur;
    notify([&] { emit aboutToInsertRow(pos); });
    // The row in the list is only an empty placeholder so that views can show it; the values typed
    // go to m_edit until post().
    m_rows.insert(m_rows.begin() + pos, emptyRecord());
    m_calcValid.insert(m_calcValid.begin() + pos, 0);
    m_seq.insert(m_seq.begin() + pos, m_nextSeq++);
    m_cur = pos;
    m_edit = emptyRecord();
    m_editCalcValid = false;
    m_state = DatasetState::Insert;
    m_modified = false;
    m_bof = m_eof = false;
    notify([&] { emit rowInserted(pos); });
    if (hooks.onNewRecord) {
        try {
            hooks.onNewRecord(*this);
        } catch (...) {
            // A failing onNewRecord takes the placeholder out again, so the caller finds the
            // dataset back in Browse with the same rows as before.
            discardInsert();
            endInsertOrEdit();
            notify([&] {
                emit currentRowChanged(m_cur);
                emit dataChanged(nullptr);
            });
            throw;
        }
    }
    // Defaults set by onNewRecord do not count as changes. A new record that nobody touched is
    // cancelled, not posted, when the user moves on.
    m_modified = false;
    notify([&] {
        emit stateChanged(m_state);
        emit currentRowChanged(m_cur);
        emit dataChanged(nullptr);
    });
    if (hooks.afterInsert)
        hooks.afterInsert(*this);
    if (hooks.afterScroll)
        hooks.afterScroll(*this);
}

// Removes a row from the three parallel vectors. The caller must then correct m_cur and send
// rowRemoved, the counterpart of the signal sent here.
void Dataset::eraseRow(int row)
{
    notify([&] { emit aboutToRemoveRow(row); });
    m_rows.erase(m_rows.begin() + row);
    m_calcValid.erase(m_calcValid.begin() + row);
    m_seq.erase(m_seq.begin() + row);
}

void Dataset::discardInsert()
{
    const int row = m_cur;
    // Leave the insert state before telling the views: a view that moves the
    // dataset in reaction must not cancel (and erase) the same record again.
    m_state = DatasetState::Browse;
    m_edit.clear();
    eraseRow(row);
    // Goes back to the record that was current before. Inserting at row 3 had moved it to 4, and
    // erasing the placeholder brings it to 3 again; after an append it never moved.
    m_cur = m_rows.empty() ? -1 : std::clamp(m_rowBeforeInsert, 0, int(m_rows.size()) - 1);
    m_bof = m_eof = m_rows.empty();
    notify([&] { emit rowRemoved(row); });
}

void Dataset::endInsertOrEdit()
{
    m_state = DatasetState::Browse;
    m_modified = false;
    m_edit.clear();
    notify([&] { emit stateChanged(m_state); });
}

void Dataset::checkRequired() const
{
    QStringList names, labels;
    for (const auto& f : m_fields) {
        // Read-only fields are skipped because the user has no means to fill them. All missing
        // fields are gathered first, so one message can name them together.
        if (f->m_calculated || !f->m_required || f->m_readOnly)
            continue;
        if (m_edit[std::size_t(f->m_index)].isNull()) {
            names << f->name();
            labels << f->displayLabel();
        }
    }
    if (!names.isEmpty())
        throw RequiredFieldError(names, labels);
}

// Writes the pending record. Until the database has accepted it nothing in m_rows changes, and an
// exception from a hook, a check or the statement leaves the edit open for correction or cancel().
void Dataset::post()
{
    checkActive();
    if (!isEditing())
        return;
    // The hook comes before the generator and the required check so that it can supply a key or a
    // missing value itself.
    if (hooks.beforePost)
        hooks.beforePost(*this);
    const bool inserting = m_state == DatasetState::Insert;
    if (inserting && !m_genField.isEmpty() && m_genMode == GeneratorMode::OnPost)
        applyGenerator();
    checkRequired();
    if (inserting) {
        requireWrite(Operation::Insert);
        // doInsert() may write returned or reread values into the record. It works on a copy, so a
        // failure after that point does not alter m_edit.
        Record written = m_edit;
        doInsert(written);
        m_edit = std::move(written);
    } else {
        requireWrite(Operation::Modify);
        Record written = m_edit;
        doModify(m_rows[std::size_t(m_cur)], written);
        m_edit = std::move(written);
    }
    m_rows[std::size_t(m_cur)] = std::move(m_edit);
    m_calcValid[std::size_t(m_cur)] = 0;
    // The edit has to end before sorting: applySort() reads m_rows, and while editing,
    // ensureCalculated() would put the current row's results in m_edit instead.
    endInsertOrEdit();
    if (!m_sortField.isEmpty()) {
        // The posted record takes its place in the order.
        notify([&] { emit aboutToReset(); });
        applySort();
        notify([&] {
            emit reset();
            emit currentRowChanged(m_cur);
        });
    }
    notify([&] {
        emit rowChanged(m_cur);
        emit dataChanged(nullptr);
    });
    if (hooks.afterPost)
        hooks.afterPost(*this);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (hooks.beforeCancel)
        hooks.beforeCancel(*this);
    const bool inserting = m_state == DatasetState::Insert;
    // After an edit m_rows still holds the former values, so only an insert has something to undo:
    // its placeholder row.
    if (inserting)
        discardInsert();
    endInsertOrEdit();
    notify([&] {
        if (inserting)
            emit currentRowChanged(m_cur);
        else
            emit rowChanged(m_cur);
        emit dataChanged(nullptr);
    });
    if (hooks.afterCancel)
        hooks.afterCancel(*this);
}

void Dataset::remove()
{
    checkActive();
    // A new record is not in the database yet, so removing it is the same as cancelling it.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw DatasetError(QStringLiteral("Não há registro a excluir na tabela %1").arg(datasetLabel()));
    requireWrite(Operation::Delete);
    if (hooks.beforeDelete)
        hooks.beforeDelete(*this);
    const int row = m_cur;
    // The stored record identifies the row, not m_edit: a key changed but not posted does not
    // exist in the database. The row leaves memory only after the database has deleted it.
    doDelete(m_rows[std::size_t(row)]);
    const bool wasEditing = m_state == DatasetState::Edit;
    // As when a new record is discarded: out of the edit state before the views hear of it.
    if (wasEditing) {
        m_state = DatasetState::Browse;
        m_edit.clear();
        m_modified = false;
    }
    eraseRow(row);
    m_cur = m_rows.empty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    // Deleting the last row counts as passing the end, so a loop that deletes until the end stops.
    // Of 3 rows, deleting row 2 leaves m_cur 1 with m_eof set; deleting row 0 leaves m_cur 0,
    // already the following record, with m_eof clear.
    m_eof = m_rows.empty() || row >= int(m_rows.size());
    m_bof = m_rows.empty();
    notify([&] {
        emit rowRemoved(row);
        if (wasEditing)
            emit stateChanged(m_state);
    });
    if (hooks.afterDelete)
        hooks.afterDelete(*this);
    notify([&] {
        emit currentRowChanged(m_cur);
        emit dataChanged(nullptr);
    });
    if (hooks.afterScroll)
        hooks.afterScroll(*this);
}

// Ends a pending edit before anything that leaves the record: posted if a value was stored,
// cancelled if not. post() may throw, which stops the move and keeps the edit. It can also change
// rows and m_cur, so positions are best worked out after it.
void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// ---------------------------------------------------------------- navigation

void Dataset::scrollTo(int row)
{
    // Staying on the same row runs no scroll hook and sends no signal. Ending an edit is left to
    // the callers.
    if (row == m_cur)
        return;
    if (hooks.beforeScroll)
        hooks.beforeScroll(*this);
    m_cur = row;
    notify([&] {
        emit currentRowChanged(m_cur);
        emit dataChanged(nullptr);
    });
    if (hooks.afterScroll)
        hooks.afterScroll(*this);
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    if (!m_rows.empty())
        scrollTo(0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    if (!m_rows.empty())
        scrollTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Dataset::next()
{
    checkActive();
    checkBrowseMode();
    if (m_cur >= 0 && m_cur + 1 < int(m_rows.size())) {
        scrollTo(m_cur + 1);
        m_bof = m_eof = false;
    } else {
        // The end is reached only by trying to go past the last row. With 3 rows, two calls lead
        // to row 2 with m_eof still false and the third sets it without moving, so a loop on m_eof
        // visits the last row once.
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_cur > 0) {
        scrollTo(m_cur - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (m_rows.empty() || distance == 0)
        return;
    // The flags use the target before clamping. From row 3 of 5, a distance of 4 gives 7: the
    // current row becomes 4 and m_eof is set, while a distance of 1 reaches row 4 without setting
    // it.
    const int target = m_cur + distance;
    const int last = int(m_rows.size()) - 1;
    scrollTo(std::clamp(target, 0, last));
    m_eof = target > last;
    m_bof = target < 0;
}

bool Dataset::moveTo(int row)
{
    checkActive();
    // Asking for the current row leaves an open edit alone. On an empty dataset both are -1 and
    // the answer is false.
    if (row == m_cur)
        return row >= 0;
    checkBrowseMode();
    // Tested after the pending edit is settled, because cancelling an insert makes the list one
    // row shorter.
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    scrollTo(row);
    m_bof = m_eof = false;
    return true;
}

bool Dataset::locate(const QString& field, const db::Value& value, LocateOptions options)
{
    return locate(QStringList{field}, std::vector<db::Value>{value}, options);
}

// Scans from the first row for one where all the values match and makes it current. If none does,
// the current row stays, though a pending edit has already been settled. A null value matches only
// a null field.
bool Dataset::locate(const QStringList& names, const std::vector<db::Value>& values, LocateOptions options)
{
    checkActive();
    if (std::size_t(names.size()) != values.size())
        throw std::invalid_argument("locate: as many values as fields");
    std::vector<const Field*> fields;
    std::vector<db::Value> wanted;
    for (int i = 0; i < names.size(); ++i) {
        const Field& f = fieldByName(names[i]);
        fields.push_back(&f);
        try {
            // Other kinds are converted once here rather than for each row. A text field takes the
            // value as given, and both sides go through format() when compared.
            wanted.push_back(f.kind() == FieldKind::Text ? values[std::size_t(i)] : f.coerce(values[std::size_t(i)]));
        } catch (const ConversionError&) {
            return false;   // a value the field cannot hold matches no row
        }
    }
    checkBrowseMode();
    for (int row = 0; row < int(m_rows.size()); ++row) {
        bool all = true;
        for (std::size_t i = 0; i < fields.size() && all; ++i) {
            const Field& f = *fields[i];
            const db::Value stored = valueAt(row, f.index());
            const db::Value& want = wanted[i];
            if (want.isNull()) {
                all = stored.isNull();
                continue;
            }
            if (stored.isNull()) {
                all = false;
                continue;
            }
            switch (f.kind()) {
            case FieldKind::Integer:
                all = stored.toInt() == want.toInt();
                break;
            case FieldKind::Numeric:
                all = stored.toCurrency() == want.toCurrency();
                break;
            case FieldKind::Float:
                all = stored.toDouble() == want.toDouble();
                break;
            case FieldKind::Text:
            case FieldKind::Blob:
                all = dataset_impl::sameText(f.format(stored), f.format(want), options);
                break;
            default:
                all = f.format(stored) == f.format(want);
                break;
            }
        }
        if (all) {
            scrollTo(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- values

const Dataset::Record& Dataset::recordAt(int row) const
{
    if (isEditing() && row == m_cur)
        return m_edit;
    return m_rows[std::size_t(row)];
}

Dataset::Record& Dataset::recordAt(int row)
{
    if (isEditing() && row == m_cur)
        return m_edit;
    return m_rows[std::size_t(row)];
}

// Runs onCalcFields for a row whose calculated values are out of date. It is called on reading, so
// rows nobody looks at are not computed unless they are sorted by such a field.
void Dataset::ensureCalculated(int row) const
{
    // The test on m_calcRow stops endless recursion when the hook reads a calculated field of the
    // row it is working on.
    if (!m_hasCalc || !hooks.onCalcFields || row == m_calcRow)
        return;
    const bool editing = isEditing() && row == m_cur;
    if (editing ? m_editCalcValid : m_calcValid[std::size_t(row)] != 0)
        return;
    auto* self = const_cast<Dataset*>(this);
    Record& rec = self->recordAt(row);
    // Cleared first, so a field the hook does not set ends up null instead of keeping an old
    // result.
    for (const auto& f : m_fields)
        if (f->m_calculated)
            rec[std::size_t(f->m_index)] = db::Value();
    // m_calcRow makes setFieldValue() write into this row, and m_readRow makes the hook's field
    // reads come from it, all without moving the current row. The valid flag is set only after the
    // hook returns, so one that throws is run again.
    RowOverride calc(m_calcRow, row);
    RowOverride read(m_readRow, row);
    hooks.onCalcFields(*self);
    if (editing)
        m_editCalcValid = true;
    else
        m_calcValid[std::size_t(row)] = 1;
}

void Dataset::invalidateCalc(int row)
{
    if (isEditing() && row == m_cur)
        m_editCalcValid = false;
    else if (row >= 0 && row < int(m_calcValid.size()))
        m_calcValid[std::size_t(row)] = 0;
}

db::Value Dataset::fieldValue(const Field& f) const
{
    // A read is normally of the current row; m_readRow redirects it while a row is being
    // calculated or displayed.
    const int row = m_readRow >= 0 ? m_readRow : m_cur;
    if (m_state == DatasetState::Inactive || row < 0 || row >= int(m_rows.size()))
        return {};
    if (f.m_calculated)
        ensureCalculated(row);
    return recordAt(row)[std::size_t(f.m_index)];
}

db::Value Dataset::fieldOldValue(const Field& f) const
{
    const int row = m_readRow >= 0 ? m_readRow : m_cur;
    if (m_state == DatasetState::Inactive || row < 0 || row >= int(m_rows.size()))
        return {};
    // Always the stored row, not m_edit: during an edit these are the values before it, and during
    // an insert the placeholder's empty ones.
    return m_rows[std::size_t(row)][std::size_t(f.m_index)];
}

void Dataset::setFieldValue(Field& f, const db::Value& v)
{
    // During a calculation only calculated fields may be set. The value goes straight to the row,
    // with no edit state needed, no m_modified and no signals, since reading a row must not look
    // like changing it.
    if (m_calcRow >= 0) {
        if (!f.m_calculated)
            throw DatasetError(QStringLiteral("O campo %1 não pode ser alterado durante o cálculo").arg(f.name()));
        recordAt(m_calcRow)[std::size_t(f.m_index)] = f.coerce(v);
        return;
    }
    checkActive();
    if (!isEditing())
        throw DatasetError(QStringLiteral("A tabela %1 não está em edição ou inclusão").arg(datasetLabel()));
    if (f.m_readOnly)
        throw DatasetError(QStringLiteral("O campo %1 não pode ser alterado").arg(f.displayLabel()));
    storeValue(f, f.coerce(v));
}

void Dataset::storeValue(Field& f, const db::Value& coerced)
{
    // Validation runs on the converted value before it is stored, so throwing from onValidate
    // keeps the old one. onChange runs after, sees the new value and may set further fields.
    if (f.onValidate)
        f.onValidate(f, coerced);
    m_edit[std::size_t(f.m_index)] = coerced;
    m_modified = true;
    invalidateCalc(m_cur);
    if (f.onChange)
        f.onChange(f);
    notify([&] {
        emit dataChanged(&f);
        emit rowChanged(m_cur);
    });
}

db::Value Dataset::valueAt(int row, int fieldIndex) const
{
    // Out-of-range rows and fields give a null value rather than an error.
    if (!isActive() || row < 0 || row >= int(m_rows.size()) || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    if (m_fields[std::size_t(fieldIndex)]->m_calculated)
        ensureCalculated(row);
    return recordAt(row)[std::size_t(fieldIndex)];
}

QString Dataset::displayTextAt(int row, int fieldIndex) const
{
    if (!isActive() || row < 0 || row >= int(m_rows.size()) || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    // displayText() reads through fieldValue(), so the row is redirected for the duration of the
    // call and m_cur, the hooks and the views are not disturbed.
    RowOverride read(m_readRow, row);
    return m_fields[std::size_t(fieldIndex)]->displayText();
}

void Dataset::disableControls()
{
    // Calls nest by counting, and only the outermost one sends the signal. Each needs its
    // enableControls(), also when an exception is thrown in between.
    if (m_disabled++ == 0)
        emit aboutToReset();
}

void Dataset::enableControls()
{
    // A call without a matching disableControls() is ignored; the counter must not go below zero.
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0) {
        // Views learn the outcome in one go: after two disables the first enable sends nothing,
        // and the second has them reread rows, state and position.
        emit reset();
        emit stateChanged(m_state);
        emit currentRowChanged(m_cur);
        emit dataChanged(nullptr);
    }
}

} // namespace ds
