// The e-Contas payment amounts and critique over the synthetic entity, against the raw read of
// the quadrimester's pay rows measured in the same run:
//   R  the quadrimester's FOLHA rows read to their end, every column converted;
//   A  the amounts of every bond, month and payment type read at once (MontantesPeriodo), then
//      asked for every bond, month and payment type as the generation asks for them;
//   C  the critique of the registers (all six checks), its findings counted.
// Target: A <= 2 x R.
//
//   bench_econtas [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/).
//
// For each N a fresh process writes the entity (entidade::gerar) with its 2024/05 payroll as a
// calculation leaves it and classifies the events for the court; R, A and C then run each in a
// fresh process of its own, so that the peak memory each reports is its own.

#include "BenchEntidade.h"
#include "BenchFolha.h"
#include "EntidadeSintetica.h"

#include "courts/CriticaEContas.h"
#include "courts/MontantesEContas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

const QString kAno = QStringLiteral("2024");

int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    db::Transaction tx(att);
    entidade::gerar(tx, p);
    benchentidade::completarFolha(tx, kAno, QStringLiteral("05"));
    // The court's classification of the events: salary as base, a third of the other earnings
    // as function bonuses and a third as other remunerations.
    for (const char* sql : {
             "INSERT INTO TP_GRAT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) VALUES (1, '07', 'CHEFIA')",
             "INSERT INTO TP_GRAT_OUTRAREM_SAGRESPA (CODIGO, NUMERO, DESCRICAO) VALUES (1, '03', 'PLANTAO')",
             "INSERT INTO PROVENTOS_SAGRESPA (CODIGO, CD_PROVENTO, REM_BASE, CD_GRATFUNCSAGRESPA, CD_OUTGRATSAGRESPA) "
             "SELECT CODIGO, CODIGO, IIF(CPROV = 'SB', 'S', 'N'), IIF(CPROV <> 'SB' AND MOD(CODIGO, 3) = 1, 1, NULL), "
             "IIF(CPROV <> 'SB' AND MOD(CODIGO, 3) = 2, 1, NULL) FROM PROVENTOS WHERE TIPO = '+'"})
        tx.execute(QString::fromLatin1(sql));
    const qint64 linhas =
        db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05'")).toInt();
    tx.commit();
    benchentidade::atualizarEstatisticas(att);
    std::printf("entity of %d bonds, %lld pay rows of 2024/05, events classified, in %.1f s\n", n,
                static_cast<long long>(linhas), secondsSince(t0));
    return 0;
}

struct SemAndamento : data::AndamentoExportacao
{
    void passo(const QString&, qint64, qint64) override {}
};

int corrida(const QString& pasta, const QString& job, double r)
{
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    benchentidade::SemMensagens sink;
    FuncaoGeral::SqlEnv env;
    env.root = pasta;
    env.mensagens = &sink;
    const FuncaoGeral::DbCtx c{tx, env};
    const QStringList meses = courts::econtas::mesesQuadrimestre(QStringLiteral("402"));
    const long picoAntes = picoMiB();

    if (job == u"R") {
        double tr = 0;
        qint64 linhas = 0;
        for (int passo = 0; passo < 2; ++passo) {
            const auto t0 = Clock::now();
            db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA WHERE ANO_REF = :A AND MES_REF IN (:M0, :M1, :M2, :M3)"));
            q.bind(QStringLiteral("A"), kAno);
            for (int i = 0; i < 4; ++i)
                q.bind(QStringLiteral("M%1").arg(i), meses.at(i));
            q.execute();
            linhas = 0;
            const int colunas = int(q.columns().size());
            while (q.next()) {
                for (int i = 0; i < colunas; ++i)
                    (void)q.value(i).toString();
                ++linhas;
            }
            const double t = secondsSince(t0);
            std::printf("R  pass %d: %.2f s\n", passo + 1, t);
            tr = passo == 0 ? t : std::min(tr, t);
        }
        std::printf("R  the quadrimester's pay rows read, columns converted: %lld rows in %.2f s (%.0f rows/s)\n",
                    static_cast<long long>(linhas), tr, tr > 0 ? linhas / tr : 0.0);
        std::printf("peak memory of R: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        QFile f(QDir(pasta).filePath(QStringLiteral("r.txt")));
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(tr, 'g', 10)) > 0 ? 0 : 1;
    }
    if (job == u"C") {
        SemAndamento andamento;
        const auto t0 = Clock::now();
        data::ErrosExportacao erros;
        courts::econtas::ValidaInformacoesSagres(c, {kAno, meses, false}, erros, andamento);
        const double t = secondsSince(t0);
        std::printf("C  the critique: %zu findings in %.2f s; ratio to R %.2f\n", erros.tamanho(), t, r > 0 ? t / r : 0.0);
        std::printf("peak memory of C: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        return 0;
    }
    // A: the period read at once, then every bond, month and payment type asked for.
    const auto t0 = Clock::now();
    const courts::econtas::MontantesPeriodo periodo(c, kAno, meses);
    const double tLeitura = secondsSince(t0);
    db::Query v(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA FROM VINCULOS_FUNCIONARIO"));
    v.execute();
    qint64 pagamentos = 0, detalhes = 0;
    sys::Currency total;
    while (v.next()) {
        const QString matricula = v.value(0).toString();
        const qint64 pessoa = v.value(1).toInt();
        for (const QString& mes : meses)
            for (const QString& tipo : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
                const auto m = periodo.pagamento(matricula, pessoa, mes, tipo, {});
                total += m.remuneracaoBase + m.gratificacoes + m.outrasRemuneracoes;
                detalhes += qint64(m.detalhes.size());
                ++pagamentos;
            }
    }
    const double t = secondsSince(t0);
    std::printf("A  the amounts: %zu payments with pay rows read in %.2f s; %lld payments asked, %lld detail rows, "
                "earnings %s, in %.2f s\n",
                periodo.quantidade(), tLeitura, static_cast<long long>(pagamentos), static_cast<long long>(detalhes),
                qPrintable(total.toString(2)), t);
    std::printf("ratio to R: A/R %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of A: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return 0;
}

int filho(const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), argumentos);
    std::fflush(stdout);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        if (argc == 4 && QByteArray(argv[1]) == "--gerar")
            return gerar(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        if (argc == 5 && QByteArray(argv[1]) == "--run")
            return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toDouble());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    const QStringList ns = (argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("10000,50000"))
                               .split(u',', Qt::SkipEmptyParts);
    int falhas = 0;
    for (const QString& texto : ns) {
        const int n = texto.toInt();
        if (n <= 0) {
            std::fprintf(stderr, "usage: bench_econtas [N,N... [DIR]]\n");
            return 2;
        }
        std::printf("\n===== %d bonds\n", n);
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        if (filho({QStringLiteral("--gerar"), dir.path(), QString::number(n)}) != 0) {
            ++falhas;
            continue;
        }
        QString r = QStringLiteral("0");
        for (const QString& job : {QStringLiteral("R"), QStringLiteral("A"), QStringLiteral("C")}) {
            if (filho({QStringLiteral("--run"), dir.path(), job, r}) != 0) {
                std::fprintf(stderr, "run %s failed\n", qPrintable(job));
                ++falhas;
            }
            if (job == u"R") {
                QFile f(dir.filePath(QStringLiteral("r.txt")));
                if (f.open(QIODevice::ReadOnly))
                    r = QString::fromLatin1(f.readAll());
            }
        }
    }
    return falhas == 0 ? 0 : 1;
}
