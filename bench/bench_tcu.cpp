// The TCU financial report file and the CESMA servants file over the synthetic entity, each
// against the raw read of the competence's pay rows measured in the same run:
//   R  the competence's FOLHA rows read to their end, every column converted;
//   T  the TCU run: critique (benefits, instituting servants and events read grouped, every
//      selected bond checked), then the file (ceiling values read grouped) and the summary rows;
//   S  the CESMA servants file: the union of paid, on-leave and dismissed bonds written.
// Targets: T <= 2 x R, S <= 2 x R; memory flat in N (lines streamed, only keys held).
//
//   bench_tcu [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb and auditoria.fdb to
//       copy ("-": created from schema/). With BENCH_TCU_DB set to a folder, each size's
//       entity is written once into a subfolder of it and reused by later runs.
//
// For each N a fresh process writes the entity (entidade::gerar) with its 2024/05 payroll as a
// calculation leaves it and the registers the two files read; R, T and S then run each in a
// fresh process of its own, so that the peak memory each reports is its own. Nothing audited
// is written by the runs.

#include "BenchFolha.h"
#include "BenchTrabalhos.h"

#include "courts/ExportacaoCESMA.h"
#include "courts/RelatorioFinanceiroTCU.h"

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
using benchentidade::SemAndamento;

const QString kAno = QStringLiteral("2024");
const QString kMes = QStringLiteral("05");

int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    db::Transaction tx(att);
    entidade::gerar(tx, p);
    benchentidade::completarFolha(tx, kAno, kMes);
    for (const char* sql : {
             "UPDATE PARAMS_SYSTEM SET VLR_TETO_REMUNERATORIO = 5000, TIPO_ENT_TCM = '1', COD_MUN = '123'",
             "UPDATE PROVENTOS SET TETO_MUNICIPAL = IIF(CPROV IN ('SB', 'AE'), 'S', 'N')",
             "UPDATE CARGOS SET NATUREZA_CARGO = 1",
             "UPDATE SETOR SET INF_TCM = 'S'",
             "UPDATE VINCULOS_FUNCIONARIO SET CATEGORIA_SITUACAO = 1",
             "INSERT INTO ORGAO_IN51_TCEMA (CODIGO, IDENTIFICADOR_UNIDADE, NOME_UNIDADE) SELECT CODIGO, 'UN-' || CODIGO, "
             "'UNIDADE ' || CODIGO FROM ORGAO",
             "UPDATE ORGAO SET CD_IN51_TCEMA = CODIGO"})
        tx.execute(QString::fromLatin1(sql));
    const qint64 linhas =
        db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '05'")).toInt();
    tx.commit();
    benchentidade::atualizarEstatisticas(att);
    std::printf("entity of %d bonds, %lld pay rows of 2024/05, in %.1f s\n", n, static_cast<long long>(linhas),
                secondsSince(t0));
    return 0;
}

