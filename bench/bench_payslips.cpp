// Payslip models 1, 6 and 2 of a whole payroll of the synthetic entity, each into
// one PDF, as a run by payroll prints it (no preview: the model chosen through the
// model entry, the rows read by a forward cursor, the pages kept in a store on
// disk), against the raw read of the same rows: the payslip statement read to its
// end with every column converted, measured in the same run.
//
//   bench_payslips [N [DIR [JOBS]]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/); JOBS the runs, comma-separated, of "1", "6",
//       "2" (the models) and "E" (the export file), default "1,6,2,E".
//
// This process writes the entity and its payroll, lets go of the database, and
// then starts R and each run in a fresh process of this same program
// (`bench_payslips --run FOLDER JOB YEAR MONTH R`): the peak memory each reports is
// its own (VmHWM), not the generator's, which is reported apart. R's process and a
// run's process read the same statement (the database engine orders it in memory up
// to its limit); a run reads its rows through a forward cursor as the layout goes.

#include "BenchCorridas.h"
#include "BenchPdf.h"
#include "EntidadeSintetica.h"

#include "data/reports/EntidadeRelatorio.h"
#include "payslips/ConjuntoContraCheque.h"
#include "payslips/ExportaContraCheque.h"
#include "payslips/FigurasContraCheque.h"
#include "payslips/reports/ModelosContraCheque.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>


#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::secondsSince;
using benchentidade::completarFolha;
using benchentidade::picoProprioMiB;


// The payslip export file of the same payroll, one file per organ, against the same R.
void exportacaoPorOrgao(db::Transaction& run, const QString& ano, const QString& mes, const QDir& dir, double r)
{
    payslips::EscolhasExportacao e;
    e.ano = ano;
    e.mes = mes;
    e.tipoFolha = QStringLiteral("N");
    e.vinculos = {1, 2, 3, 4};
    e.mensagem = QStringLiteral("Contracheque do mes");
    e.grupo = payslips::GrupoExportacao::Orgao;
    dir.mkpath(QStringLiteral("exportacao"));
    e.arquivo = dir.filePath(QStringLiteral("exportacao/contracheques.txt"));
    const auto t0 = Clock::now();
    const payslips::ResultadoExportacao res = payslips::exportarContraCheques(run, e);
    const double t = secondsSince(t0);
    qint64 bytes = 0;
    for (const QString& f : res.arquivos)
        bytes += QFileInfo(f).size();
    std::printf("E  export grouped by organ: %.2f s, %lld rows of %d bonds in %lld files (%.1f MB), %.0f bonds/s\n", t,
                static_cast<long long>(res.linhas), res.vinculos, static_cast<long long>(res.arquivos.size()),
                bytes / 1048576.0, t > 0 ? res.vinculos / t : 0.0);
    std::printf("ratio to R: export %.2f (target <= 3)\n", r > 0 ? t / r : 0.0);
}

// Image objects in the PDF, read in pieces (a long run's file is not held whole).
int contarImagens(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QByteArray marca("/Subtype /Image");
    int n = 0;
    QByteArray resto;
    while (!f.atEnd()) {
        QByteArray pedaco = resto + f.read(1 << 20);
        n += int(pedaco.count(marca));
        // Keep the tail that could begin a mark cut by the piece's end.
        resto = pedaco.right(marca.size() - 1);
    }
    return n;
}

// The rows of the run: the payslip statement of the payroll.
payslips::ConsultaContraCheque consultaDaFolha(db::Transaction& run, const QString& ano, const QString& mes)
{
    payslips::EscolhasContraCheque e;
    e.filtro.ano = ano;
    e.filtro.mes = mes;
    e.filtro.tipoFolha = QStringLiteral("N");
    e.filtro.vinculos = {1, 2, 3, 4};
    return payslips::consultaContraCheque(e, payslips::temHistorico(run, ano, mes, e.filtro.tipoFolha));
}

