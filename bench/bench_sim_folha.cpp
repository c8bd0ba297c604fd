// The SIM payroll files of a month (FP, AF, BS, PN) and the generation summary over the synthetic
// entity with its court data, against raw reads measured in the same run:
//   R  the month's FOLHA rows with the columns the generators group and sum, read plainly to
//      their end; for FP also the municipal pension view's rows of the month (RV);
//   T  each file's records built (FP from its grouped reads, AF from the FP lines in memory,
//      BS and PN with the history's key checks) and the generation summary laid out and paged.
// Target: T <= 2 x R per file (FP against R + RV); memory flat in the number of bonds (FP's
// lines are few: one per organ, unit and category; AF never reads the FP file per line).
//
//   bench_sim_folha [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb, auditoria.fdb and
//       SIM.FDB to copy ("-": created from schema/).
//
// For each N a fresh process writes the entity with its court data (a third of the bonds
// retired, a third pensioners, the even ones in the own scheme with a benefit row); R and T then
// run each in a fresh process, so that the peak memory each reports is its own.
#include "BenchDadosSim.h"
#include "BenchEntidade.h"
#include "sim/AgentesFolhaSIM.h"
#include "sim/AnalisadorSIM.h"
#include "sim/BeneficiosRPPSSIM.h"
#include "sim/FolhasPagamentoSIM.h"
#include "sim/RegistrosSIM.h"
#include "sim/reports/ResumoGeracaoSIM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;

int gerar(const QString& pasta, int n)
{
    if (benchsim::gerarEntidadeSim(pasta, n) != 0)
        return 1;
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    db::Transaction tx(att);
    tx.execute(QStringLiteral("UPDATE UNID_ORC U SET CD_ORG_TCM = (SELECT O.CDORG_TCM FROM ORGAO O "
                              "WHERE O.CODIGO = U.CD_ORGAO)"));
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO_TCMCE SET SIT_FUNC = MOD(CODIGO, 3) + 1, "
                              "REG_PREV = IIF(MOD(CODIGO, 2) = 0, 'P', 'G')"));
    tx.execute(QStringLiteral("INSERT INTO BENEFICIO_RPPS (CODIGO, MATRICULA, TPBENEFICIARIO, TPBENEFICIO, DTCONSBENEF, "
                              "NUMPROCTCM, NUMACORDAO, TPDEP, TPDOCDEP, CPF_EXSERV, NOME_EXSERV) SELECT CODIGO, MATRICULA, "
                              "'1', '1', DATE '2020-01-01', '123/2019', 'AC-1', '1', '1', '52998224725', 'EX SERVIDOR' "
                              "FROM FUNCIONARIO_TCMCE WHERE REG_PREV = 'P' AND SIT_FUNC <> '1'"));
    tx.commit();
    return 0;
}

qint64 lerTudo(db::Transaction& tx, const QString& sql)
{
    qint64 linhas = 0;
    db::Query q(tx, sql);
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

const char* const kFolha = "SELECT F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, F.CD_LOTA, F.TIPOFOLHA, F.TIPODECIMO, "
                           "F.MATRICULA, F.CD_FUNCIONA, F.CD_PROVENTO, F.CPROV, F.VINCULO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP "
                           "FROM FOLHA F WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES";
const char* const kVisao = "SELECT G.MATRICULA, G.TIPOFOLHA, G.TIPODECIMO, G.VINCULO, G.CD_ORGAO, G.CD_UNID_ORC, G.TIPO, "
                           "G.VALOR FROM VIEW_DADOS_GPM G WHERE G.ANO_REF = :ANO AND G.MES_REF = :MES";

double melhor(const std::function<void()>& f)
{
    double t = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        f();
        const double tp = secondsSince(t0);
        t = passo == 0 ? tp : std::min(t, tp);
    }
    return t;
}

