#pragma once
// Reading back the files banks, partners and courts send: Windows-1252 text, lines ended by
// CR LF or LF, fields by position counted from 1, or ";"-delimited lines.
//
// A reader of a layout reads the whole file once to check it, gathering every problem as
// "Linha 7: ..." (LineErrors), and only when there is none reads it again to do its work, so
// a bad file changes nothing:
//
//   textfile::Reader r(caminho, kMaxBytes);    // Error when the file cannot be opened
//   textfile::LineErrors erros;
//   for (textfile::Line l; r.next(l);)
//       if (!textfile::wholeNumber(l.field(1, 3)))
//           erros.add(l.number, QStringLiteral("código do banco inválido"));
//   if (!erros.isEmpty()) { mostrar(erros.text()); return; }
//   r.rewind();
//   ...
//
// Lines are read one at a time: memory does not grow with the file. The file is opened once
// (sys::InputFile): an ordinary file within the size its format allows, said by its reader; a
// line longer than kMaxLineLength characters (or the reader's own limit) is an Error, found after
// reading no more of it than the limit, so a file without line ends never becomes one huge line.
// The file is read in blocks into one buffer kept for the whole reading, and a line's text is
// decoded into the Line given (its storage reused when the caller kept no copy of it): reading a
// line costs no system call and, most of the time, no allocation of its own.

#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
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

// A line's bytes as the file holds them (Windows-1252), without its line end: for a reader that
// takes a few fields of long lines and need not decode the rest. The bytes lie in the reader's
// buffer and are valid until its next read.
struct LineBytes
{
    qint64 number = 0; // from 1
    QByteArrayView bytes;

    // `width` bytes from position `start` (from 1), cut as Line::field cuts a line's text.
    QByteArrayView raw(int start, int width) const
    {
        if (start < 1 || width <= 0 || start > bytes.size())
            return {};
        return bytes.sliced(start - 1, std::min<qsizetype>(width, bytes.size() - (start - 1)));
    }
    // The same, decoded.
    QString field(int start, int width) const;
};

// 64 Ki characters: the widest layout read (the school census's delimited rows, a few thousand
// characters; bank returns 240 or 400) is far below it, and a line at the limit costs a fraction
// of a megabyte.
inline constexpr int kMaxLineLength = 64 * 1024;

class Reader
{
public:
    // Opens the file; an Error with the operator's message when it cannot be read, is not an
    // ordinary file or holds more than `maxBytes`, the limit of its format.
    Reader(const QString& path, qint64 maxBytes, int maxLineLength = kMaxLineLength);
    // Reads the bytes given (a file already in memory; the fuzz tests).
    static Reader fromBytes(const QByteArray& bytes, int maxLineLength = kMaxLineLength);
    ~Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;

    // The next line; false at the end of the file. A line end is LF or CR LF; a last line
    // without one is read too, an empty tail after the last line end is not a line. An Error for
    // a line longer than the limit or a file that grew past its own.
    bool next(Line& line);
    // The same line as its bytes, not decoded.
    bool next(LineBytes& line);
    // Back to the first line.
    void rewind();
    // How many lines there are, counted from the first under the same limits (for a progress
    // bar, through the one descriptor); the reader is back at its first line after.
    qint64 countLines();
    // The bytes of the file as opened (a reader that keeps every line makes room for them at once).
    qint64 size() const;
    // The file's name as given (empty for bytes already in memory).
    const QString& path() const { return m_path; }

private:
    Reader() = default;
    // The next line's bytes, without its line end, in `m_buffer` or `m_long`; false at the end.
    bool nextBytes(const char*& data, qsizetype& size);
    // Reads the next block into the buffer; false at the end of the file.
    bool fill();
    [[noreturn]] void lineTooLong() const;

    std::unique_ptr<QIODevice> m_device;
    QString m_path;
    qint64 m_number = 0;
    qint64 m_maxBytes = 0;   // 0: no size limit (bytes already in memory)
    int m_maxLineLength = kMaxLineLength;
    QByteArray m_buffer;     // the block read, allocated once
    qsizetype m_pos = 0;     // the first byte of it not yet given
    qsizetype m_end = 0;     // the end of what the block holds
    qint64 m_read = 0;       // bytes read from the device since the start
    QByteArray m_long;       // a line that runs across blocks, put together (kept for the next)
};

// The whole of a file for the readers that take it at once (its bytes, as they are): opened
// once, an ordinary file within `maxBytes`, and no line (ended by LF, CR LF or a lone CR) longer
// than `maxLineLength` characters. An Error with the operator's message otherwise.
QByteArray readWholeFile(const QString& path, qint64 maxBytes, int maxLineLength = kMaxLineLength);

// The problems found in the lines of a file, in the order found. Only the first kShown messages
// are kept, the ones shown; the rest are counted: a file of millions of bad lines costs no more
// than one of twenty.
class LineErrors
{
public:
    static constexpr int kShown = 20;

    void add(qint64 line, const QString& message);
    bool isEmpty() const { return m_count == 0; }
    // Every problem found, the ones not kept too.
    qint64 count() const { return m_count; }
    // "Linha 7: ...", the first kShown problems.
    const QStringList& messages() const { return m_messages; }
    // The messages kept, one per line ("\r" between them), and how many more there are
    // ("… e mais 49.999.980 linhas com erro").
    QString text() const;

private:
    QStringList m_messages;
    qint64 m_count = 0;
};

// "… e mais 49.999.980 linhas com erro": the bad lines a bounded list left out.
QString moreLinesWithErrors(qint64 more);
// The same of lines that were kept but told of ("com aviso").
QString moreLines(qint64 more, QStringView what);

// The report of a file's bad lines, each bad line giving one report line or a few: the report
// lines of the first bad lines are kept while they fit in `maxLines`, the bad lines after them
// only counted, so a file of millions of bad lines costs no more than a report's worth. The
// lines told of may be warnings instead (`what` "com aviso": "… e mais 12 linhas com aviso").
class BadLinesReport
{
public:
    static constexpr int kMaxLines = 1000;

    explicit BadLinesReport(int maxLines = kMaxLines, QStringView what = u"com erro")
        : m_maxLines(maxLines), m_what(what.toString())
    {
    }
    // The report lines of one bad line (none: the line was sound).
    void add(const QStringList& lines);
    void add(const QString& line);
    // One bad line whose report line (or lines, never none) `make()` gives, made only while the
    // report keeps lines: a bad line past the kept ones is counted without making its text.
    template <class Make>
    void addMade(Make&& make)
    {
        if (m_counted > 0) {
            ++m_count;
            ++m_counted;
        } else {
            add(make());
        }
    }
    bool isEmpty() const { return m_count == 0; }
    // Every bad line, the ones left out too.
    qint64 count() const { return m_count; }
    // The lines kept and, when bad lines were left out, "… e mais N linhas com erro" (or `what`).
    QStringList lines() const;
    // The lines kept, and how many bad lines were left out after them.
    const QStringList& kept() const { return m_lines; }
    qint64 leftOut() const { return m_counted; }

private:
    // Counts one bad line; true when its `n` report lines are to be kept.
    bool keeps(qsizetype n);

    QStringList m_lines;
    qint64 m_count = 0;
    qint64 m_counted = 0; // bad lines left out
    int m_maxLines = kMaxLines;
    QString m_what;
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
