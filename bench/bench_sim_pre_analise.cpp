// The previous month's SIM files loaded into the main database's AP and CR (the pre-analysis),
// against the raw Firebird rate of the same rows in the same run:
//   R  prepared inserts of the rows the load adds (already split) into AP and CR, one
//      transaction, rolled back, on a database of its own holding the same rows (the versions a
//      large rollback leaves behind would otherwise burden T); run twice, the faster counts;
//   T  sim::PreAnalisar: the keys AP and CR already hold read once, both files read and split,
//      each line's key looked up, the new lines inserted, one commit a file.
// N lines in each file; AP already holds, in an earlier competence, the keys of half the AP
// lines (those are not added again) and N other rows. Before the keys were read once, each
// line asked the table for its key without an index: 20.000 lines over 20.000 rows took 256 s.
// Target: T <= 3 x R.
//
//   bench_sim_pre_analise [N]
//       N lines a file (default 50000).

#include "BenchEntidade.h"
#include "sim/FormSIM.h"
#include "sim/LargurasOutSIM.h"
#include "sim/LinhaSIM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <span>
#include <tuple>

namespace {

using benchentidade::Clock;
using benchentidade::secondsSince;

QString cpf(int i) { return QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')); }

// A public-agent line of 39 fields and a concession line of 14, keyed by `cpf`.
QString linhaAP(const QString& c)
{
    QStringList f{QStringLiteral("\"951\""), QStringLiteral("\"123\""), QStringLiteral("202400"),
                  QStringLiteral("\"01\""),  QStringLiteral("\"02\""),  QLatin1Char('"') + c + QLatin1Char('"'),
                  QStringLiteral("\"C\""),   QStringLiteral("\"E\""),   QStringLiteral("\"N1        \"")};
    for (int i = 10; i <= 39; ++i)
        f << (i == 30 ? QStringLiteral("\"SERVIDOR SINTETICO\"") : QStringLiteral("\"X\""));
    return f.join(QLatin1Char(','));
}

QString linhaCR(const QString& c)
{
    return QStringLiteral("\"956\",\"123\",202400,\"01\",\"02\",\"%1\",\"C\",\"E\",\"N1\",\"1001\",\"E1\",\"D\","
                          "\"20200101\",\"20200102\"")
        .arg(c);
}

bool escrever(const QString& arquivo, const QStringList& linhas)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString& l : linhas)
        f.write(l.toLatin1() + "\r\n");
    return true;
}

