#pragma once
// What the benchmarks of runs over a computed payroll share: the pay-row audit
// trigger switched for a round, and the raw Firebird rate of pay rows.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

namespace benchentidade {

// Turns the pay-row audit trigger LOG_FOLHA on or off.
inline void auditoriaFolha(db::Attachment& att, bool ativa)
{
    db::Transaction ddl(att);
    ddl.executeImmediate(QStringLiteral("ALTER TRIGGER LOG_FOLHA %1").arg(ativa ? "ACTIVE" : "INACTIVE"));
    ddl.commit();
}

// The raw prepared insert of `linhas` pay rows of event `ev` into 2023/01, one
// commit, in seconds; the rows are removed afterwards (not timed).
inline double insercaoBrutaFolha(db::Transaction& tx, long linhas, int vinculos, const Ev& ev = {1, "SB", true, "M", ""})
{
    db::Query ins(tx, QString::fromLatin1(kInsert));
    const auto t0 = Clock::now();
    for (long i = 0; i < linhas; ++i) {
        const int b = int(i % vinculos) + 1;
        inserirLinhas(ins, std::span(&ev, 1), b, entidade::Perfil::matricula(b), "2023", "01");
    }
    tx.commitRetaining();
    const double s = secondsSince(t0);
    tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE ANO_REF = '2023' AND MES_REF = '01'"));
    tx.commitRetaining();
    return s;
}

} // namespace benchentidade
