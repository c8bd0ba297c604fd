#pragma once
// What a benchmark of SIM files needs around its own jobs: the databases of each size (created,
// copied or kept between runs), each file's raw read R and generation T in fresh processes
// ("--run DIR R|T CODE", so that each peak memory is that process's own), the rounds, and the
// table of ratios against the target T <= 2 x R.
//
//   PROGRAM [N,N... [DIR]]  the numbers of bonds; DIR holds folha.fdb, auditoria.fdb and SIM.FDB
//                           to copy ("-": created from schema/);
//   ZZ_BENCH_GUARDAR=FOLDER keeps each size's written databases in FOLDER/N/;
//   ZZ_BENCH_PRONTO=1       with DIR takes the databases as already written, from DIR/N/ for each
//                           size N when there, else DIR itself for the one size given;
//   ZZ_BENCH_RODADAS=K      runs each file's R and T processes K times over, alternating (the
//                           fastest of each side counts, and the highest peak);
//   ZZ_BENCH_JOBS=A,B,...   measures only those files.
// A benchmark whose R process also writes "F<codigo>.txt" (the raw read of the other rows the
// file cannot do without) gets F and T/(R+F) printed beside the target, which stays T <= 2 x R.

#include "BenchEntidade.h"
#include "data/FuncaoGeralSql.h"
#include "sim/CriticaSIM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace benchsim {

// A gauge and status label that show nothing: what a display asks for is still counted.
struct ProgressoMudo : sim::ProgressoSIM
{
    void status(const QString&) override {}
    void posicao(int, int) override {}
};

using benchentidade::cargaMedia;

// A statement with its values, read to its end with every column turned to text; its rows.
inline qint64 lerAoFim(db::Transaction& tx, const QString& sql, const FuncaoGeral::SqlParams& params)
{
    FuncaoGeral::QryTemp q(tx);
    q.open(sql, params);
    return benchentidade::lerAteOFim(q.query());
}

// One side of one file in a child process: `passo` (returning its rows or lines) run twice, the
// faster pass counting; hands "<lado><codigo>.txt" (seconds, peak MiB, rows) to the parent.
inline int corridaArquivo(const QString& pasta, const QString& lado, const QString& codigo,
                          const std::function<qint64()>& passo)
{
    double melhor = 0, processador = 0;
    qint64 quantos = 0;
    for (int i = 0; i < 2; ++i) {
        const auto t0 = benchentidade::Clock::now();
        const double c0 = benchentidade::processadorDoProcesso();
        quantos = passo();
        const double s = benchentidade::secondsSince(t0);
        if (i == 0 || s < melhor) {
            melhor = s;
            processador = benchentidade::processadorDoProcesso() - c0;
        }
    }
    benchentidade::gravar(pasta, qPrintable(lado + codigo + QStringLiteral(".txt")),
                          QByteArray::number(melhor, 'g', 10) + ' '
                              + QByteArray::number(qlonglong(benchentidade::picoProprioMiB())) + ' '
                              + QByteArray::number(quantos) + ' ' + QByteArray::number(processador, 'g', 10));
    return 0;
}

struct Medida
{
    QString codigo;
    qint64 linhasR = 0, linhasT = 0, linhasF = 0;
    double r = 0, t = 0, f = 0; // f: 0 when the benchmark measures no F
    double cpuR = 0, cpuT = 0;   // processor time of the counted passes, every thread's
    long picoR = 0, picoT = 0;
};

// The files to measure: `arquivos`, or those ZZ_BENCH_JOBS names.
inline QStringList arquivosPedidos(const QStringList& arquivos)
{
    const QString so = qEnvironmentVariable("ZZ_BENCH_JOBS");
    return so.isEmpty() ? arquivos : so.split(u',');
}

