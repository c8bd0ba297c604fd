// The analytic employee report over the synthetic entity, every bond selected:
// to one PDF (A) and to the CSV export (C), against R, the raw read of the same
// selection statement with every column converted, measured in the same run.
// The report only reads: the audit trail plays no part.
//
//   bench_relatorio_funcionarios [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000"); DIR
//       holds folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// Each size's entity is written once; R, A and C then run each in a fresh
// process of this program (`--run FOLDER R|A|C`), so the peak memory each
// reports is its own. Printed: A/R and C/R (by wall time, and by the processes' CPU
// time, steadier on a loaded machine), the statements each run prepared
// (equal at every size: the names of courses and specialisations are read
// once), pages, and the peak memory at each size.
//
// Then the movements report over twelve competences: a copy of each size's databases gets the
// generated month copied to the other eleven months of its year (untimed; one bond in ten moved to
// another posting from the seventh month on), and in the same way
//   MR  the raw read of the report's grouped rows, every column converted,
//   MV  the movements report laid out and written to one PDF,
// each twice in a fresh process, the better kept. Target MV <= 3 x MR.
//   ZZ_BENCH_PRONTO=DIR   each size's databases kept in DIR/N: written there by the first run,
//                         read as they are by the later ones.

#include "BenchMedidaFilho.h"
#include "BenchPdf.h"

#include "data/PayRowStore.h"
#include "data/reports/UMalaDireta.h"
#include "reports/employees/reports/RelFuncionarios.h"
#include "reports/employees/reports/TFrmFiltroRptMovFunc.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using benchentidade::Clock;
using benchentidade::Medida;
using benchentidade::melhor;
using benchentidade::secondsSince;

data::SelecaoFuncionariosEscolhas todos()
{
    data::SelecaoFuncionariosEscolhas e;
    e.base.vinculos = {1, 2, 3, 4};
    return e;
}

