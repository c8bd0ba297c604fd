// The payroll comparison between two competences (C), the bonds with negative
// net pay (N) and the persons with several bonds (M: the statement over
// TOTAIS_FOLHA and its report laid out) of the synthetic entity, against the raw
// read of the pay rows they cover, measured in the same run: R2 both competences'
// rows, R1 the current one's. Each, raw read and report alike, is the faster of two passes
// in its process.
// The second competence is the first copied (not timed), every 50th bond's salary
// raised by 1,00 so that the comparison lists some. Reads only: the audit trail
// plays no part.
//
//   bench_comparativos [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// Each job runs in a fresh process of this same program, so the peak memory each
// reports is its own. At the end: C/R2 (target <= 3), N/R1 and M/R1 (target <= 2), the
// statements of each run (which must not grow with the bonds) and the peaks at the
// largest size against the smallest's (target <= 1.25). Each job also gives the engine's page cache
// in use when it ends (the pages read into the cache, at most its size, times the page size): the
// summary sets each report's peak beside the raw read's, and both beside the cache, at each size,
// so that what a report holds above its raw read and what the cache adds can be told apart. Every
// time is also taken as the process's CPU time, whose ratios move less on a loaded machine.
// ZZ_BENCH_GUARDAR=FOLDER keeps a
// copy of each size's databases there (folha-N.fdb, auditoria-N.fdb); ZZ_BENCH_PRONTO=1 with DIR
// takes DIR's databases as already written for the one size given, to measure again;
// ZZ_BENCH_COMPARATIVOS_SO=R1,M runs only the jobs named.

#include "BenchCorridas.h"
#include "BenchPdf.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Painter.h"
#include "reports/summaries/ComparativoFolha.h"
#include "reports/summaries/LiquidoNegativo.h"
#include "reports/summaries/MultiplosVinculos.h"
#include "reports/summaries/reports/TRptComparativoFolha.h"
#include "reports/summaries/reports/TRptMultiplosVinculos.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using benchentidade::Clock;
using benchentidade::gravar;
using benchentidade::ler;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

QString mesSeguinte(const QString& mes)
{
    return QStringLiteral("%1").arg(mes.toInt() + 1, 2, 10, QLatin1Char('0'));
}

// The CPU time of the process so far (every thread, the embedded engine's included), in seconds.
// On a loaded machine it moves much less than the wall time, so the ratios of CPU times are given
// beside the ratios of wall times.
double cpuAgora()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The raw read of the rows of one competence or of both: every value converted, the faster of two
// passes; `cpu` the lesser CPU time of the two.
double leituraBruta(db::Transaction& tx, const QString& ano, const QString& mesIni, const QString& mesFim, long long* n,
                    double* cpu)
{
    double melhor = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        const double c0 = cpuAgora();
        db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, F.ANO_REF, F.MES_REF, F.CD_PROVENTO, F.TIPODECIMO, "
                                       "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, F.CD_CARGO, "
                                       "F.VINCULO, F.CD_FONTE, F.CD_DEPTO FROM FOLHA F WHERE F.ANO_REF = :A "
                                       "AND F.MES_REF BETWEEN :M1 AND :M2 AND F.TIPOFOLHA = 'N'"));
        q.bind(QStringLiteral("A"), ano);
        q.bind(QStringLiteral("M1"), mesIni);
        q.bind(QStringLiteral("M2"), mesFim);
        q.execute();
        long long linhas = 0;
        while (q.next()) {
            ++linhas;
            (void)data::linhaRelatorio(q);
        }
        const double t = secondsSince(t0);
        const double c = cpuAgora() - c0;
        melhor = passo == 0 ? t : std::min(melhor, t);
        *cpu = passo == 0 ? c : std::min(*cpu, c);
        *n = linhas;
    }
    return melhor;
}

// T's passes: the raw read is the faster of two passes, so each report is timed the same way
// (a first pass in a fresh process also pays for the engine's metadata and cold pages, which
// the raw read's first pass pays too). Both passes are printed; `cpu` gets the lesser CPU time.
template <class F>
double duasPassadas(const char* job, double* cpu, F&& passada)
{
    double melhor = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        const double c0 = cpuAgora();
        passada();
        const double t = secondsSince(t0);
        const double c = cpuAgora() - c0;
        std::printf("  %s pass %d: %.2f s (CPU %.2f s)\n", job, passo + 1, t, c);
        melhor = passo == 0 ? t : std::min(melhor, t);
        *cpu = passo == 0 ? c : std::min(*cpu, c);
    }
    return melhor;
}

