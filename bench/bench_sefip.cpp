// The SEFIP generation over the synthetic entity, against the raw read of the same rows measured
// in the same run, for the normal competence 05/2024 and for competence 13 of 2024:
//   R  the statements the run walks (federal::leiturasSefip: the posts and events, the selected
//      bonds with their person and first other bond, every declared bond's pay rows of the
//      competence, the per-bond sums and leaves of the year), read plainly to their end with every
//      column converted;
//   T  the whole run (gerarSefip) with a gauge attached, as the form does: company totals, the
//      list counted for the gauge, workers, movements, INSS check, sorted file.
// Target: T <= 2 x R. Memory: only the records to sort (360 bytes each) and the findings grow
// with N; nothing is held per bond or pay row.
//
//   bench_sefip [N,N... [DIR]]
//       the numbers of bonds (default 5000,50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/).
//
// The month's pay rows get the amounts and the contribution rows a calculation leaves
// (completarFolha, as the payroll benchmarks); the final thirteenth salary of December is generated
// and computed as the competence opening does (gerarItens, calcularVinculosLote), before any
// timing. Each of R and T runs in a fresh process, so that the peak memory each reports is its own.
#include "BenchFolha.h"
#include "BenchTrabalhos.h"
#include "BenchDecimo.h"
#include "federal/SefipGeracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

using benchentidade::Clock;
using benchentidade::picoMiB;
using benchentidade::secondsSince;


int gerar(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = Clock::now();
    qint64 linhasDecimo = 0;
    entidade::Parametros p;
    p.vinculos = n;
    p.impostos = true;
    {
        db::Transaction tx(att);
        entidade::gerar(tx, p);
        benchentidade::completarFolha(tx, p.ano, p.mes);
        tx.execute(QStringLiteral("UPDATE ENTIDADE SET INSCRICAO = '11222333000181'"));
        tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET PIS_PASEP = '1' || LPAD(MATRICULA, 10, '0'), CTPS = '1234', "
                                  "SERIE_CTPS = '001'"));
        tx.commitRetaining();
        linhasDecimo = benchentidade::decimoFinal(tx);
        tx.commit();
    }
    benchentidade::atualizarEstatisticas(att);
    std::printf("entity of %d bonds with its May payroll written and December's final thirteenth computed "
                "(%ld rows) in %.1f s\n",
                n, long(linhasDecimo), secondsSince(t0));
    return 0;
}

federal::ParametrosSefip parametros(const QString& pasta, bool decimo)
{
    federal::ParametrosSefip p;
    p.ano = QStringLiteral("2024");
    p.mesForm = decimo ? QStringLiteral("12") : QStringLiteral("05");
    if (decimo) {
        p.tipoFolha = QLatin1Char('D');
        p.parcelaFinal = true;
    }
    p.pasta = pasta;
    p.informarDesligados = true;
    return p;
}

// R: the statements the run walks, read plainly to their end with every column converted.
qint64 leituraBruta(db::Transaction& tx, const federal::ParametrosSefip& p)
{
    qint64 linhas = 0;
    for (const federal::LeituraSefip& l : federal::leiturasSefip(tx, p)) {
        db::Query q(tx, l.sql);
        for (const auto& [nome, valor] : l.params)
            if (q.hasParameter(nome))
                q.bind(nome, valor);
        q.execute();
        const int colunas = int(q.columns().size());
        while (q.next()) {
            for (int i = 0; i < colunas; ++i)
                (void)q.value(i).toString();
            ++linhas;
        }
    }
    return linhas;
}

int corrida(const QString& pasta, const QString& job, double r)
{
    const bool decimo = job.endsWith(u"13");
    std::printf("\n--- %s (fresh process; %ld MiB resident before attaching)\n", qPrintable(job), picoMiB());
    db::Attachment att = benchentidade::anexar(pasta);
    db::Transaction tx(att);
    const long picoAntes = picoMiB();
    if (job.startsWith(u'R'))
        return benchentidade::corridaBruta(pasta, job, picoAntes, [&] { return leituraBruta(tx, parametros(pasta, decimo)); });
    double t = 0;
    federal::ResultadoSefip res;
    for (int passo = 0; passo < 2; ++passo) {
        res = {};   // the previous pass's findings let go, as the form holds one run's
        const auto t0 = Clock::now();
        // A gauge attached, as the form attaches one: its total makes the run count the list first.
        int contados = 0;
        res = federal::gerarSefip(tx, parametros(pasta, decimo), [&](int, int total) {
            contados = total;
            return true;
        });
        if (contados != res.totalFuncionarios)
            std::printf("the gauge's total %d differs from the list's %d\n", contados, res.totalFuncionarios);
        const double tp = secondsSince(t0);
        t = passo == 0 ? tp : std::min(t, tp);
    }
    std::printf("T  %d bonds, %lld bytes written, %d findings: %.2f s\n", res.totalFuncionarios,
                static_cast<long long>(QFileInfo(res.arquivo).size()), int(res.erros.size()), t);
    std::printf("T/R = %.2f (target <= 2)\n", r > 0 ? t / r : 0.0);
    std::printf("peak memory of T: %ld MiB attached, %ld MiB at the end\n", picoAntes, picoMiB());
    return res.arquivo.isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const auto job = benchentidade::jobPedido(args, gerar, corrida))
        return *job;
    QList<int> tamanhos{5000, 50000};
    if (args.size() > 1) {
        tamanhos.clear();
        for (const QString& s : args.at(1).split(u','))
            tamanhos << s.toInt();
    }
    for (int n : tamanhos) {
        QTemporaryDir dir;
        if (!benchentidade::prepararBancos(dir, argc, argv, 2))
            return 1;
        benchentidade::anunciarTamanho(n);
        if (!benchentidade::gerarPorJob(dir.path(), n))
            return 1;
        for (const char* comp : {"N", "13"})
            if (!benchentidade::rodarParDeJobs(dir.path(), QLatin1String(comp)))
                return 1;
    }
    return 0;
}
