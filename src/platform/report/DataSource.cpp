#include "platform/report/DataSource.h"

#include <algorithm>
#include <stdexcept>

namespace report {

namespace value_impl {
const Value& nullValue()
{
    static const Value v;
    return v;
}
} // namespace value_impl

QString keyText(const Value& v)
{
    struct V
    {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& s) const { return s; }
        QString operator()(sys::Currency c) const { return c.toString(4); }
        QString operator()(const QDate& d) const { return d.toString(Qt::ISODate); }
        QString operator()(const QDateTime& d) const { return d.toString(Qt::ISODate); }
        QString operator()(std::int64_t i) const { return QString::number(i); }
        QString operator()(double d) const { return QString::number(d, 'g', 17); }
        QString operator()(const QByteArray& b) const { return QString::fromLatin1(b.toHex()); }
    };
    return std::visit(V{}, v);
}

Value addValues(const Value& a, const Value& b)
{
    if (isNull(a))
        return b;
    if (isNull(b))
        return a;
    if (auto ca = std::get_if<sys::Currency>(&a)) {
        if (auto cb = std::get_if<sys::Currency>(&b))
            return *ca + *cb;
        if (auto ib = std::get_if<std::int64_t>(&b))
            return *ca + sys::Currency::fromUnits(*ib);
        throw std::invalid_argument("money can only be summed with money or integers");
    }
    if (auto ia = std::get_if<std::int64_t>(&a)) {
        if (auto ib = std::get_if<std::int64_t>(&b))
            return *ia + *ib;
        if (auto cb = std::get_if<sys::Currency>(&b))
            return sys::Currency::fromUnits(*ia) + *cb;
        if (auto db = std::get_if<double>(&b))
            return double(*ia) + *db;
    }
    if (auto da = std::get_if<double>(&a)) {
        if (auto db = std::get_if<double>(&b))
            return *da + *db;
        if (auto ib = std::get_if<std::int64_t>(&b))
            return *da + double(*ib);
    }
    throw std::invalid_argument("values of this kind cannot be summed");
}

int compareValues(const Value& a, const Value& b)
{
    if (isNull(a) || isNull(b))
        return int(!isNull(a)) - int(!isNull(b));
    auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.index() == b.index()) {
        if (auto x = std::get_if<QString>(&a))
            return cmp(*x, std::get<QString>(b));
        if (auto x = std::get_if<sys::Currency>(&a))
            return cmp(*x, std::get<sys::Currency>(b));
        if (auto x = std::get_if<QDate>(&a))
            return cmp(*x, std::get<QDate>(b));
        if (auto x = std::get_if<QDateTime>(&a))
            return cmp(*x, std::get<QDateTime>(b));
        if (auto x = std::get_if<std::int64_t>(&a))
            return cmp(*x, std::get<std::int64_t>(b));
        if (auto x = std::get_if<double>(&a))
            return cmp(*x, std::get<double>(b));
    }
    return cmp(keyText(a), keyText(b));
}

DataSource::DataSource(const QStringList& columns) { setColumns(columns); }

DataSource DataSource::cursor(const QStringList& columns, RowReader next, int expectedRows)
{
    DataSource ds(columns);
    ds.m_cursor = std::make_shared<Cursor>();
    ds.m_cursor->next = std::move(next);
    ds.m_cursor->expected = std::max(0, expectedRows);
    return ds;
}

void DataSource::requireTable(const char* what) const
{
    if (m_cursor)
        throw std::logic_error(std::string("a forward cursor cannot ") + what);
}

int DataSource::rowCount() const
{
    if (m_cursor)
        return m_cursor->first + int(m_cursor->rows.size());
    return int(m_rows.size());
}

// The row of a cursor, read ahead up to it when needed; null past the end. A row
// already let go of is a fault of the report (it reads further back than the cursor keeps).
const std::vector<Value>* DataSource::heldRow(int row) const
{
    Cursor& c = *m_cursor;
    if (row < 0)
        return nullptr;
    if (row < c.first)
        throw std::logic_error(QStringLiteral("forward cursor: row %1 was already let go of (rows from %2 are held)")
                                   .arg(row)
                                   .arg(c.first)
                                   .toStdString());
    while (!c.ended && row >= c.first + int(c.rows.size())) {
        std::vector<Value> values;
        values.reserve(size_t(m_columns.size()));
        if (!c.next(values)) {
            c.ended = true;
            break;
        }
        if (values.size() > size_t(m_columns.size()))
            throw std::invalid_argument("row has more values than columns");
        values.resize(size_t(m_columns.size()));
        c.rows.push_back(std::move(values));
        c.peak = std::max(c.peak, int(c.rows.size()));
    }
    if (row >= c.first + int(c.rows.size()))
        return nullptr;
    return &c.rows[size_t(row - c.first)];
}