// The engine's page cache of the database: its size in pages, the page size and the pages read
// into it so far. Until the cache is full each page read takes a buffer of its own; the buffers
// stay allocated, so the pages read, up to the cache's size, are memory the process has touched.
struct CacheMotor
{
    long long paginas = 0, tamanho = 0, lidas = 0;
    double emUsoMiB() const { return double(std::min(lidas, paginas)) * double(tamanho) / (1024.0 * 1024.0); }
};

CacheMotor cacheMotor(db::Attachment& att)
{
    db::Transaction t(att); // a fresh snapshot of the monitoring tables
    db::Query q(t, QStringLiteral("SELECT D.MON$PAGE_BUFFERS, D.MON$PAGE_SIZE, I.MON$PAGE_READS FROM MON$DATABASE D "
                                  "JOIN MON$IO_STATS I ON I.MON$STAT_ID = D.MON$STAT_ID"));
    q.execute();
    CacheMotor c;
    if (q.next()) {
        c.paginas = q.value(0).toInt();
        c.tamanho = q.value(1).toInt();
        c.lidas = q.value(2).toInt();
    }
    return c;
}

// Prints the job's cache and hands its MiB in use to the parent as "<job>-cache.txt".
void gravarCache(db::Attachment& att, const QString& pasta, const QString& job)
{
    const CacheMotor c = cacheMotor(att);
    std::printf("  %s engine page cache: %lld pages of %lld KiB, %lld pages read: %.1f MiB in use\n", qPrintable(job),
                c.paginas, c.tamanho / 1024, c.lidas, c.emUsoMiB());
    gravar(pasta, (job.toLower() + QStringLiteral("-cache.txt")).toLatin1().constData(),
           QByteArray::number(c.emUsoMiB(), 'f', 1));
}

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction run(att);
    const QString mes2 = mesSeguinte(mes);
    FuncaoGeral::SqlEnv env;
    const FuncaoGeral::DbCtx ctx{run, env};

    if (job == u"R2" || job == u"R1") {
        long long n = 0;
        double cpu = 0;
        const double t = job == u"R2" ? leituraBruta(run, ano, mes, mes2, &n, &cpu)
                                      : leituraBruta(run, ano, mes2, mes2, &n, &cpu);
        std::printf("  %s raw read, %lld rows: %.2f s (CPU %.2f s); peak %ld MiB\n", qPrintable(job), n, t, cpu,
                    picoProprioMiB());
        benchentidade::entregar(pasta, job == u"R2" ? "r2" : "r1", t);
        gravar(pasta, job == u"R2" ? "r2-cpu.txt" : "r1-cpu.txt", QByteArray::number(cpu, 'g', 10));
        gravarCache(att, pasta, job);
        return 0;
    }
    if (job == u"C") {
        summaries::ParametrosComparativo p;
        p.anoAtual = p.anoAnterior = ano;
        p.mesAnterior = mes;
        p.mesAtual = mes2;
        p.tipoFolha = QStringLiteral("N");
        p.tipoFolhaTexto = QStringLiteral("N - Normal");
        p.escolhas.vinculos = {1, 2, 3, 4};
        summaries::ResultadoComparativo r;
        report::Document doc;
        double tComparacao = 0, cpuComparacao = 0, cpuTotal = 0;
        bool escrito = true;
        const double t = duasPassadas("C", &cpuTotal, [&] {
            r = {};
            doc = {};
            const auto t0 = Clock::now();
            const double c0 = cpuAgora();
            r = summaries::compararFolhas(ctx, p);
            const double tc = secondsSince(t0);
            const double cc = cpuAgora() - c0;
            tComparacao = tComparacao == 0 ? tc : std::min(tComparacao, tc);
            cpuComparacao = cpuComparacao == 0 ? cc : std::min(cpuComparacao, cc);
            doc = summaries::reports::TRptComparativoFolha::documento(data::entidadeRelatorio(ctx, false),
                                                                      {ano, mes2, ano, mes}, r.linhas);
            const QString pdf = QDir(pasta).filePath(QStringLiteral("comparativo.pdf"));
            if (!benchentidade::escreverPdf(doc, pdf))
                escrito = false;
            QFile::remove(pdf);
        });
        if (!escrito)
            return 1;
        std::printf("  C  comparison: %d bonds, %d listed, %d pages: %.2f s (comparison %.2f s); statements %d; "
                    "peak %ld MiB\n",
                    r.vinculos, r.listados, doc.pageCount(), t, tComparacao, r.comandos, picoProprioMiB());
        benchentidade::entregar(pasta, "c", tComparacao, r.comandos);
        gravar(pasta, "c-cpu.txt", QByteArray::number(cpuComparacao, 'g', 10));
        gravar(pasta, "c-total.txt", QByteArray::number(t, 'g', 10));
        gravarCache(att, pasta, job);
        return 0;
    }
    if (job == u"M") {
        // M: the persons with several bonds in the current competence, one statement.
        summaries::ParametrosMultiplosVinculos p;
        p.escolhas.ano = ano;
        p.escolhas.mes = mes2;
        p.escolhas.tipoFolha = QStringLiteral("N");
        p.escolhas.vinculos = {1, 2, 3, 4};
        report::Document doc;
        double cpu = 0;
        const double t = duasPassadas("M", &cpu, [&] {
            doc = {};
            const data::CondicaoFiltro c = summaries::consultaMultiplosVinculos(p);
            db::Query q(run, c.sql);
            for (const auto& [nome, valor] : c.params)
                q.bind(nome, valor);
            q.execute();
            doc = summaries::reports::TRptMultiplosVinculos::documento(data::entidadeRelatorio(ctx, false),
                                                                       QStringLiteral("BENCH"),
                                                                       data::cursorRelatorio(std::move(q)));
        });
        std::printf("  M  several bonds: %d pages: %.2f s; statements 1; peak %ld MiB\n", doc.pageCount(), t,
                    picoProprioMiB());
        benchentidade::entregar(pasta, "m", t);
        gravar(pasta, "m-cpu.txt", QByteArray::number(cpu, 'g', 10));
        gravarCache(att, pasta, job);
        return 0;
    }
    // N: the negative net pay of the current competence.
    summaries::ParametrosNegativos p;
    p.escolhas.ano = ano;
    p.escolhas.mes = mes2;
    p.escolhas.tipoFolha = QStringLiteral("N");
    p.escolhas.vinculos = {1, 2, 3, 4};
    int comandos = 0;
    std::vector<summaries::LiquidoNegativo> linhas;
    textprint::TextDocument doc;
    double cpu = 0;
    const double t = duasPassadas("N", &cpu, [&] {
        comandos = 0;
        linhas.clear();
        doc = {};
        linhas = summaries::liquidosNegativos(ctx, p, &comandos);
        doc = summaries::listagemNegativos(QStringLiteral("BENCH"), linhas);
    });
    std::printf("  N  negative net: %zu bonds, %zu pages: %.2f s; statements %d; peak %ld MiB\n", linhas.size(),
                doc.pages().size(), t, comandos, picoProprioMiB());
    benchentidade::entregar(pasta, "n", t, comandos);
    gravar(pasta, "n-cpu.txt", QByteArray::number(cpu, 'g', 10));
    gravarCache(att, pasta, job);
    return 0;
}

