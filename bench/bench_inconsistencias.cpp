// The payroll inconsistency checks over a whole normal month of the synthetic
// entity, with their findings into one PDF (pages kept in a store on disk), against
// the raw read of the competence's pay rows measured in the same run. The checks
// only read: the audit trail plays no part.
//
//   bench_inconsistencias [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// For each size this process writes the entity and its payroll, lets go of the
// database and starts R and T each in a fresh process of this same program, so the
// peak memory each reports is its own. At the end: T/R (also as the ratio of the two
// processes' CPU times, steadier on a loaded machine), the statements of each run
// (which must not grow with the bonds) and the peaks against the smallest size's.
// ZZ_BENCH_GUARDAR=FOLDER keeps a copy of each size's databases there (folha-N.fdb,
// auditoria-N.fdb); ZZ_BENCH_PRONTO=1 takes each size's databases from the folder DIR
// so kept, as already written, to measure again.

#include "BenchCorridas.h"
#include "BenchFolhaBruta.h"
#include "BenchPdf.h"

#include "data/reports/TRptInconsistencias.h"
#include "reports/summaries/Inconsistencias.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

using benchentidade::Clock;
using benchentidade::Figuras;
using benchentidade::gravar;
using benchentidade::ler;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

// The process's CPU time so far (every thread, the embedded engine's included), in
// seconds: it moves much less than the wall time on a loaded machine.
double cpu() { return double(std::clock()) / CLOCKS_PER_SEC; }

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction run(att);

    if (job == u"R") {
        // The competence's pay rows read to their end, every value converted.
        const auto t0 = Clock::now();
        const double c0 = cpu();
        std::int64_t valores = 0;
        const std::int64_t linhas = benchentidade::lerConsulta(
            run,
            QStringLiteral("SELECT F.MATRICULA, F.CD_PROVENTO, F.TIPOPROV, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, "
                           "F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, F.CD_DEPTO, F.CD_FONTE, F.CD_CARGO FROM FOLHA F "
                           "WHERE F.ANO_REF = :A AND F.MES_REF = :M AND F.TIPOFOLHA = 'N'"),
            FuncaoGeral::SqlParams{{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}}, &valores);
        const double tr = secondsSince(t0);
        const double cr = cpu() - c0;
        std::printf("  R  pay rows read, %lld rows, %lld values converted: %.2f s (CPU %.2f s, %.0f rows/s); peak %ld MiB\n",
                    static_cast<long long>(linhas), static_cast<long long>(valores), tr, cr, tr > 0 ? linhas / tr : 0.0,
                    picoProprioMiB());
        benchentidade::entregar(pasta, "r", tr);
        gravar(pasta, "r-cpu.txt", QByteArray::number(cr, 'g', 10));
        return 0;
    }

    // T: every bond judged, the findings laid out and painted.
    auto t0 = Clock::now();
    const double c0 = cpu();
    FuncaoGeral::SqlEnv env;
    const FuncaoGeral::DbCtx c{run, env};
    summaries::ParametrosInconsistencias p;
    p.ano = ano;
    p.mes = mes;
    p.tipoFolha = QStringLiteral("N");
    p.vinculosSemRepeticao = {1, 2, 3, 4};
    const summaries::VerificacaoInconsistencias v(c, p);
    const double tChecagem = secondsSince(t0);
    t0 = Clock::now();
    const report::Report def = data::reports::TRptInconsistencias::definicao(data::entidadeRelatorio(c, false), {});
    const report::Document doc = report::layout(def, v.linhas(), nullptr, report::PageStorage::TemporaryFile);
    const double tLayout = secondsSince(t0);
    t0 = Clock::now();
    const QString pdf = QDir(pasta).filePath(QStringLiteral("inconsistencias.pdf"));
    if (!benchentidade::escreverPdf(doc, pdf))
        return 1;
    const double tPintura = secondsSince(t0);
    const double t = tChecagem + tLayout + tPintura;
    const double ct = cpu() - c0;
    std::printf("  T  whole run: %.2f s (CPU %.2f s; %d bonds, %d findings, %d pages): checks %.2f s, layout %.2f s, "
                "painting %.2f s\n",
                t, ct, v.vinculos(), v.achados(), doc.pageCount(), tChecagem, tLayout, tPintura);
    std::printf("     T/R %.2f (target <= 3); statements %d; peak %ld MiB\n", r > 0 ? t / r : 0.0, v.comandos(),
                picoProprioMiB());
    benchentidade::entregar(pasta, "t", t, v.comandos());
    gravar(pasta, "t-cpu.txt", QByteArray::number(ct, 'g', 10));
    QFile::remove(pdf);
    return 0;
}

struct Medida
{
    int vinculos = 0;
    Figuras r, t;
    double cpuR = 0, cpuT = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const auto job = benchentidade::corridaPedida(argc, argv, corrida))
        return *job;

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_inconsistencias");
    if (tamanhos.isEmpty())
        return 2;
    std::vector<Medida> medidas;
    int falhas = 0;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        const bool pronto = !qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO");
        if (pronto) {
            // The size's databases kept by an earlier run (folha-N.fdb, auditoria-N.fdb in DIR).
            const QDir guardados(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
            for (const char* f : {"folha", "auditoria"})
                if (!QFile::copy(guardados.filePath(QStringLiteral("%1-%2.fdb").arg(QString::fromLatin1(f)).arg(n)),
                                 QDir(dir.path()).filePath(QString::fromLatin1(f) + QStringLiteral(".fdb")))) {
                    std::fprintf(stderr, "no kept databases of %d bonds in %s\n", n, qPrintable(guardados.path()));
                    return 1;
                }
        } else if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        entidade::Parametros p;
        p.vinculos = n;
        if (!pronto) {
            benchentidade::escreverFolha(dir.path(), p, [&](db::Transaction& tx) {
                // Findings in proportion to the bonds: a posting changed on one bond in 50, a
                // dismissal before the month on one in 200.
                tx.execute("UPDATE VINCULOS_FUNCIONARIO SET LOTACAO = (SELECT MIN(CODIGO) FROM LOTACAO) "
                           "WHERE MOD(CODIGO, 50) = 0");
                tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D WHERE MOD(CODIGO, 200) = 1",
                           {{"D", QDate(p.ano.toInt(), p.mes.toInt(), 1).addMonths(-2)}});
            });
            benchentidade::guardarBancos(dir.path(), n);
        }
        std::fflush(stdout);
        falhas += benchentidade::rodarCorridas(dir.path(), {QStringLiteral("R"), QStringLiteral("T")}, {p.ano, p.mes}, n);
        Medida m;
        m.vinculos = n;
        m.r = benchentidade::figuras(dir.path(), "r");
        m.t = benchentidade::figuras(dir.path(), "t");
        m.cpuR = ler(dir.path(), "r-cpu.txt").toDouble();
        m.cpuT = ler(dir.path(), "t-cpu.txt").toDouble();
        medidas.push_back(m);
    }

    std::printf("\n%8s %9s %9s %7s %9s %11s %10s %10s\n", "bonds", "R (s)", "T (s)", "T/R", "CPU T/R", "statements",
                "peak R", "peak T");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %9.2f %11d %6ld MiB %6ld MiB\n", m.vinculos, m.r.segundos, m.t.segundos,
                    m.r.segundos > 0 ? m.t.segundos / m.r.segundos : 0.0, m.cpuR > 0 ? m.cpuT / m.cpuR : 0.0,
                    m.t.comandos, m.r.pico, m.t.pico);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        benchentidade::compararTamanhos(a.vinculos, a.t, b.vinculos, b.t);
    }
    return falhas == 0 ? 0 : 1;
}
