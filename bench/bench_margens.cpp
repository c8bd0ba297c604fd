// The Banco do Brasil consignment margin file (CDC240) of a whole computed payroll of the
// synthetic entity, against the raw read of its own selection measured in the same run:
//   P  a plain read of the competence's normal pay rows of the bonds paid through "001";
//   R  the margin file's grouped statement read to its end, every column converted, no rule;
//   T  the whole file: the entity, the statement read once with the margin rule applied and the
//      lines streamed to the temporary file (their checks, the trailers checked against the
//      lines), the file put in place.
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

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include "calculation/CalculoLote.h"
#include "data/HistoricoEventos.h"
#include "loans/UConsigBBMargens.h"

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

QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    {
        db::Transaction tx(att);
        entidade::gerar(tx, p);
        tx.execute(QStringLiteral("UPDATE PARAMS_SYSTEM SET INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
                                  "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01', CALCULOS_NOVOS = 'S'"));
        tx.commit();
    }
    benchentidade::atualizarEstatisticas(att);
    db::Transaction tx(att);
    std::vector<calculation::VinculoLote> vinculos;
    {
        db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_FUNCIONA, CD_NIVSAL, CARGO FROM VINCULOS_FUNCIONARIO "
                                       "ORDER BY MATRICULA"));
        q.execute();
        while (q.next()) {
            calculation::VinculoLote v;
            v.matricula = q.value(0).toString();
            v.cdFunciona = q.value(1).toInt();
            if (!q.value(2).isNull())
                v.nivsal = q.value(2).toInt();
            v.cdCargo = q.value(3).toInt();
            vinculos.push_back(v);
        }
    }
    benchentidade::SemMensagens sink;
    calculation::calcularVinculosLote({tx, p.ano, p.mes, QChar('N'), std::nullopt, QStringLiteral("BENCH"),
                                       QDate(2024, 5, 31), sink},
                                      vinculos);
    data::atualizarHistoricoEventos(tx, p.ano, p.mes, QChar('N'));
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
        QByteArray p = "0", r = "0";
        for (const QString& job : {QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("T")}) {
            if (filho({QStringLiteral("--run"), dir.path(), job, QString::fromLatin1(r), QString::fromLatin1(p)}) != 0) {
                std::fprintf(stderr, "run %s failed\n", qPrintable(job));
                ++falhas;
            }
            if (job == u"P")
                p = benchentidade::ler(dir.path(), "P.txt");
            if (job == u"R")
                r = benchentidade::ler(dir.path(), "R.txt");
        }
    }
    return falhas == 0 ? 0 : 1;
}