QList<std::int64_t> tiposDeVinculo(db::Transaction& tx)
{
    QList<std::int64_t> r;
    db::Query q(tx, QStringLiteral("SELECT CODIGO FROM VINCULOS ORDER BY CODIGO"));
    q.execute();
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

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
    const long picoAntes = picoMiB();
    const QString saida = QDir(pasta).filePath(QStringLiteral("saida"));
    QDir().mkpath(saida);

    if (job == u"R") {
        const auto [linhas, tr] = benchentidade::duasPassadas([&] {
            db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M"));
            q.bind(QStringLiteral("A"), kAno);
            q.bind(QStringLiteral("M"), kMes);
            q.execute();
            return benchentidade::lerAteOFim(q);
        });
        std::printf("R  the competence's pay rows read, columns converted: %lld rows in %.2f s (%.0f rows/s)\n",
                    static_cast<long long>(linhas), tr, tr > 0 ? linhas / tr : 0.0);
        return benchentidade::entregarBruta(pasta, tr, picoAntes);
    }
    SemAndamento andamento;
    if (job == u"T") {
        courts::tcu::OpcoesTCU o;
        o.escolhas.ano = kAno;
        o.escolhas.mes = kMes;
        o.escolhas.tipoFolha = QStringLiteral("N");
        o.escolhas.vinculos = tiposDeVinculo(tx);
        o.pasta = saida;
        o.uf = QStringLiteral("PA");
        const auto t0 = Clock::now();
        o.teto = courts::tcu::tetoRemuneratorio(c, kAno, kMes);
        QStringList achados;
        const courts::tcu::ResultadoTCU res =
            courts::tcu::gerarRelatorioFinanceiro(c, o, andamento, [&](const QStringList& l) { achados = l; });
        const double t = secondsSince(t0);
        if (res.resultado != data::ResultadoExportacao::Gerada) {
            std::fprintf(stderr, "T failed: %d findings, %s\n", int(achados.size()),
                         qPrintable(achados.mid(0, 4).join(u'|')));
            return 1;
        }
        std::printf("T  the TCU file: %lld lines, %lld bytes, in %.2f s\n",
                    static_cast<long long>(res.resumo ? res.resumo->linhas() : 0),
                    static_cast<long long>(QFileInfo(res.arquivo).size()), t);
        std::printf("ratio to R: T/R %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
        std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
        return 0;
    }
    courts::cesma::OpcoesServidores o;
    o.escolhas.ano = kAno;
    o.escolhas.mes = kMes;
    o.escolhas.vinculos = tiposDeVinculo(tx);
    const QString arquivo = saida + QStringLiteral("/Servidores.CSV");
    bool vazio = false;
    const auto t0 = Clock::now();
    const auto res = courts::cesma::gravarServidores(c, o, arquivo, andamento, &vazio);
    const double t = secondsSince(t0);
    if (res != data::ResultadoExportacao::Gerada || vazio) {
        std::fprintf(stderr, "S failed\n");
        return 1;
    }
    QFile f(arquivo);
    qint64 linhas = 0;
    if (f.open(QIODevice::ReadOnly))
        while (!f.readLine().isEmpty())
            ++linhas;
    std::printf("S  the CESMA servants file: %lld lines, %lld bytes, in %.2f s\n", static_cast<long long>(linhas),
                static_cast<long long>(f.size()), t);
    std::printf("ratio to R: S/R %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of S: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const auto pedido = benchentidade::filhoPedido(argc, argv, gerar, corrida))
        return *pedido;
    return benchentidade::porTamanho(argc, argv, "10000,50000", "bench_tcu [N,N... [DIR]]", [&](int n) {
        QTemporaryDir temporaria;
        // BENCH_TCU_DB names a folder where each size's entity is kept and reused by later runs
        // (the runs write no row).
        const QString guardada = qEnvironmentVariable("BENCH_TCU_DB");
        const QString pasta = guardada.isEmpty() ? temporaria.path() : guardada + u'/' + QString::number(n);
        const bool reusar = !guardada.isEmpty() && QFileInfo::exists(pasta + QStringLiteral("/pronta"));
        if (reusar) {
            std::printf("reusing the entity in %s\n", qPrintable(pasta));
        } else {
            const QString origem = argc > 2 && QByteArray(argv[2]) != "-" ? QString::fromLocal8Bit(argv[2]) : QString();
            if (!QDir().mkpath(pasta) || !benchentidade::prepareDatabases(origem, pasta)) {
                std::fprintf(stderr, "cannot prepare the databases\n");
                return -1;
            }
            if (benchentidade::filho({QStringLiteral("--gerar"), pasta, QString::number(n)}) != 0)
                return 1;
            if (!guardada.isEmpty())
                QFile(pasta + QStringLiteral("/pronta")).open(QIODevice::WriteOnly);
        }
        return benchentidade::rodarTrabalhos(pasta, {QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("S")});
    });
}
