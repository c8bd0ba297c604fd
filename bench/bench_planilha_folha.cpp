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

#include "BenchCorridas.h"
#include "BenchFolhaBruta.h"

#include "data/FiltroFolha.h"
#include "reports/listings/PlanilhaFolha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

using benchentidade::Clock;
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
        const long long linhas = benchentidade::lerConsulta(run,
                                                            QStringLiteral("SELECT F.*, VF.* FROM FOLHA F JOIN "
                                                                           "VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = "
                                                                           "F.MATRICULA WHERE 1 = 1")
                                                                + c.sql,
                                                            c.params);
        const double tr = secondsSince(t0);
        std::printf("  R  pay rows read raw, %lld rows: %.2f s; peak %ld MiB\n", linhas, tr, picoProprioMiB());
        benchentidade::entregar(pasta, "r", tr);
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
    benchentidade::entregar(pasta, "t", t, resumo.comandos);
    QFile::remove(arquivo);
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
    return benchentidade::rodarRT(argc, argv, "bench_planilha_folha", benchentidade::semAjustes, 2,
                                  "the workbook library holds its cells until it writes");
}
