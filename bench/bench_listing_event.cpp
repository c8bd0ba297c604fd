// The monthly payroll listing by event of every event of a whole payroll of the
// synthetic entity into one PDF (the rows read by a forward cursor, the pages kept
// in a store on disk), against the raw read of the same rows: the listing's
// statement read to its end with every column converted, measured in the same
// run. The listing only reads: the audit trail plays no part.
//
//   bench_listing_event [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// For each size this process writes the entity and its payroll, lets go of the
// database and starts R and T each in a fresh process of this same program, so the
// peak memory each reports is its own. At the end: T/R, the statements of each run
// (which must not grow with the bonds) and the peaks against the smallest size's.

#include "BenchCorridas.h"
#include "BenchFolhaBruta.h"
#include "BenchPdf.h"

#include "reports/listings/reports/TRptEveFolha.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

// Every event of the competence, grouped by organ and sector, every column printed.
listings::OpcoesFolhaEvento opcoes(const QString& ano, const QString& mes)
{
    listings::OpcoesFolhaEvento o;
    o.escolhas.ano = ano;
    o.escolhas.mes = mes;
    o.escolhas.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1, 2, 3, 4};
    o.agrupamento = listings::AgrupamentoEvento::Setor;
    o.tipoFolhaTexto = QStringLiteral("N-Normal");
    o.dataHora = o.separadores = o.cargaHoraria = o.legenda = true;
    o.terceira = listings::TerceiraColuna::Cargo;
    return o;
}

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction run(att);
    const listings::OpcoesFolhaEvento o = opcoes(ano, mes);

    if (job == u"R") {
        const listings::ConsultaEvento c = listings::consultaFolhaEvento(o);
        const auto t0 = Clock::now();
        std::int64_t valores = 0;
        const std::int64_t linhas = benchentidade::lerConsulta(run, c.sql, c.params, &valores);
        const double tr = secondsSince(t0);
        std::printf("  R  statement read, %lld rows, %lld values converted: %.2f s (%.0f rows/s); peak %ld MiB\n",
                    static_cast<long long>(linhas), static_cast<long long>(valores), tr, tr > 0 ? linhas / tr : 0.0,
                    picoProprioMiB());
        benchentidade::entregar(pasta, "r", tr);
        return 0;
    }

    auto t0 = Clock::now();
    listings::reports::ExecucaoFolhaEvento execucao(run, o);
    const report::Document doc =
        execucao.documento(benchentidade::entidadeDoRelatorio(run), nullptr, report::PageStorage::TemporaryFile);
    const double tLayout = secondsSince(t0);
    t0 = Clock::now();
    const QString pdf = QDir(pasta).filePath(QStringLiteral("folha-evento.pdf"));
    if (!benchentidade::escreverPdf(doc, pdf))
        return 1;
    const double tPintura = secondsSince(t0);
    const double t = tLayout + tPintura;
    std::printf("  T  whole run: %.2f s (%d pages, %.1f MB PDF): opened and laid out %.2f s, painting %.2f s\n", t,
                doc.pageCount(), QFileInfo(pdf).size() / 1048576.0, tLayout, tPintura);
    std::printf("     T/R %.1f (target <= 20); statements %d; peak %ld MiB\n", r > 0 ? t / r : 0.0, execucao.comandos(),
                picoProprioMiB());
    benchentidade::entregar(pasta, "t", t, execucao.comandos());
    QFile::remove(pdf);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const auto job = benchentidade::corridaPedida(argc, argv, corrida))
        return *job;
    return benchentidade::rodarRT(argc, argv, "bench_listing_event", benchentidade::semAjustes, 1, "target <= 1.25",
                                  true);
}
