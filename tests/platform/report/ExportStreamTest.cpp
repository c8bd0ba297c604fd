// Exports of long runs: the text, HTML, spreadsheet and rich-text files are written as the pages
// are read from the page store, under a temporary name; a stopped run leaves no file.

#include "PayslipFixture.h"

#include "platform/report/Export.h"
#include "platform/report/Layout.h"
#include "platform/report/Painter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace export_stream_test {

namespace {

using namespace report;
using namespace report_fixtures;

// A field of /proc/self/status in KB (Linux).
long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// How far the resident memory rose above its level before `run`, in KB: the kernel's
// high-water mark, reset first; where it cannot be reset, the level seen at each page.
long peakGrowthKb(const std::function<void(const Progress&)>& run)
{
    const long before = statusKb("VmRSS:");
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool hwm = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    long sampled = before;
    const Progress watch{[&](int, int) {
        sampled = std::max(sampled, statusKb("VmRSS:"));
        return true;
    }};
    run(watch);
    return (hwm ? std::max(sampled, statusKb("VmHWM:")) : sampled) - before;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray zipEntry(const QString& archive, const QString& entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    return p.waitForFinished(60000) && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// Size and SHA-256 of a file's bytes, as "size sha256".
QString digest(const QByteArray& bytes)
{
    return QStringLiteral("%1 %2").arg(bytes.size()).arg(
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
}

TEST(ExportStream, ALongStoredRunWritesTheFilesTheWholeTextExportWrote)
{
    // 2,000 payslip-like pages in the page store. The digests are those of the files the
    // export wrote when it built the whole text (or sheet) in memory before writing it.
    const auto rows = payslipRows(2000);
    const Document doc = layout(payslipReport(), cursorOver(rows), nullptr, PageStorage::TemporaryFile);
    ASSERT_EQ(doc.pageCount(), 2000);
    QTemporaryDir dir;
    TextExportOptions sheets;
    sheets.formFeedBetweenPages = true;
    sheets.pageHeadersOnce = true;
    struct Case
    {
        const char* file;
        std::function<bool(const QString&, QString*, const Progress*)> write;
        const char* digest;
        long boundKb; // rise of resident memory allowed while writing
    };
    const Case cases[] = {
        {"folha.txt", [&](const QString& p, QString* e, const Progress* g) { return writeText(doc, p, e, {}, g); },
         "3168820 ab6f45e920f4c9d76330cdc7ac586449232374911510f0fcf16e11a946a8481a", 2048},
        {"folha-ff.txt", [&](const QString& p, QString* e, const Progress* g) { return writeText(doc, p, e, sheets, g); },
         "2381214 a2f8ae712461e27b1646065b756f36e6d676285c7e41f86ab8580956014c491f", 2048},
        {"folha.html", [&](const QString& p, QString* e, const Progress* g) { return writeHtml(doc, p, e, g); },
         "31443693 e3c0906d2b1ee51ee73fc1264074443f6a03b3519aae2b6fb455488710915d3f", 4096},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        int lastPage = 0, total = 0;
        QString error;
        bool ok = false;
        const long grew = peakGrowthKb([&](const Progress& watch) {
            const Progress counted{[&](int done, int of) {
                lastPage = done;
                total = of;
                return watch.go(done, of);
            }};
            ok = c.write(path, &error, &counted);
        });
        ASSERT_TRUE(ok) << c.file << ": " << error.toStdString();
        EXPECT_EQ(digest(fileBytes(path)), QString::fromLatin1(c.digest)) << c.file;
        EXPECT_EQ(lastPage, 2000) << c.file;
        EXPECT_EQ(total, 2000) << c.file;
        // The whole text of these files is 2.4 to 31 MB (twice that as a QString): the
        // writer holds a page at a time.
        EXPECT_LT(grew, c.boundKb) << c.file << " grew " << grew << " KB";
    }
    // The small-document helpers give the same text.
    EXPECT_EQ(digest(exportText(doc).toUtf8()), QString::fromLatin1(cases[0].digest));

    // The spreadsheet: the same cells, strings and columns as when every page was held.
    QString error;
    const QString xlsx = dir.filePath(QStringLiteral("folha.xlsx"));
    ASSERT_TRUE(writeXlsx(doc, xlsx, &error)) << error.toStdString();
    EXPECT_EQ(digest(zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"))),
              QStringLiteral("5522011 9acc3a0b5d6328ac10551d288afc5ba955ad9218aeef5eaedc6a122652fa5ab3"));
    EXPECT_EQ(digest(zipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml"))),
              QStringLiteral("120315 fa725e660b42e815d6869ecfc206c37f3071a06323674093be3c15582b085467"));
    // Its owner's alone: a report lists persons' pay.
    EXPECT_EQ(QFile::permissions(xlsx) & (QFileDevice::ReadOwner | QFileDevice::ReadOther), QFileDevice::ReadOwner);
}

TEST(ExportStream, AStoppedExportLeavesNoFileAndKeepsAnEarlierOne)
{
    const auto rows = payslipRows(40);
    const Document doc = layout(payslipReport(), cursorOver(rows), nullptr, PageStorage::TemporaryFile);
    using Writer = std::function<bool(const QString&, QString*, const Progress*)>;
    const std::pair<const char*, Writer> writers[] = {
        {"txt", [&](const QString& p, QString* e, const Progress* g) { return writeText(doc, p, e, {}, g); }},
        {"html", [&](const QString& p, QString* e, const Progress* g) { return writeHtml(doc, p, e, g); }},
        {"xlsx", [&](const QString& p, QString* e, const Progress* g) { return writeXlsx(doc, p, e, g); }},
        {"rtf", [&](const QString& p, QString* e, const Progress* g) { return writeRtf(doc, p, e, g); }},
    };
    for (const auto& [suffix, write] : writers) {
        // Stopped at page 5 of the first read, and at the last page of the last read.
        for (const bool late : {false, true}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("relatorio.") + QString::fromLatin1(suffix));
            int seen = 0;
            const Progress stop{[&](int done, int total) {
                seen = done;
                return late ? done < total : done < 5;
            }};
            QString error;
            EXPECT_FALSE(write(path, &error, &stop)) << suffix;
            EXPECT_EQ(error, cancelledText()) << suffix;
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << suffix << " late " << late;
            // The spreadsheet and the rich text read the pages twice.
            const bool twice = QString::fromLatin1(suffix) == u"xlsx" || QString::fromLatin1(suffix) == u"rtf";
            EXPECT_EQ(seen, late ? (twice ? 80 : 40) : 5) << suffix;

            // An earlier file of that name stays as it was.
            {
                QFile earlier(path);
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                earlier.write("anterior");
            }
            EXPECT_FALSE(write(path, &error, &stop));
            EXPECT_EQ(fileBytes(path), QByteArray("anterior")) << suffix;
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << suffix;
            // Run to the end, it replaces it, for its owner alone (reports list persons' pay).
            const mode_t umaskAnterior = ::umask(022);
            const bool escrito = write(path, &error, nullptr);
            ::umask(umaskAnterior);
            ASSERT_TRUE(escrito) << suffix << ": " << error.toStdString();
            EXPECT_NE(fileBytes(path), QByteArray("anterior")) << suffix;
            EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                      QFile::ReadOwner | QFile::WriteOwner)
                << suffix;
        }
    }
}

TEST(ExportStream, APdfIsItsOwnersAlone)
{
    const auto rows = payslipRows(3);
    const Document doc = layout(payslipReport(), cursorOver(rows), nullptr, PageStorage::TemporaryFile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    QString error;
    const mode_t umaskAnterior = ::umask(022);
    const bool escrito = writePdf(doc, path, &error);
    ::umask(umaskAnterior);
    ASSERT_TRUE(escrito) << error.toStdString();
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

} // namespace export_stream_test
