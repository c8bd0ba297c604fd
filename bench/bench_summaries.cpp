// The payroll summary by sector (T), the general payroll summary (G) and the summary
// by organ (O) of a whole normal month of the synthetic entity, each into one PDF (the event lines read by a forward cursor, the pages kept in a store
// on disk), against the raw read of the competence's pay rows measured in the same
// run. The summary only reads: the audit trail plays no part.
//
//   bench_summaries [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// For each size this process writes the entity and its payroll, lets go of the
// database and starts R, T, G and O each in a fresh process of this same program, so the
// peak memory each reports is its own. At the end: T/R, G/R and O/R, the statements of each run
// (which must not grow with the bonds) and the peaks against the smallest size's.
// ZZ_BENCH_JOBS=R,G (say) runs only the jobs named (R first: the others divide by it).
// ZZ_BENCH_GUARDAR=FOLDER keeps a copy of each size's written database there
// (folha-N.fdb, auditoria-N.fdb); ZZ_BENCH_PRONTO=1 with DIR takes DIR's databases as
// already written for the one size given (no entity written), to measure again.
// ZZ_BENCH_PDF=FOLDER keeps each summary's PDF there in place of removing it.

#include "BenchFolha.h"
#include "BenchFolhaBruta.h"
#include "BenchPdf.h"

#include "data/reports/EntidadeRelatorio.h"
#include "reports/summaries/reports/TRptResFolhaGeral.h"
#include "reports/summaries/reports/TRptResumosFolha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

summaries::ParametrosResumo parametros(const QString& ano, const QString& mes)
{
    summaries::ParametrosResumo p;
    p.ano = ano;
    p.mes = mes;
    p.tipoFolha = QStringLiteral("N - Normal");
    p.dataEmissao = QStringLiteral("31/05/2024");
    p.vinculos = {1, 2, 3, 4};
    data::FiltroBaseEscolhas e;
    e.ano = ano;
    e.mes = mes;
    e.tipoFolha = QStringLiteral("N");
    e.vinculos = p.vinculos;
    p.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, true);
    p.filtro2 = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    p.mostraFiltros = true;
    p.filtros = {QStringLiteral(" Func..... : todos")};
    p.informacao = QStringLiteral("BENCHMARK");
    p.observacao = QStringLiteral("BENCHMARK");
    p.usuario = QStringLiteral("BENCH");
    return p;
}

