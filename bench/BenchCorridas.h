#pragma once
// The frame of the report benchmarks that measure each job in a fresh process of their own
// program, so that the peak memory each reports is its own: the entity and its payroll written
// once per size, each job started as "--run FOLDER JOB YEAR MONTH R" (R: the seconds of the
// raw read the job is measured against), the figures each job hands back in small files of the
// folder, and the lines that compare the sizes.

#include "BenchFolha.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <vector>

namespace benchentidade {

// This process as one job of a run ("--run FOLDER JOB YEAR MONTH R"): the exit code of
// `corrida(folder, job, year, month, r)`; none when this process is the run itself.
template <class Corrida>
std::optional<int> corridaPedida(int argc, char** argv, Corrida corrida)
{
    if (argc != 7 || QByteArray(argv[1]) != "--run")
        return std::nullopt;
    return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                   QString::fromLocal8Bit(argv[5]), QByteArray(argv[6]).toDouble());
}

// The entity of `p.vinculos` bonds and its month's payroll written into `pasta` (the pay-row
// audit off), `ajustes(tx)` run in the same transaction before its commit; says how long it took
// and lets go of the database, so that the jobs find it closed.
template <class Ajustes>
void escreverFolha(const QString& pasta, const entidade::Parametros& p, Ajustes ajustes)
{
    db::Attachment att = anexarSemAuditoria(pasta);
    db::Transaction tx(att);
    const auto t0 = Clock::now();
    entidade::gerar(tx, p);
    completarFolha(tx, p.ano, p.mes);
    ajustes(tx);
    tx.commit();
    std::printf("\nentity of %d bonds and its payroll %s/%s written in %.1f s\n", p.vinculos, qPrintable(p.mes),
                qPrintable(p.ano), secondsSince(t0));
    att.detach();
}

inline void escreverFolha(const QString& pasta, const entidade::Parametros& p)
{
    escreverFolha(pasta, p, [](db::Transaction&) {});
}

// With ZZ_BENCH_GUARDAR=FOLDER, a copy of the size's written databases kept there
// (folha-N.fdb, auditoria-N.fdb) for a later run to measure again.
inline void guardarBancos(const QString& pasta, int n)
{
    if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty())
        for (const char* f : {"folha", "auditoria"})
            QFile::copy(QDir(pasta).filePath(QString::fromLatin1(f) + QStringLiteral(".fdb")),
                        QDir(guardar).filePath(QStringLiteral("%1-%2.fdb").arg(QString::fromLatin1(f)).arg(n)));
}

// One size's databases in `dir`, prepared from argument 2; unless ZZ_BENCH_PRONTO is set (the
// databases given are already written), the entity and its payroll written as escreverFolha
// does and kept as guardarBancos says. False, said on stderr, when preparing failed.
template <class Ajustes>
bool prepararFolha(const QTemporaryDir& dir, int argc, char** argv, const entidade::Parametros& p, Ajustes ajustes)
{
    if (!prepararBancos(dir, argc, argv, 2))
        return false;
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO")) {
        escreverFolha(dir.path(), p, ajustes);
        guardarBancos(dir.path(), p.vinculos);
    }
    std::fflush(stdout);
    return true;
}

// `padrao`, or the jobs ZZ_BENCH_JOBS names (e.g. "R,T"), the raw ones first since the others
// divide by them.
inline QStringList trabalhosEscolhidos(const QStringList& padrao)
{
    if (const QString so = qEnvironmentVariable("ZZ_BENCH_JOBS"); !so.isEmpty())
        return so.split(u',');
    return padrao;
}

// Each of `jobs` in a fresh process of this program, one after another, its output passed
// through: "--run FOLDER JOB" and `argumentos`, then, when `brutas` is not empty, R, the
// seconds the latest of the raw jobs `brutas` handed back ("0" before any). Returns how many
// jobs failed, each said on stderr.
inline int rodarCorridas(const QString& pasta, const QStringList& jobs, const QStringList& argumentos, int n,
                         const QStringList& brutas = {QStringLiteral("R")})
{
    int falhas = 0;
    QString r = QStringLiteral("0");
    for (const QString& job : jobs) {
        QStringList lista = QStringList{QStringLiteral("--run"), pasta, job} + argumentos;
        if (!brutas.isEmpty())
            lista << r;
        QProcess filho;
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(QCoreApplication::applicationFilePath(), lista);
        if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0) {
            std::fprintf(stderr, "run %s at %d bonds failed\n", qPrintable(job), n);
            ++falhas;
        }
        std::fflush(stdout);
        if (brutas.contains(job))
            r = QString::fromLatin1(ler(pasta, (job.toLower().toLatin1() + ".txt").constData()));
    }
    return falhas;
}

