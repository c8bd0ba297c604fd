// The federal education census's school list imported with a posting for every school, against
// the raw Firebird rate of the same rows in the same run:
//   R  prepared inserts of the N schools and their N postings (already split), one transaction,
//      rolled back, on a database of its own made alike (the versions a large rollback leaves
//      behind would otherwise burden T's lookups); run twice, the faster pass counts;
//   T  courts::inep::importar, the box ticked: the file read and checked whole, each school
//      looked up by its code and inserted, the organ's postings by school read once, each
//      school's posting inserted, one commit.
// Before the postings were read once, each school asked for its posting among all the organ's:
// 20.000 schools took 84 s.
// Target: T <= 3 x R.
//
//   bench_escolas_inep [N]
//       N schools (default 50000).

#include "BenchEntidade.h"
#include "courts/ImportaEscolasINEP.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using benchentidade::Clock;
using benchentidade::secondsSince;

QString codigo(int i) { return QString::number(10000000 + i); }
QString nome(int i) { return QStringLiteral("ESCOLA MUNICIPAL %1").arg(i); }

double bruta(db::Attachment& att, int n)
{
    const auto t0 = Clock::now();
    db::Transaction tx(att);
    db::Query escola(tx, QStringLiteral("insert into ESCOLAS_SIOPE (ID, CODIGO, DESCRICAO) values (:ID, :CODIGO, "
                                        ":DESCRICAO)"));
    db::Query posto(tx, QStringLiteral("insert into LOTACAO (CODIGO, NOME, DISTRITO, INFTCM, CD_ORGAO, ESCOLA_SIOPE_ID) "
                                       "values (:CODIGO, :NOME, 0, 'S', 1, :ESCOLA)"));
    for (int i = 1; i <= n; ++i) {
        escola.bind(QStringLiteral("ID"), qint64(i))
            .bind(QStringLiteral("CODIGO"), codigo(i))
            .bind(QStringLiteral("DESCRICAO"), nome(i));
        escola.executeUpdate();
        posto.bind(QStringLiteral("CODIGO"), qint64(1000000 + i))
            .bind(QStringLiteral("NOME"), nome(i))
            .bind(QStringLiteral("ESCOLA"), qint64(i));
        posto.executeUpdate();
    }
    tx.rollback();
    return secondsSince(t0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = benchentidade::numeroDeVinculos(argc, argv, 50000, "bench_escolas_inep [N]");
    if (n <= 0)
        return 2;
    // Two fresh databases alike: one for the run, one for the raw inserts.
    QTemporaryDir bancos, bancosBrutos, pasta;
    if (!bancos.isValid() || !bancosBrutos.isValid() || !pasta.isValid() ||
        !benchentidade::prepareDatabases(QString(), bancos.path()) ||
        !benchentidade::prepareDatabases(QString(), bancosBrutos.path())) {
        std::fprintf(stderr, "cannot prepare the databases\n");
        return 1;
    }
    db::Attachment att = benchentidade::anexar(bancos.path());
    db::Attachment attBruto = benchentidade::anexar(bancosBrutos.path());
    for (db::Attachment* a : {&att, &attBruto}) {
        db::Transaction tx(*a);
        tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (1, 'EDUCACAO', '07', '07')");
        tx.commit();
    }
    const QString arquivo = pasta.filePath(QStringLiteral("escolas.csv"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arquivo));
            return 1;
        }
        f.write("CODIGO;NOME\r\n");
        for (int i = 1; i <= n; ++i)
            f.write((codigo(i) + QLatin1Char(';') + nome(i) + QStringLiteral("\r\n")).toLatin1());
    }

    const double r1 = bruta(attBruto, n);
    const double r2 = bruta(attBruto, n);
    const double r = std::min(r1, r2);
    FuncaoGeral::SqlEnv env;
    env.root = pasta.path();
    courts::inep::ResultadoINEP res;
    const auto t0 = Clock::now();
    {
        db::Transaction tx(att);
        res = courts::inep::importar(FuncaoGeral::DbCtx{tx, env}, arquivo, 1, true);
        tx.commit();
    }
    const double t = secondsSince(t0);
    std::printf("INEP school list of %d schools: %lld schools and %lld postings added\n", n,
                static_cast<long long>(res.escolasIncluidas), static_cast<long long>(res.lotacoesIncluidas));
    std::printf("  R raw inserts %.3f s (passes %.3f and %.3f)\n  T import %.3f s\n  T/R %.2f (target 3)  %s\n", r, r1,
                r2, t, t / r, qPrintable(benchentidade::cargaMedia()));
    if (!res.importado || res.escolasIncluidas != n || res.lotacoesIncluidas != n) {
        std::fprintf(stderr, "the import did not add every school and posting: %s\n", qPrintable(res.erro));
        return 1;
    }
    return 0;
}