// The raw rate: the rows the load adds, split beforehand, through one prepared insert a table.
double bruta(db::Attachment& att, const QList<QStringList>& ap, const QList<QStringList>& cr)
{
    const auto insercao = [](const char* tabela, int colunas) {
        QStringList c, v;
        for (int i = 1; i <= colunas; ++i) {
            c << QStringLiteral("C%1").arg(i);
            v << QStringLiteral(":C%1").arg(i);
        }
        return QStringLiteral("INSERT INTO ") + QLatin1String(tabela) + QStringLiteral(" (COMP, ANO, ") +
               c.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ('202400', '2024', ") +
               v.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    const auto t0 = Clock::now();
    db::Transaction tx(att);
    for (const auto& [tabela, linhas, larguras] :
         {std::tuple{"AP", &ap, std::span<const int>(sim::kLargurasAP)},
          std::tuple{"CR", &cr, std::span<const int>(sim::kLargurasCR)}}) {
        db::Query ins(tx, insercao(tabela, int(larguras.size())));
        for (const QStringList& campos : *linhas) {
            for (std::size_t i = 0; i < larguras.size(); ++i)
                ins.bind(QStringLiteral("C%1").arg(i + 1), campos.value(qsizetype(i)).left(larguras[i]));
            ins.executeUpdate();
        }
    }
    tx.rollback();
    return secondsSince(t0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = benchentidade::numeroDeVinculos(argc, argv, 50000, "bench_sim_pre_analise [N]");
    if (n <= 0)
        return 2;
    // Two fresh databases alike: one for the run, one for the raw inserts.
    QTemporaryDir bancos, bancosBrutos, raiz;
    if (!bancos.isValid() || !bancosBrutos.isValid() || !raiz.isValid() ||
        !benchentidade::prepareDatabases(QString(), bancos.path()) ||
        !benchentidade::prepareDatabases(QString(), bancosBrutos.path())) {
        std::fprintf(stderr, "cannot prepare the databases\n");
        return 1;
    }

    // AP holds N rows of other agents and the keys of half the file's lines, in 2023/10.
    QStringList ap, cr;
    QList<QStringList> apNovas, crNovas;
    db::Attachment att = benchentidade::anexar(bancos.path());
    db::Attachment attBruto = benchentidade::anexar(bancosBrutos.path());
    for (db::Attachment* a : {&att, &attBruto}) {
        db::Transaction tx(*a);
        db::Query ins(tx, QStringLiteral("INSERT INTO AP (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9) VALUES "
                                         "('202310', '2023', '951', '123', '202300', '01', '02', :C6, 'C', 'E', 'N1')"));
        for (int i = 0; i < n; ++i) {
            ins.bind(QStringLiteral("C6"), cpf(n + i));
            ins.executeUpdate();
            if (i % 2 == 0) {
                ins.bind(QStringLiteral("C6"), cpf(i));
                ins.executeUpdate();
            }
        }
        tx.commit();
    }
    for (int i = 0; i < n; ++i) {
        ap << linhaAP(cpf(i));
        cr << linhaCR(cpf(i));
        if (i % 2 != 0)
            apNovas << sim::dividirLinhaSIM(ap.last());
        crNovas << sim::dividirLinhaSIM(cr.last());
    }
    const QString pasta = sim::pastaSIM(QString(), raiz.path(), QStringLiteral("2024"), QStringLiteral("00"));
    if (!QDir().mkpath(pasta) || !escrever(QDir(pasta).filePath(QStringLiteral("AP202400.CPF")), ap) ||
        !escrever(QDir(pasta).filePath(QStringLiteral("CR202400.CPF")), cr)) {
        std::fprintf(stderr, "cannot write the SIM files\n");
        return 1;
    }

    const double r1 = bruta(attBruto, apNovas, crNovas);
    const double r2 = bruta(attBruto, apNovas, crNovas);
    const auto t0 = Clock::now();
    {
        db::Transaction tx(att);
        sim::PreAnalisar(tx, {}, QString(), raiz.path(), QStringLiteral("01"), QStringLiteral("2024"), nullptr);
        tx.commit();
    }
    const double t = secondsSince(t0);
    const double r = std::min(r1, r2);

    qint64 ap2024 = 0, cr2024 = 0;
    {
        db::Transaction tx(att);
        for (auto [tabela, total] : {std::pair{"AP", &ap2024}, std::pair{"CR", &cr2024}}) {
            db::Query q(tx, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela) +
                                QStringLiteral(" WHERE COMP = '202400'"));
            q.execute();
            q.next();
            *total = q.value(0).toInt();
        }
    }
    std::printf("pre-analysis of %d AP and %d CR lines (AP holding %d rows): %lld AP and %lld CR rows added\n", n, n,
                n + (n + 1) / 2, static_cast<long long>(ap2024), static_cast<long long>(cr2024));
    std::printf("  R raw inserts %.3f s (passes %.3f and %.3f)\n  T pre-analysis %.3f s\n  T/R %.2f (target 3)  %s\n", r,
                r1, r2, t, t / r, qPrintable(benchentidade::cargaMedia()));
    if (ap2024 != apNovas.size() || cr2024 != crNovas.size()) {
        std::fprintf(stderr, "the load added other rows than expected\n");
        return 1;
    }
    return 0;
}
