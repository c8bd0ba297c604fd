// The analytic payroll spreadsheet of a whole payroll of the synthetic entity written to a
// workbook file, against the raw read of the same pay rows (every pay row of the competence
// and payroll type with its bond, every column converted), measured in the same run. The
// spreadsheet only reads: the audit trail plays no part.
//
//   bench_planilha_folha [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// For each size this process writes the entity and its payroll, lets go of the database and
// starts R and T each in a fresh process of this same program (`bench_planilha_folha --run
// FOLDER JOB YEAR MONTH R`), so the peak memory each reports is its own (VmHWM). At the end:
// T/R (target <= 5, the workbook written included), the statements of each run (which must not
// grow with the bonds) and the peaks against the smallest size's.

#include "BenchFolha.h"

#include "data/FiltroFolha.h"
#include "data/reports/EntidadeRelatorio.h"
#include "reports/listings/PlanilhaFolha.h"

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

listings::OpcoesPlanilhaFolha opcoes(const QString& ano, const QString& mes)
{
    listings::OpcoesPlanilhaFolha o;
    o.escolhas.ano = ano;
    o.escolhas.mes = mes;
    o.escolhas.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1, 2, 3, 4};
    o.hoje = QDate(2026, 4, 10);
    return o;
}

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    db::Transaction run(att);
    const listings::OpcoesPlanilhaFolha o = opcoes(ano, mes);
    if (job == u"R") {
        data::OpcoesFiltroFolha f;
        f.eventosZerados = true;
        const data::CondicaoFiltro c = data::filtroFolha(o.escolhas, f, data::FiltroSobre::Folha);
        const auto t0 = Clock::now();
        db::Query q(run, QStringLiteral("SELECT F.*, VF.* FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF "
                                        "ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1")
                             + c.sql);
        for (const auto& [nome, valor] : c.params)
            q.bind(nome, valor);
        q.execute();
        long long linhas = 0;
        while (q.next()) {
            ++linhas;
            data::linhaRelatorio(q);
        }
        const double tr = secondsSince(t0);
        std::printf("  R  pay rows read raw, %lld rows: %.2f s; peak %ld MiB\n", linhas, tr, picoProprioMiB());
        gravar(pasta, "r.txt", QByteArray::number(tr, 'g', 10));
        gravar(pasta, "r-pico.txt", QByteArray::number(qlonglong(picoProprioMiB())));
        return 0;
    }
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("folha.xlsx"));
    const auto t0 = Clock::now();
    listings::ResumoPlanilha resumo;
    if (listings::gravarPlanilhaFolha(run, o, arquivo, nullptr, &resumo) != listings::ResultadoPlanilha::Gravada) {
        std::fprintf(stderr, "spreadsheet: no event\n");
        return 1;
    }
    const double t = secondsSince(t0);
    std::printf("  T  spreadsheet written: %.2f s (%d bonds, %d event columns, %.1f MB); T/R %.2f (target <= 5); "
                "statements %d; peak %ld MiB\n",
                t, resumo.linhas, resumo.eventos, QFileInfo(arquivo).size() / 1048576.0, r > 0 ? t / r : 0.0,
                resumo.comandos, picoProprioMiB());
    gravar(pasta, "t.txt", QByteArray::number(t, 'g', 10));
    gravar(pasta, "t-comandos.txt", QByteArray::number(resumo.comandos));
    gravar(pasta, "t-pico.txt", QByteArray::number(qlonglong(picoProprioMiB())));
    QFile::remove(arquivo);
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

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_planilha_folha");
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
        std::printf("statements %s from %d to %d bonds; peak at %d bonds %.2f x that at %d (the workbook library "
                    "holds its cells until it writes)\n",
                    a.comandos == b.comandos ? "equal" : "DIFFERENT", a.vinculos, b.vinculos, b.vinculos,
                    a.picoT > 0 ? double(b.picoT) / a.picoT : 0.0, a.vinculos);
    }
    return falhas == 0 ? 0 : 1;
}
