#pragma once
// The frame of the benchmarks that compute a payroll with each calculation engine in turn
// (CALCULOS_NOVOS 'S', then 'N') over one taxed synthetic entity, each engine on its own copy
// of the database, against the raw prepared insert of as many pay rows into the same database.
//
//   PROGRAM [N [DIR [--sem-auditoria]]]
//       N bonds (default 50000); DIR holds folha.fdb and auditoria.fdb to copy
//       ("-": created from schema/); --sem-auditoria deactivates LOG_FOLHA first

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <exception>

namespace benchentidade {

// The pay rows of competence ano/mes.
inline long contar(db::Transaction& tx, const char* ano, const char* mes)
{
    return long(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M"),
                           {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}})
                    .toInt());
}

// `linhas` pay rows of competence ano/mes by one prepared insert, in one transaction: seconds.
inline double bruto(db::Attachment& att, long linhas, int vinculos, const char* ano, const char* mes)
{
    db::Transaction tx(att);
    const Ev ev{1, "SB", true, "M", ""};
    db::Query ins(tx, QString::fromLatin1(kInsert));
    const auto t0 = Clock::now();
    for (long i = 0; i < linhas; ++i) {
        const int v = int(i % vinculos) + 1;
        inserirLinhas(ins, std::span(&ev, 1), v, entidade::Perfil::matricula(v), ano, mes);
    }
    tx.commit();
    return secondsSince(t0);
}

// The whole run: the taxed entity written into the main database, `completar(tx)` run in the
// same transaction before its commit, the index statistics refreshed as a restored database
// has them, the entity said by `dizer(resumo, seconds since the generation began)`; then the
// database copied and `motor(database, engine, n)` run on the main one with the newer engine
// and on the copy with the older. The program's exit code.
template <class Completar, class Dizer, class Motor>
int rodarMotores(int argc, char** argv, const char* uso, Completar completar, Dizer dizer, Motor motor)
{
    const int n = numeroDeVinculos(argc, argv, 50000, uso);
    if (n == 0)
        return 2;
    const bool semAuditoria = argc > 3 && std::strcmp(argv[3], "--sem-auditoria") == 0;
    QTemporaryDir dir;
    if (!prepararBancos(dir, argc, argv, 2))
        return 1;
    const QString principal = dir.filePath(QStringLiteral("folha.fdb"));
    const QString copia = dir.filePath(QStringLiteral("folha_antigo.fdb"));
    try {
        {
            db::Attachment att = semAuditoria ? anexarSemAuditoria(dir) : anexar(dir.path());
            db::Transaction tx(att);
            entidade::Parametros p;
            p.vinculos = n;
            p.impostos = true;
            const auto t0 = Clock::now();
            const entidade::Resumo r = entidade::gerar(tx, p);
            completar(tx);
            tx.commit();
            atualizarEstatisticas(att); // as a restored database has it
            std::printf("audit LOG_FOLHA: %s\n", semAuditoria ? "inactive" : "active");
            dizer(r, secondsSince(t0));
            std::fflush(stdout);
        }
        if (!QFile::copy(principal, copia)) {
            std::fprintf(stderr, "cannot copy the database\n");
            return 1;
        }
        motor(principal, "S", n);
        motor(copia, "N", n);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace benchentidade
