// The own pension scheme's files and report over one competence of the synthetic
// entity: the eight actuarial files (with the progress counts the form shows) and the
// per-bond pension contributions report laid out page by page, each against the raw
// read of the competence's FOLHA rows measured in the same run. Targets: <= 2 times
// the raw read each; memory flat in the number of bonds.
//
//   bench_previdencia [SIZES [KEEP]]
//       SIZES: bond counts, comma-separated (default 10000,50000); KEEP: a folder
//       keeping each size's databases for later runs (BenchTamanhos.h).

#include "BenchFolha.h"
#include "BenchTamanhos.h"
#include "EntidadeSintetica.h"

#include "pension/CalculoAtuarial.h"
#include "pension/ContribuicaoPrevidenciaria.h"
#include "pension/reports/TrptContribuicaoPrevidenciaria.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace benchentidade;

namespace {

int gerar(const QString& pasta, int n)
{
    if (!prepareDatabases(QString(), pasta))
        return 1;
    db::Attachment att = anexarSemAuditoria(pasta);
    db::Transaction tx(att);
    const auto t0 = Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    entidade::gerar(tx, p);
    completarFolha(tx, p.ano, p.mes);
    tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S'");
    // The retired bond type (3, as the run names it) is retired; every other bond active,
    // so the file of the actives holds the working population.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET APOSENTADO = IIF(VINCULO = 3, 'S', 'N')");
    tx.execute("UPDATE ENTIDADE SET PERC_PMSS = 14, PM_FUND_RESERVA = 2, PERC_OUTRAS_INSS = 5.8");
    tx.commit();
    atualizarEstatisticas(att);
    std::printf("%d bonds: the month's pay rows written in %.1f s\n", n, secondsSince(t0));
    return 0;
}

int medir(const QString& pasta, int n)
{
    db::Attachment att = anexar(pasta);
    db::Transaction tx(att);
    const long picoInicial = picoProprioMiB();
    std::printf("load average: ");
    {
        QFile la(QStringLiteral("/proc/loadavg"));
        if (la.open(QIODevice::ReadOnly))
            std::printf("%s", la.readAll().trimmed().constData());
        std::printf("\n");
    }
    const entidade::Parametros p;

    // R: the competence's pay rows, every column read.
    double tr = 0;
    long linhas = 0;
    for (int passo = 0; passo < 2; ++passo) {
        const auto t0 = Clock::now();
        db::Query q(tx, QStringLiteral("SELECT * FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND TIPOFOLHA = 'N'"));
        q.bind(QStringLiteral("A"), db::Value(p.ano));
        q.bind(QStringLiteral("M"), db::Value(p.mes));
        q.execute();
        const int cols = int(q.columns().size());
        linhas = 0;
        while (q.next()) {
            for (int c = 0; c < cols; ++c)
                (void)q.value(c);
            ++linhas;
        }
        const double t = secondsSince(t0);
        tr = passo == 0 ? t : std::min(tr, t);
    }
    const long picoBruto = picoProprioMiB();

    data::FiltroBaseEscolhas e;
    e.ano = p.ano;
    e.mes = p.mes;
    e.tipoFolha = QStringLiteral("N");
    e.vinculos = {1, 2, 3, 4};

    // A: the eight actuarial files, with the progress counts.
    QTemporaryDir saida;
    pension::atuarial::Opcoes o;
    o.escolhas = e;
    o.aposentados = QStringLiteral("3");
    o.pensionistas = QStringLiteral("2");
    o.pasta = saida.path();
    long avisos = 0;
    o.progresso = [&](const QString&, int, int) { ++avisos; };
    SemMensagens mensagens;
    auto t0 = Clock::now();
    const auto r = pension::atuarial::gerar(tx, o, mensagens);
    const double ta = secondsSince(t0);
    const long picoAtuarial = picoProprioMiB();
    qint64 bytes = 0;
    for (const QString& f : r.gravados)
        bytes += QFileInfo(f).size();

    // The report's rows alone, then the report laid out over them again.
    t0 = Clock::now();
    long lidas = 0;
    {
        report::DataSource so = pension::contribuicao::linhasPorVinculo(tx, e);
        for (int i = 0; so.hasRow(i); ++i) {
            ++lidas;
            so.release(i);
        }
    }
    const double tl = secondsSince(t0);

    // C: the per-bond contributions report, laid out.
    t0 = Clock::now();
    report::DataSource d = pension::contribuicao::linhasPorVinculo(tx, e);
    const report::Report def = pension::reports::TrptContribuicaoPrevidenciaria::definicao(
        {}, QStringLiteral("MAIO DE 2024"), QStringLiteral("N - Folha Normal"), false);
    // As the preview lays it out: each page to the page store as it closes.
    const report::Document doc = report::layout(def, d, nullptr, report::PageStorage::TemporaryFile);
    const double tc = secondsSince(t0);
    const long picoRelatorio = picoProprioMiB();

    std::printf("%6d bonds | raw read of the competence's FOLHA: %ld rows %.2f s\n", n, linhas, tr);
    std::printf("       actuarial files: %.2f s, %d files, %lld bytes, %ld progress calls | ratio %.2f (target <= 2)\n",
                ta, int(r.gravados.size()), static_cast<long long>(bytes), avisos, tr > 0 ? ta / tr : 0.0);
    std::printf("       contributions report per bond: %.2f s, %d pages | ratio %.2f (target <= 2); its %ld rows "
                "alone %.2f s (ratio %.2f)\n",
                tc, doc.pageCount(), tr > 0 ? tc / tr : 0.0, lidas, tl, tr > 0 ? tl / tr : 0.0);
    std::printf("       peak memory: %ld MiB attached, %ld after R, %ld after the files, %ld after the report\n",
                picoInicial, picoBruto, picoAtuarial, picoRelatorio);
    std::fflush(stdout);
    tx.commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--gerar")
        return gerar(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--medir")
        return medir(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]));
    return rodarTamanhos(argc, argv, "10000,50000", "bench_previdencia");
}
