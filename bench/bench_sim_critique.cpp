// The nine SIM critiques of a month over the synthetic entity, against the raw read of the same
// rows measured in the same run:
//   R  the rows the critiques read, read plainly to their end with every column converted: the
//      bonds with their person and court data, and the month's pay rows;
//   T  the whole critique run (ProcessaCriticasSIM, every file, warnings on) with its error file.
// Target: T <= 3 x R (35 rules and their lookups per agent); memory flat in the number of bonds
// (the findings are streamed to the file).
//
//   bench_sim_critique [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/).
//
// For each N a fresh process of this program writes the entity with its court data (a share of
// it faulty); R and T then run each in a fresh process, so that the peak memory each reports is
// its own. Nothing is written to the database by R or T.
//   ZZ_BENCH_GUARDAR=DIR  keep each N's written databases in DIR/N (to run again later);
//   ZZ_BENCH_PRONTO=DIR   use DIR/N as written by an earlier run instead of writing the entity.
#include "BenchEntidade.h"
#include "BenchTrabalhos.h"
#include "BenchDadosSim.h"
#include "EntidadeSintetica.h"
#include "sim/CriticaSIM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

int gerar(const QString& pasta, int n) { return benchsim::gerarEntidadeSim(pasta, n); }

sim::ParametrosCritica parametros()
{
    sim::ParametrosCritica p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.versao = QStringLiteral("202401");
    p.codmun = QStringLiteral("123");
    p.vinculos = {1, 2, 3, 4};
    p.avisar = true;
    return p;
}

// R: what the critiques read, read plainly.
qint64 leituraBruta(db::Transaction& tx)
{
    qint64 linhas = 0;
    const auto ler = [&](const QString& sql) {
        db::Query q(tx, sql);
        if (q.hasParameter(QStringLiteral("ANO"))) {
            q.bind(QStringLiteral("ANO"), QStringLiteral("2024"));
            q.bind(QStringLiteral("MES"), QStringLiteral("05"));
        }
        q.execute();
        const int colunas = int(q.columns().size());
        while (q.next()) {
            for (int i = 0; i < colunas; ++i)
                (void)q.value(i).toString();
            ++linhas;
        }
    };
    ler(QStringLiteral("SELECT VF.*, F.*, FT.* FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = "
                       "VF.CD_FUNCIONA LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA"));
    ler(QStringLiteral("SELECT F.MATRICULA, F.CD_PROVENTO, F.TIPOFOLHA, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP FROM FOLHA F "
                       "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES"));
    return linhas;
}

int corrida(const QString& pasta, const QString& job, double r)
{
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    const long picoAntes = picoMiB();
    if (job == u"R") {
        const auto [linhas, tr] = benchentidade::duasPassadas([&] { return leituraBruta(tx); });
        std::printf("R  bonds with person and court data, and the month's pay rows: %lld rows in %.2f s\n",
                    static_cast<long long>(linhas), tr);
        return benchentidade::entregarBruta(pasta, tr, picoAntes);
    }
    benchentidade::SemMensagens sink;
    sim::ContextoCritica ctx{tx, {}, pasta};
    ctx.env.root = pasta;
    ctx.env.mensagens = &sink;
    if (qEnvironmentVariableIsSet("ZZ_BENCH_SIM_POR_ARQUIVO")) {
        // Each file's critique alone (PN and BS go with AP).
        const char* nomes[] = {"AP+PN+BS", "CR", "IR", "AF", "DS", "ER", "SR"};
        for (int i = 0; i < 7; ++i) {
            sim::ArquivosCritica a;
            bool* caixas[] = {&a.ap, &a.cr, &a.ir, &a.af, &a.ds, &a.er, &a.sr};
            *caixas[i] = true;
            const auto ti = Clock::now();
            sim::ProcessaCriticasSIM(ctx, parametros(), a);
            std::printf("   %-9s %.2f s\n", nomes[i], secondsSince(ti));
        }
    }
    // Run twice; the faster pass counts, as for R (the second finds the caches the first warmed).
    double t = 0;
    sim::ResultadoCriticas res;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        res = sim::ProcessaCriticasSIM(ctx, parametros(), sim::ArquivosCritica::todos());
        const double tp = secondsSince(t0);
        std::printf("T  pass %d: %.2f s\n", passo + 1, tp);
        t = passo == 0 ? tp : std::min(t, tp);
    }
    const QString arquivo = sim::ErrosSIM::caminho(pasta, QStringLiteral("2024"), QStringLiteral("05"));
    std::printf("T  the nine critiques with their error file: %.2f s (erro %d, aviso %d, falhou %d; %lld bytes "
                "written, %d messages)\n",
                t, int(res.erro), int(res.aviso), int(res.falhou), static_cast<long long>(QFileInfo(arquivo).size()),
                sink.vistas);
    if (qEnvironmentVariableIsSet("ZZ_BENCH_SIM_GUARDAR"))   // keep the error file to look at
        QFile::copy(arquivo, qEnvironmentVariable("ZZ_BENCH_SIM_GUARDAR"));
    std::printf("T/R = %.2f (target <= 3)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return res.falhou ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == u"--job") {
        if (args.at(2) == u"gerar")
            return gerar(args.at(3), args.value(4).toInt());
        return corrida(args.at(3), args.at(2), args.value(4).toDouble());
    }
    QList<int> tamanhos{10000, 50000};
    if (args.size() > 1) {
        tamanhos.clear();
        for (const QString& s : args.at(1).split(u','))
            tamanhos << s.toInt();
    }
    const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR");
    const QString pronto = qEnvironmentVariable("ZZ_BENCH_PRONTO");
    for (int n : tamanhos) {
        QTemporaryDir dir;
        const QString pasta = pronto.isEmpty() ? dir.path() : QDir(pronto).filePath(QString::number(n));
        if (pronto.isEmpty() && !benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        std::printf("\n=== %d bonds\n", n);
        std::fflush(stdout);
        if ((pronto.isEmpty() && benchentidade::rodarJob({"--job", "gerar", pasta, QString::number(n)}) != 0)
            || benchentidade::rodarJob({"--job", "R", pasta}) != 0)
            return 1;
        if (!guardar.isEmpty()) {
            const QString destino = QDir(guardar).filePath(QString::number(n));
            QDir().mkpath(destino);
            for (const char* nome : {"folha.fdb", "auditoria.fdb"})
                QFile::copy(QDir(pasta).filePath(QLatin1String(nome)), QDir(destino).filePath(QLatin1String(nome)));
        }
        QFile f(QDir(pasta).filePath(QStringLiteral("r.txt")));
        const double r = f.open(QIODevice::ReadOnly) ? f.readAll().toDouble() : 0.0;
        if (benchentidade::rodarJob({"--job", "T", pasta, QString::number(r, 'g', 10)}) != 0)
            return 1;
    }
    return 0;
}
