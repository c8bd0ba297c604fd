// The attendance sheets and the attendance bulletin over the synthetic entity,
// every bond paid in May 2024 selected, each to one PDF: model 1 (the month's
// grid per bond), model 2 (one line per bond and day of the 31 days of May,
// generated while printing) and the bulletin (with levels and leaves). R, the
// raw read of the bonds' selection whole plus the competence's pay rows, every
// column converted, is measured in the same run. The reports only read: the
// audit trail plays no part.
//
//   bench_frequencia [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR
//       holds folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// Each size's entity is written once; R, M1, M2 and B then run each in a fresh
// process of this program (`--run FOLDER JOB`), twice, the faster kept, so the
// peak memory each reports is its own. Printed: T/R per report (by wall time, and by
// the processes' CPU time, steadier on a loaded machine), the statements
// each run prepared (equal at every size: holidays, levels and leaves are read
// once), pages and peak memory.
//   ZZ_BENCH_PRONTO=DIR   each size's databases kept in DIR/N: written there by the first run,
//                         read as they are by the later ones.

#include "BenchMedidaFilho.h"
#include "BenchPdf.h"

#include "reports/employees/reports/FichaFrequenciaComum.h"
#include "reports/employees/reports/TFrmFiltroRptBoletimFrequencia1.h"
#include "reports/employees/reports/TFrmFiltroRptFichaFrequencia2.h"
#include "reports/employees/reports/TFrmFiltroRptFrequencia.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using benchentidade::Clock;
using benchentidade::Medida;
using benchentidade::secondsSince;

data::FiltroBaseEscolhas escolhas()
{
    data::FiltroBaseEscolhas e;
    e.vinculos = {1, 2, 3, 4};
    e.ano = QStringLiteral("2024");
    e.mes = QStringLiteral("05");
    e.tipoFolha = QStringLiteral("N");
    return e;
}

reports_employees::OpcoesFreqIndv modelo1()
{
    reports_employees::OpcoesFreqIndv o;
    o.base = escolhas();
    o.ano = 2024;
    o.mes = 5;
    o.compAtual = true;
    return o;
}

// `doc` written to the PDF `nome` in `pasta`.
bool gravarPdf(const report::Document& doc, const QString& pasta, const char* nome)
{
    return benchentidade::escreverPdf(doc, QDir(pasta).filePath(QString::fromLatin1(nome)));
}

int rodar(const QString& pasta, const QString& qual)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    FuncaoGeral::SqlEnv env;
    benchentidade::SemMensagens mensagens;
    env.mensagens = &mensagens;
    const FuncaoGeral::DbCtx c{tx, env};
    const std::uint64_t antes = att.prepareCount();
    const auto t0 = Clock::now();
    const std::clock_t c0 = std::clock();
    long linhas = 0;
    int paginas = 0;
    if (qual == "R") {
        db::Query q = reports_employees::executarConsulta(tx, reports_employees::consultaFreqIndv(modelo1()));
        while (q.next()) {
            (void)data::linhaRelatorio(q);
            ++linhas;
        }
        db::Query f(tx, QStringLiteral("SELECT * FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M"));
        f.bind(QStringLiteral("A"), db::Value(QStringLiteral("2024"))).bind(QStringLiteral("M"), db::Value(QStringLiteral("05")));
        f.execute();
        while (f.next()) {
            (void)data::linhaRelatorio(f);
            ++linhas;
        }
    } else if (qual == "M1") {
        const report::Document doc = reports_employees::documentoFreqIndv(c, modelo1(), report::PageStorage::TemporaryFile);
        if (!gravarPdf(doc, pasta, "modelo1.pdf"))
            return 1;
        paginas = doc.pageCount();
    } else if (qual == "M2") {
        reports_employees::OpcoesFichaFreq2 o;
        o.base = escolhas();
        o.ordem = QStringLiteral("1 - Nome");
        o.inicio = QDate(2024, 5, 1);
        o.fim = QDate(2024, 5, 31);
        o.feriados = true;
        const auto doc = reports_employees::documentoFichaFreq2(c, o, report::PageStorage::TemporaryFile);
        if (!doc || !gravarPdf(*doc, pasta, "modelo2.pdf"))
            return 1;
        paginas = doc->pageCount();
    } else {
        reports_employees::OpcoesBoletimFreq o;
        o.base = escolhas();
        o.folhaAtual = true;
        o.niveis = true;
        o.agrupamento = 3;
        const auto doc = reports_employees::documentoBoletimFreq(c, o, report::PageStorage::TemporaryFile);
        if (!doc || !gravarPdf(*doc, pasta, "boletim.pdf"))
            return 1;
        paginas = doc->pageCount();
    }
    const double s = secondsSince(t0);
    const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
    benchentidade::informarMedida(qual, s, linhas, att.prepareCount() - antes, benchentidade::picoProprioMiB(), paginas,
                                  cpu);
    tx.commit();
    return 0;
}

// `qual` measured in a child process of this program, its pages laid out offscreen.
Medida medir(const QString& pasta, const char* qual)
{
    return benchentidade::medirFilho({pasta, QString::fromLatin1(qual), QStringLiteral("-platform"),
                                      QStringLiteral("offscreen")},
                                     qual, 7);
}

Medida melhor(const QString& pasta, const char* qual)
{
    const Medida a = medir(pasta, qual);
    const Medida b = medir(pasta, qual);
    return benchentidade::melhor(a, b);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--run") {
        QGuiApplication app(argc, argv);
        return rodar(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_frequencia");
    if (tamanhos.isEmpty())
        return 1;
    double carga[3] = {0, 0, 0};
    if (getloadavg(carga, 3) > 0)
        std::printf("load average %.2f %.2f %.2f\n", carga[0], carga[1], carga[2]);
    for (int n : tamanhos) {
        QTemporaryDir dir;
        bool escrever = true;
        const QString pasta = benchentidade::pastaDoTamanho(dir, n, argc, argv, 2, escrever);
        if (pasta.isEmpty())
            return 1;
        if (escrever)
            benchentidade::escreverEntidade(pasta, n, [](db::Transaction& tx) {
                // Holidays of May: one of every year, one of 2024, one of another year.
                tx.execute("INSERT INTO FERIADOS (CODIGO, DIA, MES, ANO, DESCRICAO) VALUES (1, '01', '05', NULL, "
                           "'DIA DO TRABALHO')");
                tx.execute("INSERT INTO FERIADOS (CODIGO, DIA, MES, ANO, DESCRICAO) VALUES (2, '30', '05', '2024', "
                           "'CORPUS CHRISTI')");
                tx.execute("INSERT INTO FERIADOS (CODIGO, DIA, MES, ANO, DESCRICAO) VALUES (3, '15', '05', '2023', "
                           "'OUTRO ANO')");
            });
        const Medida r = melhor(pasta, "R");
        std::printf("%d bonds: R %.3f s, CPU %.3f s (%ld rows, %llu statements, peak %ld MiB)\n", n, r.segundos, r.cpu,
                    r.linhas, r.statements, r.picoMiB);
        for (const char* job : {"M1", "M2", "B"}) {
            const Medida t = melhor(pasta, job);
            std::printf("  %-2s %.3f s, CPU %.3f s (%d pages, %llu statements, peak %ld MiB)  T/R %.2f, by CPU %.2f\n", job,
                        t.segundos, t.cpu, t.paginas, t.statements, t.picoMiB,
                        r.segundos > 0 ? t.segundos / r.segundos : 0.0, r.cpu > 0 ? t.cpu / r.cpu : 0.0);
        }
        std::fflush(stdout);
    }
    return 0;
}
