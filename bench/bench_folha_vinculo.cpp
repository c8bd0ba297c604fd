// The payroll listing by bond of a whole payroll of the synthetic entity, every print option
// it has on, into one PDF (the rows read by a forward cursor, the pages kept in a store on disk),
// against the raw read of the same rows: the listing's main statement read to its end with
// every column converted, measured in the same run. The listing only reads: the audit trail
// plays no part.
//
//   bench_folha_vinculo [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// For each size this process writes the entity and its payroll, lets go of the database and
// starts R and T each in a fresh process of this same program (`bench_folha_vinculo --run
// FOLDER JOB YEAR MONTH R`), so the peak memory each reports is its own (VmHWM). At the end:
// T/R (target <= 20), the statements of each run (which must not grow with the bonds) and the
// peaks against the smallest size's (target <= 1.25).

#include "BenchFolha.h"

#include "data/reports/EntidadeRelatorio.h"
#include "reports/listings/FigurasListagem.h"
#include "reports/listings/reports/TRptFolhaVinculo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::gravar;
using benchentidade::ler;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

// Every print option of the listing by bond on, over the bond types of the entity.
listings::OpcoesFolhaSetor opcoes(const QString& ano, const QString& mes)
{
    listings::OpcoesFolhaSetor o;
    o.escolhas.ano = ano;
    o.escolhas.mes = mes;
    o.escolhas.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1, 2, 3, 4};
    o.filtro.bancoDigitado = data::BancoDigitado::Sempre;
    o.tipoFolhaTexto = QStringLiteral("N - Normal");
    o.emissao = QStringLiteral("31/05/2024");
    o.filtros = {QStringLiteral(" Func..... : todos")};
    o.dataHora = o.assinaturaFuncionario = o.assinaturaResponsavel = o.admissao = o.afastados = true;
    o.nivelSalarial = o.contas = o.cargasHorarias = o.negrito = o.quebra = o.vinculo = o.dadosFiltro = true;
    o.lotacao = o.totalOrcamentario = o.cargo2 = o.pisPasep = o.ferias = o.fgts = true;
    return listings::reports::TRptFolhaVinculo::opcoes(o);
}

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::ConnectParams cp;
    cp.database = pasta + QStringLiteral("/folha.fdb");
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction run(att);
    const listings::OpcoesFolhaSetor o = opcoes(ano, mes);
    if (job == u"R") {
        listings::FigurasListagem f(run);
        const listings::Consulta c = listings::consultaFolhaSetor(o, f.numerado());
        const auto t0 = Clock::now();
        db::Query q(run, c.sql);
        for (const auto& [nome, valor] : c.params)
            q.bind(nome, valor);
        q.execute();
        long long linhas = 0;
        while (q.next()) {
            ++linhas;
            data::linhaRelatorio(q);
        }
        const double tr = secondsSince(t0);
        std::printf("  R  main statement read raw, %lld rows: %.2f s; peak %ld MiB\n", linhas, tr, picoProprioMiB());
        gravar(pasta, "r.txt", QByteArray::number(tr, 'g', 10));
        gravar(pasta, "r-pico.txt", QByteArray::number(qlonglong(picoProprioMiB())));
        return 0;
    }
    const auto t0 = Clock::now();
    listings::reports::ExecucaoFolhaSetor execucao(run, o);
    const report::EntityInfo entidade = [&] {
        FuncaoGeral::SqlEnv env;
        return data::entidadeRelatorio(FuncaoGeral::DbCtx{run, env}, false);
    }();
    const report::Document doc = execucao.documento(entidade, nullptr, report::PageStorage::TemporaryFile);
    const QString pdf = QDir(pasta).filePath(QStringLiteral("folha-vinculo.pdf"));
    QString erro;
    if (!report::writePdf(doc, pdf, &erro)) {
        std::fprintf(stderr, "PDF not written: %s\n", qPrintable(erro));
        return 1;
    }
    const double t = secondsSince(t0);
    std::printf("  T  listing by bond, whole run: %.2f s (%d pages, %.1f MB PDF); T/R %.2f (target <= 20); "
                "statements %d; peak %ld MiB\n",
                t, doc.pageCount(), QFileInfo(pdf).size() / 1048576.0, r > 0 ? t / r : 0.0, execucao.comandos(),
                picoProprioMiB());
    gravar(pasta, "t.txt", QByteArray::number(t, 'g', 10));
    gravar(pasta, "t-comandos.txt", QByteArray::number(execucao.comandos()));
    gravar(pasta, "t-pico.txt", QByteArray::number(qlonglong(picoProprioMiB())));
    QFile::remove(pdf);
    return 0;
}