int corrida(const QString& pasta, const QString& job)
{
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    const long picoAntes = picoMiB();
    if (job == u"R") {
        qint64 nf = 0, nv = 0;
        const double r = melhor([&] { nf = lerTudo(tx, QString::fromLatin1(kFolha)); });
        const double rv = melhor([&] { nv = lerTudo(tx, QString::fromLatin1(kVisao)); });
        std::printf("R   the month's pay rows: %lld rows in %.2f s\n", static_cast<long long>(nf), r);
        std::printf("RV  the pension view's rows: %lld rows in %.2f s\n", static_cast<long long>(nv), rv);
        std::printf("peak memory of R: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        benchentidade::gravar(pasta, "r.txt", QByteArray::number(r, 'g', 10));
        benchentidade::gravar(pasta, "rv.txt", QByteArray::number(rv, 'g', 10));
        return 0;
    }
    const double r = benchentidade::ler(pasta, "r.txt").toDouble();
    const double rv = benchentidade::ler(pasta, "rv.txt").toDouble();
    db::ConnectParams cs;
    cs.database = QDir(pasta).filePath(QStringLiteral("SIM.FDB"));
    db::Attachment attSim = db::Attachment::attach(cs);
    db::Transaction txSim(attSim);
    benchentidade::SemMensagens sink;
    sim::FonteGerador f{tx, {}, nullptr};
    f.env.root = pasta;
    f.env.mensagens = &sink;
    sim::ParametrosGeracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("202400");
    p.dataRef = QStringLiteral("202405");
    p.emissao = p.emissaoComplementar = p.emissaoDecimo = QDate(2024, 5, 30);
    p.vinculos = {1, 2, 3, 4};

    QStringList fp;
    const double tfp = melhor([&] {
        fp.clear();
        for (const sim::RegistroFP& reg : sim::registrosFP(f, p, QStringLiteral("FP202405.CPF")))
            fp << sim::SIM_FOLHA(reg);
    });
    std::printf("T  FP       %.2f s (%lld lines)  T/(R+RV) = %.2f (target <= 2)\n", tfp,
                static_cast<long long>(fp.size()), r + rv > 0 ? tfp / (r + rv) : 0.0);
    const sim::FolhasDoFP folhas(fp);
    size_t naf = 0;
    const double taf = melhor([&] {
        naf = sim::registrosAF(f, p, folhas, QStringLiteral("AF202405.CPF")).size();
    });
    std::printf("T  AF       %.2f s (%zu lines)  T/R = %.2f (target <= 2)\n", taf, naf, r > 0 ? taf / r : 0.0);
    for (const bool bs : {true, false}) {
        qsizetype n = 0;
        const double t = melhor([&] {
            sim::AnalisadorSIM a(txSim, pasta, &sink);
            a.fano = p.ano;
            a.fmes = p.mes;
            n = (bs ? sim::linhasBS(f, a, p, false) : sim::linhasPN(f, a, p, false)).size();
        });
        std::printf("T  %s       %.2f s (%lld lines)  T/R = %.2f (target <= 2)\n", bs ? "BS" : "PN", t,
                    static_cast<long long>(n), r > 0 ? t / r : 0.0);
    }
    {
        sim::ContextoLiquidacao c{tx, f.env, nullptr};
        sim::ParametrosLiquidacao lp;
        lp.ano = p.ano;
        lp.mes = p.mes;
        lp.vinculos = p.vinculos;
        lp.emissaoNormal = lp.emissaoComplementar = lp.emissaoDecimo = p.emissao;
        int linhas = 0, paginas = 0;
        const double t = melhor([&] {
            const sim::RelatorioLiquidacao rel = sim::montarResumoSIM(c, lp);
            const textprint::TextDocument doc = sim::documentoResumoSIM(rel);
            linhas = int(rel.linhas.size());
            paginas = int(doc.pages().size());
        });
        std::printf("T  summary  %.2f s (%d lines, %d pages)  T/R = %.2f (target <= 2)\n", t, linhas, paginas,
                    r > 0 ? t / r : 0.0);
    }
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return 0;
}

QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == u"--job") {
        if (args.at(2) == u"gerar")
            return gerar(args.at(3), args.value(4).toInt());
        return corrida(args.at(3), args.at(2));
    }
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "10000,50000", "bench_sim_folha");
    if (tamanhos.isEmpty())
        return 2;
    const QString de = argc > 2 && QByteArray(argv[2]) != "-" ? QString::fromLocal8Bit(argv[2]) : QString();
    for (int n : tamanhos) {
        QTemporaryDir dir;
        bool ok = dir.isValid();
        if (ok && de.isEmpty())
            ok = QProcess::execute(QStringLiteral(ZZ_SOURCE_DIR "/scripts/create-database"),
                                   {QStringLiteral("--all"), dir.path()}) == 0;
        else if (ok)
            for (const char* a : {"folha.fdb", "auditoria.fdb", "SIM.FDB"})
                ok = ok && QFile::copy(QDir(de).filePath(QString::fromLatin1(a)), dir.filePath(QString::fromLatin1(a)));
        if (!ok) {
            std::fprintf(stderr, "cannot prepare the databases\n");
            return 1;
        }
        const auto filho = [&](const QStringList& a) {
            QProcess proc;
            proc.setProcessChannelMode(QProcess::ForwardedChannels);
            proc.start(app.applicationFilePath(), a);
            proc.waitForFinished(-1);
            return proc.exitCode();
        };
        std::printf("\n=== %d bonds (load average %s)\n", n, qPrintable(cargaMedia()));
        std::fflush(stdout);
        if (filho({"--job", "gerar", dir.path(), QString::number(n)}) != 0 || filho({"--job", "R", dir.path()}) != 0
            || filho({"--job", "T", dir.path()}) != 0)
            return 1;
    }
    return 0;
}
