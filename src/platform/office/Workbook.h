#pragma once
// A spreadsheet workbook written cell by cell with typed values: sheets, and in
// each cell a text, a date, a whole number, a decimal amount with its number
// format, or nothing. The library keeps the cells until commit(), which writes
// the workbook under a temporary name beside the target and renames it over the
// target: a failed or abandoned workbook leaves no file, and an earlier file of
// that name as it was.
//
//   office::Workbook wb(path);
//   const int s = wb.addSheet(QStringLiteral("Folha"));
//   wb.setText(s, 0, 0, QStringLiteral("MATRICULA"));
//   wb.setDecimal(s, 1, 3, valor, QStringLiteral("#,##0.00"));
//   if (!wb.commit(&erro)) ...
//
// Rows and columns count from 0. The first failure is kept; later calls do
// nothing and commit() reports it.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>

namespace office {

class Workbook
{
public:
    explicit Workbook(const QString& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new sheet; its index, or -1 after a failure (a name longer than 31
    // characters, with one of []:*?/\ or already used is a failure).
    int addSheet(const QString& name);

    void setText(int sheet, int row, int column, const QString& text);
    // A text in bold (titles).
    void setBoldText(int sheet, int row, int column, const QString& text);
    // A date shown as `format` ("dd/mm/yyyy" by default); an invalid date leaves the cell empty.
    void setDate(int sheet, int row, int column, const QDate& date, const QString& format = {});
    void setInteger(int sheet, int row, int column, std::int64_t value);
    // A decimal amount shown with `format` (a spreadsheet number format such as "#,##0.00").
    void setDecimal(int sheet, int row, int column, sys::Currency value, const QString& format);
    // Nothing in the cell (a cell never set is empty as well).
    void setEmpty(int sheet, int row, int column);
    // The width of a column, in characters.
    void setColumnWidth(int sheet, int column, double width);

    // Writes the file. False, with the reason in `error`, when anything failed;
    // the target is then left as it was. A second call fails.
    bool commit(QString* error = nullptr);

    bool failed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace office
