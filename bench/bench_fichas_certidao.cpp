// The financial record's lines and the service-time certificates over the
// synthetic entity, its month's pay rows copied to the other months of the
// year (untimed, before anything is measured).
//
//   ficha:      T = the record's lines of every bond of the year (bonds and
//               their pay rows read side by side, the matrix, structure and
//               fault counts made from them); R = the raw read of the bonds'
//               pay rows of the year, every column the matrix uses.
//   certidao:   T = the certificates' year rows of every bond (bonds, fault
//               sums, leaves, the service-time register); R = the raw read of
//               the fault rows and the leaves.
//   documentos: both reports laid out for every bond, their pages kept in a
//               temporary file: the pages and the peak memory (run once).
//
//   bench_fichas_certidao [SIZES [DIR]]
//       SIZES the numbers of bonds, comma-separated (default "5000,50000");
//       DIR holds folha.fdb and auditoria.fdb to copy ("-": created from schema/).
//
// Each job runs in a fresh process of this program (`--run FOLDER JOB R|T`),
// so the peak memory it reports is its own. Printed per size and job: T/R, the
// statements prepared by each run (the same at every size) and T's peak memory;
// the memory at 50,000 bonds should stay within 1.25 times that at 5,000.
// Only reads are measured: the audit trail plays no part.
//   ZZ_BENCH_GUARDAR=DIR  keep each size's written databases in DIR/N (to run again later);
//   ZZ_BENCH_PRONTO=DIR   use DIR/N as written by an earlier run instead of writing the entity.

#include "BenchMedidaFilho.h"

#include "data/FuncaoGeralLookups.h"
#include "data/reports/EntidadeRelatorio.h"
#include "reports/employees/reports/CertidaoTempoServico.h"
#include "reports/employees/reports/FichaFinanceira.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

using benchentidade::Clock;
using benchentidade::Medida;
using benchentidade::secondsSince;

long lerTudo(db::Query& q)
{
    long n = 0;
    const int colunas = int(q.columns().size());
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i);
        ++n;
    }
    return n;
}

long lerDados(const report::DataSource& d)
{
    long n = 0;
    const int colunas = int(d.columns().size());
    for (int i = 0; d.hasRow(i); ++i) {
        for (int c = 0; c < colunas; ++c)
            (void)d.value(i, c);
        d.release(i);
        ++n;
    }
    return n;
}

std::vector<std::int64_t> tiposDeVinculo(db::Transaction& tx)
{
    std::vector<std::int64_t> r;
    db::Query q(tx, "SELECT CODIGO FROM VINCULOS");
    q.execute();
    while (q.next())
        r.push_back(q.value(0).toInt());
    return r;
}

int rodar(const QString& pasta, const QString& job, const QString& qual)
{
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    QList<std::int64_t> vinculos;
    for (auto v : tiposDeVinculo(tx))
        vinculos << v;
    const FuncaoGeral::SqlEnv env{pasta, nullptr, nullptr, [] { return QDate(2024, 12, 31); }};
    const FuncaoGeral::DbCtx c{tx, env};
    const std::uint64_t antes = att.prepareCount();
    const auto t0 = Clock::now();
    long linhas = 0;
    if (job == "documentos") {
        // Both reports laid out whole, their pages kept in a temporary file.
        reports_employees::EscolhaFicha f;
        f.base.ano = "2024";
        f.base.vinculos = vinculos;
        reports_employees::OpcoesRelFicha o;
        o.ano = f.base.ano;
        const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
        const report::Document ficha = report::layout(reports_employees::definicaoFicha(entidade, o),
                                                      reports_employees::linhasFicha(c, f), nullptr,
                                                      report::PageStorage::TemporaryFile);
        reports_employees::EscolhaCertidao e;
        e.base.vinculos = vinculos;
        e.cadastroTempo = true;
        const report::Document certidao = report::layout(reports_employees::definicaoCertidao(entidade),
                                                         reports_employees::linhasCertidao(c, e), nullptr,
                                                         report::PageStorage::TemporaryFile);
        benchentidade::informarMedida(qual, secondsSince(t0), long(ficha.pageCount()) + long(certidao.pageCount()),
                                      att.prepareCount() - antes, benchentidade::picoProprioMiB());
        tx.commit();
        return 0;
    }
    if (job == "ficha") {
        if (qual == "R") {
            db::Query q(tx, "SELECT MATRICULA, MES_REF, TIPOFOLHA, TIPODECIMO, CD_PROVENTO, VL_TOTAL_PRO, VL_TOTAL_DSP, "
                            "CD_CARGO, CD_ORGAO, CD_LOTA, CD_SETOR, CD_FONTE, CD_DEPTO FROM FOLHA WHERE ANO_REF = '2024'");
            q.execute();
            linhas = lerTudo(q);
        } else {
            reports_employees::EscolhaFicha e;
            e.base.ano = "2024";
            e.base.vinculos = vinculos;
            linhas = lerDados(reports_employees::linhasFicha(c, e));
        }
    } else {
        if (qual == "R") {
            db::Query f(tx, "SELECT MATRICULA, ANO_REF, QUANTIDADE FROM FOLHA WHERE CPROV = 'FA'");
            f.execute();
            linhas = lerTudo(f);
            db::Query a(tx, "SELECT MATRICULA, DATA_INICIAL, DATA_FINAL, CODIGO FROM AFASTAMENTO");
            a.execute();
            linhas += lerTudo(a);
        } else {
            reports_employees::EscolhaCertidao e;
            e.base.vinculos = vinculos;
            e.cadastroTempo = true;
            linhas = lerDados(reports_employees::linhasCertidao(c, e));
        }
    }
    const double s = secondsSince(t0);
    benchentidade::informarMedida(qual, s, linhas, att.prepareCount() - antes, benchentidade::picoProprioMiB());
    tx.commit();
    return 0;
}

