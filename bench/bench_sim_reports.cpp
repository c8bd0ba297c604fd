// The four SIM liquidation reports of a month over the synthetic entity, against the raw read of
// the competence's pay rows measured in the same run:
//   R  the month's FOLHA rows with the columns the reports group and sum, read plainly to their end;
//   T  each member (budget unit, sector detailed, posting, source) laid out and paged.
// Target: T <= 2 x R per member (the month's rows read once, the court rows, bonds and persons
// once each); memory flat in the number of bonds (the listing grows with the groups).
//
//   bench_sim_reports [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/).
//
// For each N a fresh process writes the entity with its court data; R and T then run each in a
// fresh process, so that the peak memory each reports is its own. R and T write nothing.
//   ZZ_BENCH_GUARDAR=DIR  keep each N's written databases in DIR/N (to run again later);
//   ZZ_BENCH_PRONTO=DIR   use DIR/N as written by an earlier run instead of writing the entity;
//   ZZ_BENCH_SIM_SAIDA=DIR  write each member's printer bytes to DIR/N-MEMBER.prn (to compare runs).
#include "BenchEntidade.h"
#include "BenchTrabalhos.h"
#include "BenchDadosSim.h"
#include "EntidadeSintetica.h"
#include "sim/reports/Liquidacoes.h"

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

// The entity of n bonds with its court data (the SIM critique benchmark's).
int gerar(const QString& pasta, int n) { return benchsim::gerarEntidadeSim(pasta, n); }

// R: the month's pay rows, read plainly.
qint64 leituraBruta(db::Transaction& tx)
{
    qint64 linhas = 0;
    db::Query q(tx, QStringLiteral("SELECT F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, F.CD_LOTA, F.CD_FONTE, F.TIPOFOLHA, "
                                   "F.TIPODECIMO, F.MATRICULA, F.CD_PROVENTO, F.VINCULO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP "
                                   "FROM FOLHA F WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES"));
    q.bind(QStringLiteral("ANO"), QStringLiteral("2024"));
    q.bind(QStringLiteral("MES"), QStringLiteral("05"));
    q.execute();
    const int colunas = int(q.columns().size());
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i).toString();
        ++linhas;
    }
    return linhas;
}

int corrida(const QString& pasta, const QString& job, double r, int n)
{
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    const long picoAntes = picoMiB();
    if (job == u"R") {
        const auto [linhas, tr] = benchentidade::duasPassadas([&] { return leituraBruta(tx); });
        std::printf("R  the month's pay rows: %lld rows in %.2f s\n", static_cast<long long>(linhas), tr);
        return benchentidade::entregarBruta(pasta, tr, picoAntes);
    }
    tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET UF = 'CE'"));
    benchentidade::SemMensagens sink;
    sim::ContextoLiquidacao ctx{tx, {}, nullptr};
    ctx.env.root = pasta;
    ctx.env.mensagens = &sink;
    sim::ParametrosLiquidacao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.vinculos = {1, 2, 3, 4};
    p.emissaoNormal = QDate(2024, 5, 30);
    const struct
    {
        sim::MembroLiquidacao membro;
        const char* nome;
    } membros[] = {{sim::MembroLiquidacao::UnidadeOrcamentaria, "budget unit"},
                   {sim::MembroLiquidacao::Setor, "sector"},
                   {sim::MembroLiquidacao::Lotacao, "posting"},
                   {sim::MembroLiquidacao::Fonte, "source"}};
    for (const auto& m : membros) {
        double t = 0;
        int linhas = 0, paginas = 0;
        for (int passo = 0; passo < 2; ++passo) {
            const auto t0 = Clock::now();
            const sim::RelatorioLiquidacao rel = sim::montarLiquidacao(ctx, m.membro, p);
            const textprint::TextDocument doc = sim::documentoLiquidacao(rel);
            const double tp = secondsSince(t0);
            t = passo == 0 ? tp : std::min(t, tp);
            linhas = int(rel.linhas.size());
            paginas = int(doc.pages().size());
        }
        std::printf("T  %-11s %.2f s (%d lines, %d pages)  T/R = %.2f (target <= 2)\n", m.nome, t, linhas, paginas,
                    r > 0 ? t / r : 0.0);
        if (qEnvironmentVariableIsSet("ZZ_BENCH_SIM_SAIDA")) {
            const QByteArray bytes = textprint::rawStream(
                sim::documentoLiquidacao(sim::montarLiquidacao(ctx, m.membro, p)), textprint::CodePage::Cp850);
            QFile saida(QDir(qEnvironmentVariable("ZZ_BENCH_SIM_SAIDA"))
                            .filePath(QStringLiteral("%1-%2.prn").arg(n).arg(QString::fromLatin1(m.nome).replace(u' ', u'-'))));
            if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size())
                return 1;
        }
    }
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == u"--job") {
        if (args.at(2) == u"gerar")
            return gerar(args.at(3), args.value(4).toInt());
        return corrida(args.at(3), args.at(2), args.value(4).toDouble(), args.value(5).toInt());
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
        if (const QString destino = QDir(guardar).filePath(QString::number(n));
            !guardar.isEmpty() && !(QDir().mkpath(destino) && benchentidade::prepareDatabases(pasta, destino)))
            std::fprintf(stderr, "cannot keep the databases in %s\n", qPrintable(destino));
        QFile f(QDir(pasta).filePath(QStringLiteral("r.txt")));
        const double r = f.open(QIODevice::ReadOnly) ? f.readAll().toDouble() : 0.0;
        if (benchentidade::rodarJob({"--job", "T", pasta, QString::number(r, 'g', 10), QString::number(n)}) != 0)
            return 1;
    }
    return 0;
}
