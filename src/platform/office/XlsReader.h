#pragma once
// Reads the cells of the first worksheet of a legacy Excel workbook (.xls,
// BIFF5/BIFF8) through libfreexl: typed values by row and column, from 0.
// The library runs in a child process (a malformed workbook can make it read
// out of bounds), which hands the sheet over whole; the reader then holds the
// cells (at most 65,536 rows of 256 columns) and nothing stays open.

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace office {

// A workbook that cannot be opened or read; the text is for the operator.
class XlsError : public std::runtime_error
{
public:
    explicit XlsError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

struct XlsCell
{
    enum class Kind { Empty, Integer, Number, Text, Date, DateTime, Time };
    Kind kind = Kind::Empty;
    std::int64_t integer = 0;   // Integer
    double number = 0;          // Number
    QString text;               // Text, and Date ("YYYY-MM-DD"), DateTime, Time as the library gives them

    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty()); }
    // The value as text: integers in plain digits, numbers with "." and no
    // needless zeros ("12.5", "3"), texts as they are.
    QString toText() const;
    // The value as a number: numbers as they are, texts read with "," or "."
    // as the decimal separator; false when it is not one.
    bool toNumber(double& out) const;
};

// 32 MB: the workbooks read (the time clock's sheet: one row of a few cells per bond) fill at
// most a BIFF8 sheet's 65.536 rows, a few megabytes; a larger .xls is not one of them.
inline constexpr qint64 kMaxBytesPlanilhaXls = qint64(32) << 20;
// 256 MB: what the cells of one sheet may come to as the child hands them over (a few times the
// largest workbook's texts); more is a crafted sheet repeating one long text in every cell.
inline constexpr qint64 kMaxBytesCelulasXls = qint64(256) << 20;

class XlsReader
{
public:
    // Opens the workbook and selects its first worksheet; XlsError when the
    // file is missing, not an ordinary file, larger than kMaxBytesPlanilhaXls,
    // not a workbook, encrypted or has no worksheet, or when its cells come to
    // more than kMaxBytesCelulasXls.
    explicit XlsReader(const QString& path);
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    std::uint32_t rows() const { return m_rows; }
    std::uint16_t columns() const { return m_columns; }
    // The cell at (row, column), from 0; out of the sheet: empty.
    XlsCell cell(std::uint32_t row, std::uint16_t column) const;

private:
    std::uint32_t m_rows = 0;
    std::uint16_t m_columns = 0;
    QString m_path;
    std::vector<XlsCell> m_cells;
};

} // namespace office