// The second competence: the first's normal pay rows copied a month later; every
// 50th bond's salary 1,00 higher and a few nets pushed below zero. Not timed.
void segundaCompetencia(db::Transaction& tx, const QString& ano, const QString& mes)
{
    QStringList colunas;
    db::Query c(tx, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                   "'FOLHA' AND RDB$FIELD_NAME <> 'CODIGO' AND RDB$FIELD_NAME <> 'MES_REF' "
                                   "ORDER BY RDB$FIELD_POSITION"));
    c.execute();
    while (c.next())
        colunas << c.value(0).toString();
    tx.execute(QStringLiteral("INSERT INTO FOLHA (CODIGO, MES_REF, %1) SELECT NULL, :M2, %1 FROM FOLHA "
                              "WHERE ANO_REF = :A AND MES_REF = :M AND TIPOFOLHA = 'N'")
                   .arg(colunas.join(QStringLiteral(", "))),
               {{"M2", mesSeguinte(mes)}, {"A", ano}, {"M", mes}});
    tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = VL_TOTAL_PRO + 1 WHERE ANO_REF = :A AND MES_REF = :M2 "
               "AND TIPOFOLHA = 'N' AND CPROV = 'SB' AND MOD(CAST(MATRICULA AS INTEGER), 50) = 0",
               {{"M2", mesSeguinte(mes)}, {"A", ano}});
    tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = COALESCE(VL_TOTAL_DSP, 0) + 100000 WHERE ANO_REF = :A AND MES_REF = :M2 "
               "AND TIPOFOLHA = 'N' AND TIPOPROV = 'D' AND MOD(CAST(MATRICULA AS INTEGER), 500) = 7",
               {{"M2", mesSeguinte(mes)}, {"A", ano}});
}

