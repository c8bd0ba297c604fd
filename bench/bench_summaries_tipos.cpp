// The payroll summaries by bond type (V), by organ and SIOPE modality with each
// organ's general summary (S), and the two-column summary by organ (FO) and by
// sector (FS), of a whole normal month of the synthetic entity, each into one PDF,
// against the raw read of the competence's pay rows (R) measured in the same run.
// The summaries only read: the audit trail plays no part.
//
//   bench_summaries_tipos [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR holds
//       folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// Each size: the entity and its payroll written (every pay row given a modality by
// its sector), then R and each summary in a fresh process of this program, so the
// peak memory each reports is its own. At the end, per summary: its time over R, its
// statements (which must not grow with the bonds) and its peak against the smallest size's.
// ZZ_BENCH_JOBS=R,FS (say) runs only the jobs named (R first: the others divide by it).
// ZZ_BENCH_GUARDAR=FOLDER keeps a copy of each size's written database there
// (folha-N.fdb, auditoria-N.fdb); ZZ_BENCH_PRONTO=1 with DIR takes DIR's databases as
// already written for the one size given (no entity written), to measure again.
// ZZ_BENCH_PDF=FOLDER keeps each summary's PDF there in place of removing it.

#include "BenchCorridas.h"
#include "BenchFolhaBruta.h"
#include "BenchPdf.h"

#include "reports/summaries/reports/TRptResFlexivel.h"
#include "reports/summaries/reports/TRptResFolhVinculo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

using benchentidade::Clock;
using benchentidade::Figuras;
using benchentidade::gravar;
using benchentidade::guardarPdf;
using benchentidade::picoProprioMiB;
using benchentidade::secondsSince;

const QStringList kTrabalhos = {QStringLiteral("V"), QStringLiteral("S"), QStringLiteral("FO"), QStringLiteral("FS")};

const char* nomeTrabalho(const QString& t)
{
    if (t == u"V")
        return "summary by bond type";
    if (t == u"S")
        return "summary by organ and SIOPE modality with \"Resumo Geral\"";
    if (t == u"FO")
        return "two-column summary by organ";
    return "two-column summary by sector";
}

data::FiltroBaseEscolhas escolhas(const QString& ano, const QString& mes)
{
    data::FiltroBaseEscolhas e;
    e.ano = ano;
    e.mes = mes;
    e.tipoFolha = QStringLiteral("N");
    e.vinculos = {1, 2, 3, 4};
    return e;
}

summaries::ParametrosResumo parametros(const QString& ano, const QString& mes)
{
    summaries::ParametrosResumo p;
    p.ano = ano;
    p.mes = mes;
    p.tipoFolha = QStringLiteral("N - Normal");
    p.dataEmissao = QStringLiteral("31/05/2024");
    p.vinculos = {1, 2, 3, 4};
    const data::FiltroBaseEscolhas e = escolhas(ano, mes);
    p.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, true);
    p.filtro2 = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    p.mostraFiltros = true;
    p.filtros = {QStringLiteral(" Func..... : todos")};
    p.informacao = QStringLiteral("BENCHMARK");
    p.observacao = QStringLiteral("BENCHMARK");
    p.usuario = QStringLiteral("BENCH");
    p.resumoGeral = true;
    return p;
}

