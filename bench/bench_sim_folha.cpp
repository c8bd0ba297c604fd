// The SIM payroll files of a month (FP, AF, BS, PN) and the generation summary (RS) over the
// synthetic entity with its court data, each against the raw read of its own selection, measured
// in the same run:
//   R  the file's own selection statements, exactly as the generator runs them (the generators
//      hand them out: sim::leiturasFP and the others), each read to its end through the plain
//      query with every column turned to text: FP its grouped pay rows and the two municipal
//      pension views, AF its agents' grouped pay rows, BS the retirees' and the leaves'
//      selections, PN the pensioners', RS the summary's items;
//   T  the file written as the generation writes it (processaFP, processaAGPF, processaBS,
//      processaPN; the summary laid out and paged), with a gauge and status label that show
//      nothing, so that whatever a display asks for is counted.
// Each side of each file runs in a fresh process, twice, the faster pass counting; the peak
// memory is that process's own. Target: T <= 2 x R per file; memory flat in the number of bonds
// (FP's lines are few: one per organ, unit and category; AF never holds its lines).
//
//   bench_sim_folha [N,N... [DIR]]
//       the numbers of bonds (default 10000,50000); DIR holds folha.fdb, auditoria.fdb and
//       SIM.FDB to copy ("-": created from schema/);
//   ZZ_BENCH_GUARDAR=FOLDER keeps each size's written databases in FOLDER/N/;
//   ZZ_BENCH_PRONTO=1 with DIR takes the databases as already written (entity and court data),
//       from DIR/N/ for each size N when there, else DIR itself for the one size given;
//   ZZ_BENCH_RODADAS=K runs each file's R and T processes K times over, alternating (the fastest
//       of each side counts);
//   ZZ_BENCH_JOBS=FP,AF,... measures only those files (AF needs FP's file: it is written first,
//       outside the time, when missing).
//
// The entity: a third of the bonds retired, a third pensioners, the even ones in the own scheme
// with a benefit row; the leaves of the month (health, maternity and others) with their months.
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
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using benchentidade::Clock;
using benchentidade::secondsSince;

const char* const kArquivos[] = {"FP", "AF", "BS", "PN", "RS"};
const char* const kBancos[] = {"folha.fdb", "auditoria.fdb", "SIM.FDB"};

QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// The months of the entity's leaves, which BS selects its leaves by.
const QString kMesesAfastamento = QStringLiteral(
    "UPDATE AFASTAMENTO SET ANO_INI = EXTRACT(YEAR FROM DATA_INICIAL), MES_INI = LPAD(EXTRACT(MONTH FROM "
    "DATA_INICIAL), 2, '0'), ANO_FIM = EXTRACT(YEAR FROM DATA_FINAL), MES_FIM = LPAD(EXTRACT(MONTH FROM DATA_FINAL), "
    "2, '0')");

// The court data the payroll files read on top of the SIM entity.
void dadosTribunal(const QString& pasta)
{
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
    tx.execute(kMesesAfastamento);
    tx.commit();
}

sim::ParametrosGeracao parametros(const QString& pasta)
{
    sim::ParametrosGeracao p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("202400");
    p.dataRef = QStringLiteral("202405");
    p.emissao = p.emissaoComplementar = p.emissaoDecimo = QDate(2024, 5, 30);
    p.vinculos = {1, 2, 3, 4};
    p.pasta = pasta;
    return p;
}

sim::ParametrosLiquidacao parametrosResumo(const sim::ParametrosGeracao& p)
{
    sim::ParametrosLiquidacao lp;
    lp.ano = p.ano;
    lp.mes = p.mes;
    lp.vinculos = p.vinculos;
    lp.emissaoNormal = lp.emissaoComplementar = lp.emissaoDecimo = p.emissao;
    return lp;
}

std::vector<sim::LeituraSIM> leituras(const QString& codigo, const sim::ParametrosGeracao& p)
{
    if (codigo == u"FP")
        return sim::leiturasFP(p);
    if (codigo == u"AF")
        return sim::leiturasAF(p);
    if (codigo == u"BS")
        return sim::leiturasBS(p);
    if (codigo == u"PN")
        return sim::leiturasPN(p);
    return sim::leiturasResumoSIM(parametrosResumo(p));
}

// The raw read: each statement prepared, bound and read to its end, every column as text.
qint64 ler(db::Transaction& tx, const std::vector<sim::LeituraSIM>& ls)
{
    qint64 linhas = 0;
    for (const sim::LeituraSIM& l : ls) {
        FuncaoGeral::QryTemp q(tx);
        q.open(l.sql, l.params);
        const int colunas = int(q.query().columns().size());
        while (q.next()) {
            for (int i = 0; i < colunas; ++i)
                (void)q.value(i).toString();
            ++linhas;
        }
    }
    return linhas;
}

