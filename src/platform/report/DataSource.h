#pragma once

#include "platform/report/Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <initializer_list>
#include <utility>
#include <vector>

namespace report {

// Reads the next row in column order into `row`; false at the end of the rows.
using RowReader = std::function<bool(std::vector<Value>& row)>;

// What a report prints: a typed table of rows. Callers fill it from their queries; it
// knows nothing of the database.
//
// Two kinds. An in-memory table (appendRow) holds every row. A forward cursor
// (DataSource::cursor) reads its rows one by one as the layout asks for them and holds
// only the rows still needed: the previous row, the current one, the next one when a
// hook reads it (value(row + 1, ...)), and the rows of the bands the layout has not
// placed yet. Reading a row the cursor has already let go of throws std::logic_error;
// a cursor is read once (one layout), and cannot be sorted, filtered or appended to.
class DataSource
{
public:
    DataSource() = default;
    explicit DataSource(const QStringList& columns);

    // A forward cursor over `next`; `expectedRows` (0: unknown) only feeds the progress.
    static DataSource cursor(const QStringList& columns, RowReader next, int expectedRows = 0);
    bool isCursor() const { return bool(m_cursor); }

    void setColumns(const QStringList& columns);
    const QStringList& columns() const { return m_columns; }
    // Column index by name (case-insensitive); -1 when absent.
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    // Adds a column filled with nulls in every existing row; returns its index.
    int addColumn(const QString& name);

    // In-memory: the rows. Cursor: the rows read so far.
    int rowCount() const;
    bool isEmpty() const { return !hasRow(0); }
    // Whether the row exists; a cursor reads up to it.
    bool hasRow(int row) const;
    // The number of rows when known (in-memory: all; cursor: the expected rows, or 0).
    int expectedRows() const;
    // A cursor lets go of the rows before `row` (nothing for an in-memory table).
    void release(int row) const;
    // A cursor's most rows held at once so far (in-memory: the rows).
    int peakHeldRows() const;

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
    struct Cursor
    {
        RowReader next;
        std::deque<std::vector<Value>> rows; // rows first .. first + size - 1
        int first = 0;
        bool ended = false;
        int expected = 0;
        int peak = 0;
    };
    void requireTable(const char* what) const;
    const std::vector<Value>* heldRow(int row) const;

    std::shared_ptr<Cursor> m_cursor;
    QStringList m_columns;
    QHash<QString, int> m_index; // upper-case name -> column
    std::vector<std::vector<Value>> m_rows;
};

} // namespace report
