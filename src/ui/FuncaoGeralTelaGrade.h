#pragma once
// Sorting a data grid by a clicked column title (Grid_Ordena_e_PintaTitulo).
//
// The sort indexes belong to the grid's dataset, one per field name with its
// direction, as on a client dataset: they outlive the grid and a re-opening
// of the dataset. The first click on a column sorts ascending, the next
// click on the same column descending, and so on; a click on a column sorted
// before (but not the current one) sorts by it again in the direction it had.
// The titles of the columns whose field name contains the sorted field's name
// are painted blue, the others in the window-text colour.

#include <QColor>
#include <QList>

namespace ui {

class DBGrid;

// Sorts the grid's dataset by the field of the column (a grid column index).
// False, doing nothing, when the grid has no open dataset, the column is out
// of range or its field is calculated. When the dataset cannot be sorted by
// the field it goes back to the order its rows were read in ("DEFAULT_ORDER")
// and no title is blue. True when it acted. A dataset that cannot leave its
// pending edit raises, as any scroll of it does.
bool Grid_Ordena_e_PintaTitulo(DBGrid& grid, int coluna);

// The grid columns whose titles are painted blue.
QList<int> TitulosDestacados(const DBGrid& grid);

// The colour the title of a grid column is painted in.
QColor CorTitulo(const DBGrid& grid, int coluna);

} // namespace ui
