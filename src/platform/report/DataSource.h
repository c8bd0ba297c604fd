#pragma once

#include "platform/report/Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace report {

// A typed in-memory table of rows: what a report prints. Callers fill it from their
// queries; it knows nothing of the database.
class DataSource
{
public:
    DataSource() = default;
    explicit DataSource(const QStringList& columns);

    void setColumns(const QStringList& columns);
    const QStringList& columns() const { return m_columns; }
    // Column index by name (case-insensitive); -1 when absent.
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    // Adds a column filled with nulls in every existing row; returns its index.
    int addColumn(const QString& name);

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // A row in column order; a shorter row is padded with nulls, a longer one refused.
    void appendRow(std::vector<Value> values);
    // A row given by column name; unknown names are refused (std::invalid_argument).
    void appendRow(std::initializer_list<std::pair<QString, Value>> values);

    // The value of a named column in a row; null for an unknown column.
    const Value& value(int row, const QString& column) const;
    const Value& value(int row, int column) const;
    void setValue(int row, const QString& column, Value v);
    void setValue(int row, int column, Value v);

    // Orders the rows by the given columns (stable; nulls first; "-NAME" descending).
    void sortBy(const QStringList& columns);
    // A copy holding only the rows the predicate keeps, in their order.
    DataSource filtered(const std::function<bool(const DataSource&, int row)>& keep) const;

    // Rows whose given columns equal `keys` (a link from a master row).
    std::vector<int> rowsMatching(const QStringList& columns, const std::vector<Value>& keys) const;

private:
    QStringList m_columns;
    QHash<QString, int> m_index; // upper-case name -> column
    std::vector<std::vector<Value>> m_rows;
};

} // namespace report
