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

#include "BenchCorridas.h"
#include "BenchFolhaBruta.h"
#include "BenchPdf.h"

#include "reports/summaries/reports/TRptResFolhaGeral.h"
#include "reports/summaries/reports/TRptResumosFolha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::entidadeDoRelatorio;
using benchentidade::entregar;
using benchentidade::escreverPdf;
using benchentidade::Figuras;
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

using benchentidade::guardarPdf;

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::Attachment att = benchentidade::anexar(pasta);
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
        entregar(pasta, "r", tr);
        return 0;
    }

    if (job == u"G") {
        // G: the general summary, its figures read and its statement opened, the layout, the PDF.
        auto t0 = Clock::now();
        summaries::reports::ExecucaoResumoGeral execucao(run, parametros(ano, mes));
        const double tAbertura = secondsSince(t0);
        t0 = Clock::now();
        const report::Document doc =
            execucao.documento(entidadeDoRelatorio(run), nullptr, report::PageStorage::TemporaryFile);
        const QString pdf = QDir(pasta).filePath(QStringLiteral("resumo-geral.pdf"));
        if (!escreverPdf(doc, pdf))
            return 1;
        const double resto = secondsSince(t0);
        const double t = tAbertura + resto;
        std::printf("  G  general summary: %.2f s (%d pages): figures and statement %.2f s, layout and painting %.2f s\n",
                    t, doc.pageCount(), tAbertura, resto);
        std::printf("     G/R %.2f (target <= 3); statements %d; peak %ld MiB\n", r > 0 ? t / r : 0.0,
                    execucao.comandos(), picoProprioMiB());
        entregar(pasta, "g", t, execucao.comandos());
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
    const report::Document doc =
        execucao.documento(entidadeDoRelatorio(run), nullptr, report::PageStorage::TemporaryFile);
    const double tLayout = secondsSince(t0);
    t0 = Clock::now();
    const QString pdf = QDir(pasta).filePath(orgao ? QStringLiteral("resumo-orgao.pdf") : QStringLiteral("resumo-setor.pdf"));
    if (!escreverPdf(doc, pdf))
        return 1;
    const double tPintura = secondsSince(t0);
    const double t = tAbertura + tLayout + tPintura;
    std::printf("  %s  whole run: %.2f s (%d pages, %.1f MB PDF): figures and statement %.2f s, layout %.2f s, "
                "painting %.2f s\n",
                orgao ? "O" : "T", t, doc.pageCount(), QFileInfo(pdf).size() / 1048576.0, tAbertura, tLayout, tPintura);
    std::printf("     %s/R %.2f (target <= 4); statements %d; peak %ld MiB\n", orgao ? "O" : "T", r > 0 ? t / r : 0.0,
                execucao.comandos(), picoProprioMiB());
    entregar(pasta, prefixo, t, execucao.comandos());
    guardarPdf(pdf);
    return 0;
}

struct Medida
{
    int vinculos = 0;
    Figuras r, t, g, o;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const auto job = benchentidade::corridaPedida(argc, argv, corrida))
        return *job;

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_summaries");
    if (tamanhos.isEmpty())
        return 2;
    std::vector<Medida> medidas;
    int falhas = 0;
    for (int n : tamanhos) {
        QTemporaryDir dir;
        entidade::Parametros p;
        p.vinculos = n;
        const auto ajustes = [&](db::Transaction& tx) {
            tx.execute("UPDATE OR INSERT INTO FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA, "
                       "PERC_OUTRAS_INSS) VALUES (:A, :M, 1.05, 11, 2, 5.8) MATCHING (ANO, MES)",
                       {{"A", p.ano}, {"M", p.mes}});
            tx.execute("UPDATE VINCULOS SET DESC_PTR = 'S', DESC_RAT = 'S'");
            tx.execute("UPDATE VINCULOS_FUNCIONARIO SET AGENT_NOCIV = '02' WHERE MOD(CODIGO, 13) = 0");
        };
        if (!benchentidade::prepararFolha(dir, argc, argv, p, ajustes))
            return 1;
        const QStringList jobs = benchentidade::trabalhosEscolhidos(
            {QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("G"), QStringLiteral("O")});
        falhas += benchentidade::rodarCorridas(dir.path(), jobs, {p.ano, p.mes}, n);
        medidas.push_back({n, benchentidade::figuras(dir.path(), "r"), benchentidade::figuras(dir.path(), "t"),
                           benchentidade::figuras(dir.path(), "g"), benchentidade::figuras(dir.path(), "o")});
    }

    benchentidade::cabecalhoRT();
    for (const Medida& m : medidas)
        benchentidade::linhaRT(m.vinculos, m.r, m.t, 2);
    std::printf("\ngeneral summary\n%8s %9s %9s %7s %11s %10s\n", "bonds", "R (s)", "G (s)", "G/R", "statements", "peak G");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %11d %6ld MiB\n", m.vinculos, m.r.segundos, m.g.segundos,
                    m.r.segundos > 0 ? m.g.segundos / m.r.segundos : 0.0, m.g.comandos, m.g.pico);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        benchentidade::compararTamanhos(a.vinculos, a.g, b.vinculos, b.g, "target <= 1.25", "general summary: ");
        benchentidade::compararTamanhos(a.vinculos, a.t, b.vinculos, b.t);
    }
    std::printf("\nsummary by organ\n%8s %9s %9s %7s %11s %10s\n", "bonds", "R (s)", "O (s)", "O/R", "statements",
                "peak O");
    for (const Medida& m : medidas)
        std::printf("%8d %9.2f %9.2f %7.2f %11d %6ld MiB\n", m.vinculos, m.r.segundos, m.o.segundos,
                    m.r.segundos > 0 ? m.o.segundos / m.r.segundos : 0.0, m.o.comandos, m.o.pico);
    if (medidas.size() > 1) {
        const Medida& a = medidas.front();
        const Medida& b = medidas.back();
        benchentidade::compararTamanhos(a.vinculos, a.o, b.vinculos, b.o, "target <= 1.25", "summary by organ: ");
    }
    return falhas == 0 ? 0 : 1;
}