struct Medida
{
    int vinculos = 0;
    double r = 0, t = 0;
    int comandos = 0;
    long picoR = 0, picoT = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 7 && QByteArray(argv[1]) == "--run")
        return corrida(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                       QString::fromLocal8Bit(argv[5]), QByteArray(argv[6]).toDouble());

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_folha_vinculo");
    if (tamanhos.isEmpty())
        return 2;
    std::vector<Medida> medidas;
    int falhas = 0;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        entidade::Parametros p;
        p.vinculos = n;
        {
            db::Attachment att = benchentidade::anexarSemAuditoria(dir);
            db::Transaction tx(att);
            const auto t0 = Clock::now();
            entidade::gerar(tx, p);
            benchentidade::completarFolha(tx, p.ano, p.mes);
            // The leaves' competences beside their dates, the competence's employer rates, the
            // entity's FGTS rate and general-scheme types with employer INSS and RAT.
            tx.execute("UPDATE AFASTAMENTO SET ANO_INI = EXTRACT(YEAR FROM DATA_INICIAL), MES_INI = "
                       "LPAD(EXTRACT(MONTH FROM DATA_INICIAL), 2, '0'), ANO_FIM = EXTRACT(YEAR FROM DATA_FINAL), "
                       "MES_FIM = LPAD(EXTRACT(MONTH FROM DATA_FINAL), 2, '0')");
            tx.execute("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA) "
                       "VALUES (:A, :M, 1.05, 11, 2) MATCHING (ANO, MES)",
                       {{"A", p.ano}, {"M", p.mes}});
            tx.execute("UPDATE ENTIDADE SET FGTS = 8");
            tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S', DESC_RAT = 'S'");
            tx.commit();
            std::printf("\nentity of %d bonds and its payroll %s/%s written in %.1f s\n", n, qPrintable(p.mes),
                        qPrintable(p.ano), secondsSince(t0));
            att.detach();
        }
        std::fflush(stdout);
        Medida m;
        m.vinculos = n;
        QString r = QStringLiteral("0");
        for (const char* job : {"R", "T"}) {
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedChannels);
            filho.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--run"), dir.path(), QString::fromLatin1(job), p.ano, p.mes, r});
            if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0) {
                std::fprintf(stderr, "run %s at %d bonds failed\n", job, n);
                ++falhas;
            }
            std::fflush(stdout);
            if (QByteArray(job) == "R")
                r = QString::fromLatin1(ler(dir.path(), "r.txt"));
        }
        m.r = ler(dir.path(), "r.txt").toDouble();
        m.t = ler(dir.path(), "t.txt").toDouble();
        m.comandos = ler(dir.path(), "t-comandos.txt").toInt();
        m.picoR = ler(dir.path(), "r-pico.txt").toLong();
        m.picoT = ler(dir.path(), "t-pico.txt").toLong();
        medidas.push_back(m);
    }

    std::printf("\n%8s %9s %9s %7s %11s %10s %10s\n", "bonds", "R (s)", "T (s)", "T/R", "statements", "peak R", "peak T");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %11d %6ld MiB %6ld MiB\n", m.vinculos, m.r, m.t, m.r > 0 ? m.t / m.r : 0.0,
                    m.comandos, m.picoR, m.picoT);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        std::printf("statements %s from %d to %d bonds; peak at %d bonds %.2f x that at %d (target <= 1.25)\n",
                    a.comandos == b.comandos ? "equal" : "DIFFERENT", a.vinculos, b.vinculos, b.vinculos,
                    a.picoT > 0 ? double(b.picoT) / a.picoT : 0.0, a.vinculos);
    }
    return falhas == 0 ? 0 : 1;
}