Medida medir(const QString& pasta, const char* job, const char* qual)
{
    return benchentidade::medirFilho({pasta, QString::fromLatin1(job), QString::fromLatin1(qual)},
                                     QByteArray(job) + ' ' + qual);
}

// The generated month's pay rows copied to the other months of its year.
void copiarMeses(db::Transaction& tx)
{
    QStringList colunas;
    db::Query q(tx, "SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS FD ON "
                    "FD.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'FOLHA' AND "
                    "RF.RDB$FIELD_NAME <> 'CODIGO' AND RF.RDB$FIELD_NAME <> 'MES_REF' AND FD.RDB$COMPUTED_BLR IS NULL");
    q.execute();
    while (q.next())
        colunas << q.value(0).toString().trimmed();
    const db::Value mes = db::scalar(tx, "SELECT MIN(MES_REF) FROM FOLHA WHERE ANO_REF = '2024'");
    const QString lista = colunas.join(", ");
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        if (mm == mes.toString())
            continue;
        tx.execute("INSERT INTO FOLHA (MES_REF, " + lista + ") SELECT '" + mm + "', " + lista +
                   " FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = :M",
                   {{"M", mes}});
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && QByteArray(argv[1]) == "--run") {
        // Laying pages out measures text: that job needs the (offscreen) GUI.
        std::unique_ptr<QCoreApplication> app;
        if (QByteArray(argv[3]) == "documentos") {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        return rodar(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]), QString::fromLatin1(argv[4]));
    }
    QCoreApplication app(argc, argv);
    const QList<int> tamanhos = benchentidade::tamanhos(argc, argv, "5000,50000", "bench_fichas_certidao");
    if (tamanhos.isEmpty())
        return 1;
    const QString guardar = qEnvironmentVariable("ZZ_BENCH_GUARDAR");
    const QString pronto = qEnvironmentVariable("ZZ_BENCH_PRONTO");
    for (const int n : tamanhos) {
        QTemporaryDir dir;
        const QString pasta = pronto.isEmpty() ? dir.path() : QDir(pronto).filePath(QString::number(n));
        if (pronto.isEmpty() && !benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        if (pronto.isEmpty())
            benchentidade::escreverEntidade(dir.path(), n, [](db::Transaction& tx) {
                benchentidade::valoresComoCalculados(tx);
                copiarMeses(tx);
            });
        if (!guardar.isEmpty()) {
            const QString destino = QDir(guardar).filePath(QString::number(n));
            QDir().mkpath(destino);
            for (const char* nome : {"folha.fdb", "auditoria.fdb"})
                if (!QFile::copy(QDir(pasta).filePath(QLatin1String(nome)), QDir(destino).filePath(QLatin1String(nome)))) {
                    std::fprintf(stderr, "cannot keep the databases in %s\n", qPrintable(destino));
                    return 1;
                }
        }
        for (const char* job : {"ficha", "certidao"}) {
            // R, T, R, T: the best of two of each, so a burst on the shared machine weighs less.
            Medida r1 = medir(pasta, job, "R"), t1 = medir(pasta, job, "T");
            Medida r2 = medir(pasta, job, "R"), t2 = medir(pasta, job, "T");
            const Medida& r = benchentidade::melhor(r1, r2);
            const Medida& tm = benchentidade::melhor(t1, t2);
            std::printf("%d bonds, %s: R %.3f s (%ld rows, %llu statements)  T %.3f s (%ld rows, %llu statements)  "
                        "T/R %.2f  peak T %ld MiB, R %ld MiB\n",
                        n, job, r.segundos, r.linhas, r.statements, tm.segundos, tm.linhas, tm.statements,
                        r.segundos > 0 ? tm.segundos / r.segundos : 0.0, tm.picoMiB, r.picoMiB);
            std::fflush(stdout);
        }
        const Medida d = medir(pasta, "documentos", "T");
        std::printf("%d bonds, both reports laid out, pages in a temporary file: %ld pages in %.3f s (%llu statements), "
                    "peak %ld MiB\n",
                    n, d.linhas, d.segundos, d.statements, d.picoMiB);
        std::fflush(stdout);
    }
    return 0;
}
