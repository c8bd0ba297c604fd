// The Banco do Brasil consignment margin file (CDC240) and the Zetra margin file of a whole
// computed payroll of the synthetic entity, each against the raw read of its own selection
// measured in the same run. CDC240:
//   P  a plain read of the competence's normal pay rows of the bonds paid through "001";
//   R  the margin file's grouped statement read to its end, every column converted, no rule;
//   T  the whole file: the entity, the statement read once with the margin rule applied and the
//      lines streamed to the temporary file (their checks, the trailers checked against the
//      lines), the file put in place.
// Zetra: PZ a plain read of the competence's normal pay rows; RZ the active bonds with their
// margin bases as the file's grouped statements give them, read to the end, no rule; TZ the
// whole Zetra file. L lays out the margin list of every bond (pages on disk) and reports its
// peak memory beside R's.
// Targets: T <= 2 x R; memory flat in the number of bonds. R/P says what the grouping costs.
//
//   bench_margens [N,N... [DIR]]
//       the numbers of bonds (default 5000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/).
//
// For each N a fresh process of this program writes the entity, computes its payroll 2024/05
// 'N' in one run (as bench_folha) and flags the events: salary, bonus, INSS and own pension
// count for the margin, the loan instalment is a consignment. Then P, R and T each run in a
// fresh process, so that the peak memory each reports is its own.

#include "BenchFolhaCalculada.h"

#include "loans/MargensParceiros.h"
#include "loans/reports/TRptMargemConsig.h"
#include "loans/UConsigBBMargens.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

using benchentidade::cargaMedia;

int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    benchentidade::escreverEntidadeTributada(att, p);
    db::Transaction tx(att);
    benchentidade::calcularFolhaDoMes(tx, p.ano, p.mes);
    tx.execute(QStringLiteral("UPDATE PROVENTOS SET AC_MARGEM_CONS = 'S' WHERE CODIGO IN (:SB, :GR, :IN, :PM)"),
               {{"SB", int(entidade::evSalarioBase)}, {"GR", int(entidade::evGratificacao)},
                {"IN", int(entidade::evInss)}, {"PM", int(entidade::evPrevidencia)}});
    tx.execute(QStringLiteral("UPDATE PROVENTOS SET CONSIGNACAO = 'S' WHERE CODIGO = :C"),
               {{"C", int(entidade::evConsignado)}});
    const qint64 linhas = db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND "
                                                        "MES_REF = '05'")).toInt();
    tx.commit();
    std::printf("entity of %d bonds, its payroll 05/2024 computed (%lld pay rows) in %.1f s\n", n,
                static_cast<long long>(linhas), secondsSince(t0));
    return 0;
}

loans::SelecaoMargensBB selecao()
{
    loans::SelecaoMargensBB s;
    s.filtro.ano = QStringLiteral("2024");
    s.filtro.mes = QStringLiteral("05");
    s.filtro.tipoFolha = QStringLiteral("N");
    s.filtro.vinculos = {1, 2, 3, 4};
    return s;
}

