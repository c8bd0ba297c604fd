#pragma once
// Reader of the ";" data files a mail merge binds: Windows-1252 text, values
// optionally between double quotes (a quote inside a quoted value doubled),
// lines ended by CR LF or LF. A quoted value may hold line breaks and ";".
//
// The file comes from outside (an operator may edit it by hand), so the reader
// is bounded: a value, a record's column count and the file's size have caps,
// and a broken file is refused with a message naming the line.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace office {

class CsvError : public std::runtime_error
{
public:
    explicit CsvError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct CsvLimits
{
    // 256 MB: the mail-merge data the program writes and reads back (a row of a person's fields,
    // under a kilobyte, for each of a large entity's 100.000 bonds) stays well under it.
    std::int64_t maxFileBytes = std::int64_t(256) << 20;
    int maxValueBytes = 1 << 20;
    int maxColumns = 4096;
    // The records a reader that keeps them all takes (the mail merge's rows, each a copy of the
    // template): the program's own data file has one per bond, a large entity's 100.000.
    qsizetype maxRows = 1'000'000;
};

class CsvReader
{
public:
    // Reads from `device` (open for reading); the device must outlive the reader.
    explicit CsvReader(QIODevice& device, CsvLimits limits = {});

    // The next record; false at the end of the data. A blank last line is no
    // record. Throws CsvError for an unterminated quote, text after a closing
    // quote, or a cap exceeded.
    bool next(QStringList& record);
    // The line the last record began on (1-based).
    int line() const { return m_recordLine; }

private:
    int readByte();
    [[noreturn]] void fail(const QString& what) const;

    QIODevice& m_device;
    CsvLimits m_limits;
    QByteArray m_buffer;
    int m_pos = 0;
    std::int64_t m_consumed = 0;
    int m_line = 1;
    int m_recordLine = 0;
    bool m_ended = false;
};

// The whole of a small data: every record of `bytes` (the header first).
std::vector<QStringList> readCsv(const QByteArray& bytes, CsvLimits limits = {});

} // namespace office