using benchentidade::gravar;
using benchentidade::guardarPdf;
using benchentidade::ler;

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::ConnectParams cp;
    cp.database = pasta + QStringLiteral("/folha.fdb");
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction run(att);

    if (job == u"R") {
        // The competence's pay rows read to their end, every value converted.
        const auto t0 = Clock::now();
        std::int64_t valores = 0;
        const std::int64_t linhas = benchentidade::lerFolhaBruta(run, ano, mes, &valores);
        const double tr = secondsSince(t0);
        std::printf("  R  pay rows read, %lld rows, %lld values converted: %.2f s (%.0f rows/s); peak %ld MiB\n",
                    static_cast<long long>(linhas), static_cast<long long>(valores), tr, tr > 0 ? linhas / tr : 0.0,
                    picoProprioMiB());
        gravar(pasta, "r.txt", QByteArray::number(tr, 'g', 10));
        gravar(pasta, "r-pico.txt", QByteArray::number(qlonglong(picoProprioMiB())));
        return 0;
    }

    if (job == u"G") {
        // G: the general summary, its figures read and its statement opened, the layout, the PDF.
        auto t0 = Clock::now();
        summaries::reports::ExecucaoResumoGeral execucao(run, parametros(ano, mes));
        const double tAbertura = secondsSince(t0);
        t0 = Clock::now();
        const report::EntityInfo entidade = [&] {
            FuncaoGeral::SqlEnv env;
            return data::entidadeRelatorio(FuncaoGeral::DbCtx{run, env}, false);
        }();
        const report::Document doc = execucao.documento(entidade, nullptr, report::PageStorage::TemporaryFile);
        const QString pdf = QDir(pasta).filePath(QStringLiteral("resumo-geral.pdf"));
        QString erro;
        if (!report::writePdf(doc, pdf, &erro)) {
            std::fprintf(stderr, "PDF not written: %s\n", qPrintable(erro));
            return 1;
        }
        const double resto = secondsSince(t0);
        const double t = tAbertura + resto;
        std::printf("  G  general summary: %.2f s (%d pages): figures and statement %.2f s, layout and painting %.2f s\n",
                    t, doc.pageCount(), tAbertura, resto);
        std::printf("     G/R %.2f (target <= 3); statements %d; peak %ld MiB\n", r > 0 ? t / r : 0.0,
                    execucao.comandos(), picoProprioMiB());
        gravar(pasta, "g.txt", QByteArray::number(t, 'g', 10));
        gravar(pasta, "g-comandos.txt", QByteArray::number(execucao.comandos()));
        gravar(pasta, "g-pico.txt", QByteArray::number(qlonglong(picoProprioMiB())));
        guardarPdf(pdf);
        return 0;
    }

    // T (by sector) or O (by organ): the figures read and the statement opened, the layout, the PDF.
    const bool orgao = job == u"O";
    const QByteArray prefixo = orgao ? "o" : "t";
    auto t0 = Clock::now();
    summaries::reports::ExecucaoResumo execucao(run, orgao ? summaries::Variante::Orgao : summaries::Variante::Setor,
                                                parametros(ano, mes));
    const double tAbertura = secondsSince(t0);
    t0 = Clock::now();
    const report::EntityInfo entidade = [&] {
        FuncaoGeral::SqlEnv env;
        return data::entidadeRelatorio(FuncaoGeral::DbCtx{run, env}, false);
    }();
    const report::Document doc = execucao.documento(entidade, nullptr, report::PageStorage::TemporaryFile);
    const double tLayout = secondsSince(t0);
    t0 = Clock::now();
    const QString pdf = QDir(pasta).filePath(orgao ? QStringLiteral("resumo-orgao.pdf") : QStringLiteral("resumo-setor.pdf"));
    QString erro;
    if (!report::writePdf(doc, pdf, &erro)) {
        std::fprintf(stderr, "PDF not written: %s\n", qPrintable(erro));
        return 1;
    }
    const double tPintura = secondsSince(t0);
    const double t = tAbertura + tLayout + tPintura;
    std::printf("  %s  whole run: %.2f s (%d pages, %.1f MB PDF): figures and statement %.2f s, layout %.2f s, "
                "painting %.2f s\n",
                orgao ? "O" : "T", t, doc.pageCount(), QFileInfo(pdf).size() / 1048576.0, tAbertura, tLayout, tPintura);
    std::printf("     %s/R %.2f (target <= 4); statements %d; peak %ld MiB\n", orgao ? "O" : "T", r > 0 ? t / r : 0.0,
                execucao.comandos(), picoProprioMiB());
    gravar(pasta, (prefixo + ".txt").constData(), QByteArray::number(t, 'g', 10));
    gravar(pasta, (prefixo + "-comandos.txt").constData(), QByteArray::number(execucao.comandos()));
    gravar(pasta, (prefixo + "-pico.txt").constData(), QByteArray::number(qlonglong(picoProprioMiB())));
    guardarPdf(pdf);
    return 0;
}