int rodar(const QString& pasta, const QString& qual)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    FuncaoGeral::SqlEnv env;
    benchentidade::SemMensagens mensagens;
    env.mensagens = &mensagens;
    const FuncaoGeral::DbCtx c{tx, env};
    const data::SelecaoFuncionariosEscolhas e = todos();
    const std::uint64_t antes = att.prepareCount();
    const auto t0 = Clock::now();
    const std::clock_t c0 = std::clock();
    long linhas = 0;
    int paginas = 0;
    if (qual == "R") {
        db::Query q = reports_employees::abrirConsulta(tx, data::selecaoFuncionarios(e));
        while (q.next()) {
            (void)data::linhaRelatorio(q);
            ++linhas;
        }
    } else if (qual == "A") {
        const report::Document doc =
            reports_employees::documentoAnalitico(c, e, true, "bench", report::PageStorage::TemporaryFile);
        if (!benchentidade::escreverPdf(doc, QDir(pasta).filePath("analitico.pdf")))
            return 1;
        paginas = doc.pageCount();
    } else if (qual == "MR") {
        db::Query q = reports_employees::abrirConsulta(tx, reports_employees::consultaMovFunc(e.base));
        while (q.next()) {
            (void)data::linhaRelatorio(q);
            ++linhas;
        }
    } else if (qual == "MV") {
        const report::Document doc =
            reports_employees::documentoMovFunc(c, e.base, "bench", report::PageStorage::TemporaryFile);
        if (!benchentidade::escreverPdf(doc, QDir(pasta).filePath("movimentos.pdf")))
            return 1;
        paginas = doc.pageCount();
    } else {
        UMalaDireta::LinhasCSV l = reports_employees::fonteCsv(tx, data::selecaoFuncionarios(e))();
        UMalaDireta::OpcoesCSV o;
        linhas = UMalaDireta::GeraCSV(QDir(pasta).filePath("funcionarios.csv"), o, l, mensagens);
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

// The generated month copied to the other eleven months of its year, one bond in ten moved to the
// lowest posting from the seventh month on; the pay-row triggers off in this copy (nothing here is
// the payroll's own work).
bool dozeCompetencias(const QString& pasta)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    {
        db::Transaction tx(att);
        tx.execute(QStringLiteral("ALTER TRIGGER TRG_FOLHA_INSERIR INACTIVE"));
        tx.commit();
    }
    db::Transaction tx(att);
    const QString ano = db::scalar(tx, QStringLiteral("SELECT MIN(ANO_REF) FROM FOLHA")).toString();
    const QString mes = db::scalar(tx, QStringLiteral("SELECT MIN(MES_REF) FROM FOLHA WHERE ANO_REF = :A"),
                                   {{QStringLiteral("A"), ano}}).toString();
    if (ano.isEmpty() || mes.isEmpty())
        return false;
    QStringList colunas, valores;
    for (const calculation::PayRowColumn& col : calculation::payRowColumns()) {
        const QString nome = QLatin1String(col.name);
        if (nome == QLatin1String("CODIGO"))
            continue;
        colunas << nome;
        if (nome == QLatin1String("MES_REF"))
            valores << QStringLiteral(":M");
        else if (nome == QLatin1String("CD_LOTA"))
            valores << QStringLiteral("IIF(:MOVE = 1 AND MOD(CD_FUNCIONA, 10) = 7, "
                                      "(SELECT MIN(CODIGO) FROM LOTACAO), CD_LOTA)");
        else
            valores << nome;
    }
    db::Query copia(tx, QStringLiteral("INSERT INTO FOLHA (CODIGO, %1) SELECT NEXT VALUE FOR GEN_FOLHA, %2 FROM FOLHA "
                                       "WHERE ANO_REF = :A AND MES_REF = :ORIGEM")
                            .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        if (mm == mes)
            continue;
        copia.bind("A", ano).bind("ORIGEM", mes).bind("M", mm).bind("MOVE", m >= 7 ? 1 : 0);
        copia.executeUpdate();
    }
    tx.commit();
    benchentidade::atualizarEstatisticas(att);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--run") {
        QGuiApplication app(argc, argv);
        return rodar(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_relatorio_funcionarios");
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
            benchentidade::escreverEntidade(pasta, n);
        // Twice each, the best kept, so a burst on the shared machine weighs less.
        const Medida r1 = medir(pasta, "R"), a1 = medir(pasta, "A"), c1 = medir(pasta, "C");
        const Medida r2 = medir(pasta, "R"), a2 = medir(pasta, "A"), c2 = medir(pasta, "C");
        const Medida &r = melhor(r1, r2), &a = melhor(a1, a2), &c = melhor(c1, c2);
        std::printf("%d bonds: R %.3f s, CPU %.3f s (%ld rows, %llu statements, peak %ld MiB)\n", n, r.segundos, r.cpu,
                    r.linhas, r.statements, r.picoMiB);
        std::printf("  analytic PDF %.3f s, CPU %.3f s (%d pages, %llu statements, peak %ld MiB)  A/R %.2f, by CPU %.2f\n",
                    a.segundos, a.cpu, a.paginas, a.statements, a.picoMiB, r.segundos > 0 ? a.segundos / r.segundos : 0.0,
                    r.cpu > 0 ? a.cpu / r.cpu : 0.0);
        std::printf("  CSV %.3f s, CPU %.3f s (%ld rows, %llu statements, peak %ld MiB)  C/R %.2f, by CPU %.2f\n",
                    c.segundos, c.cpu, c.linhas, c.statements, c.picoMiB, r.segundos > 0 ? c.segundos / r.segundos : 0.0,
                    r.cpu > 0 ? c.cpu / r.cpu : 0.0);
        std::fflush(stdout);

        QTemporaryDir movDir;
        if (!movDir.isValid() || !benchentidade::prepareDatabases(pasta, movDir.path()) || !dozeCompetencias(movDir.path())) {
            std::fprintf(stderr, "the twelve competences were not written\n");
            return 1;
        }
        const Medida mr1 = medir(movDir.path(), "MR"), mv1 = medir(movDir.path(), "MV");
        const Medida mr2 = medir(movDir.path(), "MR"), mv2 = medir(movDir.path(), "MV");
        const Medida &mr = melhor(mr1, mr2), &mv = melhor(mv1, mv2);
        std::printf("  movements, twelve competences: MR %.3f s, CPU %.3f s (%ld grouped rows, %llu statements, peak %ld MiB)\n",
                    mr.segundos, mr.cpu, mr.linhas, mr.statements, mr.picoMiB);
        std::printf("  movements PDF %.3f s, CPU %.3f s (%d pages, %llu statements, peak %ld MiB)  MV/MR %.2f, by CPU %.2f "
                    "(target <= 3)\n",
                    mv.segundos, mv.cpu, mv.paginas, mv.statements, mv.picoMiB,
                    mr.segundos > 0 ? mv.segundos / mr.segundos : 0.0, mr.cpu > 0 ? mv.cpu / mr.cpu : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
