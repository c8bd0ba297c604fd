// The report layer over a long run of payslip-like pages, against the raw Firebird
// rate of the same rows measured in the same run:
//   raw:    the rows' statement read to the end, every column converted to a report
//           value (data::linhaRelatorio);
//   stored: the same statement as a forward cursor (data::cursorRelatorio), laid out
//           into the page store, then the PDF written from the store;
//   memory: the rows read into a table, laid out in memory, the PDF written (the way
//           every report ran before the page store; run second, since the process's
//           resident memory seldom shrinks).
// One bond per page, 13 pay items, the page frame with the logo and "Página n de m".
// Prints the times, ms per page, the ratios to the raw read, the peak resident memory
// of each path (sampled at each progress step) and the PDF sizes.
//
//   bench_report_layer [N [DIR]]
//       N bonds = pages (default 2000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-" or none: created from schema/)

#include "../tests/platform/report/PayslipFixture.h"
#include "BenchEntidade.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "platform/report/PageStore.h"
#include "platform/report/Painter.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

using namespace benchentidade;

namespace {

const char* const kSelect = "SELECT MATRICULA, NOME, CARGO, EVENTO, DESCRICAO, REF, VENC, DESCONTO AS \"DESC\" "
                            "FROM BENCH_CONTRACHEQUE ORDER BY MATRICULA, EVENTO";

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Sampled every 16th progress step: reading the process status costs as much as a page.
struct Peak
{
    long kb = residentKb();
    int steps = 0;
    report::Progress progress{[this](int, int) {
        if (steps++ % 16 == 0)
            kb = std::max(kb, residentKb());
        return true;
    }};
};

void fill(db::Transaction& tx, int bonds)
{
    tx.executeImmediate("CREATE TABLE BENCH_CONTRACHEQUE (MATRICULA CHAR(7), NOME VARCHAR(60), CARGO VARCHAR(40), "
                        "EVENTO INTEGER, DESCRICAO VARCHAR(40), REF VARCHAR(10), VENC NUMERIC(15,2), "
                        "DESCONTO NUMERIC(15,2))");
    tx.commitRetaining();
    db::Query ins(tx, "INSERT INTO BENCH_CONTRACHEQUE VALUES (:M, :N, :C, :E, :D, :R, :V, :X)");
    for (const auto& row : report_fixtures::payslipRows(bonds)) {
        auto money = [](const report::Value& v) {
            const auto* c = std::get_if<sys::Currency>(&v);
            return c ? db::Value(*c) : db::Value();
        };
        ins.bind("M", std::get<QString>(row[0])).bind("N", std::get<QString>(row[1])).bind("C", std::get<QString>(row[2]))
            .bind("E", std::get<std::int64_t>(row[3])).bind("D", std::get<QString>(row[4]))
            .bind("R", std::get<QString>(row[5])).bind("V", money(row[6])).bind("X", money(row[7]));
        ins.executeUpdate();
    }
    tx.commitRetaining();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int bonds = numeroDeVinculos(argc, argv, 2000, "bench_report_layer [N [DIR]]");
    if (bonds == 0)
        return 2;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    db::ConnectParams p;
    p.database = dir.path() + "/folha.fdb";
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);
    fill(tx, bonds);
    const report::Report model = report_fixtures::payslipReport();

    const long startKb = residentKb();

    // raw
    auto t0 = Clock::now();
    std::int64_t rows = 0;
    {
        db::Query q(tx, kSelect);
        q.execute();
        while (q.next()) {
            const auto row = data::linhaRelatorio(q);
            rows += std::int64_t(row.size() > 0);
        }
    }
    const double raw = secondsSince(t0);

    // stored
    Peak storedPeak;
    t0 = Clock::now();
    db::Query q(tx, kSelect);
    q.execute();
    const report::DataSource cursor = data::cursorRelatorio(std::move(q), {}, int(rows));
    const report::Document stored = report::layout(model, cursor, &storedPeak.progress, report::PageStorage::TemporaryFile);
    const double storedLayout = secondsSince(t0);
    const long afterLayoutKb = residentKb();
    t0 = Clock::now();
    QString error;
    const QString storedPdf = dir.filePath("armazenado.pdf");
    if (!report::writePdf(stored, storedPdf, &error, &storedPeak.progress)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double storedPaint = secondsSince(t0);
    const long storedKb = std::max(storedPeak.kb, residentKb());

    // memory
    Peak memoryPeak;
    t0 = Clock::now();
    report::DataSource table;
    {
        db::Query m(tx, kSelect);
        m.execute();
        table.setColumns(data::colunasRelatorio(m));
        while (m.next())
            table.appendRow(data::linhaRelatorio(m));
    }
    const double memoryRead = secondsSince(t0);
    t0 = Clock::now();
    const report::Document memory = report::layout(model, table, &memoryPeak.progress);
    const double memoryLayout = secondsSince(t0);
    t0 = Clock::now();
    const QString memoryPdf = dir.filePath("memoria.pdf");
    if (!report::writePdf(memory, memoryPdf, &error, &memoryPeak.progress)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double memoryPaint = secondsSince(t0);
    memoryPeak.kb = std::max(memoryPeak.kb, residentKb());

    const double pages = stored.pageCount();
    std::printf("%d bonds, %lld rows, %d pages (stored) / %d (memory); resident before the runs %ld KB\n", bonds,
                static_cast<long long>(rows), stored.pageCount(), memory.pageCount(), startKb);
    std::printf("raw read R          %8.3f s  (%.0f rows/s)\n", raw, double(rows) / raw);
    std::printf("stored: layout      %8.3f s  %.3f ms/page  %.1f x R  (rows read through the cursor), resident "
                "after it %ld KB\n",
                storedLayout, 1000 * storedLayout / pages, storedLayout / raw, afterLayoutKb);
    std::printf("stored: PDF         %8.3f s  %.3f ms/page  %.1f x R  %lld bytes\n", storedPaint,
                1000 * storedPaint / pages, storedPaint / raw, static_cast<long long>(QFileInfo(storedPdf).size()));
    std::printf("stored: total T     %8.3f s  %.1f x R  peak resident %ld KB, page file %lld bytes\n",
                storedLayout + storedPaint, (storedLayout + storedPaint) / raw, storedKb,
                static_cast<long long>(stored.store->fileSize()));
    std::printf("memory: rows read   %8.3f s\n", memoryRead);
    std::printf("memory: layout      %8.3f s  %.3f ms/page\n", memoryLayout, 1000 * memoryLayout / pages);
    std::printf("memory: PDF         %8.3f s  %.3f ms/page  %lld bytes\n", memoryPaint, 1000 * memoryPaint / pages,
                static_cast<long long>(QFileInfo(memoryPdf).size()));
    std::printf("memory: total       %8.3f s  %.1f x R  peak resident %ld KB\n",
                memoryRead + memoryLayout + memoryPaint, (memoryRead + memoryLayout + memoryPaint) / raw, memoryPeak.kb);
    return 0;
}
