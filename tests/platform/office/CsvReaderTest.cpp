#include "platform/office/CsvReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using office::CsvError;
using office::CsvLimits;
using office::readCsv;

namespace csv_reader_test {

TEST(CsvReader, ReadsWhatTheExportWrites)
{
    const struct
    {
        QByteArray bytes;
        std::vector<QStringList> records;
    } cases[] = {
        {"\"A\";\"B\"\r\n\"1\";\"2\"", {{"A", "B"}, {"1", "2"}}},
        {"\"A\";\"B\"\r\n\"1\";\"2\"\r\n", {{"A", "B"}, {"1", "2"}}},
        {"A;B\n1;\n", {{"A", "B"}, {"1", ""}}},
        {"\"a \"\"b\"\"\";\"x;y\"\r\n", {{"a \"b\"", "x;y"}}},
        {"\"linha1\r\nlinha2\";z\r\n", {{"linha1\r\nlinha2", "z"}}},
        {"\"\";\"\"\r\n", {{"", ""}}},
        {"\"S\xe3o Jo\xe3o\";\x80\r\n", {{QString::fromUtf8("São João"), QString::fromUtf8("€")}}},
        {"", {}},
        {"1234,50;\"X\"\r", {{"1234,50", "X"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readCsv(c.bytes), c.records) << c.bytes.toStdString();
}

TEST(CsvReader, RefusesBrokenOrOversizedData)
{
    CsvLimits small;
    small.maxColumns = 3;
    small.maxValueBytes = 8;
    const struct
    {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"\"A\"\r\n\"aberta", "Arquivo de dados inválido na linha 2: aspas sem fechamento."},
        {"\"A\"x;B", "Arquivo de dados inválido na linha 1: texto depois das aspas de fechamento."},
        {"a;b;c;d", "Arquivo de dados inválido na linha 1: mais de 3 colunas."},
        {"123456789", "Arquivo de dados inválido na linha 1: valor maior que 8 bytes."},
    };
    for (const auto& c : cases) {
        try {
            readCsv(c.bytes, small);
            ADD_FAILURE() << c.bytes.toStdString();
        } catch (const CsvError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    CsvLimits tiny;
    tiny.maxFileBytes = 4;
    EXPECT_THROW(readCsv("a;b;c;d", tiny), CsvError);
}

} // namespace csv_reader_test

namespace csv_reader_test {

// Bounded mutation test (run under AddressSanitizer by scripts/fuzz).
TEST(CsvReaderMutation, MutatedDataIsReadOrRefused)
{
    std::mt19937 rng(157);
    const QByteArray seed = "\"NOME\";\"CARGO\";\"SALARIO\"\r\n\"Ana \"\"B\"\"\";\"x;y\";1234,50\r\n\"C\r\nD\";\"\";\r\n";
    int read = 0, refused = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = seed;
        for (int k = 0, n = 1 + int(rng() % 6); k < n; ++k) {
            const auto at = qsizetype(rng() % std::uint32_t(bytes.size()));
            const char pick[] = {'"', ';', '\r', '\n', char(rng())};
            bytes[at] = pick[rng() % 5];
        }
        try {
            for (const auto& r : readCsv(bytes))
                EXPECT_LE(r.size(), CsvLimits{}.maxColumns);
            ++read;
        } catch (const CsvError&) {
            ++refused;
        }
    }
    std::printf("mutated data files: %d read, %d refused\n", read, refused);
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

} // namespace csv_reader_test