bool DataSource::hasRow(int row) const
{
    if (row < 0)
        return false;
    if (m_cursor)
        return row < m_cursor->first || heldRow(row) != nullptr;
    return row < int(m_rows.size());
}

int DataSource::expectedRows() const
{
    return m_cursor ? m_cursor->expected : int(m_rows.size());
}

void DataSource::release(int row) const
{
    if (!m_cursor)
        return;
    Cursor& c = *m_cursor;
    while (c.first < row && !c.rows.empty()) {
        c.rows.pop_front();
        ++c.first;
    }
}

int DataSource::peakHeldRows() const
{
    return m_cursor ? m_cursor->peak : int(m_rows.size());
}

void DataSource::setColumns(const QStringList& columns)
{
    m_columns.clear();
    m_index.clear();
    m_rows.clear();
    for (const QString& c : columns)
        addColumn(c);
}

int DataSource::columnIndex(const QString& name) const
{
    // Names are mostly written as the columns are (upper case): found without a copy.
    auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return *it;
    return m_index.value(name.toUpper(), -1);
}

int DataSource::addColumn(const QString& name)
{
    if (m_cursor && rowCount() > 0)
        requireTable("add a column once rows are read");
    const QString key = name.toUpper();
    if (m_index.contains(key))
        throw std::invalid_argument("duplicate column " + name.toStdString());
    m_columns.append(name);
    m_index.insert(key, int(m_columns.size()) - 1);
    for (auto& row : m_rows)
        row.emplace_back();
    return int(m_columns.size()) - 1;
}

void DataSource::appendRow(std::vector<Value> values)
{
    requireTable("be appended to");
    if (values.size() > size_t(m_columns.size()))
        throw std::invalid_argument("row has more values than columns");
    values.resize(size_t(m_columns.size()));
    m_rows.push_back(std::move(values));
}

void DataSource::appendRow(std::initializer_list<std::pair<QString, Value>> values)
{
    requireTable("be appended to");
    std::vector<Value> row(size_t(m_columns.size()));
    for (const auto& [name, v] : values) {
        const int c = columnIndex(name);
        if (c < 0)
            throw std::invalid_argument("unknown column " + name.toStdString());
        row[size_t(c)] = v;
    }
    m_rows.push_back(std::move(row));
}

const Value& DataSource::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

const Value& DataSource::value(int row, int column) const
{
    if (m_cursor) {
        if (column < 0 || column >= m_columns.size())
            return value_impl::nullValue();
        const std::vector<Value>* r = heldRow(row);
        return r ? (*r)[size_t(column)] : value_impl::nullValue();
    }
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return value_impl::nullValue();
    return m_rows[size_t(row)][size_t(column)];
}

void DataSource::setValue(int row, const QString& column, Value v)
{
    setValue(row, columnIndex(column), std::move(v));
}

void DataSource::setValue(int row, int column, Value v)
{
    if (m_cursor) {
        auto* r = const_cast<std::vector<Value>*>(column >= 0 && column < m_columns.size() ? heldRow(row) : nullptr);
        if (!r)
            throw std::out_of_range("no such cell");
        (*r)[size_t(column)] = std::move(v);
        return;
    }
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        throw std::out_of_range("no such cell");
    m_rows[size_t(row)][size_t(column)] = std::move(v);
}

void DataSource::sortBy(const QStringList& columns)
{
    requireTable("be sorted (order the query)");
    std::vector<std::pair<int, bool>> keys; // column, descending
    for (QString c : columns) {
        const bool desc = c.startsWith(u'-');
        if (desc)
            c.remove(0, 1);
        const int idx = columnIndex(c);
        if (idx < 0)
            throw std::invalid_argument("unknown column " + c.toStdString());
        keys.emplace_back(idx, desc);
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        for (const auto& [idx, desc] : keys) {
            const int c = compareValues(a[size_t(idx)], b[size_t(idx)]);
            if (c != 0)
                return desc ? c > 0 : c < 0;
        }
        return false;
    });
}

DataSource DataSource::filtered(const std::function<bool(const DataSource&, int row)>& keep) const
{
    requireTable("be filtered");
    DataSource out(m_columns);
    for (int r = 0; r < rowCount(); ++r)
        if (keep(*this, r))
            out.m_rows.push_back(m_rows[size_t(r)]);
    return out;
}

std::vector<int> DataSource::rowsMatching(const QStringList& columns, const std::vector<Value>& keys) const
{
    requireTable("look rows up (a child report needs an in-memory table)");
    std::vector<int> idx;
    for (const QString& c : columns)
        idx.push_back(columnIndex(c));
    std::vector<int> out;
    for (int r = 0; r < rowCount(); ++r) {
        bool ok = true;
        for (size_t i = 0; i < idx.size() && ok; ++i)
            ok = i < keys.size() && keyText(value(r, idx[i])) == keyText(keys[i]);
        if (ok)
            out.push_back(r);
    }
    return out;
}

} // namespace report
