#pragma once

// A multi-column detail: consecutive rows that belong together (the same values in
// the key columns) printed as cells flowing left to right across N columns of one
// detail band, then down to the next band, as a yearly grid of months four to a line.
//
//   report::DataSource grade = report::packCells(linhas, {"MATRICULA"}, 4);
//   report::addCells(detalhe, 4, 45, {{report::Element::column("MES", r1)}, {{}, valor}});
//
// packCells reads its rows forward (a cursor stays a cursor); each packed row keeps the
// columns of its first cell under their own names (for groups and headers), every
// cell's columns as "NAME#k" (k from 1) and the number of its cells in "#CELLS".

#include "platform/report/Definition.h"

#include <functional>

namespace report {

// The column of cell `cell` (from 1) of a packed row.
QString cellColumn(const QString& column, int cell);
// The number of cells of a packed row.
int cellCount(const DataSource& packed, int row);

// One cell of a packed row, as a cell element reads it.
struct CellRow
{
    const DataSource& data;
    int row;
    int cell; // from 1
    const Value& value(const QString& column) const { return data.value(row, cellColumn(column, cell)); }
};
using CellFunction = std::function<Value(const CellRow&)>;

// An element of a cell: its look with the rectangle relative to the cell; its value is
// `value` when set, else the cell's column `look.field` (Field) or the caption (Label).
// An empty cell prints none of its elements.
struct CellElement
{
    Element look;
    CellFunction value;
};

// Up to `cells` consecutive rows with equal `keys` packed into one row.
DataSource packCells(const DataSource& rows, const QStringList& keys, int cells);

// Adds the elements of `cells` cells, each `cellWidth` mm to the right of the one before.
void addCells(Band& band, int cells, double cellWidth, const QList<CellElement>& cell);

// A row function over a packed row: the sum of `f` over its cells (nulls skipped).
RowFunction sumOfCells(CellFunction f);

} // namespace report