// R then T of one file, each in a fresh process over the databases in `pasta`, ZZ_BENCH_RODADAS
// times over (at least once); `lidas` gets each round's two results as the children wrote them
// (fields split at blanks).
inline void rodadasArquivo(
    const QString& pasta, int n, const QString& codigo,
    const std::function<void(int rodada, const QList<QByteArray>& r, const QList<QByteArray>& t)>& lidas)
{
    const int rodadas = std::max(1, qEnvironmentVariableIntValue("ZZ_BENCH_RODADAS"));
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        for (const QString& lado : {QStringLiteral("R"), QStringLiteral("T")})
            if (benchentidade::filho({QStringLiteral("--run"), pasta, lado, codigo}) != 0)
                std::fprintf(stderr, "%s of %s at %d bonds failed\n", qPrintable(lado), qPrintable(codigo), n);
        const auto ler = [&](const char* lado) {
            return benchentidade::ler(pasta, qPrintable(QLatin1String(lado) + codigo + QStringLiteral(".txt"))).split(' ');
        };
        lidas(rodada, ler("R"), ler("T"));
    }
}

// R then T of each file of `arquivos` (or of ZZ_BENCH_JOBS) over the databases in `pasta`.
inline std::vector<Medida> medirArquivos(const QString& pasta, int n, const QStringList& arquivos)
{
    std::vector<Medida> medidas;
    std::printf("\n=== %d bonds (load average %s)\n", n, qPrintable(cargaMedia()));
    for (const QString& codigo : arquivosPedidos(arquivos)) {
        Medida m;
        m.codigo = codigo;
        rodadasArquivo(pasta, n, codigo, [&](int rodada, const QList<QByteArray>& r, const QList<QByteArray>& t) {
            // F, when the R process measured it this round.
            const QList<QByteArray> f =
                benchentidade::ler(pasta, qPrintable(QStringLiteral("F") + codigo + QStringLiteral(".txt"))).split(' ');
            if (rodada == 0 || r.value(0).toDouble() < m.r)
                m.cpuR = r.value(3).toDouble();
            if (rodada == 0 || t.value(0).toDouble() < m.t)
                m.cpuT = t.value(3).toDouble();
            m.r = rodada == 0 ? r.value(0).toDouble() : std::min(m.r, r.value(0).toDouble());
            m.f = rodada == 0 ? f.value(0).toDouble() : std::min(m.f, f.value(0).toDouble());
            m.linhasF = f.value(2).toLongLong();
            m.t = rodada == 0 ? t.value(0).toDouble() : std::min(m.t, t.value(0).toDouble());
            m.picoR = std::max(m.picoR, r.value(1).toLong());
            m.picoT = std::max(m.picoT, t.value(1).toLong());
            m.linhasR = r.value(2).toLongLong();
            m.linhasT = t.value(2).toLongLong();
        });
        std::printf("%s: R %lld rows %.2f s, T %lld out %.2f s, T/R %.2f; peak R %ld MiB, T %ld MiB\n",
                    qPrintable(codigo), m.linhasR, m.r, m.linhasT, m.t, m.r > 0 ? m.t / m.r : 0.0, m.picoR, m.picoT);
        std::printf("%s: processor time (every thread) R %.2f s, T %.2f s, T/R %.2f\n", qPrintable(codigo), m.cpuR,
                    m.cpuT, m.cpuR > 0 ? m.cpuT / m.cpuR : 0.0);
        if (m.f > 0)
            std::printf("%s: beside it F %lld rows %.2f s (the other rows it must read), T/(R+F) %.2f\n",
                        qPrintable(codigo), m.linhasF, m.f, m.t / (m.r + m.f));
        std::fflush(stdout);
        medidas.push_back(m);
    }
    return medidas;
}

// The folder of databases named on the command line ("-" or none: created from schema/).
inline QString pastaBancos(int argc, char** argv)
{
    return argc > 2 && QByteArray(argv[2]) != "-" ? QString::fromLocal8Bit(argv[2]) : QString();
}

