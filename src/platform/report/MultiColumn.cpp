#include "platform/report/MultiColumn.h"

#include <memory>
#include <stdexcept>

namespace report {

QString cellColumn(const QString& column, int cell)
{
    return column + u'#' + QString::number(cell);
}

int cellCount(const DataSource& packed, int row)
{
    const Value& v = packed.value(row, QStringLiteral("#CELLS"));
    const auto* n = std::get_if<std::int64_t>(&v);
    return n ? int(*n) : 0;
}

DataSource packCells(const DataSource& rows, const QStringList& keys, int cells)
{
    if (cells < 1)
        throw std::invalid_argument("packCells: at least one cell");
    const QStringList source = rows.columns();
    QStringList columns = source;
    for (int k = 1; k <= cells; ++k)
        for (const QString& c : source)
            columns << cellColumn(c, k);
    columns << QStringLiteral("#CELLS");

    std::vector<int> keyIndex;
    for (const QString& k : keys) {
        const int i = rows.columnIndex(k);
        if (i < 0)
            throw std::invalid_argument("packCells: unknown key column " + k.toStdString());
        keyIndex.push_back(i);
    }
    const int width = int(source.size());
    auto next = std::make_shared<int>(0);
    RowReader reader = [rows, next, keyIndex, width, cells](std::vector<Value>& out) {
        auto key = [&rows, &keyIndex](int r) {
            QStringList k;
            for (int i : keyIndex)
                k << keyText(rows.value(r, i));
            return k;
        };
        int r = *next;
        if (!rows.hasRow(r))
            return false;
        out.assign(size_t(width) * size_t(cells + 1) + 1, Value());
        for (int c = 0; c < width; ++c)
            out[size_t(c)] = rows.value(r, c);
        const QStringList first = key(r);
        int n = 0;
        while (n < cells && rows.hasRow(r) && (n == 0 || key(r) == first)) {
            for (int c = 0; c < width; ++c)
                out[size_t(width) * size_t(n + 1) + size_t(c)] = rows.value(r, c);
            ++n;
            ++r;
        }
        out.back() = std::int64_t(n);
        *next = r;
        rows.release(r - 1);
        return true;
    };
    if (!rows.isCursor()) {
        DataSource table(columns);
        std::vector<Value> row;
        while (reader(row))
            table.appendRow(row);
        return table;
    }
    return DataSource::cursor(columns, reader);
}

void addCells(Band& band, int cells, double cellWidth, const QList<CellElement>& cell)
{
    for (int k = 1; k <= cells; ++k)
        for (const CellElement& ce : cell) {
            Element e = ce.look;
            e.rect.translate(cellWidth * (k - 1), 0);
            if (e.kind == ElementKind::Line || e.kind == ElementKind::Box || e.kind == ElementKind::Image) {
                band.add(e);
                continue;
            }
            const Element look = ce.look;
            const CellFunction f = ce.value;
            e.kind = ElementKind::Expression;
            e.expression = [k, look, f](const DataSource& ds, int row) -> Value {
                if (k > cellCount(ds, row))
                    return Value();
                if (f)
                    return f(CellRow{ds, row, k});
                if (look.kind == ElementKind::Label)
                    return look.text;
                return ds.value(row, cellColumn(look.field, k));
            };
            if (e.name.isEmpty() == false)
                e.name += u'#' + QString::number(k);
            band.add(e);
        }
}

RowFunction sumOfCells(CellFunction f)
{
    return [f](const DataSource& ds, int row) {
        Value total;
        const int n = cellCount(ds, row);
        for (int k = 1; k <= n; ++k)
            total = addValues(total, f(CellRow{ds, row, k}));
        return total;
    };
}

} // namespace report
