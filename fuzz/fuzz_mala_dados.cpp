// libFuzzer entry for the reader of mail-merge data files: the bytes read as a
// ";" file with small caps. Every input must be read or refused with CsvError,
// every row read must have the header's column count, and no more rows than
// the cap may be held.
#include "platform/office/MailMerge.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    office::CsvLimits limits;
    limits.maxColumns = 64;
    limits.maxValueBytes = 4096;
    limits.maxFileBytes = 1 << 20;
    limits.maxRows = 5000;
    try {
        const office::MergeRows rows = office::readMergeRows(buffer, limits);
        if (rows.size() > limits.maxRows)
            std::abort();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows.row(i).size() != rows.columns.size())
                std::abort();
    } catch (const office::CsvError&) {
    }
    return 0;
}