// A gauge and status label that show nothing.
struct ProgressoMudo : sim::ProgressoSIM
{
    void status(const QString&) override {}
    void posicao(int, int) override {}
};

// One side ("R" or "T") of one file, in this process: run twice, the faster pass counting.
// Hands "<lado><codigo>.txt" (seconds, peak MiB, rows or lines) to the parent.
int corrida(const QString& pasta, const QString& lado, const QString& codigo)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    db::ConnectParams cs;
    cs.database = QDir(pasta).filePath(QStringLiteral("SIM.FDB"));
    db::Attachment attSim = db::Attachment::attach(cs);
    db::Transaction txSim(attSim);
    benchentidade::SemMensagens sink;
    FuncaoGeral::SqlEnv env;
    env.root = pasta;
    env.mensagens = &sink;
    ProgressoMudo progresso;
    const sim::ParametrosGeracao p = parametros(pasta);
    const QString caminho = QDir(pasta).filePath(sim::nomeArquivoSIM(codigo == u"RS" ? QStringLiteral("FP") : codigo,
                                                                     p.ano, p.mes));
    // One analyser for the run, as the generation has: the year's keys are read once.
    sim::AnalisadorSIM analisador(txSim, pasta, &sink);
    analisador.fano = p.ano;
    analisador.fmes = p.mes;
    const sim::ContextoGeracao ctx{tx, env, analisador, &progresso};
    const auto gerar = [&](const QString& c, const QString& destino) -> qint64 {
        if (c == u"FP")
            sim::processaFP(ctx, p, destino);
        else if (c == u"AF")
            sim::processaAGPF(ctx, p, destino);
        else if (c == u"BS")
            sim::processaBS(ctx, p, destino);
        else if (c == u"PN")
            sim::processaPN(ctx, p, destino);
        else {
            const sim::ContextoLiquidacao cl{tx, env, &progresso};
            const sim::RelatorioLiquidacao rel = sim::montarResumoSIM(cl, parametrosResumo(p));
            return qint64(sim::documentoResumoSIM(rel).pages().size());
        }
        QFile f(destino);
        return f.open(QIODevice::ReadOnly) ? qint64(f.readAll().count('\n')) : 0;
    };
    const QString caminhoFP = QDir(pasta).filePath(sim::nomeArquivoSIM(QStringLiteral("FP"), p.ano, p.mes));
    if (lado == u"T" && codigo == u"AF" && !QFileInfo::exists(caminhoFP))
        gerar(QStringLiteral("FP"), caminhoFP);
    const std::vector<sim::LeituraSIM> sqls = leituras(codigo, p);
    double melhor = 0;
    qint64 quantos = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        quantos = lado == u"R" ? ler(tx, sqls) : gerar(codigo, caminho);
        const double s = secondsSince(t0);
        melhor = passo == 0 ? s : std::min(melhor, s);
    }
    const QByteArray valor = QByteArray::number(melhor, 'g', 10) + ' '
                             + QByteArray::number(qlonglong(benchentidade::picoProprioMiB())) + ' '
                             + QByteArray::number(quantos);
    benchentidade::gravar(pasta, qPrintable(lado + codigo + QStringLiteral(".txt")), valor);
    return 0;
}

struct Medida
{
    QString codigo;
    qint64 linhasR = 0, linhasT = 0;
    double r = 0, t = 0;
    long picoR = 0, picoT = 0;
};

