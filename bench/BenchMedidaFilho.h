#pragma once
// The frame of the benchmarks whose every measurement runs in a child process of their own
// program and comes back as the one line the child prints ("JOB seconds rows statements peak",
// with pages and processor seconds after them where the benchmark counts them): the entity
// those children read, the child's line and the parent's reading of it.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace benchentidade {

// The entity of `n` bonds written into `pasta` (the pay-row audit off), `ajustes(tx)` run in the
// same transaction before its commit, then its index statistics refreshed as a restored
// database has them.
template <class Ajustes>
void escreverEntidade(const QString& pasta, int n, Ajustes ajustes)
{
    db::Attachment att = anexarSemAuditoria(pasta);
    db::Transaction tx(att);
    entidade::Parametros p;
    p.vinculos = n;
    entidade::gerar(tx, p);
    ajustes(tx);
    tx.commit();
    atualizarEstatisticas(att);
}

inline void escreverEntidade(const QString& pasta, int n)
{
    escreverEntidade(pasta, n, [](db::Transaction&) {});
}

// The child's line: the job, its seconds, the rows it read or made, the statements it prepared
// and its peak memory in MiB.
inline void informarMedida(const QString& qual, double segundos, long linhas, unsigned long long comandos, long pico)
{
    std::printf("%s %.3f %ld %llu %ld\n", qPrintable(qual), segundos, linhas, comandos, pico);
}

// The same with the pages it made and the processor seconds it used.
inline void informarMedida(const QString& qual, double segundos, long linhas, unsigned long long comandos, long pico,
                           int paginas, double cpu)
{
    std::printf("%s %.3f %ld %llu %ld %d %.3f\n", qPrintable(qual), segundos, linhas, comandos, pico, paginas, cpu);
}

// What a child's line says.
struct Medida
{
    double segundos = 0;
    long linhas = 0;
    unsigned long long statements = 0;
    long picoMiB = 0;
    int paginas = 0;
    double cpu = 0; // the process's CPU time over the same span (steadier on a loaded machine)
};

// A job run in a child process of this program ("--run" followed by `argumentos`), the line it
// printed read back: `campos` figures, 5, or 7 with the pages and the processor seconds. Zeros,
// with `nome` and the child's errors said on stderr, when it failed.
inline Medida medirFilho(const QStringList& argumentos, const QByteArray& nome, int campos = 5)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--run")} + argumentos);
    p.waitForFinished(-1);
    const QStringList partes = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(' ');
    Medida m;
    if (p.exitCode() != 0 || partes.size() < campos) {
        std::fprintf(stderr, "%s failed: %s\n", nome.constData(), p.readAllStandardError().constData());
        return m;
    }
    m.segundos = partes[1].toDouble();
    m.linhas = partes[2].toLong();
    m.statements = partes[3].toULongLong();
    m.picoMiB = partes[4].toLong();
    if (campos > 5) {
        m.paginas = partes[5].toInt();
        m.cpu = partes[6].toDouble();
    }
    return m;
}

// The faster of two measurements of the same job.
inline const Medida& melhor(const Medida& a, const Medida& b)
{
    return a.segundos <= b.segundos ? a : b;
}

} // namespace benchentidade