// A job's figures handed to the parent, named after the job ("t" gives t.txt, t-comandos.txt,
// t-pico.txt): its seconds, its statements when it counts them (`comandos` >= 0) and the
// peak memory so far.
inline void entregar(const QString& pasta, const QByteArray& job, double segundos, int comandos = -1)
{
    gravar(pasta, (job + ".txt").constData(), QByteArray::number(segundos, 'g', 10));
    if (comandos >= 0)
        gravar(pasta, (job + "-comandos.txt").constData(), QByteArray::number(comandos));
    gravar(pasta, (job + "-pico.txt").constData(), QByteArray::number(qlonglong(picoProprioMiB())));
}

// What a job handed back (0 for what it did not).
struct Figuras
{
    double segundos = 0;
    int comandos = 0;
    long pico = 0;
};

inline Figuras figuras(const QString& pasta, const QByteArray& job)
{
    Figuras f;
    f.segundos = ler(pasta, (job + ".txt").constData()).toDouble();
    f.comandos = ler(pasta, (job + "-comandos.txt").constData()).toInt();
    f.pico = ler(pasta, (job + "-pico.txt").constData()).toLong();
    return f;
}

// The table of a report T against its raw read R at each size: their seconds, T/R with
// `casas` decimals, T's statements and both peaks.
inline void cabecalhoRT()
{
    std::printf("\n%8s %9s %9s %7s %11s %10s %10s\n", "bonds", "R (s)", "T (s)", "T/R", "statements", "peak R", "peak T");
}

inline void linhaRT(int vinculos, const Figuras& r, const Figuras& t, int casas)
{
    std::printf("%8d %9.2f %9.2f %7.*f %11d %6ld MiB %6ld MiB\n", vinculos, r.segundos, t.segundos, casas,
                r.segundos > 0 ? t.segundos / r.segundos : 0.0, t.comandos, r.pico, t.pico);
}

// The smallest size `a` against the largest `b`: whether a job prepared the same statements at
// both, and how much its peak grew; `nota` in the closing brackets, followed by the raw read's
// own growth when `ra` and `rb` are given; `rotulo` before it all.
inline void compararTamanhos(int va, const Figuras& a, int vb, const Figuras& b, const char* nota = "target <= 1.25",
                             const char* rotulo = "", const Figuras* ra = nullptr, const Figuras* rb = nullptr)
{
    std::printf("%sstatements %s from %d to %d bonds; peak at %d bonds %.2f x that at %d (%s", rotulo,
                a.comandos == b.comandos ? "equal" : "DIFFERENT", va, vb, vb, a.pico > 0 ? double(b.pico) / a.pico : 0.0,
                va, nota);
    if (ra && rb)
        std::printf("; R's own %.2f x", ra->pico > 0 ? double(rb->pico) / ra->pico : 0.0);
    std::printf(")\n");
}

// The whole run of a benchmark of one job T against its raw read R, for each size of argument 1
// (default "5000,50000"): the databases prepared from argument 2, the entity and its payroll
// written (`ajustes(tx, p)` before the commit), R and T each in a fresh process; then the table
// of both at each size, T/R with `casas` decimals, and the smallest size against the largest
// (`nota` in its brackets, with R's own growth when `comR`). The program's exit code.
template <class Ajustes>
int rodarRT(int argc, char** argv, const char* programa, Ajustes ajustes, int casas,
            const char* nota = "target <= 1.25", bool comR = false)
{
    struct Medida
    {
        int vinculos = 0;
        Figuras r, t;
    };
    const QList<int> lista = tamanhos(argc, argv, "5000,50000", programa);
    if (lista.isEmpty())
        return 2;
    std::vector<Medida> medidas;
    int falhas = 0;
    for (int n : lista) {
        QTemporaryDir dir;
        if (!prepararBancos(dir, argc, argv, 2))
            return 1;
        entidade::Parametros p;
        p.vinculos = n;
        escreverFolha(dir.path(), p, [&](db::Transaction& tx) { ajustes(tx, p); });
        std::fflush(stdout);
        falhas += rodarCorridas(dir.path(), {QStringLiteral("R"), QStringLiteral("T")}, {p.ano, p.mes}, n);
        medidas.push_back({n, figuras(dir.path(), "r"), figuras(dir.path(), "t")});
    }

    cabecalhoRT();
    for (const Medida& m : medidas)
        linhaRT(m.vinculos, m.r, m.t, casas);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        compararTamanhos(a.vinculos, a.t, b.vinculos, b.t, nota, "", comR ? &a.r : nullptr, comR ? &b.r : nullptr);
    }
    return falhas == 0 ? 0 : 1;
}

inline void semAjustes(db::Transaction&, const entidade::Parametros&) {}

} // namespace benchentidade
