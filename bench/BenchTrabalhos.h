#pragma once
// The frame of the benchmarks of files whose jobs each run in a child process of their own
// program, started as "--run FOLDER JOB R" (the court, remittance and education files) or as
// "--job JOB FOLDER [R]" (the federal files): the raw read R run twice, the faster pass counted
// and handed to the parent as a file of the folder; every job started with the time of the raw
// read before it; the sizes walked one after another.

#include "BenchEntidade.h"
#include "data/ExportacaoTribunal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

namespace benchentidade {

// A file's progress, not shown.
struct SemAndamento : data::AndamentoExportacao
{
    void passo(const QString&, qint64, qint64) override {}
};

// `lerLinhas` (returning its rows) run twice, the second finding the caches the first warmed,
// each pass's seconds said ("R  pass N", `rotulo` in place of "R "; nothing when it is null)
// and `depoisDoPasso(passo)` run after it. The rows of the last pass and the seconds of the faster.
template <class LerLinhas, class DepoisDoPasso>
std::pair<qint64, double> duasPassadas(LerLinhas lerLinhas, DepoisDoPasso depoisDoPasso, const char* rotulo = "R ")
{
    double tr = 0;
    qint64 linhas = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        linhas = lerLinhas();
        const double t = secondsSince(t0);
        if (rotulo)
            std::printf("%s pass %d: %.2f s\n", rotulo, passo + 1, t);
        depoisDoPasso(passo);
        tr = passo == 0 ? t : std::min(tr, t);
    }
    return {linhas, tr};
}

template <class LerLinhas>
std::pair<qint64, double> duasPassadas(LerLinhas lerLinhas)
{
    return duasPassadas(lerLinhas, [](int) {});
}

// A raw job's seconds handed to the parent as `pasta`/`arquivo`. The job's exit code.
inline int entregarSegundos(const QString& pasta, const QString& arquivo, double tr)
{
    QFile f(QDir(pasta).filePath(arquivo));
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(tr, 'g', 10)) > 0 ? 0 : 1;
}

// The end of the raw job `job`: its peak memory since `picoAntes` said, its seconds handed to the
// parent as "<job>.txt" in lower case. The job's exit code.
inline int entregarBruta(const QString& pasta, double tr, long picoAntes, const QString& job = QStringLiteral("R"))
{
    std::printf("peak memory of %s: %ld MiB attached, %ld MiB at the end\n", qPrintable(job), picoAntes, picoMiB());
    return entregarSegundos(pasta, job.toLower() + QStringLiteral(".txt"), tr);
}

// Each of `jobs` in a child process of this program ("--run FOLDER JOB R"), its output passed
// through; R is "0" until a raw job of `brutas` (the job and the file it leaves its seconds in)
// has run, then those seconds. Returns how many jobs failed, each said on stderr.
inline int rodarTrabalhos(const QString& pasta, const QStringList& jobs,
                          const QList<std::pair<QString, QString>>& brutas = {{QStringLiteral("R"),
                                                                               QStringLiteral("r.txt")}})
{
    int falhas = 0;
    QString r = QStringLiteral("0");
    for (const QString& job : jobs) {
        if (filho({QStringLiteral("--run"), pasta, job, r}) != 0) {
            std::fprintf(stderr, "run %s failed\n", qPrintable(job));
            ++falhas;
        }
        for (const auto& [bruta, arquivo] : brutas)
            if (job == bruta) {
                QFile f(QDir(pasta).filePath(arquivo));
                if (f.open(QIODevice::ReadOnly))
                    r = QString::fromLatin1(f.readAll());
            }
    }
    return falhas;
}

// This process as a child of the run: "--gerar FOLDER N" writes the entity (`gerar(folder, n)`),
// "--run FOLDER JOB R" runs a job (`corrida(folder, job, r)`); an exception ends it with 1, said
// on stderr. None when this process is the run itself.
template <class Gerar, class Corrida>
std::optional<int> filhoPedido(int argc, char** argv, Gerar gerar, Corrida corrida)
{
    try {
        if (argc == 4 && QByteArray(argv[1]) == "--gerar")
            return gerar(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        if (argc == 5 && QByteArray(argv[1]) == "--run")
            return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toDouble());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return std::nullopt;
}

// The run over the sizes of argument 1 ("N,N...", `padrao` when absent), one after another, each
// announced; a size that is not a positive number ends the run with the usage `uso` (exit code 2).
// `medir(n)` measures one size and returns how many of its jobs failed, or -1 to end the run with
// exit code 1. The program's exit code.
template <class Medir>
int porTamanho(int argc, char** argv, const char* padrao, const char* uso, Medir medir)
{
    const QStringList ns = (argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(padrao))
                               .split(u',', Qt::SkipEmptyParts);
    int falhas = 0;
    for (const QString& texto : ns) {
        const int n = texto.toInt();
        if (n <= 0) {
            std::fprintf(stderr, "usage: %s\n", uso);
            return 2;
        }
        std::printf("\n===== %d bonds\n", n);
        const int f = medir(n);
        if (f < 0)
            return 1;
        falhas += f;
    }
    return falhas == 0 ? 0 : 1;
}

// This process as a job of the run started by "--job": "--job gerar FOLDER N" writes the entity
// (`gerar(folder, n)`), "--job JOB FOLDER [R]" runs a job (`corrida(folder, job, r)`); an
// exception ends it with 1, said on stderr with the job. None when this process is the run itself.
template <class Gerar, class Corrida>
std::optional<int> jobPedido(const QStringList& args, Gerar gerar, Corrida corrida)
{
    if (args.size() < 4 || args.at(1) != u"--job")
        return std::nullopt;
    try {
        if (args.at(2) == u"gerar")
            return gerar(args.at(3), args.value(4).toInt());
        return corrida(args.at(3), args.at(2), args.value(4).toDouble());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.at(2)), e.what());
        return 1;
    }
}

// This program run again with `argumentos`, its output passed through; its exit code.
inline int rodarJob(const QStringList& argumentos)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.start(QCoreApplication::applicationFilePath(), argumentos);
    proc.waitForFinished(-1);
    return proc.exitCode();
}

// The size `n` announced before its jobs' output.
inline void anunciarTamanho(int n)
{
    std::printf("\n=== %d bonds\n", n);
    std::fflush(stdout);
}

// The entity of `n` bonds written into `pasta` by the job "gerar"; false when that job failed.
inline bool gerarPorJob(const QString& pasta, int n)
{
    return rodarJob({QStringLiteral("--job"), QStringLiteral("gerar"), pasta, QString::number(n)}) == 0;
}

// The raw job "R<tipo>", then "T<tipo>" given the seconds R left in "R<tipo>.txt"; false when
// either failed.
inline bool rodarParDeJobs(const QString& pasta, const QString& tipo)
{
    const QString rj = QStringLiteral("R") + tipo;
    if (rodarJob({QStringLiteral("--job"), rj, pasta}) != 0)
        return false;
    const double r = ler(pasta, qPrintable(rj + QStringLiteral(".txt"))).toDouble();
    return rodarJob({QStringLiteral("--job"), QStringLiteral("T") + tipo, pasta, QString::number(r, 'g', 10)}) == 0;
}

} // namespace benchentidade