struct Medida
{
    int vinculos = 0;
    double r2 = 0, r1 = 0, c = 0, cTotal = 0, n = 0, m = 0;
    int comandosC = 0, comandosN = 0;
    long picoC = 0, picoN = 0, picoM = 0, picoR1 = 0, picoR2 = 0;
    double cacheC = 0, cacheN = 0, cacheM = 0, cacheR1 = 0, cacheR2 = 0; // MiB of the engine's page cache in use
    double cpuR2 = 0, cpuR1 = 0, cpuC = 0, cpuN = 0, cpuM = 0;           // CPU seconds of the faster passes
};

// One report's peak beside its raw read's at one size: the difference, and each without the
// engine's page cache in use.
void linhaMemoria(const char* nome, int vinculos, long pico, double cache, const char* bruta, long picoBruta,
                  double cacheBruta)
{
    std::printf("%8d %-3s peak %4ld MiB (cache %5.1f, without %5.1f) | %s %4ld MiB (cache %5.1f, without %5.1f) | "
                "above %s %3ld MiB\n",
                vinculos, nome, pico, cache, double(pico) - cache, bruta, picoBruta, cacheBruta,
                double(picoBruta) - cacheBruta, bruta, pico - picoBruta);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 6 && QByteArray(argv[1]) == "--run")
        return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                       QString::fromLocal8Bit(argv[5]));

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_comparativos");
    if (tamanhos.isEmpty())
        return 2;
    std::vector<Medida> medidas;
    int falhas = 0;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        entidade::Parametros p;
        p.vinculos = n;
        if (qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO")) {
            db::Attachment att = benchentidade::anexarSemAuditoria(dir);
            db::Transaction tx(att);
            const auto t0 = Clock::now();
            entidade::gerar(tx, p);
            benchentidade::completarFolha(tx, p.ano, p.mes);
            segundaCompetencia(tx, p.ano, p.mes);
            tx.commit();
            benchentidade::atualizarEstatisticas(att);
            std::printf("\nentity of %d bonds, payrolls %s/%s and the next month written in %.1f s\n", n,
                        qPrintable(p.mes), qPrintable(p.ano), secondsSince(t0));
            att.detach();
            benchentidade::guardarBancos(dir.path(), n);
        }
        std::fflush(stdout);
        QStringList jobs{"R2", "C", "R1", "N", "M"};
        if (const QString so = qEnvironmentVariable("ZZ_BENCH_COMPARATIVOS_SO"); !so.isEmpty())
            jobs = so.split(u',');
        // No job divides by another's time: each figure is read back once all have run.
        falhas += benchentidade::rodarCorridas(dir.path(), jobs, {p.ano, p.mes}, n, {});
        Medida m;
        m.vinculos = n;
        m.r2 = ler(dir.path(), "r2.txt").toDouble();
        m.r1 = ler(dir.path(), "r1.txt").toDouble();
        m.c = ler(dir.path(), "c.txt").toDouble();
        m.cTotal = ler(dir.path(), "c-total.txt").toDouble();
        m.n = ler(dir.path(), "n.txt").toDouble();
        m.comandosC = ler(dir.path(), "c-comandos.txt").toInt();
        m.comandosN = ler(dir.path(), "n-comandos.txt").toInt();
        m.picoC = ler(dir.path(), "c-pico.txt").toLong();
        m.picoN = ler(dir.path(), "n-pico.txt").toLong();
        m.m = ler(dir.path(), "m.txt").toDouble();
        m.picoM = ler(dir.path(), "m-pico.txt").toLong();
        m.picoR1 = ler(dir.path(), "r1-pico.txt").toLong();
        m.picoR2 = ler(dir.path(), "r2-pico.txt").toLong();
        m.cacheC = ler(dir.path(), "c-cache.txt").toDouble();
        m.cacheN = ler(dir.path(), "n-cache.txt").toDouble();
        m.cacheM = ler(dir.path(), "m-cache.txt").toDouble();
        m.cacheR1 = ler(dir.path(), "r1-cache.txt").toDouble();
        m.cacheR2 = ler(dir.path(), "r2-cache.txt").toDouble();
        m.cpuR2 = ler(dir.path(), "r2-cpu.txt").toDouble();
        m.cpuR1 = ler(dir.path(), "r1-cpu.txt").toDouble();
        m.cpuC = ler(dir.path(), "c-cpu.txt").toDouble();
        m.cpuN = ler(dir.path(), "n-cpu.txt").toDouble();
        m.cpuM = ler(dir.path(), "m-cpu.txt").toDouble();
        medidas.push_back(m);
    }

    std::printf("\n%8s %8s %8s %7s %9s %11s %8s %8s %7s %11s\n", "bonds", "R2 (s)", "C (s)", "C/R2", "C+PDF/R2",
                "statements", "R1 (s)", "N (s)", "N/R1", "statements");
    for (const Medida& m : medidas)
        std::printf("%8d %8.2f %8.2f %7.2f %9.2f %11d %8.2f %8.2f %7.2f %11d\n", m.vinculos, m.r2, m.c,
                    m.r2 > 0 ? m.c / m.r2 : 0.0, m.r2 > 0 ? m.cTotal / m.r2 : 0.0, m.comandosC, m.r1, m.n,
                    m.r1 > 0 ? m.n / m.r1 : 0.0, m.comandosN);
    for (const Medida& m : medidas)
        std::printf("%8d bonds: M %.2f s, M/R1 %.2f, peak %ld MiB\n", m.vinculos, m.m, m.r1 > 0 ? m.m / m.r1 : 0.0,
                    m.picoM);
    for (const Medida& m : medidas)
        std::printf("%8d bonds, CPU time ratios (steadier under load): C/R2 %.2f, N/R1 %.2f, M/R1 %.2f\n",
                    m.vinculos, m.cpuR2 > 0 ? m.cpuC / m.cpuR2 : 0.0, m.cpuR1 > 0 ? m.cpuN / m.cpuR1 : 0.0,
                    m.cpuR1 > 0 ? m.cpuM / m.cpuR1 : 0.0);
    std::printf("targets: C/R2 <= 3, N/R1 <= 2, M/R1 <= 2\n");
    std::printf("memory (MiB; cache: the engine's page cache in use at the job's end):\n");
    for (const Medida& m : medidas) {
        linhaMemoria("C", m.vinculos, m.picoC, m.cacheC, "R2", m.picoR2, m.cacheR2);
        linhaMemoria("N", m.vinculos, m.picoN, m.cacheN, "R1", m.picoR1, m.cacheR1);
        linhaMemoria("M", m.vinculos, m.picoM, m.cacheM, "R1", m.picoR1, m.cacheR1);
    }
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        std::printf("statements %s (C) and %s (N) from %d to %d bonds; peak at %d bonds: C %.2f x, N %.2f x, M %.2f x "
                    "that at %d (target <= 1.25)\n",
                    a.comandosC == b.comandosC ? "equal" : "DIFFERENT", a.comandosN == b.comandosN ? "equal" : "DIFFERENT",
                    a.vinculos, b.vinculos, b.vinculos, a.picoC > 0 ? double(b.picoC) / a.picoC : 0.0,
                    a.picoN > 0 ? double(b.picoN) / a.picoN : 0.0, a.picoM > 0 ? double(b.picoM) / a.picoM : 0.0,
                    a.vinculos);
        const auto sem = [](long pico, double cache) { return double(pico) - cache; };
        const auto razao = [](double x, double y) { return y > 0 ? x / y : 0.0; };
        std::printf("peak without the engine's page cache at %d bonds against %d: C %.2f x, N %.2f x, M %.2f x; "
                    "raw reads R2 %.2f x, R1 %.2f x (peaks with the cache: R2 %.2f x, R1 %.2f x)\n",
                    b.vinculos, a.vinculos, razao(sem(b.picoC, b.cacheC), sem(a.picoC, a.cacheC)),
                    razao(sem(b.picoN, b.cacheN), sem(a.picoN, a.cacheN)),
                    razao(sem(b.picoM, b.cacheM), sem(a.picoM, a.cacheM)),
                    razao(sem(b.picoR2, b.cacheR2), sem(a.picoR2, a.cacheR2)),
                    razao(sem(b.picoR1, b.cacheR1), sem(a.picoR1, a.cacheR1)), razao(b.picoR2, a.picoR2),
                    razao(b.picoR1, a.picoR1));
    }
    return falhas == 0 ? 0 : 1;
}