struct Medida
{
    int vinculos = 0;
    double r = 0, t = 0;
    int comandos = 0;
    long picoR = 0, picoT = 0;
    double g = 0;
    int comandosG = 0;
    long picoG = 0;
    double o = 0;
    int comandosO = 0;
    long picoO = 0;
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

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_summaries");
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
        if (qEnvironmentVariableIsEmpty("ZZ_BENCH_PRONTO")) {
            db::Attachment att = benchentidade::anexarSemAuditoria(dir);
            db::Transaction tx(att);
            const auto t0 = Clock::now();
            entidade::gerar(tx, p);
            benchentidade::completarFolha(tx, p.ano, p.mes);
            tx.execute("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA, "
                       "PERC_OUTRAS_INSS) VALUES (:A, :M, 1.05, 11, 2, 5.8) MATCHING (ANO, MES)",
                       {{"A", p.ano}, {"M", p.mes}});
            tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S', DESC_RAT = 'S'");
            tx.execute("UPDATE VINCULOS_FUNCIONARIO SET AGENT_NOCIV = '02' WHERE MOD(CODIGO, 13) = 0");
            tx.commit();
            std::printf("\nentity of %d bonds and its payroll %s/%s written in %.1f s\n", n, qPrintable(p.mes),
                        qPrintable(p.ano), secondsSince(t0));
            att.detach();
            if (const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR"); !guardar.isEmpty())
                for (const char* f : {"folha", "auditoria"})
                    QFile::copy(QDir(dir.path()).filePath(QString::fromLatin1(f) + QStringLiteral(".fdb")),
                                QDir(guardar).filePath(QStringLiteral("%1-%2.fdb").arg(QString::fromLatin1(f)).arg(n)));
        }
        std::fflush(stdout);
        Medida m;
        m.vinculos = n;
        QString r = QStringLiteral("0");
        QStringList jobs{QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("G"), QStringLiteral("O")};
        if (const QString so = qEnvironmentVariable("ZZ_BENCH_JOBS"); !so.isEmpty())
            jobs = so.split(u',');
        for (const QString& job : jobs) {
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedChannels);
            filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), dir.path(), job, p.ano, p.mes, r});
            if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0) {
                std::fprintf(stderr, "run %s at %d bonds failed\n", qPrintable(job), n);
                ++falhas;
            }
            std::fflush(stdout);
            if (job == u"R")
                r = QString::fromLatin1(ler(dir.path(), "r.txt"));
        }
        m.r = r.toDouble();
        m.t = ler(dir.path(), "t.txt").toDouble();
        m.comandos = ler(dir.path(), "t-comandos.txt").toInt();
        m.picoR = ler(dir.path(), "r-pico.txt").toLong();
        m.picoT = ler(dir.path(), "t-pico.txt").toLong();
        m.g = ler(dir.path(), "g.txt").toDouble();
        m.comandosG = ler(dir.path(), "g-comandos.txt").toInt();
        m.picoG = ler(dir.path(), "g-pico.txt").toLong();
        m.o = ler(dir.path(), "o.txt").toDouble();
        m.comandosO = ler(dir.path(), "o-comandos.txt").toInt();
        m.picoO = ler(dir.path(), "o-pico.txt").toLong();
        medidas.push_back(m);
    }

    std::printf("\n%8s %9s %9s %7s %11s %10s %10s\n", "bonds", "R (s)", "T (s)", "T/R", "statements", "peak R", "peak T");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %11d %6ld MiB %6ld MiB\n", m.vinculos, m.r, m.t, m.r > 0 ? m.t / m.r : 0.0,
                    m.comandos, m.picoR, m.picoT);
    std::printf("\ngeneral summary\n%8s %9s %9s %7s %11s %10s\n", "bonds", "R (s)", "G (s)", "G/R", "statements", "peak G");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %11d %6ld MiB\n", m.vinculos, m.r, m.g, m.r > 0 ? m.g / m.r : 0.0, m.comandosG,
                    m.picoG);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        std::printf("general summary: statements %s from %d to %d bonds; peak at %d bonds %.2f x that at %d "
                    "(target <= 1.25)\n",
                    a.comandosG == b.comandosG ? "equal" : "DIFFERENT", a.vinculos, b.vinculos, b.vinculos,
                    a.picoG > 0 ? double(b.picoG) / a.picoG : 0.0, a.vinculos);
    }
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        std::printf("statements %s from %d to %d bonds; peak at %d bonds %.2f x that at %d (target <= 1.25)\n",
                    a.comandos == b.comandos ? "equal" : "DIFFERENT", a.vinculos, b.vinculos, b.vinculos,
                    a.picoT > 0 ? double(b.picoT) / a.picoT : 0.0, a.vinculos);
    }
    std::printf("\nsummary by organ\n%8s %9s %9s %7s %11s %10s\n", "bonds", "R (s)", "O (s)", "O/R", "statements",
                "peak O");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %11d %6ld MiB\n", m.vinculos, m.r, m.o, m.r > 0 ? m.o / m.r : 0.0, m.comandosO,
                    m.picoO);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        std::printf("summary by organ: statements %s from %d to %d bonds; peak at %d bonds %.2f x that at %d "
                    "(target <= 1.25)\n",
                    a.comandosO == b.comandosO ? "equal" : "DIFFERENT", a.vinculos, b.vinculos, b.vinculos,
                    a.picoO > 0 ? double(b.picoO) / a.picoO : 0.0, a.vinculos);
    }
    return falhas == 0 ? 0 : 1;
}