int corrida(const QString& pasta, const QString& job, double r, double plain)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    benchentidade::SemMensagens sink;
    FuncaoGeral::SqlEnv env;
    env.root = pasta;
    env.mensagens = &sink;
    const FuncaoGeral::DbCtx c{tx, env};
    const long picoAntes = picoMiB();
    const loans::SelecaoMargensBB s = selecao();
    if (job == u"P")
        return benchentidade::corridaBruta(pasta, job, picoAntes, [&] {
            db::Query q(tx, QStringLiteral(
                "SELECT F.MATRICULA, F.CD_PROVENTO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP FROM FOLHA F JOIN VINCULOS_FUNCIONARIO V "
                "ON V.MATRICULA = F.MATRICULA WHERE F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N' AND "
                "V.BANCO = '001' AND F.VINCULO IN (1, 2, 3, 4)"));
            q.execute();
            qint64 n = 0;
            sys::Currency soma;
            while (q.next()) {
                soma += q.value(2).toCurrency() - q.value(3).toCurrency();
                (void)q.value(0).toString();
                ++n;
            }
            return n;
        });
    if (job == u"R")
        return benchentidade::corridaBruta(pasta, job, picoAntes, [&] {
            return loans::lerMargensBB(tx, loans::consultaMargensBB(s), [](const loans::LinhaMargemBB&, qint64) {});
        });
    if (job == u"PZ")
        return benchentidade::corridaBruta(pasta, job, picoAntes, [&] {
            db::Query q(tx, QStringLiteral("SELECT F.MATRICULA, F.CD_PROVENTO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP FROM FOLHA F "
                                           "WHERE F.ANO_REF = '2024' AND F.MES_REF = '05' AND F.TIPOFOLHA = 'N'"));
            q.execute();
            qint64 n = 0;
            sys::Currency soma;
            while (q.next()) {
                soma += q.value(2).toCurrency() - q.value(3).toCurrency();
                (void)q.value(0).toString();
                ++n;
            }
            return n;
        });
    if (job == u"RZ")
        return benchentidade::corridaBruta(pasta, job, picoAntes, [&] {
            return loans::lerVinculosMargem(tx, QStringLiteral("202405"), [](const loans::VinculoMargem&) {});
        });
    if (job == u"L") {
        loans::SelecaoMargemConsig ls;
        ls.filtro = s.filtro;
        ls.agrupamento = loans::AgrupamentoMargem::Orgao;
        loans::reports::ParametrosRptMargemConsig lp;
        lp.mes = ls.filtro.mes;
        lp.ano = ls.filtro.ano;
        lp.tipoFolha = QStringLiteral("Normal");
        lp.agrupamento = ls.agrupamento;
        const auto t0 = Clock::now();
        auto leitor = std::make_shared<loans::LeitorMargemConsig>(tx, ls);
        const report::Document d = loans::reports::TRptMargemConsig::documento(c, leitor, lp);
        std::printf("L  margin list: %lld lines, %d pages in %.2f s; peak memory %ld MiB attached, %ld MiB at the end\n",
                    static_cast<long long>(leitor->total()), d.pageCount(), secondsSince(t0), picoAntes, picoMiB());
        return 0;
    }
    if (job == u"TZ") {
        const QString destino = QDir(pasta).filePath(QStringLiteral("zetra.txt"));
        const auto t0 = Clock::now();
        const loans::ResultadoMargens res
            = loans::gerarMargensZetraQw(tx, loans::LayoutMovimento::Zetra, QStringLiteral("202405"),
                                         sys::Currency::fromUnits(30), sys::Currency::fromUnits(10), destino);
        const double t = secondsSince(t0);
        std::printf("TZ Zetra file: %lld lines in %.2f s, file %lld bytes\n", static_cast<long long>(res.linhas), t,
                    static_cast<long long>(QFile(destino).size()));
        QFile::remove(destino);
        std::printf("peak memory of TZ: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        std::printf("load %s; PZ %.2f s, RZ %.2f s, TZ %.2f s: TZ/RZ %.2f (target <= 2), RZ/PZ %.2f\n",
                    qPrintable(cargaMedia()), plain, r, t, r > 0 ? t / r : 0.0, plain > 0 ? r / plain : 0.0);
        return 0;
    }
    loans::CabecalhoMargensBB h;
    h.convenio = QStringLiteral("12345");
    h.agencia = QStringLiteral("1234X");
    h.conta = QStringLiteral("00000012345Y");
    const QString destino = QDir(pasta).filePath(QStringLiteral("margens.txt"));
    const auto t0 = Clock::now();
    loans::lerEntidadeMargensBB(tx, h);
    const loans::ResultadoMargensBB res = loans::gerarMargensBB(c, s, h, destino);
    const double t = secondsSince(t0);
    std::printf("T  CDC240 file: %lld bonds read, %lld details in %.2f s, file %lld bytes\n",
                static_cast<long long>(res.linhas), static_cast<long long>(res.detalhes), t,
                static_cast<long long>(QFile(destino).size()));
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    std::printf("load %s; P %.2f s, R %.2f s, T %.2f s: T/R %.2f (target <= 2), R/P %.2f\n", qPrintable(cargaMedia()),
                plain, r, t, r > 0 ? t / r : 0.0, plain > 0 ? r / plain : 0.0);
    return 0;
}

using benchentidade::filho;

} // namespace

int main(int argc, char** argv)
{
    // The margin list's layout measures text: a GUI application, offscreen.
    const bool lista = argc == 6 && QByteArray(argv[1]) == "--run" && QByteArray(argv[3]) == "L";
    if (lista)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(lista ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    try {
        if (argc == 4 && QByteArray(argv[1]) == "--gerar")
            return gerar(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        if (argc == 6 && QByteArray(argv[1]) == "--run")
            return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QByteArray(argv[4]).toDouble(), QByteArray(argv[5]).toDouble());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    const QList<int> ns = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_margens");
    if (ns.isEmpty())
        return 2;
    int falhas = 0;
    for (int n : ns) {
        std::printf("\n===== %d bonds\n", n);
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        if (filho({QStringLiteral("--gerar"), dir.path(), QString::number(n)}) != 0) {
            ++falhas;
            continue;
        }
        for (const char* sufixo : {"", "Z"}) {
            QByteArray p = "0", r = "0";
            for (const char* base : {"P", "R", "T"}) {
                const QString job = QString::fromLatin1(base) + QString::fromLatin1(sufixo);
                if (filho({QStringLiteral("--run"), dir.path(), job, QString::fromLatin1(r), QString::fromLatin1(p)}) != 0) {
                    std::fprintf(stderr, "run %s failed\n", qPrintable(job));
                    ++falhas;
                }
                if (job.startsWith(u'P'))
                    p = benchentidade::ler(dir.path(), (job + QStringLiteral(".txt")).toLatin1().constData());
                if (job.startsWith(u'R'))
                    r = benchentidade::ler(dir.path(), (job + QStringLiteral(".txt")).toLatin1().constData());
            }
        }
        if (filho({QStringLiteral("--run"), dir.path(), QStringLiteral("L"), QStringLiteral("0"), QStringLiteral("0")}) != 0) {
            std::fprintf(stderr, "run L failed\n");
            ++falhas;
        }
    }
    return falhas == 0 ? 0 : 1;
}