// One job in this fresh process, over the databases of `pasta`: "R" reads the payslip
// statement to its end, every column converted, and leaves its time in `pasta`/r.txt;
// "1", "6", "2" make that model's run into one PDF; "E" writes the export file. `r`
// is R's time, for the ratios.
int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoProprioMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction run(att);
    const auto consulta = consultaDaFolha(run, ano, mes);
    const long picoAntes = picoProprioMiB();

    if (job == u"R") {
        const auto t0 = Clock::now();
        std::int64_t valores = 0;
        const std::int64_t linhas = payslips::lerContraCheques(run, consulta, [&](const db::Query& q) {
            valores += std::int64_t(data::linhaRelatorio(q).size());
            return true;
        });
        const double tr = secondsSince(t0);
        std::printf("rows %lld, R  raw read of the payslip statement, %lld values converted: %.2f s (%.0f rows/s)\n",
                    static_cast<long long>(linhas), static_cast<long long>(valores), tr, tr > 0 ? linhas / tr : 0.0);
        std::printf("peak memory of R: %ld MiB attached, %ld MiB at the end (the database engine orders the "
                    "whole statement in memory up to its limit)\n",
                    picoAntes, picoProprioMiB());
        QFile f(QDir(pasta).filePath(QStringLiteral("r.txt")));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(tr, 'g', 10)) < 0)
            return 1;
        QFile pico(QDir(pasta).filePath(QStringLiteral("r-pico.txt")));
        if (!pico.open(QIODevice::WriteOnly) || pico.write(QByteArray::number(qlonglong(picoProprioMiB()))) < 0)
            return 1;
        return 0;
    }
    if (job == u"E") {
        exportacaoPorOrgao(run, ano, mes, QDir(pasta), r);
        std::printf("peak memory of this run: %ld MiB\n", picoProprioMiB());
        return 0;
    }
    const int numero = job.toInt();
    const payslips::reports::ModeloContraCheque* modelo = payslips::reports::modeloContraCheque(numero);
    if (!modelo) {
        std::fprintf(stderr, "no payslip model %s\n", qPrintable(job));
        return 2;
    }

    payslips::reports::EntidadeContraCheque entidade;
    {
        db::Query q(run, QStringLiteral("SELECT RAZAO_SOCIAL, INSCRICAO, LOGO_ENT FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
        q.execute();
        if (q.next())
            entidade = {q.value(0).toString(), q.value(1).toString(), q.value(2).toBytes()};
    }
    // T, as the payslip filter runs it: the statement opened (the cursor starts; the
    // engine orders the rows), figures, layout (the rows read by the cursor as it goes,
    // the pages kept in a store on disk), painting.
    auto t0 = Clock::now();
    const report::DataSource linhas = payslips::cursorContraCheque(run, consulta, modelo->colunas());
    const double tAbertura = secondsSince(t0);
    const long picoAbertura = picoProprioMiB();

    t0 = Clock::now();
    payslips::FigurasContraCheque figuras(run);
    // The registers and the payroll's figures, read before the layout asks for them.
    figuras.bases(ano, mes, QStringLiteral("N"), QString(), 1, QString(), {});
    const double tFiguras = secondsSince(t0);
    const long picoFiguras = picoProprioMiB();

    t0 = Clock::now();
    payslips::reports::OpcoesModelo opcoes;
    opcoes.anoRef = ano;
    opcoes.mesRef = mes;
    opcoes.tipoFolhaRef = QStringLiteral("N");
    opcoes.exibirMensagens = true;
    const payslips::reports::SaidaContraCheque saida = payslips::reports::gerarContraCheques(
        numero, linhas, figuras, entidade, opcoes, nullptr, report::PageStorage::TemporaryFile);
    const report::Document& doc = *saida.documento;
    const double tLayout = secondsSince(t0) + tAbertura;
    const long picoLayout = picoProprioMiB();

    t0 = Clock::now();
    const QString pdf = QDir(pasta).filePath(QStringLiteral("contracheques%1.pdf").arg(numero));
    if (!benchentidade::escreverPdf(doc, pdf))
        return 1;
    const double tPintura = secondsSince(t0);
    const double t = tFiguras + tLayout + tPintura;

    int contracheques = 0;
    for (int pg = 0; pg < doc.pageCount(); ++pg)
        for (const report::PlacedBand& b : doc.pageAt(pg)->bands)
            contracheques += b.name == u"RLBand1";
    std::printf("model %d: payslips %d (%.1f rows each), pages %d, statements of the figures %d, most rows held %d\n",
                numero, contracheques, contracheques ? double(linhas.rowCount()) / contracheques : 0.0, doc.pageCount(),
                figuras.comandos(), linhas.peakHeldRows());
    std::printf("T  whole run: %.2f s (%.0f payslips/s)\n", t, t > 0 ? contracheques / t : 0.0);
    std::printf("   figures %.2f s, layout with the rows read %.2f s (of which the statement opened %.2f s), "
                "painting %.2f s\n",
                tFiguras, tLayout, tAbertura, tPintura);
    std::printf("ratios to R: T %.1f (target <= 20), figures %.1f, layout %.1f, painting %.1f\n", t / r, tFiguras / r,
                tLayout / r, tPintura / r);
    std::printf("PDF %.1f MB, %d image objects\n", QFileInfo(pdf).size() / 1048576.0, contarImagens(pdf));
    std::printf("peak memory of this run: %ld MiB attached, %ld MiB after the statement opened, %ld MiB after the figures, %ld MiB "
                "after the layout, %ld MiB at the end\n",
                picoAntes, picoAbertura, picoFiguras, picoLayout, picoProprioMiB());
    {
        // R holds nothing of what it reads: its peak is the database engine's for this statement
        // (its page cache and the statement's ordering, which grow until their configured limits).
        QFile f(QDir(pasta).filePath(QStringLiteral("r-pico.txt")));
        const long picoR = f.open(QIODevice::ReadOnly) ? f.readAll().toLong() : 0;
        if (picoR > 0)
            std::printf("peak memory above R's (%ld MiB, the engine's for the same statement): %ld MiB\n", picoR,
                        picoProprioMiB() - picoR);
    }
    QFile::remove(pdf);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const auto job = benchentidade::corridaPedida(argc, argv, corrida))
        return *job;

    const int n = benchentidade::numeroDeVinculos(argc, argv, 50000, "bench_payslips [N [DIR [JOBS]]]");
    if (n == 0)
        return 2;
    const QStringList jobs = (argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("1,6,2,E"))
                                 .split(u',', Qt::SkipEmptyParts);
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
        std::printf("entity of %d bonds and its payroll %s/%s written in %.1f s\n", n, qPrintable(p.mes),
                    qPrintable(p.ano), secondsSince(t0));
        att.detach();
    }
    std::printf("peak memory of the generator's process: %ld MiB (not the runs')\n", picoProprioMiB());
    std::fflush(stdout);

    // R first, in its own process: its time is every run's reference.
    QString r = QStringLiteral("0");
    int falhas = 0;
    for (const QString& job : QStringList{QStringLiteral("R")} + jobs) {
        QProcess filho;
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--run"), dir.path(), job.trimmed(), p.ano, p.mes, r});
        if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0) {
            std::fprintf(stderr, "run %s failed\n", qPrintable(job));
            ++falhas;
        }
        std::fflush(stdout);
        if (job == u"R") {
            QFile f(dir.filePath(QStringLiteral("r.txt")));
            if (!f.open(QIODevice::ReadOnly))
                return 1;
            r = QString::fromLatin1(f.readAll());
        }
    }
    return falhas == 0 ? 0 : 1;
}