int corrida(const QString& pasta, const QString& job, const QString& ano, const QString& mes, double r)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction run(att);

    if (job == u"R") {
        const auto t0 = Clock::now();
        std::int64_t valores = 0;
        const std::int64_t linhas = benchentidade::lerFolhaBruta(run, ano, mes, &valores);
        const double tr = secondsSince(t0);
        std::printf("  R  pay rows read, %lld rows, %lld values converted: %.2f s; peak %ld MiB\n",
                    static_cast<long long>(linhas), static_cast<long long>(valores), tr, picoProprioMiB());
        gravar(pasta, "r.txt", QByteArray::number(tr, 'g', 10));
        return 0;
    }

    const auto t0 = Clock::now();
    const report::EntityInfo entidade = benchentidade::entidadeDoRelatorio(run);
    std::optional<report::Document> doc;
    int comandos = 0;
    if (job == u"V" || job == u"S") {
        summaries::reports::ExecucaoResumoPor e(run, job == u"V" ? summaries::ResumoPor::Vinculo
                                                                 : summaries::ResumoPor::ModSiope,
                                                parametros(ano, mes));
        doc = e.documento(entidade, nullptr, report::PageStorage::TemporaryFile);
        comandos = e.comandos();
    } else {
        summaries::reports::ExecucaoResumoFlexivel e(
            run, job == u"FO" ? summaries::TipoResumoGeral::Orgao : summaries::TipoResumoGeral::Setor,
            parametros(ano, mes), data::filtroBase(escolhas(ano, mes), data::FiltroSobre::Folha, true));
        doc = e.documento(entidade, nullptr, report::PageStorage::TemporaryFile);
        comandos = e.comandos();
    }
    const QString pdf = QDir(pasta).filePath(job + QStringLiteral(".pdf"));
    if (!benchentidade::escreverPdf(*doc, pdf))
        return 1;
    const double t = secondsSince(t0);
    std::printf("  %-2s %s: %.2f s (%d pages); %s/R %.2f (target <= 4); statements %d; peak %ld MiB\n",
                qPrintable(job), nomeTrabalho(job), t, doc->pageCount(), qPrintable(job), r > 0 ? t / r : 0.0, comandos,
                picoProprioMiB());
    benchentidade::entregar(pasta, job.toLower().toLatin1(), t, comandos);
    guardarPdf(pdf);
    return 0;
}

struct Medida
{
    int vinculos = 0;
    double r = 0;
    std::map<QString, Figuras> t;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const auto job = benchentidade::corridaPedida(argc, argv, corrida))
        return *job;

    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_summaries_tipos");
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
            for (int m = 1; m <= 3; ++m)
                tx.execute("UPDATE OR INSERT INTO MODALIDADE_SIOPE (CODIGO, NUMERO, DESCRICAO) VALUES (:C, :N, :D) "
                           "MATCHING (CODIGO)",
                           {{"C", m},
                            {"N", QStringLiteral("10%1").arg(m)},
                            {"D", QStringLiteral("MODALIDADE %1").arg(m)}});
            tx.execute("UPDATE FOLHA SET CODIGO_MOD_SIOPE = MOD(CD_SETOR, 3) + 1");
        };
        if (!benchentidade::prepararFolha(dir, argc, argv, p, ajustes))
            return 1;
        const QStringList jobs = benchentidade::trabalhosEscolhidos(QStringList{QStringLiteral("R")} + kTrabalhos);
        falhas += benchentidade::rodarCorridas(dir.path(), jobs, {p.ano, p.mes}, n);
        Medida m;
        m.vinculos = n;
        m.r = benchentidade::ler(dir.path(), "r.txt").toDouble();
        for (const QString& job : kTrabalhos)
            m.t[job] = benchentidade::figuras(dir.path(), job.toLower().toLatin1());
        medidas.push_back(m);
    }

    for (const QString& job : kTrabalhos) {
        std::printf("\n%s\n%8s %9s %9s %7s %11s %10s\n", nomeTrabalho(job), "bonds", "R (s)", "T (s)", "T/R",
                    "statements", "peak");
        for (Medida& m : medidas)
            std::printf("%8d %9.2f %9.2f %7.2f %11d %6ld MiB\n", m.vinculos, m.r, m.t[job].segundos,
                        m.r > 0 ? m.t[job].segundos / m.r : 0.0, m.t[job].comandos, m.t[job].pico);
        if (medidas.size() > 1) {
            Medida& a = medidas.front();
            Medida& b = medidas.back();
            benchentidade::compararTamanhos(a.vinculos, a.t[job], b.vinculos, b.t[job]);
        }
    }
    return falhas == 0 ? 0 : 1;
}
