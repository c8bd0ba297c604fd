// The look before every attachment with triggers on (data/OwnDatabase.h): what
// reading the marks, the names and every code object of a main database of N
// bonds, and comparing each with the build's table of our own code, costs,
// apart from the attachment itself. The catalogue does not grow with the bonds; the figure
// shows it.
//
//   bench_own_database [N [RUNS]]     N bonds (default 10000), RUNS looks (default 20)

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"
#include "data/OwnCode.h"
#include "data/OwnDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    entidade::Parametros p;
    p.vinculos = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    QTemporaryDir dir;
    if (!benchentidade::prepareDatabases(QString(), dir.path())) {
        std::fprintf(stderr, "could not prepare the databases\n");
        return 1;
    }
    db::ConnectParams cp;
    cp.database = dir.filePath(QStringLiteral("folha.fdb"));
    {
        db::Attachment att = db::Attachment::attach(cp);
        db::Transaction tx(att);
        const entidade::Resumo r = entidade::gerar(tx, p);
        tx.commit();
        att.detach();
        std::printf("%d bonds written\n", r.vinculos);
    }
    cp.noDbTriggers = true;
    // Each look on a file nobody else holds open, as the login's look finds it.
    std::vector<double> look, attach, names, code;
    std::size_t objects = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = benchentidade::Clock::now();
        db::Attachment att = db::Attachment::attach(cp);
        attach.push_back(benchentidade::secondsSince(t0) * 1000);
        t0 = benchentidade::Clock::now();
        data::requireOwnDatabase(att, data::DatabaseRole::Main, cp.database);
        look.push_back(benchentidade::secondsSince(t0) * 1000);
        // Its parts again, on the same attachment: the names' read, the code's read.
        t0 = benchentidade::Clock::now();
        data::foreignNames(att);
        names.push_back(benchentidade::secondsSince(t0) * 1000);
        t0 = benchentidade::Clock::now();
        objects = data::readCodeObjects(att).size();
        code.push_back(benchentidade::secondsSince(t0) * 1000);
        att.detach();
    }
    for (auto* v : {&look, &attach, &names, &code})
        std::sort(v->begin(), v->end());
    std::printf("code objects read: %zu\n", objects);
    std::printf("look (marks, names and code, compared): median %.1f ms, slowest %.1f ms over %d runs\n",
                look[look.size() / 2], look.back(), runs);
    std::printf("attachment alone: median %.1f ms (look / attachment: %.1f)\n", attach[attach.size() / 2],
                look[look.size() / 2] / attach[attach.size() / 2]);
    std::printf("of the look, again on the same attachment: names %.1f ms, code read %.1f ms (medians)\n",
                names[names.size() / 2], code[code.size() / 2]);
    return 0;
}
