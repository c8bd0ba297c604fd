#include "platform/office/CsvReader.h"

#include "platform/system/Cp1252.h"

#include <QBuffer>

namespace office {

CsvReader::CsvReader(QIODevice& device, CsvLimits limits) : m_device(device), m_limits(limits) {}

int CsvReader::readByte()
{
    if (m_pos >= m_buffer.size()) {
        if (m_ended)
            return -1;
        m_buffer = m_device.read(64 * 1024);
        m_pos = 0;
        if (m_buffer.isEmpty()) {
            m_ended = true;
            return -1;
        }
    }
    if (++m_consumed > m_limits.maxFileBytes)
        fail(QStringLiteral("arquivo maior que o limite de %1 bytes").arg(m_limits.maxFileBytes));
    return static_cast<unsigned char>(m_buffer.at(m_pos++));
}

void CsvReader::fail(const QString& what) const
{
    throw CsvError(QStringLiteral("Arquivo de dados inválido na linha %1: %2.").arg(m_recordLine).arg(what));
}

bool CsvReader::next(QStringList& record)
{
    record.clear();
    QByteArray value;
    bool quoted = false;      // inside a quoted value
    bool wasQuoted = false;   // the current value was quoted and its quote closed
    bool any = false;         // something of this record was read
    m_recordLine = m_line;

    auto endValue = [&]() {
        if (record.size() >= m_limits.maxColumns)
            fail(QStringLiteral("mais de %1 colunas").arg(m_limits.maxColumns));
        record.append(sys::fromCp1252(value));
        value.clear();
        wasQuoted = false;
    };
    auto put = [&](char c) {
        if (value.size() >= m_limits.maxValueBytes)
            fail(QStringLiteral("valor maior que %1 bytes").arg(m_limits.maxValueBytes));
        value.append(c);
    };

    for (;;) {
        const int b = readByte();
        if (b < 0) {
            if (quoted)
                fail(QStringLiteral("aspas sem fechamento"));
            if (!any)
                return false;
            endValue();
            return true;
        }
        const char c = char(b);
        if (quoted) {
            if (c == '"') {
                // A doubled quote is one quote; a single one closes the value.
                const int n = readByte();
                if (n == '"') {
                    put('"');
                    continue;
                }
                quoted = false;
                wasQuoted = true;
                if (n < 0) {
                    endValue();
                    return true;
                }
                if (n == ';') {
                    endValue();
                    continue;
                }
                if (n == '\r' || n == '\n') {
                    if (n == '\r') {
                        const int lf = readByte();
                        if (lf >= 0 && lf != '\n') {
                            m_pos--;
                            m_consumed--;
                        }
                    }
                    ++m_line;
                    endValue();
                    return true;
                }
                fail(QStringLiteral("texto depois das aspas de fechamento"));
            }
            if (c == '\n')
                ++m_line;
            put(c);
            continue;
        }
        any = true;
        if (c == ';') {
            endValue();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r') {
                const int lf = readByte();
                if (lf >= 0 && lf != '\n') {
                    m_pos--;
                    m_consumed--;
                }
            }
            ++m_line;
            endValue();
            return true;
        } else if (c == '"' && value.isEmpty() && !wasQuoted) {
            quoted = true;
        } else {
            if (wasQuoted)
                fail(QStringLiteral("texto depois das aspas de fechamento"));
            put(c);
        }
    }
}

std::vector<QStringList> readCsv(const QByteArray& bytes, CsvLimits limits)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, limits);
    std::vector<QStringList> records;
    QStringList record;
    while (reader.next(record))
        records.push_back(record);
    return records;
}

} // namespace office
