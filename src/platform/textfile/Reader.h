#pragma once
// Reading back the files banks, partners and courts send: Windows-1252 text, lines ended by
// CR LF or LF, fields by position counted from 1, or ";"-delimited lines.
//
// A reader of a layout reads the whole file once to check it, gathering every problem as
// "Linha 7: ..." (LineErrors), and only when there is none reads it again to do its work, so
// a bad file changes nothing:
//
//   textfile::Reader r(caminho);               // Error when the file cannot be opened
//   textfile::LineErrors erros;
//   for (textfile::Line l; r.next(l);)
//       if (!textfile::wholeNumber(l.field(1, 3)))
//           erros.add(l.number, QStringLiteral("código do banco inválido"));
//   if (!erros.isEmpty()) { mostrar(erros.text()); return; }
//   r.rewind();
//   ...
//
// Lines are read one at a time: memory does not grow with the file.

#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QIODevice;

namespace textfile {

struct Line
{
    qint64 number = 0; // from 1
    QString text;      // without its line end

    // `width` characters from position `start` (from 1); a line ending before the field gives what
    // it has of it, empty when it ends before `start`.
    QString field(int start, int width) const;
};

class Reader
{
public:
    // Opens the file; an Error with the operator's message when it cannot be read.
    explicit Reader(const QString& path);
    // Reads the bytes given (a file already in memory; the fuzz tests).
    static Reader fromBytes(const QByteArray& bytes);
    ~Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;

    // The next line; false at the end of the file. A line end is LF or CR LF; a last line
    // without one is read too, an empty tail after the last line end is not a line.
    bool next(Line& line);
    // Back to the first line.
    void rewind();

private:
    Reader() = default;
    std::unique_ptr<QIODevice> m_device;
    QString m_path;
    qint64 m_number = 0;
};

// The problems found in the lines of a file, in the order found.
class LineErrors
{
public:
    void add(qint64 line, const QString& message);
    bool isEmpty() const { return m_messages.isEmpty(); }
    int count() const { return int(m_messages.size()); }
    // "Linha 7: ...", one per problem.
    const QStringList& messages() const { return m_messages; }
    // The first `max` messages, one per line ("\r" between them), and how many more there are.
    QString text(int max = 20) const;

private:
    QStringList m_messages;
};

// The running total of the amounts a file's lines carry, counted without their signs, kept by
// the pass that checks the file: an amount that would take it beyond the money type's range is
// its line's error, so every later sum of the same amounts (totals, subtotals) fits.
class AmountTotal
{
public:
    // Adds the amount; false, with the line's error added, when it does not fit.
    bool add(qint64 line, sys::Currency amount, LineErrors& errors);
    sys::Currency value() const { return sys::Currency::fromRaw(m_raw); }

private:
    std::int64_t m_raw = 0;
};

// ------------------------------------------------------------------ field readers
// Each gives nullopt for a text that is not what the field should hold.

// Digits only, blanks around allowed; an empty or blank text is no number.
std::optional<qint64> wholeNumber(const QString& text);
// Whole cents as digits (blanks around allowed), as a currency amount ("000000012345" -> 123.45);
// nullopt too for an amount beyond the money type's range.
std::optional<sys::Currency> centsAmount(const QString& text);
// A day of the calendar in the given form ("31012024").
std::optional<QDate> dateField(const QString& text, DateForm form = DateForm::DDMMYYYY);

// ------------------------------------------------------------------ delimited lines

// Splits a line of delimited text as the return and import files have always been read:
// - `delimiter` (";") separates fields; an empty field between two delimiters counts, and a
//   delimiter ending the line adds an empty last field;
// - blanks (any character up to U+0020) outside quotes separate fields too and are dropped
//   around them, so a field holding blanks must be quoted; a blank line has no field;
// - `quote` ('"') opens a quoted field, in which a doubled quote is one quote character; the
//   field ends at the closing quote (text right after it starts another field); a quote that is
//   never closed takes the rest of the line.
QStringList splitDelimited(const QString& line, QChar delimiter = u';', QChar quote = u'"');

} // namespace textfile