inline bool bancosProntos() { return !qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO"); }

// Where size n's kept databases are: DIR/N/ when there, else DIR itself.
inline QString origemBancos(const QString& de, int n)
{
    const QString sub = QDir(de).filePath(QString::number(n));
    return bancosProntos() && QFileInfo(sub).isDir() ? sub : de;
}

// False, with the message, when ZZ_BENCH_PRONTO cannot serve the sizes asked.
inline bool bancosValidos(const QString& de, const QList<int>& tamanhos)
{
    if (bancosProntos() && (de.isEmpty() || (tamanhos.size() != 1 && origemBancos(de, tamanhos.first()) == de))) {
        std::fprintf(stderr, "ZZ_BENCH_PRONTO takes the folder of one size's databases, or of N/ for each size\n");
        return false;
    }
    return true;
}

// Size n's databases in `pasta`: created from schema/ (no `de`) or copied from `de`'s; unless they
// are kept ones, `escrever` writes the entity and ZZ_BENCH_GUARDAR keeps a copy of them.
inline bool prepararBancos(const QString& de, int n, const QString& pasta,
                           const std::function<int(const QString& pasta, int n)>& escrever)
{
    static const char* const kBancos[] = {"folha.fdb", "auditoria.fdb", "SIM.FDB"};
    const auto copiar = [](const QString& de_, const QString& para) {
        return std::all_of(std::begin(kBancos), std::end(kBancos), [&](const char* f) {
            QFile::remove(QDir(para).filePath(QLatin1String(f)));
            return QFile::copy(QDir(de_).filePath(QLatin1String(f)), QDir(para).filePath(QLatin1String(f)));
        });
    };
    const bool ok = de.isEmpty() ? QProcess::execute(QStringLiteral(ZZ_SOURCE_DIR "/scripts/create-database"),
                                                     {QStringLiteral("--all"), pasta}) == 0
                                 : copiar(origemBancos(de, n), pasta);
    if (!ok) {
        std::fprintf(stderr, "cannot prepare the databases\n");
        return false;
    }
    if (bancosProntos())
        return true;
    if (escrever(pasta, n) != 0)
        return false;
    if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty()) {
        const QString destino = QDir(guardar).filePath(QString::number(n));
        QDir().mkpath(destino);
        copiar(pasta, destino);
    }
    return true;
}

// The whole run: for each size the databases prepared (`escrever` writes the entity when they are
// not kept ones), the files measured, then the table. The program's exit code.
inline int executar(int argc, char** argv, const char* programa, const QStringList& arquivos,
                    const std::function<int(const QString& pasta, int n)>& escrever)
{
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "10000,50000", programa);
    if (tamanhos.isEmpty())
        return 2;
    const QString de = pastaBancos(argc, argv);
    if (!bancosValidos(de, tamanhos))
        return 2;
    std::vector<std::pair<int, std::vector<Medida>>> todas;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        if (!prepararBancos(de, n, dir.path(), escrever))
            return 1;
        todas.emplace_back(n, medirArquivos(dir.path(), n, arquivos));
    }

    std::printf("\n%8s %3s %9s %9s %8s %8s %6s %8s %8s\n", "bonds", "", "R rows", "T out", "R s", "T s", "T/R",
                "peak R", "peak T");
    bool dentro = true;
    for (const auto& [n, medidas] : todas)
        for (const Medida& m : medidas) {
            std::printf("%8d %3s %9lld %9lld %8.2f %8.2f %6.2f %8ld %8ld\n", n, qPrintable(m.codigo), m.linhasR,
                        m.linhasT, m.r, m.t, m.r > 0 ? m.t / m.r : 0.0, m.picoR, m.picoT);
            dentro = dentro && m.t <= 2 * m.r;
        }
    std::printf("target T <= 2 x R per file: %s\n", dentro ? "met" : "NOT met");
    for (const auto& [n, medidas] : todas)
        for (const Medida& m : medidas)
            if (m.f > 0)
                std::printf("%8d %3s F %lld rows %.2f s; R + F %.2f s; T/(R+F) %.2f\n", n, qPrintable(m.codigo),
                            m.linhasF, m.f, m.r + m.f, m.t / (m.r + m.f));
    if (todas.size() > 1) {
        const auto& [na, a] = todas.front();
        const auto& [nb, b] = todas.back();
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            std::printf("%s: peak above its raw read %ld MiB at %d bonds, %ld MiB at %d\n", qPrintable(a[i].codigo),
                        a[i].picoT - a[i].picoR, na, b[i].picoT - b[i].picoR, nb);
    }
    return 0;
}

} // namespace benchsim
