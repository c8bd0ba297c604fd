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

#include "BenchCorridas.h"
#include "BenchFolhaBruta.h"
#include "BenchPdf.h"

#include "reports/listings/FigurasListagem.h"
#include "reports/listings/reports/TRptFolhaVinculo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

using benchentidade::Clock;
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
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction run(att);
    const listings::OpcoesFolhaSetor o = opcoes(ano, mes);
    if (job == u"R") {
        listings::FigurasListagem f(run);
        const listings::Consulta c = listings::consultaFolhaSetor(o, f.numerado());
        const auto t0 = Clock::now();
        const long long linhas = benchentidade::lerConsulta(run, c.sql, c.params);
        const double tr = secondsSince(t0);
        std::printf("  R  main statement read raw, %lld rows: %.2f s; peak %ld MiB\n", linhas, tr, picoProprioMiB());
        benchentidade::entregar(pasta, "r", tr);
        return 0;
    }
    const auto t0 = Clock::now();
    listings::reports::ExecucaoFolhaSetor execucao(run, o);
    const report::Document doc =
        execucao.documento(benchentidade::entidadeDoRelatorio(run), nullptr, report::PageStorage::TemporaryFile);
    const QString pdf = QDir(pasta).filePath(QStringLiteral("folha-vinculo.pdf"));
    if (!benchentidade::escreverPdf(doc, pdf))
        return 1;
    const double t = secondsSince(t0);
    std::printf("  T  listing by bond, whole run: %.2f s (%d pages, %.1f MB PDF); T/R %.2f (target <= 20); "
                "statements %d; peak %ld MiB\n",
                t, doc.pageCount(), QFileInfo(pdf).size() / 1048576.0, r > 0 ? t / r : 0.0, execucao.comandos(),
                picoProprioMiB());
    benchentidade::entregar(pasta, "t", t, execucao.comandos());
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
    return benchentidade::rodarRT(
        argc, argv, "bench_folha_vinculo",
        [](db::Transaction& tx, const entidade::Parametros& p) {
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
        },
        2);
}
