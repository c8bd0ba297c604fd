// The monthly payroll listing by event of every event of a whole payroll of the
// synthetic entity into one PDF (the rows read by a forward cursor, the pages kept
// in a store on disk), against the raw read of the same rows: the listing's
// statement read to its end with every column converted, measured in the same
// run. The listing only reads: the audit trail plays no part.
//
//   bench_listing_event [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// For each size this process writes the entity and its payroll, lets go of the
// database and starts R and T each in a fresh process of this same program, so the
// peak memory each reports is its own. At the end: T/R, the statements of each run
// (which must not grow with the bonds) and the peaks against the smallest size's.

#include "BenchFolha.h"

#include "data/reports/EntidadeRelatorio.h"
#include "reports/listings/reports/TRptEveFolha.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

// Every event of the competence, grouped by organ and sector, every column printed.
listings::OpcoesFolhaEvento opcoes(const QString& ano, const QString& mes)
{
    listings::OpcoesFolhaEvento o;
    o.escolhas.ano = ano;
    o.escolhas.mes = mes;
    o.escolhas.tipoFolha = QStringLiteral("N");
    o.escolhas.vinculos = {1, 2, 3, 4};
    o.agrupamento = listings::AgrupamentoEvento::Setor;
    o.tipoFolhaTexto = QStringLiteral("N-Normal");
    o.dataHora = o.separadores = o.cargaHoraria = o.legenda = true;
    o.terceira = listings::TerceiraColuna::Cargo;
    return o;
}

using benchentidade::gravar;
using benchentidade::ler;

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::ConnectParams cp;
    cp.database = pasta + QStringLiteral("/folha.fdb");
    db::Attachment att = db::Attachment::attach(cp);
    db::Transaction run(att);
    const listings::OpcoesFolhaEvento o = opcoes(ano, mes);

    if (job == u"R") {
        const listings::ConsultaEvento c = listings::consultaFolhaEvento(o);
        const auto t0 = Clock::now();
        db::Query q(run, c.sql);
        for (const auto& [nome, valor] : c.params)
            q.bind(nome, valor);
        q.execute();
        std::int64_t linhas = 0, valores = 0;
        while (q.next()) {
            ++linhas;
            valores += std::int64_t(data::linhaRelatorio(q).size());
        }
        const double tr = secondsSince(t0);
        std::printf("  R  statement read, %lld rows, %lld values converted: %.2f s (%.0f rows/s); peak %ld MiB\n",
                    static_cast<long long>(linhas), static_cast<long long>(valores), tr, tr > 0 ? linhas / tr : 0.0,
                    picoProprioMiB());
        gravar(pasta, "r.txt", QByteArray::number(tr, 'g', 10));
        gravar(pasta, "r-pico.txt", QByteArray::number(qlonglong(picoProprioMiB())));
        return 0;
    }

    auto t0 = Clock::now();
    listings::reports::ExecucaoFolhaEvento execucao(run, o);
    const report::EntityInfo entidade = [&] {
        FuncaoGeral::SqlEnv env;
        return data::entidadeRelatorio(FuncaoGeral::DbCtx{run, env}, false);
    }();
    const report::Document doc = execucao.documento(entidade, nullptr, report::PageStorage::TemporaryFile);
    const double tLayout = secondsSince(t0);
    t0 = Clock::now();
    const QString pdf = QDir(pasta).filePath(QStringLiteral("folha-evento.pdf"));
    QString erro;
    if (!report::writePdf(doc, pdf, &erro)) {
        std::fprintf(stderr, "PDF not written: %s\n", qPrintable(erro));
        return 1;
    }
    const double tPintura = secondsSince(t0);
    const double t = tLayout + tPintura;
    std::printf("  T  whole run: %.2f s (%d pages, %.1f MB PDF): opened and laid out %.2f s, painting %.2f s\n", t,
                doc.pageCount(), QFileInfo(pdf).size() / 1048576.0, tLayout, tPintura);
    std::printf("     T/R %.1f (target <= 20); statements %d; peak %ld MiB\n", r > 0 ? t / r : 0.0, execucao.comandos(),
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

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_listing_event");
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
        for (const QString& job : {QStringLiteral("R"), QStringLiteral("T")}) {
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
        medidas.push_back(m);
    }

    std::printf("\n%8s %9s %9s %7s %11s %10s %10s\n", "bonds", "R (s)", "T (s)", "T/R", "statements", "peak R", "peak T");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.1f %11d %6ld MiB %6ld MiB\n", m.vinculos, m.r, m.t, m.r > 0 ? m.t / m.r : 0.0,
                    m.comandos, m.picoR, m.picoT);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        std::printf("statements %s from %d to %d bonds; peak at %d bonds %.2f x that at %d (target <= 1.25; R's own %.2f x)\n",
                    a.comandos == b.comandos ? "equal" : "DIFFERENT", a.vinculos, b.vinculos, b.vinculos,
                    a.picoT > 0 ? double(b.picoT) / a.picoT : 0.0, a.vinculos, a.picoR > 0 ? double(b.picoR) / a.picoR : 0.0);
    }
    return falhas == 0 ? 0 : 1;
}