std::vector<Medida> medir(const QString& pasta, int n)
{
    std::vector<Medida> medidas;
    QStringList jobs;
    for (const char* c : kArquivos)
        jobs << QLatin1String(c);
    if (const QString so = qEnvironmentVariable("ZZ_BENCH_JOBS"); !so.isEmpty())
        jobs = so.split(u',');
    const int rodadas = std::max(1, qEnvironmentVariableIntValue("ZZ_BENCH_RODADAS"));
    std::printf("\n=== %d bonds (load average %s)\n", n, qPrintable(cargaMedia()));
    for (const QString& codigo : jobs) {
        Medida m;
        m.codigo = codigo;
        for (int rodada = 0; rodada < rodadas; ++rodada) {
            for (const QString& lado : {QStringLiteral("R"), QStringLiteral("T")})
                if (benchentidade::filho({QStringLiteral("--run"), pasta, lado, codigo}) != 0)
                    std::fprintf(stderr, "%s of %s at %d bonds failed\n", qPrintable(lado), qPrintable(codigo), n);
            const QList<QByteArray> r = benchentidade::ler(pasta, qPrintable(QStringLiteral("R") + codigo + ".txt")).split(' ');
            const QList<QByteArray> t = benchentidade::ler(pasta, qPrintable(QStringLiteral("T") + codigo + ".txt")).split(' ');
            m.r = rodada == 0 ? r.value(0).toDouble() : std::min(m.r, r.value(0).toDouble());
            m.t = rodada == 0 ? t.value(0).toDouble() : std::min(m.t, t.value(0).toDouble());
            m.picoR = std::max(m.picoR, r.value(1).toLong());
            m.picoT = std::max(m.picoT, t.value(1).toLong());
            m.linhasR = r.value(2).toLongLong();
            m.linhasT = t.value(2).toLongLong();
        }
        std::printf("%s: R %lld rows %.2f s, T %lld %s %.2f s, T/R %.2f; peak R %ld MiB, T %ld MiB\n",
                    qPrintable(codigo), m.linhasR, m.r, m.linhasT, codigo == u"RS" ? "pages" : "lines", m.t,
                    m.r > 0 ? m.t / m.r : 0.0, m.picoR, m.picoT);
        std::fflush(stdout);
        medidas.push_back(m);
    }
    return medidas;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--run")
        return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "10000,50000", "bench_sim_folha");
    if (tamanhos.isEmpty())
        return 2;
    const QString de = argc > 2 && QByteArray(argv[2]) != "-" ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool pronto = !qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO");
    // Kept databases: DIR/N/ for each size N when there, else DIR itself for one size.
    const auto origem = [&](int n) {
        const QString sub = QDir(de).filePath(QString::number(n));
        return pronto && QFileInfo(sub).isDir() ? sub : de;
    };
    if (pronto && (de.isEmpty() || (tamanhos.size() != 1 && origem(tamanhos.first()) == de))) {
        std::fprintf(stderr, "ZZ_BENCH_PRONTO takes the folder of one size's databases, or of N/ for each size\n");
        return 2;
    }
    std::vector<std::pair<int, std::vector<Medida>>> todas;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        const bool ok = de.isEmpty()
                            ? QProcess::execute(QStringLiteral(ZZ_SOURCE_DIR "/scripts/create-database"),
                                                {QStringLiteral("--all"), dir.path()}) == 0
                            : std::all_of(std::begin(kBancos), std::end(kBancos), [&](const char* f) {
                                  return QFile::copy(QDir(origem(n)).filePath(QLatin1String(f)),
                                                     QDir(dir.path()).filePath(QLatin1String(f)));
                              });
        if (!ok) {
            std::fprintf(stderr, "cannot prepare the databases\n");
            return 1;
        }
        if (!pronto) {
            if (benchsim::gerarEntidadeSim(dir.path(), n) != 0)
                return 1;
            dadosTribunal(dir.path());
            if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty()) {
                const QString destino = QDir(guardar).filePath(QString::number(n));
                QDir().mkpath(destino);
                for (const char* f : kBancos) {
                    QFile::remove(QDir(destino).filePath(QLatin1String(f)));
                    QFile::copy(QDir(dir.path()).filePath(QLatin1String(f)), QDir(destino).filePath(QLatin1String(f)));
                }
            }
        }
        todas.emplace_back(n, medir(dir.path(), n));
    }

    std::printf("\n%8s %3s %9s %9s %8s %8s %6s %8s %8s\n", "bonds", "", "R rows", "T lines", "R s", "T s", "T/R",
                "peak R", "peak T");
    bool dentro = true;
    for (const auto& [n, medidas] : todas)
        for (const Medida& m : medidas) {
            std::printf("%8d %3s %9lld %9lld %8.2f %8.2f %6.2f %8ld %8ld\n", n, qPrintable(m.codigo), m.linhasR,
                        m.linhasT, m.r, m.t, m.r > 0 ? m.t / m.r : 0.0, m.picoR, m.picoT);
            dentro = dentro && m.t <= 2 * m.r;
        }
    std::printf("target T <= 2 x R per file: %s\n", dentro ? "met" : "NOT met");
    if (todas.size() > 1) {
        const auto& [na, a] = todas.front();
        const auto& [nb, b] = todas.back();
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            std::printf("%s: peak above its raw read %ld MiB at %d bonds, %ld MiB at %d\n", qPrintable(a[i].codigo),
                        a[i].picoT - a[i].picoR, na, b[i].picoT - b[i].picoR, nb);
    }
    return 0;
}
